#!/usr/bin/env bash
# `make install` pieces: installs into a staging directory and checks the
# program, its icon, the desktop entry that opens .dev, .s1p and .s2p files,
# and that the file types resolve (by name, and by content for .dev).
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
build="$3"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" >/dev/null
prefix=$(cmake -L -N "$build" 2>/dev/null | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
root="$stage${prefix:-/usr/local}"
share="$root/share"

[ -x "$root/bin/koldran" ] || fail "program not installed"
[ -s "$share/icons/hicolor/scalable/apps/koldran.svg" ] || fail "icon not installed"
desktop="$share/applications/koldran.desktop"
[ -s "$desktop" ] || fail "desktop entry not installed"
grep -qx 'Exec=koldran %f' "$desktop" || fail "desktop entry does not pass the file to the program"
grep -qx 'Icon=koldran' "$desktop" || fail "desktop entry names another icon"
grep -q '^MimeType=.*application/x-koldran-dev;' "$desktop" || fail "desktop entry lacks .dev"
grep -q '^MimeType=.*application/x-touchstone;' "$desktop" || fail "desktop entry lacks Touchstone"
grep -q '^MimeType=.*application/x-koldran-workspace;' "$desktop" || fail "desktop entry lacks workspaces"
grep -q '^MimeType=.*application/x-citi;application/x-mdif;' "$desktop" || fail "desktop entry lacks CITI and MDIF"
[ -s "$share/koldran/samples/twoport.s2p" ] || fail "Touchstone sample not installed"

# The file types: compile the staged package the way the desktop does.
[ -s "$share/mime/packages/koldran.xml" ] || fail "file types not installed"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the file types"
  for glob in 'application/x-koldran-dev:\*.dev' 'application/x-touchstone:\*.s1p' 'application/x-touchstone:\*.s2p' \
              'application/x-koldran-workspace:\*.kws'; do
    grep -q "$glob\$" "$share/mime/globs2" || fail "no glob $glob"
  done
  # .dev files are also known by their first bytes: 0x02 '[' 5 "TData".
  printf '\002[\005TData' | cmp -s - <(tail -c +1 "$share/mime/magic" | grep -a -o $'\002\[\005TData' | head -c 8) ||
    fail "no magic for .dev"
fi
echo "install: OK"
