#!/usr/bin/env bash
# "Следить за файлом" on the real program under Xvfb: a script rewrites the open
# two-port 20 times in 10 s, by turns through a new file renamed over it and in
# place (truncated, then written in three pieces 30 ms apart). Every version
# has the same 201 lines and S11 = v/100 on each of them, so a torn read (a
# part of one version, or of two) shows as a line count or a first and last
# S11 that differ. The program must show only whole versions, the last one at
# the end, and each soon after it was written (the figures are printed).
# Arguments: path-to-koldran source-dir build-dir.
set -euo pipefail
KOLDRAN="$1" SOURCE_DIR="$2" BUILD_DIR="$3"
source "$SOURCE_DIR/tests/e2e/e2e-lib.bash"

data="$E2E_WORK/bench/dut.s2p"
mkdir -p "$E2E_WORK/bench" "$XDG_CONFIG_HOME/koldran"
printf '[watch]\ndataFile=true\n' >"$XDG_CONFIG_HOME/koldran/koldran.conf"

cat >"$E2E_WORK/writer.py" <<'PY'
import os, sys, time
path, log, count, period = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])

def text(v):
    lines = ["! version %d\n" % v, "# MHz S RI R 50\n"]
    for i in range(201):
        s11 = v / 100.0
        lines.append("%g %r 0 0.01 0 0.9 0 %r 0\n" % (500 + 5 * i, s11, s11))
    return "".join(lines).encode()

def ms():
    return int(time.time() * 1000)

with open(log, "w") as out:
    if count == 0:
        open(path, "wb").write(text(0))
        sys.exit(0)
    for v in range(1, count + 1):
        start = time.time()
        body = text(v)
        if v % 2:
            tmp = path + ".part"
            with open(tmp, "wb") as f:
                f.write(body)
                f.flush()
                os.fsync(f.fileno())
            os.rename(tmp, path)
            how = "rename"
        else:
            with open(path, "r+b") as f:
                f.truncate(0)
                third = len(body) // 3
                for k in range(3):
                    f.write(body[k * third:(k + 1) * third if k < 2 else len(body)])
                    f.flush()
                    if k < 2:
                        time.sleep(0.03)
            how = "in-place"
        out.write("%d %d %s\n" % (v, ms(), how))
        out.flush()
        time.sleep(max(0.0, period - (time.time() - start)))
PY
python3 "$E2E_WORK/writer.py" "$data" "$E2E_WORK/first-write.log" 0 0

e2e_start_display
e2e_start_bus
e2e_start_program "$data"
e2e_wait_output "DUMP window S - матрица"
e2e_key "$FRAME_TITLE" shift+F1
e2e_wait_output "DUMP window Модуль S"
mark=$(e2e_mark)
e2e_key "$FRAME_TITLE" ctrl+m
e2e_wait_dumps 1 "$mark"

python3 "$E2E_WORK/writer.py" "$data" "$E2E_WORK/writes.log" 20 0.5
e2e_wait_output "first 0.2 last 0.2"
cp "$data" "$E2E_WORK/v20.s2p"
e2e_settle
e2e_shot watch-file

python3 - "$KOLDRAN_OUT" "$E2E_WORK/writes.log" <<'PY' || fail "the followed file was not shown right"
import re, statistics, sys
reloads = [m.groups() for m in re.finditer(
    r"^DUMP watch reload (\d+) lines (\d+) first (\S+) last (\S+) at (\d+)$", open(sys.argv[1]).read(), re.M)]
writes = {int(v): (int(t), how) for v, t, how in (l.split() for l in open(sys.argv[2]))}
assert reloads, "no reload"
seen, delays = [], []
for number, lines, first, last, at in reloads:
    assert lines == "201", "torn read: %s lines" % lines
    assert first == last, "torn read: first %s, last %s" % (first, last)
    v = round(float(first) * 100)
    assert v in writes, "version %d was never written" % v
    seen.append(v)
    delays.append(int(at) - writes[v][0])
assert seen == sorted(seen), "versions out of order: %s" % seen
assert seen[-1] == 20, "the last version shown is %d" % seen[-1]
print("reloads %d of %d writes; versions %s" % (len(seen), len(writes), seen))
print("write to repaint: median %d ms, max %d ms" % (statistics.median(delays), max(delays)))
PY
# The windows stayed open through the reloads.
awk '/^DUMP frame/ { block = "" } { block = block $0 "\n" } END { printf "%s", block }' "$KOLDRAN_OUT" |
  grep -q "^DUMP window Модуль S" || fail "the plot window was closed"

# A broken file leaves the shown data as they are, with a note in the status
# line; the next whole version is read.
reloads=$(grep -c "^DUMP watch reload" "$KOLDRAN_OUT")
printf '# MHz S RI R 50\n500 0.5 0 0.01\n' >"$data.part" && mv "$data.part" "$data"
e2e_wait_output "DUMP status Файл dut.s2p изменён, но не прочитан"
[ "$(grep -c "^DUMP watch reload" "$KOLDRAN_OUT")" = "$reloads" ] || fail "a broken file was taken"
e2e_shot watch-broken
sed -e 's/ 0\.2 / 0.21 /g' -e 's/ 0\.2$/ 0.21/' "$E2E_WORK/v20.s2p" >"$data.part" && mv "$data.part" "$data"
e2e_wait_output "first 0.21 last 0.21"
e2e_quit
echo "PASS"
