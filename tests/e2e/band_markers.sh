#!/usr/bin/env bash
# The band of the sample filter through the menus of the real program, read
# back through the accessibility bus as a screen reader would: "&Графики" →
# "Модуль S, дБ", "М&етки" → "&Метка" (the items chosen by their names on the
# accessibility bus), the marker to |S21| (Up, Up) and its maximum (F7),
# "Полоса по уровню ..." with the 3 dB it offers; the plot's description then
# gives the crossings, the bandwidth, the centre and Q.
# Esc and Yes end the program.
# Arguments: path-to-koldran source-dir build-dir. Exit 77 = skipped.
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
a11y_fail() {
  [ -n "${A11Y_DUMP:-}" ] && { echo "--- accessible objects:" >&2; cut -f1-4 <<<"$A11Y_DUMP" | grep -v 'menu' >&2; }
  e2e_shot band-markers-failure
  fail "$@"
}

mkdir -p "$E2E_WORK/run" "$E2E_WORK/cache" "$E2E_WORK/config"
chmod 700 "$E2E_WORK/run"
export XDG_RUNTIME_DIR="$E2E_WORK/run" XDG_CACHE_HOME="$E2E_WORK/cache" XDG_CONFIG_HOME="$E2E_WORK/config"
e2e_start_display
e2e_start_bus
a11y_start || fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

cp "$SOURCE_DIR/resources/samples/twoport.s2p" "$E2E_WORK/twoport.s2p"
e2e_start_program "$E2E_WORK/twoport.s2p"
e2e_wait_output "DUMP window S - матрица"
a11y_menu "Графики" "Модуль S, дБ" || a11y_fail "the menu item was not found"
e2e_wait_output "DUMP window Модуль S, дБ"
mark=$(e2e_mark)
a11y_menu "Метки" "Метка" || a11y_fail "the menu item was not found"
e2e_wait_output "DUMP frame" "$mark"
# The marker goes up to |S21|, then to its maximum (F7 is carried out after
# the arrows); the readout in the plot's description names the element.
mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" Up Up F7
e2e_wait_dumps 1 "$mark"
a11y_wait "$E2E_TIMEOUT" "\\[2\\.1\\] = " || a11y_fail "the marker is not on |S21|"
a11y_menu "Метки" "Полоса по уровню ..." || a11y_fail "the menu item was not found"
e2e_key "Полоса по уровню" Return
a11y_wait "$E2E_TIMEOUT" "Полоса −3 дБ от метки 1 \\[2\\.1\\]: уровень -3\\.8682 дБ" "fн = 906\\.604 MHz +fв = 1102\\.742 MHz" \
  "Δf = 196\\.137 MHz +f0 геом\\. = 999\\.875 MHz" "Q \\(f0 геом\\. / Δf\\) = 5\\.0978" ||
  a11y_fail "the band of the filter is not in the plot's description"
e2e_shot band-markers
# The level is remembered for the next time.
e2e_until "the level to be remembered" grep -qs "^bandLevel=3$" "$E2E_WORK/config/koldran/koldran.conf"
e2e_quit
echo "PASS"
