#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds a shared-mime-info database from the package file alone and checks that it knows the
# design file's type by its glob. Usage: check_mime.sh PACKAGE.xml
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
db="$root/mime"
mkdir -p "$db/packages"
cp "$1" "$db/packages/"
XDG_DATA_DIRS="$root" update-mime-database "$db"
grep -qx '60:application/x-tilewise-main:\*\.tilewise\.json' "$db/globs2"
grep -q '^application/x-tilewise-main application/json$' "$db/subclasses"
