#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_NAME.cpp) with the fuzz preset and runs them all at
# once for SECONDS (default 30), each from its seeds in fuzz/corpus/NAME/ with fuzz/NAME.dict
# when there is one. Prints each target's executions; exits non-zero when any target finds a
# crash, a sanitizer report or a broken check, and leaves the input that did it in
# build/fuzz/artifacts/NAME/ and the target's output in build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if [[ ! "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

targets=()
for source in fuzz/fuzz_*.cpp; do
  name="${source#fuzz/fuzz_}"
  targets+=("${name%.cpp}")
done
if ((${#targets[@]} == 0)); then
  echo "tools/fuzz.sh: no fuzz targets in fuzz/" >&2
  exit 1
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

# New inputs go to a working corpus in the build tree; the checked-in seeds stay as they are.
pids=()
for name in "${targets[@]}"; do
  work="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name"
  mkdir -p "$work" "$artifacts" build/fuzz/logs
  dict=()
  [[ -f "fuzz/$name.dict" ]] && dict=(-dict="fuzz/$name.dict")
  seeds=()
  [[ -d "fuzz/corpus/$name" ]] && seeds=("fuzz/corpus/$name")
  "build/fuzz/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$artifacts/" \
    "$work" "${seeds[@]}" >"build/fuzz/logs/$name.log" 2>&1 &
  pids+=("$!")
done

failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/logs/$name.log" | tail -n 1)
  if ((status == 0)); then
    echo "fuzz_$name: ${runs:-?} executions in ${seconds} s, nothing found"
  else
    failed=1
    echo "fuzz_$name: FOUND A FAULT (exit $status) after ${runs:-?} executions;" \
      "see build/fuzz/logs/$name.log and build/fuzz/artifacts/$name/" >&2
    tail -n 40 "build/fuzz/logs/$name.log" >&2
  fi
done
exit "$failed"
