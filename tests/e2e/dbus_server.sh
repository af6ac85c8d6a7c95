#!/usr/bin/env bash
# The real program with the companion server qta-server on a private bus:
# the announced sample (a path longer than 127 characters) opens at start with
# string 25 in the status line; a rewrite of the file refreshes the table and
# two plots in place; the server's end is told by one "Disconnected." box and
# its return connects again without restarting the program.
# Arguments: path of koldran, source directory, build directory.
set -euo pipefail
export LC_NUMERIC=C
KOLDRAN=$1
BUILD=$3
SERVER="$BUILD/tools/qta-server/qta-server"
TITLE="Просмотр коэффициентов матриц цепи"

work=$(mktemp -d "${TMPDIR:-/tmp}/koldran-e2e-dbus.XXXXXX")
bus_pid="" xvfb_pid="" server_pid="" program_pid=""
stop() { if [ -n "$1" ] && kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi; }
cleanup() {
  stop "$program_pid"
  stop "$server_pid"
  stop "$xvfb_pid"
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null | tail -60
  exit 1
}

mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS="${bus[0]}"
bus_pid="${bus[1]}"
[ -n "$bus_pid" ] || fail "no private bus"

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" 2>/dev/null && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# Waits up to a minute (the machine may be loaded) for a command to succeed.
wait_until() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
display_answers() { xdpyinfo >/dev/null 2>&1; }
wait_until display_answers || fail "Xvfb does not answer"
name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.koldran.QTA_Server 2>/dev/null | grep -q "boolean true"
}
start_server() {
  "$SERVER" "$sample" 2>>"$work/server.txt" &
  server_pid=$!
  wait_until name_owned || fail "qta-server did not take its name"
}
# The last dump the program wrote (from its last "DUMP frame" line on).
last_dump() { awk '/^DUMP frame /{block=""} /^DUMP /{block=block $0 "\n"} END{printf "%s", block}' "$work/out.txt"; }
dumps() { grep -c '^DUMP frame ' "$work/out.txt" || true; }
visible_windows() { xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | wc -l; }
shown_or_ended() { [ "$(visible_windows)" -ge 1 ] || ! kill -0 "$program_pid" 2>/dev/null; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

dir="$work/$(printf 'каталог-расчётов-номер-%02d/' 1 2 3 4)"
mkdir -p "$dir"
sample="${dir}twoport.dev"
[ "${#sample}" -gt 127 ] || fail "sample path too short for the test"
"$SERVER" --write-sample "$sample" 0
start_server

# Started again (at most three times) when a fresh Xvfb refused the first
# connection, as the other end-to-end tests do.
for attempt in 1 2 3; do
  KOLDRAN_DEBUG_DUMP=1 "$KOLDRAN" >"$work/out.txt" 2>"$work/err.txt" &
  program_pid=$!
  wait_until shown_or_ended || fail "the main window did not appear"
  if kill -0 "$program_pid" 2>/dev/null || ! grep -q "could not connect to display" "$work/err.txt"; then break; fi
  wait "$program_pid" 2>/dev/null || true
  wait_until display_answers || fail "Xvfb does not answer"
done

# 1. Start-up: the table opens on the sample, string 25 names it whole.
status=$(printf ' Файл : %s         Норм. сопротивление: %5.2f Ом' "$sample" 50)
wait_until grep -qF "DUMP status $status" "$work/out.txt" || fail "status line without the sample"
wait_until sh -c "grep -q '^DUMP window [SZY] - матрица' '$work/out.txt'" || fail "no table window"
before=$(last_dump | grep '^DUMP row ' | head -3)

# 2. Two plots open, then the server announces a rewritten file.
wid=$(xdotool search --sync --onlyvisible --name "$TITLE" | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
wait_until focused "$wid" || fail "the frame did not take the keyboard focus"
for key in shift+F1 shift+F5; do
  count=$(dumps)
  xdotool key --clearmodifiers "$key"
  wait_until sh -c "[ \$(grep -c '^DUMP frame ' '$work/out.txt') -gt $count ]" || fail "plot $key did not open"
done
[ "$(last_dump | grep -c '^DUMP window ')" -eq 3 ] || fail "expected a table and two plots: $(last_dump)"
count=$(dumps)
"$SERVER" --write-sample "$sample" 3
wait_until sh -c "[ \$(grep -c '^DUMP frame ' '$work/out.txt') -gt $count ]" || fail "rewrite not received"
after=$(last_dump)
[ "$(grep -c '^DUMP window ' <<<"$after")" -eq 3 ] || fail "windows changed: $after"
[ "$(grep -c '^DUMP window [SZY] - матрица' <<<"$after")" -eq 1 ] || fail "not exactly one table: $after"
grep -qF "DUMP status $status" <<<"$after" || fail "status after the rewrite"
[ "$(grep '^DUMP row ' <<<"$after" | head -3)" != "$before" ] || fail "table rows did not change"

# 3. The server ends: one "Disconnected." box; answered with Enter.
stop "$server_pid"; server_pid=""
wait_until sh -c "[ \$(xdotool search --onlyvisible --name '$TITLE' 2>/dev/null | wc -l) -ge 2 ]" \
  || fail "no box after the server ended"
box=$(xdotool search --onlyvisible --name "$TITLE" | tail -1)
xdotool windowfocus --sync "$box" 2>/dev/null || true
wait_until focused "$box" || fail "the box did not take the keyboard focus"
xdotool key Return
wait_until sh -c "[ \$(xdotool search --onlyvisible --name '$TITLE' 2>/dev/null | wc -l) -eq 1 ]" \
  || fail "the box did not close"

# 4. The server returns with new results: received without a restart, no box.
"$SERVER" --write-sample "$sample" 6
count=$(dumps)
start_server
wait_until sh -c "[ \$(grep -c '^DUMP frame ' '$work/out.txt') -gt $count ]" || fail "no data after the server returned"
[ "$(visible_windows)" -eq 1 ] || fail "a box after the server returned"
[ "$(last_dump | grep -c '^DUMP window [SZY] - матрица')" -eq 1 ] || fail "second table after the return"
kill -0 "$program_pid" || fail "the program ended"
echo "--- last view of the program"; last_dump
echo "PASS"
