# Shared pieces of the end-to-end tests (sourced, not a test of its own):
# a private X server and session bus, the program started with its debug dump
# on standard output, keys sent to its windows, and a tidy clean-up.
#   e2e_start_display         Xvfb on a free display; exports DISPLAY
#   e2e_start_bus             a private session bus without a calculation server
#   e2e_start_program ARGS    starts the program; KOLDRAN_OUT holds its output
#   e2e_until WHAT CMD...     runs CMD until it succeeds; fails naming WHAT
#                             after E2E_TIMEOUT seconds or when the program ends
#   e2e_wait_gone NAME        waits until no window named NAME shows
#   e2e_mark                  the number of output lines so far
#   e2e_wait_output TEXT [MARK]  waits until the output (after line MARK) holds TEXT
#   e2e_wait_dumps N [MARK]   waits for N dumps (one a command) after line MARK
#   e2e_key WINDOW-NAME KEYS  focuses the window and sends the keys
#   e2e_wait_focus ID         waits until the window ID has the keyboard focus
#   e2e_wait_new_window N [WHAT]  waits for more than N windows of the program; prints the newest
#   e2e_wait_windows N        waits until the program shows exactly N windows
#   e2e_settle                waits until the screen stays the same and the program idles
#   e2e_shot NAME             screenshot into the build directory
#   e2e_quit                  Esc, answers Yes and waits for the program to end

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/koldran-e2e.XXXXXX")
KOLDRAN_OUT="$E2E_WORK/out.log"
e2e_xvfb_pid="" e2e_bus_pid="" e2e_app_pid=""
FRAME_TITLE="Просмотр коэффициентов матриц цепи"
# Seconds any one wait may take: generous, as other builds may load the machine.
E2E_TIMEOUT=${E2E_TIMEOUT:-60}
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

_e2e_display_answers() { xdpyinfo >/dev/null 2>&1; }
e2e_start_program() {
  # A fresh Xvfb occasionally refuses the program's first connection right
  # after the previous test's server went away, although xdpyinfo got through:
  # start again (at most three times) when that is why the program ended.
  local attempt deadline
  for attempt in 1 2 3; do
    KOLDRAN_DEBUG_DUMP=1 QT_QPA_PLATFORM=xcb "$KOLDRAN" "$@" >"$KOLDRAN_OUT" 2>&1 &
    e2e_app_pid=$!
    # Until the main window shows or the program ends.
    deadline=$((SECONDS + E2E_TIMEOUT))
    until _e2e_window_now "$FRAME_TITLE"; do
      kill -0 "$e2e_app_pid" 2>/dev/null || break
      [ "$SECONDS" -lt "$deadline" ] || fail "the main window did not appear"
      sleep 0.1
    done
    [ -n "$E2E_WINDOW" ] && return 0
    wait "$e2e_app_pid" 2>/dev/null || true
    e2e_app_pid=""
    grep -q "could not connect to display" "$KOLDRAN_OUT" || fail "the program ended at its start"
    e2e_until "the X server to answer" _e2e_display_answers
  done
  fail "the program could not connect to the X server"
}

e2e_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [ -n "$e2e_app_pid" ] && ! kill -0 "$e2e_app_pid" 2>/dev/null; then
      fail "the program ended while waiting for: $what"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "waited ${E2E_TIMEOUT} s in vain for: $what"
    sleep 0.1
  done
}

# The id of the visible window named NAME, waited for.
_e2e_window_now() {
  E2E_WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$E2E_WINDOW" ]
}
e2e_window() {
  e2e_until "a window named $1" _e2e_window_now "$1"
  echo "$E2E_WINDOW"
}

_e2e_no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
e2e_wait_gone() {
  e2e_until "the window named $1 to close" _e2e_no_window "$1"
}

e2e_mark() { wc -l <"$KOLDRAN_OUT"; }
_e2e_output_has() { tail -n "+$(($2 + 1))" "$KOLDRAN_OUT" | grep -qF -- "$1"; }
e2e_wait_output() {
  e2e_until "the program to show: $1" _e2e_output_has "$1" "${2:-0}"
}
# Every command the program carries out ends with a dump of what it shows.
_e2e_dumps_after() { [ "$(tail -n "+$(($2 + 1))" "$KOLDRAN_OUT" | grep -c '^DUMP frame ')" -ge "$1" ]; }
e2e_wait_dumps() {
  e2e_until "$1 command(s) to be carried out" _e2e_dumps_after "$1" "${2:-0}"
}

_e2e_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
e2e_wait_focus() {
  e2e_until "the keyboard focus on window $1 ($(xdotool getwindowname "$1" 2>/dev/null))" _e2e_focused "$1"
}

# There is no window manager: the keyboard focus is given to the window itself.
e2e_key() {
  local id
  id=$(e2e_window "$1")
  xdotool windowfocus --sync "$id"
  e2e_wait_focus "$id"
  shift
  xdotool key --delay 50 "$@"
}

e2e_windows_of_program() {
  xdotool search --onlyvisible --pid "$e2e_app_pid" 2>/dev/null | wc -l
}
_e2e_more_windows() { [ "$(e2e_windows_of_program)" -gt "$1" ]; }
_e2e_windows_are() { [ "$(e2e_windows_of_program)" -eq "$1" ]; }
# A window (a message, a question: WHAT) the program opened over its N
# windows: waited for until it shows and has the keyboard focus; its id is
# printed.
e2e_wait_new_window() {
  local what="a window over the $1 of the program"
  e2e_until "${2:-$what}" _e2e_more_windows "$1"
  local id
  id=$(xdotool search --onlyvisible --pid "$e2e_app_pid" 2>/dev/null | tail -n 1)
  e2e_wait_focus "$id"
  echo "$id"
}
e2e_wait_windows() {
  e2e_until "the program to show $1 window(s)" _e2e_windows_are "$1"
}

# The screen is drawn: two screenshots 0.3 s apart are the same and the
# program used no processor time between them.
_e2e_cpu() { cut -d ' ' -f 1 "/proc/$e2e_app_pid/task/$e2e_app_pid/schedstat"; }
_e2e_still() {
  local cpu
  cpu=$(_e2e_cpu)
  import -window root "$E2E_WORK/settle-1.png" 2>/dev/null || return 1
  sleep 0.3
  import -window root "$E2E_WORK/settle-2.png" 2>/dev/null || return 1
  [ "$(_e2e_cpu)" = "$cpu" ] &&
    [ "$(compare -metric AE "$E2E_WORK/settle-1.png" "$E2E_WORK/settle-2.png" null: 2>&1)" = "0" ]
}
e2e_settle() {
  e2e_until "the program to finish drawing" _e2e_still
}

e2e_type() {
  local id
  id=$(e2e_window "$1")
  xdotool windowfocus --sync "$id"
  e2e_wait_focus "$id"
  xdotool type --delay 10 "$2"
}

e2e_shot() {
  import -window root "$BUILD_DIR/e2e-$1.png" 2>/dev/null || true
}

_e2e_gone() { ! kill -0 "$1" 2>/dev/null; }
e2e_quit() {
  local before pid
  before=$(e2e_windows_of_program)
  e2e_key "$FRAME_TITLE" Escape
  # The close question takes the focus when it opens; Enter answers Yes.
  e2e_wait_new_window "$before" "the close question" >/dev/null
  e2e_shot close-question
  xdotool key Return
  # Its end is what is waited for now.
  pid=$e2e_app_pid
  e2e_app_pid=""
  e2e_until "the program to end after Yes" _e2e_gone "$pid"
  wait "$pid" || fail "the program ended with an error"
}
