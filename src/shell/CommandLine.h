// The command line: `koldran [FILE]` opens the window; the other forms work
// without a window and end with an exit status (0 done, 1 failed with the
// reason on standard error):
//   koldran --convert IN OUT [--renormalize OHMS]
//   koldran --report s|z|y|vswr --pdf OUT.pdf FILE
//   koldran --report plot --plot KIND [--marker F …] --pdf OUT.pdf FILE
//   koldran --csv OUT.csv [--view s|z|y|a|gain|noise] FILE
//   koldran --csv OUT.csv --view tdr-step|tdr-impulse|tdr-bandpass [--window NAME[:BETA]] [--pad N]
//           [--extrapolate-dc] FILE
//   koldran --cascade IN1 IN2 OUT | --deembed-in FIX IN OUT |
//           --deembed-out FIX IN OUT | --flip IN OUT | --resample IN GRIDFILE OUT
//   koldran --check LIMITS FILE   (exit 0 pass, 2 fail, 1 error)
//   koldran --quality FILE        (exit 0 all at least acceptable, 2 not, 1 error)
//   koldran --check LIMITS FILE|FOLDER … [--log OUT.csv]   (a lot: a line per unit, the yield)
//   koldran --stats OUT.csv [--quantity Q] [--strict] FILE|FOLDER …
//   every form (the window's too) takes --dataset N: data set N of a file
//   of several (a parameter sweep in CITI or MDIF)
//   koldran --help | --version
#pragma once

#include <QString>
#include <QStringList>

#include "calc/TimeDomain.h"

// What the program does with its arguments. Decided before any application
// object exists, because the forms without a window must run without a display.
enum class TRunMode {
  Window,   // the main frame, optionally with FILE
  Convert,  // a data file converted to another format (no display)
  Report,   // the printed report as a PDF file (offscreen fonts, no display)
  Csv,      // the table's numbers as a CSV file (no display)
  Network,  // two-port arithmetic on data files, the result written (no display)
  Check,    // a data file, or a lot of them, judged against a limits file (no display)
  Quality,  // a data file's passivity, reciprocity and causality (no display)
  Stats,    // the statistics of a lot of data files as a CSV file (no display)
  Help,
  Version,
  Error,    // arguments that make no sense; Message says why
};

// The operations of TRunMode::Network.
enum class TNetworkOperation {
  Cascade,     // --cascade IN1 IN2 OUT: IN1 followed by IN2
  DeembedIn,   // --deembed-in FIX IN OUT: fixture FIX taken off port 1 of IN
  DeembedOut,  // --deembed-out FIX IN OUT: fixture FIX taken off port 2 of IN
  Flip,        // --flip IN OUT: ports swapped
  Resample,    // --resample IN GRIDFILE OUT: IN on the frequencies of GRIDFILE
};

// --view gain: stability factors and gains instead of a view of the table.
// --report plot: the report "График" (the print dialog's fifth choice).
constexpr unsigned kReportPlot = 5;
// Marker 1 and the further markers a plot holds at most.
constexpr int kMaxReportMarkers = 8;
constexpr unsigned kCsvViewGain = 5;
// --view noise: a two-port's noise parameters.
constexpr unsigned kCsvViewNoise = 6;
// The highest --dataset N.
constexpr int kMaxDataSetNumber = 100000;

struct TCommandLine {
  TRunMode Mode = TRunMode::Window;
  QString File;         // FILE of the window and of --report
  QString In, Out;      // --convert IN OUT
  bool Renormalize = false;
  float Ohms = 0;       // --renormalize OHMS (> 0)
  bool MakePassive = false;     // --make-passive: --convert writes the network made passive
  bool MakeReciprocal = false;  // --make-reciprocal: … made reciprocal (after --make-passive)
  unsigned Report = 0;  // --report: 1 S, 2 Z, 3 Y, 4 КСВ, kReportPlot the plot
  int PlotCommand = 0;  // --plot KIND: the plot command of the report "График"
  QList<double> Markers;  // --marker F …: marker frequencies, MHz
  QString Pdf;          // --pdf OUT.pdf
  QString Csv;          // --csv OUT.csv
  unsigned View = 1;    // --view: 1 S, 2 Z, 3 Y, 4 A, kCsvViewGain the amplifier figures of a two-port,
                        // kCsvViewNoise its noise parameters
  bool TimeDomain = false;  // --view tdr-…: the time domain instead of the table
  TTimeOptions Time;        // its mode, --window, --pad and --vf
  bool Distance = false;    // --vf VF: a distance column (m) after the time
  bool ExtrapolateDc = false;  // --extrapolate-dc: low-pass even from lines far above DC
  TNetworkOperation Operation = TNetworkOperation::Cascade;  // with TRunMode::Network:
  QString Operand;      // IN2, FIX or GRIDFILE (In is IN1 or IN, Out is OUT)
  QString Limits;       // --check LIMITS (File is FILE)
  QStringList Files;    // --check and --stats: every FILE or FOLDER named
  bool Lot = false;     // --check of a lot: several files, a folder or --log
  QString Log;          // --log OUT.csv: a row per unit and segment
  QString Stats;        // --stats OUT.csv
  QString Quantity = QStringLiteral("db");  // --quantity: a limits-file quantity name
  bool Strict = false;  // --strict: units on other frequencies are refused, not interpolated
  int DataSet = 0;      // --dataset N: set N (from 1) of a file of several (CITI, MDIF); 0 none
  QString Message;      // the fault when Mode is Error
};

// Options of the toolkit itself that a windowed start may carry
// (-platform, -style, -geometry …): they do not make a command line run.
// True when `args` (argv, program name first) asks for no window.
bool WantsNoWindow(const QStringList& args);

// Reads the arguments (program name first); the toolkit's own options are
// passed over.
TCommandLine ParseCommandLine(const QStringList& args);

// The text of --help and of --version.
QString HelpText();
QString VersionText();

// Runs a command line without a window; returns the exit status and writes
// the reason of a failure to `error`. No output file is left behind on failure.
int RunConvert(const TCommandLine& line, QString& error);
int RunReport(const TCommandLine& line, QString& error);
// --csv of the time domain: `notice` (for standard error, the run still
// succeeding) receives what the plot's legend would say of the grid.
int RunCsv(const TCommandLine& line, QString& error, QString* notice = nullptr);
int RunNetwork(const TCommandLine& line, QString& error);
// --check: the verdict and one line per segment go to `report` (standard
// output); 0 when every segment passes, 2 when one fails, 1 on an error.
int RunCheck(const TCommandLine& line, QString& report, QString& error);
// --quality: the three metrics, their grades and the largest σmax go to
// `report`; 0 when every grade is at least acceptable, 2 when one is not,
// 1 on an error.
int RunQuality(const TCommandLine& line, QString& report, QString& error);
// --stats: the lot's statistics written to line.Stats; notes about units left
// out or put on the first's frequencies go to `notice`. 0 when every unit
// took part, 1 when one did not (the others are still written) or on an error.
int RunStats(const TCommandLine& line, QString& error, QString* notice = nullptr);
