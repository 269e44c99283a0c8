#!/usr/bin/env bash
# Checks that every C++ source and header the repository tracks is formatted as .clang-format
# says; exits non-zero and names the files that are not. tools/test.sh runs it first.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.h' '*.cpp' | xargs -0 -r -P "$(nproc)" -n 16 clang-format --dry-run -Werror
