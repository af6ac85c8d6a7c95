#!/usr/bin/env bash
# The real program under Xvfb: F3 opens a two-port ".dev" file through the
# file dialog (the path typed, Enter), the S table shows its rows and the
# status line its path and Rg; then a Touchstone file named on the command
# line opens at start. Esc and Yes end the program each time.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

sample="$E2E_WORK/twoport.dev"
if [ -f "$SOURCE_DIR/resources/samples/twoport.dev" ]; then
  cp "$SOURCE_DIR/resources/samples/twoport.dev" "$sample"
else
  "$BUILD_DIR/tools/qta-server/qta-server" --write-sample "$sample" >/dev/null
fi
[ -s "$sample" ] || fail "no sample file"

e2e_start_display
e2e_start_bus
e2e_start_program
e2e_wait_output "DUMP status Файл: Untitled"

e2e_key "$FRAME_TITLE" F3
e2e_window "Загрузка данных" >/dev/null
e2e_type "Загрузка данных" "$sample"
e2e_key "Загрузка данных" Return
e2e_wait_output "DUMP window S - матрица"
e2e_wait_output "DUMP status Файл : $sample "
e2e_wait_output "Норм. сопротивление:"
grep -E "^DUMP list FrequenceBox rows [1-9]" "$KOLDRAN_OUT" >/dev/null || fail "the frequency list is empty"
grep -E "^DUMP list TableBox rows [1-9]" "$KOLDRAN_OUT" >/dev/null || fail "the matrix list is empty"
grep -E "^DUMP row TableBox 0: +[-0-9]" "$KOLDRAN_OUT" >/dev/null || fail "the first matrix row shows no number"
grep -F "|S1.1|" "$KOLDRAN_OUT" >/dev/null || fail "the matrix header is missing"
e2e_settle
e2e_shot open-s

e2e_quit

# A file named on the command line opens at start, as the open command would.
: >"$KOLDRAN_OUT"
touchstone="$SOURCE_DIR/resources/samples/twoport.s2p"
if [ -f "$touchstone" ]; then
  e2e_start_program "$touchstone"
  e2e_wait_output "DUMP window S - матрица"
  e2e_wait_output "DUMP status Файл : $touchstone "
  grep -E "^DUMP list TableBox rows [1-9]" "$KOLDRAN_OUT" >/dev/null || fail "the command-line file shows no rows"
  e2e_quit
fi
echo "PASS"
