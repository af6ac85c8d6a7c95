#!/usr/bin/env bash
# A workspace survives a restart of the real program under Xvfb: a hand-written
# workspace (table, |S| dB with three markers and a set scale, Smith chart
# with the polar grid and a marker, phase plot, marker table, one reference,
# two limit lines on S21 in dB)
# is opened with `koldran FILE.kws` and saved again with Ctrl+Shift+S; the
# program ends, starts again on the saved workspace and saves once more. Both
# saved workspaces are the same and so are the two screenshots.
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

mkdir -p "$E2E_WORK/bench/data"
cp "$SOURCE_DIR/resources/samples/twoport.s2p" "$E2E_WORK/bench/data/filter.s2p"
# The reference: the same filter with |S21| a fifth lower.
python3 - "$E2E_WORK/bench/data/filter.s2p" "$E2E_WORK/bench/data/shifted.s2p" <<'PY'
import sys
out = []
for line in open(sys.argv[1]):
    p = line.split()
    if line.startswith(('!', '#')) or len(p) != 9:
        out.append(line)
        continue
    v = [float(x) for x in p]
    v[5] *= 0.8; v[6] *= 0.8
    out.append(' '.join(repr(x) for x in v) + '\n')
open(sys.argv[2], 'w').writelines(out)
PY
cat >"$E2E_WORK/bench/start.kws" <<'JSON'
{
  "format": "koldran-workspace", "version": 1,
  "data": {"path": "/nowhere/filter.s2p", "relative": "data/filter.s2p"},
  "frame": {"x": 0, "y": 0, "width": 1000, "height": 760, "maximized": false},
  "references": [{"path": "/nowhere/shifted.s2p", "relative": "data/shifted.s2p"}],
  "windows": [
    {"kind": "table", "geometry": {"x": 0, "y": 0, "width": 420, "height": 330}, "view": "z"},
    {"kind": "s-phase", "geometry": {"x": 0, "y": 332, "width": 420, "height": 330},
     "markers": [{"number": 1, "series": 0, "x": 800}], "activeMarker": 1},
    {"kind": "smith", "geometry": {"x": 422, "y": 332, "width": 560, "height": 330},
     "smith": {"polar": true}, "markers": [{"number": 2, "series": 0, "x": 1000}]},
    {"kind": "s-db", "geometry": {"x": 422, "y": 0, "width": 560, "height": 330},
     "scale": {"xMin": 500, "xMax": 1500, "valueMin": -60, "valueMax": 0, "valueDivisions": 6},
     "colours": {"background": "#ffffe0"},
     "limits": [{"element": "S21", "kind": "lower", "quantity": "db", "f1": 950, "y1": -6, "f2": 1050, "y2": -6},
                {"element": "S21", "kind": "upper", "quantity": "db", "f1": 500, "y1": -30, "f2": 700, "y2": -30}],
     "markers": [{"number": 2, "series": 2, "x": 900}, {"number": 3, "series": 2, "x": 1100, "delta": true},
                 {"number": 4, "series": 0, "x": 1300}],
     "activeMarker": 3}
  ],
  "markerTable": {"geometry": {"x": 20, "y": 500, "width": 700, "height": 200}, "window": 3}
}
JSON

# Saves the shown workspace to $1 through the dialog.
save_workspace() {
  local mark
  mark=$(e2e_mark)
  e2e_key "$FRAME_TITLE" ctrl+shift+s
  e2e_window "Сохранить рабочий вид" >/dev/null
  e2e_key "Сохранить рабочий вид" ctrl+a
  e2e_type "Сохранить рабочий вид" "$1"
  e2e_key "Сохранить рабочий вид" Return
  # Written whole: the dump that ends the command follows the writing.
  e2e_wait_gone "Сохранить рабочий вид"
  e2e_wait_dumps 1 "$mark"
  [ -s "$1" ] || fail "no workspace written to $1"
}

e2e_start_display
e2e_start_bus
e2e_start_program "$E2E_WORK/bench/start.kws"
e2e_wait_output "DUMP status Открыт рабочий вид start.kws"
e2e_window "Таблица меток" >/dev/null
e2e_settle
e2e_shot workspace-before
save_workspace "$E2E_WORK/bench/saved.kws"
e2e_quit

: >"$KOLDRAN_OUT"
e2e_start_program "$E2E_WORK/bench/saved.kws"
e2e_wait_output "DUMP status Открыт рабочий вид saved.kws"
e2e_window "Таблица меток" >/dev/null
e2e_settle
e2e_shot workspace-after
save_workspace "$E2E_WORK/bench/again.kws"
e2e_quit

python3 - "$E2E_WORK/bench/saved.kws" "$E2E_WORK/bench/again.kws" <<'PY' || fail "the workspaces differ"
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
assert a == b, (json.dumps(a, indent=1), json.dumps(b, indent=1))
kinds = [w["kind"] for w in a["windows"]]
assert kinds == ["table", "s-phase", "smith", "s-db"], kinds
assert a["data"]["relative"] == "data/filter.s2p" and a["references"][0]["relative"] == "data/shifted.s2p"
db = a["windows"][3]
assert db["scale"]["valueMin"] == -60 and db["scale"]["valueDivisions"] == 6, db["scale"]
assert [(m["number"], m["x"], m.get("delta", False)) for m in db["markers"]] == \
    [(2, 900, False), (3, 1100, True), (4, 1300, False)], db["markers"]
assert a["windows"][1]["markers"][0]["x"] == 800 and a["windows"][2]["smith"]["polar"] is True
assert a["windows"][0]["view"] == "z" and a["markerTable"]["window"] == 3
assert [(l["element"], l["kind"], l["f1"], l["y1"]) for l in db["limits"]] == \
    [("S21", "lower", 950, -6), ("S21", "upper", 500, -30)], db["limits"]
PY
# The two pictures are the same, pixel for pixel, above the status line (which
# names the workspace file: start.kws, then saved.kws).
for shot in before after; do
  convert "$BUILD_DIR/e2e-workspace-$shot.png" -crop 1280x725+0+0 +repage "$E2E_WORK/$shot.png"
done
differ=$(compare -metric AE "$E2E_WORK/before.png" "$E2E_WORK/after.png" null: 2>&1 || true)
[ "$differ" = "0" ] || fail "the screenshots differ in $differ pixels"
echo "PASS"
