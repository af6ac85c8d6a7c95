#!/usr/bin/env bash
# Files named on the command line, read back through the accessibility bus as
# a screen reader would: `koldran FILE.s2p` and `koldran FILE.s1p` start with
# the Touchstone data set open, the table shows its values and the status line
# the file and Rg; a malformed file named the same way shows the reason (file,
# line, cause) and the program runs on without data. Esc and Yes end it.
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
  e2e_shot cmdline-open-failure
  fail "$@"
}

mkdir -p "$E2E_WORK/run" "$E2E_WORK/cache"
chmod 700 "$E2E_WORK/run"
export XDG_RUNTIME_DIR="$E2E_WORK/run" XDG_CACHE_HOME="$E2E_WORK/cache"
e2e_start_display
e2e_start_bus
a11y_start || fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# 1. The two-port sample: 101 lines from 500 to 1500 MHz, |S11| 0.999 on the first.
cp "$SOURCE_DIR/resources/samples/twoport.s2p" "$E2E_WORK/twoport.s2p"
e2e_start_program "$E2E_WORK/twoport.s2p"
a11y_wait "$E2E_TIMEOUT" $'\tframe\tS - матрица\t' "Файл : $E2E_WORK/twoport\\.s2p +Норм\\. сопротивление: 50\\.00 Ом" \
  $'\tlist item\t *500\\.00 ' $'\tlist item\t *1500\\.00 ' $'\tlist item\t *0\\.999 ' ||
  a11y_fail "the table of twoport.s2p did not appear"
e2e_quit

# 2. The one-port sample: 51 lines from 50 to 150 MHz, one element.
cp "$SOURCE_DIR/resources/samples/oneport.s1p" "$E2E_WORK/oneport.s1p"
: >"$KOLDRAN_OUT"
e2e_start_program "$E2E_WORK/oneport.s1p"
a11y_wait "$E2E_TIMEOUT" $'\tframe\tS - матрица\t' "Файл : $E2E_WORK/oneport\\.s1p +Норм\\. сопротивление: 50\\.00 Ом" \
  $'\tlist item\t *50\\.00 ' $'\tlist item\t *150\\.00 ' ||
  a11y_fail "the table of oneport.s1p did not appear"
e2e_quit

# 3. A malformed file: the message names it, the line and the cause; no table.
printf '# MHz S RI R 50\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 zero 0 0\n' >"$E2E_WORK/broken.s2p"
: >"$KOLDRAN_OUT"
e2e_start_program "$E2E_WORK/broken.s2p"
e2e_window "Загрузка данных" >/dev/null || fail "no message about the malformed file"
a11y_wait "$E2E_TIMEOUT" "Файл \"$E2E_WORK/broken\\.s2p\" не прочитан: строка 3: число \"zero\" записано неверно" ||
  a11y_fail "the message does not name the file, the line and the cause"
e2e_shot cmdline-open-malformed
e2e_key "Загрузка данных" Return
e2e_wait_gone "Загрузка данных"
A11Y_DUMP=$(a11y_dump)
grep -q $'\tframe\tS - матрица\t' <<<"$A11Y_DUMP" && a11y_fail "a table opened for a malformed file"
grep -q "Файл:" <<<"$(grep 'Строка состояния' <<<"$A11Y_DUMP")" || a11y_fail "the status line changed"
e2e_quit
echo "PASS"
