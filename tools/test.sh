#!/usr/bin/env bash
# Checks the format of every source, builds the project with warnings as errors, runs every
# test, then clang-tidy over src (the checks of .clang-tidy; a file unchanged since it last
# passed is not checked again); exits non-zero on any failure or finding.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
tools/check-format.sh
cmake --workflow --preset ci
tools/tidy.py build/ci
