#!/bin/sh
# SPDX-License-Identifier: MIT
# Peak memory of tilewise-cli batch on a million rows against ten thousand: flat streaming
# gives a ratio near 1. Usage: bench/batch_memory.sh [path/to/tilewise-cli] (default the ci build).
set -eu
cli=${1:-build/ci/src/app/cli/tilewise-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

rows() {
  awk -v n="$1" 'BEGIN {
    print "kind,tile,slope,area,discharge,velocity,field"
    for (i = 0; i < n; i++) {
      k = i % 4
      if (k == 0) printf "area,12,0.1,,,,f%d\n", i
      else if (k == 1) printf "tile,,0.2,40,,,f%d\n", i
      else if (k == 2) printf "velocity,,0.1,,0.5,,f%d\n", i
      else printf "discharge,6,,,,1.5,f%d\n", i
    }
  }' > "$2"
}

peak() {  # peak resident set in kB of one batch run
  /usr/bin/time -v "$cli" batch "$1" --out "$dir/out.csv" 2> "$dir/time.txt" || true
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/time.txt"
}

rows 10000 "$dir/small.csv"
rows 1000000 "$dir/large.csv"
small=$(peak "$dir/small.csv")
start=$(date +%s)
large=$(peak "$dir/large.csv")
secs=$(( $(date +%s) - start ))
echo "peak RSS: 10,000 rows ${small} kB; 1,000,000 rows ${large} kB (${secs} s)"
awk -v s="$small" -v l="$large" 'BEGIN { printf "ratio large/small: %.2f\n", l / s }'
