# Shared pieces of the end-to-end tests (sourced, not a test of its own):
# a private X server and session bus, the program started with its debug dump
# on standard output, keys sent to its windows, and a tidy clean-up.
#   e2e_start_display         Xvfb on a free display; exports DISPLAY
#   e2e_start_bus             a private session bus without a calculation server
#   e2e_start_program ARGS    starts the program; KOLDRAN_OUT holds its output
#   e2e_wait_output TEXT      waits until the output holds TEXT (fixed string)
#   e2e_key WINDOW-NAME KEYS  focuses the window and sends the keys
#   e2e_shot NAME             screenshot into the build directory
#   e2e_quit                  Esc, answers Yes and waits for the program to end

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/koldran-e2e.XXXXXX")
KOLDRAN_OUT="$E2E_WORK/out.log"
e2e_xvfb_pid="" e2e_bus_pid="" e2e_app_pid=""
FRAME_TITLE="Просмотр коэффициентов матриц цепи"
# Remembered settings of the program stay inside the test's own folder.
export XDG_CONFIG_HOME="$E2E_WORK/config"

e2e_cleanup() {
  # Every step runs even when one fails (a process may have ended already).
  set +e
  local pid
  for pid in "$e2e_app_pid" "$e2e_bus_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; fi
  done
  # Wait for Xvfb to be gone: an X server that is still shutting down removes
  # its display socket, which the next test's server may already have reused.
  if [ -n "$e2e_xvfb_pid" ] && kill "$e2e_xvfb_pid" 2>/dev/null; then
    wait "$e2e_xvfb_pid" 2>/dev/null
  fi
  rm -rf "$E2E_WORK"
  return 0
}
trap e2e_cleanup EXIT
trap "exit 130" INT TERM

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$KOLDRAN_OUT" ]; then
    echo "--- program output" >&2
    tail -n 40 "$KOLDRAN_OUT" >&2
  fi
  if [ -n "$e2e_xvfb_pid" ]; then
    kill -0 "$e2e_xvfb_pid" 2>/dev/null || echo "--- Xvfb ($DISPLAY) has ended" >&2
    tail -n 20 "$E2E_WORK/xvfb.log" >&2
  fi
  exit 1
}

e2e_start_display() {
  # Xvfb picks a free display itself and writes its number once it accepts
  # connections, so parallel runs never race for the same display.
  local num="$E2E_WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$num" >"$E2E_WORK/xvfb.log" 2>&1 &
  e2e_xvfb_pid=$!
  for _ in $(seq 200); do
    if grep -q '^[0-9]' "$num" 2>/dev/null; then
      export DISPLAY=":$(head -n 1 "$num")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$e2e_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "Xvfb did not start"
}

e2e_start_bus() {
  local bus
  mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS="${bus[0]}"
  e2e_bus_pid="${bus[1]}"
}

e2e_start_program() {
  # A fresh Xvfb occasionally refuses the program's first connection right
  # after the previous test's server went away, although xdpyinfo got through:
  # start again (at most three times) when that is why the program ended.
  local attempt
  for attempt in 1 2 3; do
    KOLDRAN_DEBUG_DUMP=1 QT_QPA_PLATFORM=xcb "$KOLDRAN" "$@" >"$KOLDRAN_OUT" 2>&1 &
    e2e_app_pid=$!
    for _ in $(seq 20); do
      kill -0 "$e2e_app_pid" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$e2e_app_pid" 2>/dev/null || ! grep -q "could not connect to display" "$KOLDRAN_OUT"; then
      break
    fi
    wait "$e2e_app_pid" 2>/dev/null
    sleep 0.5
  done
  e2e_window "$FRAME_TITLE" >/dev/null || fail "the main window did not appear"
}

# The id of the visible window named NAME (waits up to 10 s).
e2e_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$e2e_app_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  return 1
}

e2e_wait_output() {
  for _ in $(seq 100); do
    grep -qF -- "$1" "$KOLDRAN_OUT" && return 0
    sleep 0.1
  done
  fail "the program did not show: $1"
}

# There is no window manager: the keyboard focus is given to the window itself.
e2e_key() {
  local id
  id=$(e2e_window "$1") || fail "no window named $1"
  xdotool windowfocus --sync "$id"
  shift
  xdotool key --delay 50 "$@"
}

e2e_type() {
  local id
  id=$(e2e_window "$1") || fail "no window named $1"
  xdotool windowfocus --sync "$id"
  xdotool type --delay 10 "$2"
}

e2e_shot() {
  import -window root "$BUILD_DIR/e2e-$1.png" 2>/dev/null || true
}

e2e_windows_of_program() {
  xdotool search --onlyvisible --pid "$e2e_app_pid" 2>/dev/null | wc -l
}

e2e_quit() {
  local before
  before=$(e2e_windows_of_program)
  e2e_key "$FRAME_TITLE" Escape
  # The close question takes the focus when it opens; Enter answers Yes.
  for _ in $(seq 100); do
    [ "$(e2e_windows_of_program)" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$(e2e_windows_of_program)" -gt "$before" ] || fail "the close question did not appear"
  sleep 0.2
  e2e_shot close-question
  xdotool key Return
  for _ in $(seq 100); do
    if ! kill -0 "$e2e_app_pid" 2>/dev/null; then
      wait "$e2e_app_pid" || fail "the program ended with an error"
      e2e_app_pid=""
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end after Yes"
}
