#!/usr/bin/env bash
# The real program under Xvfb with a two-port open: Shift+F5 opens the |Z|
# plot, Shift+F1 the |S| plot; a second Shift+F1 opens nothing (the command
# is grey while its window is open); the standard layout (F9) places both;
# a click on the |S| plot and the right arrow move the marker, whose yellow
# readout appears above the plot square. Esc and Yes end the program.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

sample="$E2E_WORK/twoport.dev"
"$BUILD_DIR/tools/qta-server/qta-server" --write-sample "$sample" >/dev/null
[ -s "$sample" ] || fail "no sample file"

# The windows named in the program's last dump.
last_windows() {
  awk '/^DUMP frame /{block=""} {block=block $0 "\n"} END{printf "%s", block}' "$KOLDRAN_OUT" |
    sed -n 's/^DUMP window //p'
}
# Yellow pixels (the readout colour) in a band of the screen: x y w h.
yellow_pixels() {
  import -window root "$E2E_WORK/screen.png" 2>/dev/null
  # Near-yellow counts too: the readout's text is antialiased.
  convert "$E2E_WORK/screen.png" -crop "$3x$4+$1+$2" +repage -fuzz 25% -fill black +opaque "#ffff00" \
    -fill white -opaque "#ffff00" -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

e2e_start_display
e2e_start_bus
e2e_start_program "$sample"
e2e_wait_output "DUMP window S - матрица"

e2e_key "$FRAME_TITLE" shift+F5
e2e_wait_output "DUMP window Модуль Z"
e2e_key "$FRAME_TITLE" shift+F1
e2e_wait_output "DUMP window Модуль S"
# The second Shift+F1 is grey and carries out nothing; F9 is carried out.
mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" shift+F1 F9
e2e_wait_dumps 1 "$mark"
[ "$(last_windows | grep -c '^Модуль S$')" -eq 1 ] || fail "a second |S| window was opened"
[ "$(last_windows | grep -c '^Модуль Z$')" -eq 1 ] || fail "the |Z| window is missing"

# The |S| plot lies on top in the upper part of the frame; its readout line
# sits in the strip above the plot square.
# Places are taken from the frame's corner (a first start centres the frame).
eval "$(xdotool getwindowgeometry --shell "$(e2e_window "$FRAME_TITLE")")"
e2e_settle
before=$(yellow_pixels "$X" $((Y + 40)) 600 80)
xdotool mousemove $((X + 400)) $((Y + 250)) click 1
xdotool key Right
e2e_settle
after=$(yellow_pixels "$X" $((Y + 40)) 600 80)
e2e_shot plots-marker
[ "$after" -gt $((before + 20)) ] || fail "no readout after the marker moved ($before → $after yellow pixels)"

e2e_quit
echo "PASS"
