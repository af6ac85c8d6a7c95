// The command line: `koldran [FILE]` opens the window; the other forms work
// without a window and end with an exit status (0 done, 1 failed with the
// reason on standard error):
//   koldran --convert IN OUT [--renormalize OHMS]
//   koldran --report s|z|y|vswr --pdf OUT.pdf FILE
//   koldran --csv OUT.csv [--view s|z|y] FILE
//   koldran --csv OUT.csv --view tdr-step|tdr-impulse|tdr-bandpass [--window NAME[:BETA]] [--pad N] FILE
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
  Help,
  Version,
  Error,    // arguments that make no sense; Message says why
};

struct TCommandLine {
  TRunMode Mode = TRunMode::Window;
  QString File;         // FILE of the window and of --report
  QString In, Out;      // --convert IN OUT
  bool Renormalize = false;
  float Ohms = 0;       // --renormalize OHMS (> 0)
  unsigned Report = 0;  // --report: 1 S, 2 Z, 3 Y, 4 КСВ
  QString Pdf;          // --pdf OUT.pdf
  QString Csv;          // --csv OUT.csv
  unsigned View = 1;    // --view: 1 S, 2 Z, 3 Y
  bool TimeDomain = false;  // --view tdr-…: the time domain instead of the table
  TTimeOptions Time;        // its mode, --window and --pad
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
int RunCsv(const TCommandLine& line, QString& error);
