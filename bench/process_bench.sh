#!/usr/bin/env bash
# One calculation as a whole process (tilewise-cli area tile=12 slope=0.1) beside a C++ hello
# world from the same build, timed by hyperfine in one run; prints the medians and their ratio.
# Goal: at most 2.5.
#
#   bench/process_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail

build=${1:-build/release}
cli=$build/src/app/cli/tilewise-cli
hello=$build/bench/hello_world
for program in "$cli" "$hello"; do
  [[ -x $program ]] || { echo "missing $program: build it first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (tools/bootstrap.sh)" >&2; exit 2; }

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine --shell=none --warmup 20 --min-runs 300 --export-json "$json" \
  --command-name calculation "$cli area tile=12 slope=0.1" \
  --command-name hello "$hello" >&2

python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
calc, hello = results["calculation"]["median"], results["hello"]["median"]
print(f"calculation process median {calc * 1e3:.3f} ms, hello world median {hello * 1e3:.3f} ms")
print(f"ratio {calc / hello:.2f} (goal at most 2.5)")
PY
