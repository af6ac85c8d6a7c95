#!/usr/bin/env bash
# The real program when the session bus cannot be reached: string 9 in a box
# with the stop icon over the frame, then the program runs on without a
# calculation server (no data, "Файл: Untitled") and ends normally.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

e2e_start_display
# A bus address where no bus listens.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-bus-here"
e2e_start_program
# The message opens over the frame and takes the keyboard focus.
e2e_wait_new_window 1 "the message about the unreachable bus" >/dev/null
e2e_shot nobus-message
xdotool key Return
e2e_wait_windows 1
e2e_wait_output "DUMP status Файл: Untitled"
kill -0 "$e2e_app_pid" || fail "the program ended"
e2e_quit
echo "PASS"
