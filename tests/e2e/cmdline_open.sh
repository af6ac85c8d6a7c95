#!/usr/bin/env bash
# A file given on the command line: `koldran FILE.s2p` starts with the
# Touchstone data set open, its table on screen and the file in the status
# line; a malformed file given the same way shows the reason (file, line) and
# the program runs on without data. Esc and Yes end the program.
# Widgets are read through the accessibility bus (AT-SPI).
# Arguments: path-to-koldran source-dir build-dir. Exit 77 = skipped.
set -uo pipefail
SKIP=77
for tool in Xvfb gdbus xdotool dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed"; exit $SKIP; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core not installed"; exit $SKIP; }
# A private session bus for the accessibility bus and the program.
if [ -z "${KOLDRAN_E2E_PRIVATE_BUS:-}" ]; then
  exec env KOLDRAN_E2E_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
KOLDRAN=${1:?path to koldran}
SRC=${2:?source dir}
BUILD=${3:?build dir}
source "$SRC/tests/e2e/lib/a11y.bash"

T=$(mktemp -d /tmp/koldran-e2e.XXXXXX)
mkdir -p "$T/run" "$T/cache" "$T/config"
chmod 700 "$T/run"
export XDG_RUNTIME_DIR="$T/run" XDG_CACHE_HOME="$T/cache" XDG_CONFIG_HOME="$T/config"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
KPID=""
cleanup() {
  [ -n "$KPID" ] && kill "$KPID" 2>/dev/null
  [ -n "${A11Y_LAUNCHER:-}" ] && kill "$A11Y_LAUNCHER" 2>/dev/null
  [ -n "${X_PID:-}" ] && kill "$X_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "${A11Y_DUMP:-}" ] && { echo "--- accessible objects:" >&2; cut -f1-4 <<<"$A11Y_DUMP" >&2; }
  [ -n "${DISPLAY:-}" ] && command -v import >/dev/null && import -window root "$BUILD/koldran-e2e-cmdline.png" 2>/dev/null &&
    echo "screen saved in $BUILD/koldran-e2e-cmdline.png" >&2
  exit 1
}

x_start || fail "Xvfb did not start"
a11y_start || fail "accessibility bus did not start"

# Quits through the frame: Esc asks "Вы хотите закончить работу ?", Enter says Yes.
quit_program() {
  local wid
  wid=$(xdotool search --sync --onlyvisible --pid "$KPID" 2>/dev/null | head -n1)
  [ -n "$wid" ] || fail "no window of the program"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers Escape
  a11y_wait 10 'Вы хотите закончить' || fail "Esc did not ask to end the program"
  xdotool key --clearmodifiers Return
  local i
  for i in $(seq 100); do
    kill -0 "$KPID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$KPID" 2>/dev/null && fail "the program did not end after Esc and Yes"
  wait "$KPID"
  local status=$?
  KPID=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# 1. A two-port Touchstone file: table and status line.
cp "$SRC/resources/samples/twoport.s2p" "$T/twoport.s2p"
"$KOLDRAN" "$T/twoport.s2p" >"$T/out1.log" 2>&1 &
KPID=$!
# The sample holds 41 lines from 50 to 150 MHz; |S11| of the first is 0.874.
a11y_wait 20 $'\tframe\tS - матрица\t' "Файл : $T/twoport.s2p +Норм\\. сопротивление: 50\\.00 Ом" \
  $'\tlist item\t *50\\.00 ' $'\tlist item\t *150\\.00 ' $'\tlist item\t *0\\.874 ' ||
  fail "the table of $T/twoport.s2p did not appear"
echo "opened: table and status line of twoport.s2p shown"
quit_program

# 2. A malformed one: the message names the file and the line; no table.
printf '# MHz S RI R 50\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 zero 0 0\n' >"$T/broken.s2p"
"$KOLDRAN" "$T/broken.s2p" >"$T/out2.log" 2>&1 &
KPID=$!
a11y_wait 20 "Файл \"$T/broken.s2p\" не прочитан: строка 3: число \"zero\" записано неверно" ||
  fail "no message about the malformed file"
xdotool key --clearmodifiers Return
sleep 0.5
A11Y_DUMP=$(a11y_dump)
grep -q $'\tframe\tS - матрица\t' <<<"$A11Y_DUMP" && fail "a table opened for a malformed file"
kill -0 "$KPID" 2>/dev/null || fail "the program ended after the message"
quit_program
echo "cmdline_open: OK"
