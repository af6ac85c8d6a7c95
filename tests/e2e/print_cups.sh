#!/usr/bin/env bash
# Prints a report through a real CUPS scheduler: a private cupsd (own config,
# spool and log folders and a local socket under a temporary folder, no
# network) with a PDF queue as the default destination. The queue's device is
# a file, its driver passes PDF through CUPS's pdftopdf filter; the PDF that
# arrives is read back with pdftotext.
# Arguments: path-to-koldran source-dir build-dir. Exit 77 = skipped.
set -uo pipefail
BUILD=${3:?build dir}
TESTS="$BUILD/tests/test_shell"
SKIP=77

need() { command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 not installed"; exit $SKIP; }; }
need pdftotext
need lpadmin
need lpstat
CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$CUPSD" ] || { echo "SKIP: cupsd not installed"; exit $SKIP; }
[ -x /usr/lib/cups/filter/pdftopdf ] || { echo "SKIP: pdftopdf filter (cups-filters) not installed"; exit $SKIP; }
[ -x "$TESTS" ] || { echo "FAIL: $TESTS not built"; exit 1; }

T=$(mktemp -d /tmp/koldran-cups.XXXXXX)
chmod 755 "$T"   # the filters run as the lp user
CUPSD_PID=""
cleanup() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  rm -rf "$T"
}
trap cleanup EXIT
mkdir -p "$T/etc" "$T/spool" "$T/cache" "$T/state" "$T/tmp" "$T/log" "$T/out" "$T/home"
chmod 1777 "$T/tmp" "$T/out"

cat > "$T/etc/cupsd.conf" <<CONF
Listen $T/cups.sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    AuthType None
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$T/etc/cups-files.conf" <<CONF
ServerRoot $T/etc
RequestRoot $T/spool
CacheDir $T/cache
StateDir $T/state
TempDir $T/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
ErrorLog $T/log/error_log
AccessLog $T/log/access_log
PageLog $T/log/page_log
FileDevice Yes
SystemGroup root
LogFileGroup root
Sandboxing Relaxed
CONF
# A PDF writer: takes CUPS's PDF (after pdftopdf) and sends it to the device unchanged.
cat > "$T/pdf.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KOLDPDF.PPD"
*Manufacturer: "KOLDRAN"
*Product: "(PDF file)"
*ModelName: "PDF file writer"
*ShortNickName: "PDF file writer"
*NickName: "PDF file writer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
PPD

# Clients (lpadmin, lpstat and the program through libcups) talk to this
# scheduler alone and read no client.conf or lpoptions of the machine.
export CUPS_SERVER="$T/cups.sock" CUPS_SERVERROOT="$T/etc" HOME="$T/home"
unset LPDEST PRINTER CUPS_USER

"$CUPSD" -f -c "$T/etc/cupsd.conf" -s "$T/etc/cups-files.conf" >"$T/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$CUPSD_PID" 2>/dev/null || break
  sleep 0.2
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "SKIP: the CUPS scheduler did not start"
  cat "$T/log/cupsd.out" "$T/log/error_log" 2>/dev/null | tail -20
  exit $SKIP
fi

QUEUE=koldran-pdf
fail() { echo "FAIL: $*"; tail -40 "$T/log/error_log" 2>/dev/null; exit 1; }
# A scheduler that has just started may still refuse administration requests
# on a loaded machine: try a few times before giving up.
added=""
for _ in $(seq 10); do
  if lpadmin -p "$QUEUE" -E -v "file://$T/out/report.pdf" -P "$T/pdf.ppd" 2>"$T/log/lpadmin.err"; then
    added=1
    break
  fi
  sleep 0.5
done
[ -n "$added" ] || fail "lpadmin could not add the queue: $(cat "$T/log/lpadmin.err")"
lpadmin -d "$QUEUE" || fail "lpadmin could not make the queue the default"
[ "$(lpstat -d)" = "system default destination: $QUEUE" ] || fail "default destination: $(lpstat -d)"

# One report per kind: S two-port rows, then КСВ (kind 4), then ModePrint 0 (prints S).
# S12 = 0.0005 + j0.5 of line 3 prints its argument, 89.943 (atan2, as the CSV gives it).
check_report() {
  local mode=$1; shift
  rm -f "$T/out/report.pdf"
  local jobs_before
  jobs_before=$(lpstat -W completed -o "$QUEUE" | wc -l)
  KOLDRAN_PRINT_CUPS=1 KOLDRAN_PRINT_MODE=$mode KOLDRAN_PRINT_QUEUE=$QUEUE QT_QPA_PLATFORM=offscreen \
    KOLDRAN_PRINT_LANGUAGE="${PRINT_LANGUAGE:-ru}" \
    "$TESTS" --gtest_filter='PrintOnDefaultPrinter.*' >"$T/log/test.out" 2>&1 \
    || { cat "$T/log/test.out"; fail "the test program did not print (mode $mode)"; }
  # Wait until the scheduler has finished the job and the file is complete.
  for _ in $(seq 150); do
    [ "$(lpstat -W completed -o "$QUEUE" | wc -l)" -gt "$jobs_before" ] && [ -s "$T/out/report.pdf" ] && break
    sleep 0.2
  done
  [ -s "$T/out/report.pdf" ] || fail "no PDF arrived for mode $mode (jobs: $(lpstat -W all -o))"
  local text
  text=$(pdftotext -layout "$T/out/report.pdf" - | tr -s ' \n' '  ')
  for want in "$@"; do
    case "$text" in
      *"$want"*) ;;
      *) echo "--- text of the printed report (mode $mode):"; echo "$text"; fail "missing: $want" ;;
    esac
  done
  echo "ok: mode $mode printed through CUPS"
}

check_report 1 \
  "S - матрица цепи в полосе частот от 1.000 до 3.000 МГц. Файл sample.dev." \
  "f,Mhz |S11| arg(S11) |S12| arg(S12) |S21| arg(S21) |S22| arg(S22)" \
  "1.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000" \
  "3.000 0.500 0.000 0.500 89.943 1.000 180.000 0.500 53.130"
check_report 4 \
  "КСВ в полосе частот от 1.000 до 3.000 МГц. Файл sample.dev." \
  "f,Mhz КСВ" "1.000 1.000" "3.000 3.000"
check_report 2 \
  "Z - матрица цепи в полосе частот от 1.000 до 3.000 МГц. Файл sample.dev." \
  "2.000 83.333 0.000 66.667 0.000 66.667 0.000 83.333 0.000"

# The report "График": the plot, the header with file, Rg and page number, the marker rows.
check_report 5 \
  "Файл: sample.dev Rg = 50 Ом f = 1 … 3 МГц" "стр. 1 из 1" "Модуль S, дБ" \
  "№ f, МГц" "1 2.000" "2 3.000"
# The table reports carry the header line too.
check_report 4 "Файл: sample.dev Rg = 50 Ом" "стр. 1 из 1"
# The same reports in English.
PRINT_LANGUAGE=en check_report 1 \
  "S matrix of the circuit in the band from 1.000 to 3.000 MHz. File sample.dev." \
  "f,Mhz |S11| arg(S11) |S12| arg(S12) |S21| arg(S21) |S22| arg(S22)" \
  "3.000 0.500 0.000 0.500 89.943 1.000 180.000 0.500 53.130"
PRINT_LANGUAGE=en check_report 4 "VSWR in the band from 1.000 to 3.000 MHz. File sample.dev." \
  "f,Mhz VSWR" "3.000 3.000" "File: sample.dev Rg = 50 Ohm" "page 1 of 1"
PRINT_LANGUAGE=en check_report 5 "Magnitude S, dB" "page 1 of 1" "1 2.000" "2 3.000"
# The print command of the window: the report made on a worker thread reaches the printer whole.
check_report_command() {
  rm -f "$T/out/report.pdf"
  local jobs_before
  jobs_before=$(lpstat -W completed -o "$QUEUE" | wc -l)
  KOLDRAN_PRINT_COMMAND=1 QT_QPA_PLATFORM=offscreen \
    "$TESTS" --gtest_filter='PrintOnDefaultPrinter.PrintCommand*' >"$T/log/test.out" 2>&1 \
    || { cat "$T/log/test.out"; fail "the print command did not print"; }
  for _ in $(seq 150); do
    [ "$(lpstat -W completed -o "$QUEUE" | wc -l)" -gt "$jobs_before" ] && [ -s "$T/out/report.pdf" ] && break
    sleep 0.2
  done
  [ -s "$T/out/report.pdf" ] || fail "no PDF arrived from the print command (jobs: $(lpstat -W all -o))"
  pdftotext -layout "$T/out/report.pdf" - | tr -s ' \n' '  ' | grep -q "3.000 0.500 0.000 0.500 89.943 1.000 180.000 0.500 53.130" \
    || fail "the print command's report lacks its last row"
  echo "ok: the print command printed through CUPS"
}
check_report_command
# The same with a plot window open and "График" chosen.
rm -f "$T/out/report.pdf"
jobs_before=$(lpstat -W completed -o "$QUEUE" | wc -l)
KOLDRAN_PRINT_COMMAND_PLOT=1 QT_QPA_PLATFORM=offscreen \
  "$TESTS" --gtest_filter='PrintOnDefaultPrinter.PlotReportThroughThePrintCommand' >"$T/log/test.out" 2>&1 \
  || { cat "$T/log/test.out"; fail "the print command did not print the plot report"; }
for _ in $(seq 150); do
  [ "$(lpstat -W completed -o "$QUEUE" | wc -l)" -gt "$jobs_before" ] && [ -s "$T/out/report.pdf" ] && break
  sleep 0.2
done
[ -s "$T/out/report.pdf" ] || fail "no PDF arrived from the plot report (jobs: $(lpstat -W all -o))"
plot_text=$(pdftotext -layout "$T/out/report.pdf" - | tr -s ' \n' '  ')
for want in "Полярная диаграмма S" "Файл: sample.dev Rg = 50 Ом" "стр. 1 из 1" "1 3.000"; do
  case "$plot_text" in
    *"$want"*) ;;
    *) echo "$plot_text"; fail "the plot report through the print command lacks: $want" ;;
  esac
done
echo "ok: the print command printed the plot report through CUPS"

# A queue that rejects jobs: the program reports the refusal (it then offers a PDF file).
cupsreject "$QUEUE" || fail "cupsreject"
KOLDRAN_PRINT_CUPS=1 KOLDRAN_PRINT_EXPECT_REFUSAL=1 KOLDRAN_PRINT_MODE=1 KOLDRAN_PRINT_QUEUE=$QUEUE \
  QT_QPA_PLATFORM=offscreen "$TESTS" --gtest_filter='PrintOnDefaultPrinter.*' >"$T/log/test.out" 2>&1 \
  || { cat "$T/log/test.out"; fail "a rejected job was not reported"; }
echo "ok: a rejecting queue is reported"

# The page went through CUPS's filter chain.
grep -q "pdftopdf" "$T/log/error_log" || fail "the job did not pass the pdftopdf filter"
echo "PASS"
