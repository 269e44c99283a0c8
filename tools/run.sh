#!/usr/bin/env bash
# Installs what is missing, configures, builds and starts Tilewise. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [[ -x build/release/src/app/gui/tilewise ]]; then
  exec build/release/src/app/gui/tilewise "$@"
else
  exec build/release/src/app/cli/tilewise-cli --help
fi
