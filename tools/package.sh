#!/usr/bin/env bash
# Builds the Debian package of Tilewise with the release preset: build/package/tilewise_*.deb,
# made by CPack from the install rules. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release
rm -f build/package/tilewise_*.deb
cpack --config build/release/CPackConfig.cmake -G DEB -B build/package >/dev/null
deb=(build/package/tilewise_*.deb)
if [[ ! -f "${deb[0]}" ]]; then
  echo "tools/package.sh: cpack made no package" >&2
  exit 1
fi
echo "${deb[0]}"
