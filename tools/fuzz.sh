#!/usr/bin/env bash
# Builds the libFuzzer target of the Calculate command with the fuzz preset and runs it for
# SECONDS (default 30) from the seeds in fuzz/corpus/. Exits non-zero when it finds a crash, a
# sanitizer report or a broken check; the input that did it is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if [[ ! "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_calculate

# New inputs go to a working corpus in the build tree; the checked-in seeds stay as they are.
work=build/fuzz/corpus
artifacts=build/fuzz/artifacts
mkdir -p "$work" "$artifacts"
exec build/fuzz/fuzz/fuzz_calculate \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict=fuzz/calculate.dict -artifact_prefix="$artifacts/" \
  "$work" fuzz/corpus
