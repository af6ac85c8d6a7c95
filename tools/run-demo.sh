#!/usr/bin/env bash
# Starts the program; uses Xvfb when there is no display.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting Xvfb on :99"
  Xvfb :99 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  export DISPLAY=:99
  sleep 1
fi
exec "$BUILD/koldran" "$@"
