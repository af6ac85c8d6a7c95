#!/usr/bin/env bash
# lintian on the package the package test built: no errors. Warnings are
# printed. Skipped (77) where lintian is not installed.
# Arguments: folder-of-the-package.
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian not installed: skipped"; exit 77; }
debs=("$1"/koldran_*.deb)
[ -s "${debs[0]}" ] || { echo "FAIL: no package in $1" >&2; exit 1; }
# lintian ends other than 0 when it reports errors or cannot check the package.
status=0
report=$(lintian --tag-display-limit 0 "${debs[0]}" 2>"$1/lintian.err") || status=$?
[ -z "$report" ] || echo "$report"
if [ "$status" -ne 0 ] || grep -q '^E: ' <<<"$report"; then
  cat "$1/lintian.err" >&2
  echo "FAIL: lintian reports errors (status $status)" >&2
  exit 1
fi
echo "lintian: no errors"
