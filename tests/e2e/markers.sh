#!/usr/bin/env bash
# The real program under Xvfb with a two-port open: on the |S| plot Ctrl+M
# twice adds markers 2 and 3, F7 puts marker 3 on the maximum and Ctrl+D makes
# it a delta marker, F6 makes marker 1 active and F8 puts it on the minimum;
# Ctrl+Shift+T shows "Таблица меток" with the active marker's row chosen,
# Ctrl+C copies that row and Ctrl+A, Ctrl+C the three rows under their header
# as tab-separated text. Esc and Yes end the program.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

sample="$E2E_WORK/twoport.dev"
"$BUILD_DIR/tools/qta-server/qta-server" --write-sample "$sample" >/dev/null
[ -s "$sample" ] || fail "no sample file"

# The text of the X clipboard (the program owns it while it runs) into
# CLIPBOARD; true when it is there and differs from $1.
clipboard_is_not() {
  CLIPBOARD=$(python3 -c 'import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get(), end="")' 2>/dev/null) &&
    [ -n "$CLIPBOARD" ] && [ "$CLIPBOARD" != "$1" ]
}

e2e_start_display
e2e_start_bus
e2e_start_program "$sample"
e2e_wait_output "DUMP window S - матрица"
e2e_key "$FRAME_TITLE" shift+F1
e2e_wait_output "DUMP window Модуль S"
mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" F9
e2e_wait_dumps 1 "$mark"
mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" ctrl+m ctrl+m F7 ctrl+d F6 F8
e2e_wait_dumps 6 "$mark"
e2e_key "$FRAME_TITLE" ctrl+shift+t
table=$(e2e_window "Таблица меток")
e2e_settle
e2e_shot markers
# The active marker's row is chosen although Ctrl and Shift were held as the window opened.
e2e_key "Таблица меток" ctrl+c
e2e_until "the row to be copied" clipboard_is_not ""
text=$CLIPBOARD
[ "$(printf '%s\n' "$text" | cut -f 1 | tr '\n' ' ')" = "№ 1 " ] || fail "expected the header and marker 1's row, got: $text"
e2e_key "Таблица меток" ctrl+a ctrl+c
e2e_until "all rows to be copied" clipboard_is_not "$text"
text=$CLIPBOARD
[ "$(printf '%s\n' "$text" | wc -l)" -eq 4 ] || fail "expected a header and three rows, got: $text"
printf '%s\n' "$text" | head -n 1 | grep -q $'^№\tf, МГц\t' || fail "no header line: $text"
printf '%s\n' "$text" | cut -f 1 | tr '\n' ' ' | grep -q '^№ 1 2 Δ3 $' || fail "rows not 1, 2, Δ3: $text"

e2e_quit
echo "PASS"
