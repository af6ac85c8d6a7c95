#!/usr/bin/env bash
# Starts the program with data on screen: the companion server qta-server
# announces a writable copy of a sample two-port over D-Bus, the program loads
# it at start. Uses a private session bus when there is none and Xvfb when
# there is no display; stops what it started when the program ends.
# Rewrite the announced file (its path is printed) and the open windows update.
set -euo pipefail
BUILD=${1:-build}
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
SERVER="$BUILD/tools/qta-server/qta-server"

bus_pid="" server_pid="" xvfb_pid="" work=""
cleanup() {
  if [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; then wait "$server_pid" || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$work" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # Line 1: the address, line 2: the daemon's process id.
  mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS="${bus[0]}"
  bus_pid="${bus[1]}"
  echo "Private session bus: $DBUS_SESSION_BUS_ADDRESS"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/koldran-demo.XXXXXX")
sample="$work/twoport.dev"
if [ -f resources/samples/twoport.dev ]; then
  cp resources/samples/twoport.dev "$sample"
else
  "$SERVER" --write-sample "$sample"
fi
chmod u+w "$sample"

"$SERVER" "$sample" &
server_pid=$!
# The program finds a server that comes later too; waiting here only lets the
# sample appear at once.
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.koldran.QTA_Server 2>/dev/null \
    | grep -q "boolean true" && break
  sleep 0.1
done
echo "Calculation server announces: $sample"
echo "  rewrite it to update the windows, e.g.: $SERVER --write-sample $sample 2"
echo "  or: cp resources/samples/oneport.dev $sample"

if [ -z "${DISPLAY:-}" ]; then
  n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo "No DISPLAY: starting Xvfb on :$n"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  sleep 1
fi
"$BUILD/koldran" "$@"
