#!/usr/bin/env bash
# The real program under Xvfb: a line deleted from the table makes Esc ask
# "Данные изменены. Записать их?"; Esc on the question ("Отказ") keeps the
# program and the changed data; Ctrl+Z brings the line back, after which Esc
# asks the ordinary close question again and Yes ends the program. The file
# opened is remembered in the settings as the first recent file. The question,
# its buttons are read back through the accessibility bus, as a screen reader
# would.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
for tool in Xvfb xdotool xdpyinfo gdbus dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core not installed"; exit 77; }
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"
source "$SOURCE_DIR/tests/e2e/lib/a11y.bash"
cleanup() {
  a11y_stop
  e2e_cleanup
}
trap cleanup EXIT

# Rows of the matrix list in the program's last dump.
last_rows() { sed -n 's/^DUMP list TableBox rows //p' "$KOLDRAN_OUT" | tail -n 1; }

cp "$SOURCE_DIR/resources/samples/twoport.dev" "$E2E_WORK/twoport.dev"
mkdir -p "$E2E_WORK/run"
chmod 700 "$E2E_WORK/run"
export XDG_RUNTIME_DIR="$E2E_WORK/run"
e2e_start_display
e2e_start_bus
a11y_start || fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_program "$E2E_WORK/twoport.dev"
e2e_wait_output "DUMP list TableBox rows 101"
before=$(e2e_windows_of_program)
e2e_key "$FRAME_TITLE" Down Down Delete
e2e_wait_new_window "$before" "the question \"Удалить строку ?\"" >/dev/null
xdotool key Return  # "Удалить строку ?" — Yes
e2e_wait_windows "$before"

e2e_key "$FRAME_TITLE" Escape
e2e_wait_new_window "$before" "a question after Esc with changed data" >/dev/null
a11y_wait "$E2E_TIMEOUT" $'\tДанные изменены\\. Записать их\\?\t' $'\tpush button\tЗаписать\t' \
  $'\tpush button\tНе записывать\t' $'\tpush button\tОтказ\t' ||
  fail "the question or its buttons are not readable"
e2e_shot unsaved-changes-question
xdotool key Escape  # "Отказ"
e2e_wait_windows "$before"
kill -0 "$e2e_app_pid" 2>/dev/null || fail "the program ended after Отказ"

mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" ctrl+z
e2e_wait_output "DUMP list TableBox rows 101" "$mark"
e2e_quit
grep -q "^recent=$E2E_WORK/twoport.dev" "$XDG_CONFIG_HOME/koldran/koldran.conf" ||
  fail "the opened file is not among the recent files"
echo "PASS"
