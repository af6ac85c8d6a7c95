/*
 * Runs the command-line actions that need no window: converting a data file, writing a PDF report,
 * exporting CSV, combining two networks, checking limits for one file or a lot, lot statistics and
 * a quality estimate. Each Run function takes the parsed command line and returns an exit status:
 * 0 on success, or 1 with the message in `error`; checks and quality return 2 when the data was
 * read but failed. Shared helpers load a data set, refuse any output that is the same file as an
 * input, and turn a writer's result into a status. Notes from readers and writers go to standard
 * error.
 */
#include "document/Document.h"
#include "shell/CommandLine.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "calc/Cascade.h"
#include "calc/DataNetwork.h"
#include "calc/Renorm.h"
#include "calc/TimeDomainData.h"
#include "calc/ViewValues.h"
#include "data/Data.h"
#include "calc/LimitLines.h"
#include "calc/Quality.h"
#include "files/CsvExport.h"
#include "files/LimitFile.h"
#include "files/Lot.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "plots/BasePlot.h"
#include "plots/PlotKinds.h"
#include "shell/PlotReport.h"
#include "shell/Printing.h"
#include "text/Format.h"
#include "ui/FileNames.h"
#include "Strings.h"
#include "ui/Translated.h"

// The forms of the command line that run without a window.

namespace {

// Names reach the core as their file-name bytes, not as re-encoded text.
std::string LocalName(const QString& path) { return FileNameBytes(path).toStdString(); }

// The core's messages quote names as their bytes; they are kept as they are.
QString FromCore(const std::string& text) { return FileNameFromBytes(QByteArray::fromStdString(text)); }

// True, with the message in `error`, when the output `out` is the input
// file: writing it would destroy the data before (or while) it is read.
bool IsTheInput(const QString& in, const QString& out, QString& error) {
  // The test is left to SameFile on the byte names rather than to a comparison of the two strings.
  if (!SameFile(LocalName(in), LocalName(out))) return false;
  // The template is filled with the output's byte name and then turned back into text.
  error = FromCore(Sprintf(LoadString(kOutputIsInput), LocalName(out).c_str()));
  return true;
}

// The reader's message, or the program's own text when the reader gave none.
QString LoadFailure(const TLoadResult& result, const QString& path) {
  if (!result.Message.empty()) return FromCore(result.Message);
  return TrQ("Файл \"%1\" не прочитан.").arg(path);
}

// The data set of `path` (set `dataset` of a file of several, --dataset), or
// null with the reader's message in `error`. What the reader passed over or
// changed goes to standard error as a note.
std::unique_ptr<TData> Load(const QString& path, int dataset, QString& error) {
  TLoadResult loaded = LoadDataSet(LocalName(path), dataset);
  if (!loaded) {
    error = LoadFailure(loaded, path);
    // When the file holds several data sets, a hint on choosing one with --dataset is added to the
    // reader's message.
    if (loaded.Error == TFileError::SeveralSets) error += QLatin1Char(' ') + TrQ("Набор выбирается параметром --dataset N.");
  } else if (!loaded.Note.empty()) {
    // A note does not stop the load; it is printed as one tagged line on standard error.
    std::fputs(FileNameBytes(QStringLiteral("koldran: ") + FromCore(loaded.Note) + QLatin1Char('\n')).constData(),
               stderr);
  }
  // Returned on both paths; every caller treats a null result as failure, with `error` already
  // filled.
  return std::move(loaded.Data);
}

// Exit status of a write: 0, or 1 with the writer's message in `error`.
int Written(const TSaveResult& saved, const QString& path, QString& error) {
  // A note is printed only when the write succeeded; on failure the message goes to `error`
  // instead.
  if (saved && !saved.Note.empty())
    std::fputs(FileNameBytes(QStringLiteral("koldran: ") + FromCore(saved.Note) + QLatin1Char('\n')).constData(), stderr);
  if (saved) return 0;
  error = saved.Message.empty() ? TrQ("Файл \"%1\" не записан.").arg(path) : FromCore(saved.Message);
  return 1;
}

// A file name the writers know the format of: ".dev", ".s1p", ".s2p", ".snp", ".ts".
bool KnownOutputFormat(const QString& path) {
  // TouchstonePortsFromName gives a negative count for a name it does not recognise.
  return TouchstonePortsFromName(LocalName(path)) >= 0 || path.endsWith(QStringLiteral(".dev"), Qt::CaseInsensitive);
}

}  // namespace

int RunConvert(const TCommandLine& line, QString& error) {
  const std::string out = LocalName(line.Out);
  // The format is checked before anything is loaded, so an unknown extension costs no read.
  if (TouchstonePortsFromName(out) < 0 && !line.Out.endsWith(QStringLiteral(".dev"), Qt::CaseInsensitive)) {
    error = TrQ("Файл \"%1\" не записан: формат не виден по расширению "
                           "(нужно .dev, .s1p, .s2p или .ts).")
                .arg(line.Out);
    return 1;
  }
  // Only after the format check does the same-file check run, and the load comes last.
  if (IsTheInput(line.In, line.Out, error)) return 1;
  const std::unique_ptr<TData> data = Load(line.In, line.DataSet, error);
  if (!data) return 1;
  if (line.Renormalize) {
    // Rg is overwritten before the recalculation, so the old value has to be passed to FullRecalc
    // separately.
    const float oldRg = data->Rg;
    data->Rg = line.Ohms;
    FullRecalc(*data, oldRg);
  }
  // The mended network is written; what mending dropped is said as a note.
  const bool noise = !data->Noise.empty();
  // With both flags set, passivity is mended before reciprocity.
  if (line.MakePassive) MendData(*data, TMending::Passive);
  if (line.MakeReciprocal) MendData(*data, TMending::Reciprocal);
  if (noise && data->Noise.empty())
    std::fputs(FileNameBytes(QStringLiteral("koldran: ") + FromCore(NoiseDroppedNote()) + QLatin1Char('\n')).constData(),
               stderr);
  return Written(SaveDataFile(*data, out), line.Out, error);
}

namespace {

// The report "График" of a plot window made for the run, with its markers.
int RunPlotReport(const TCommandLine& line, TDocument& document, QString& error) {
  // Every failure after the load goes through this lambda, so the document's data is always
  // released and the message always names the PDF.
  const auto failed = [&](const QString& why) {
    error = TrQ("Файл \"%1\" не записан: %2").arg(line.Pdf, why);
    document.SetData(nullptr);
    return 1;
  };
  const TData& data = *document.Data();
  // Null when the command names no plot kind.
  const TPlotKind* kind = PlotKindOf(line.PlotCommand);
  if (!kind) return failed(TrQ("график не построен."));
  // NoData and TooFewLines share one message.
  switch (PlotKindRefusal(*kind, &data)) {
    case TPlotRefusal::None: break;
    case TPlotRefusal::NeedsTwoPort:
      return failed(TrQ("устойчивость и усиление строятся только для четырёхполюсника."));
    case TPlotRefusal::NoData:
    case TPlotRefusal::TooFewLines:
      return failed(TrQ("для графика нужны хотя бы две частотные точки."));
  }
  // Marker frequencies are in MHz, like Mhz(). The ends are compared through min and max, so the
  // order of the grid does not matter: with a first point of 1000 and a last of 10, a marker at
  // 500 passes.
  const double first = data.Mhz(0), last = data.Mhz(data.CountFrequency - 1);
  for (double f : line.Markers)
    if (f < std::min(first, last) || f > std::max(first, last))
      return failed(TrQ("частота метки %1 МГц вне полосы данных %2 … %3 МГц.")
                        .arg(QString::fromStdString(Gcvt(f, 9)), QString::fromStdString(Gcvt(first, 9)),
                             QString::fromStdString(Gcvt(last, 9))));
  // The window is owned here and destroyed before the document's data is cleared.
  std::unique_ptr<QWidget> window(MakePlotWindow(*kind, document, PlotKindTitle(*kind)));
  // qobject_cast yields null when the window is not a TBasePlot.
  auto* plot = qobject_cast<TBasePlot*>(window.get());
  if (!plot) return failed(TrQ("график не построен."));
  // The plot gets a fixed 1600×1000 size before it is scaled and the markers are placed.
  plot->resize(1600, 1000);
  if (plot->CanAutoScale()) plot->AutoScale();
  if (!line.Markers.isEmpty()) {
    // On S21 of a two-port (the transmission), on S11 of a one-port.
    plot->SetLabelMode();
    // Index 2 is chosen only for a two-port whose plot has more than two curves; otherwise index 0
    // is used. For example, a two-port with four curves gets index 2.
    plot->ActivePlot = data.IsTwoPort() && plot->Plots.size() > 2 ? 2 : 0;
    for (qsizetype k = 0; k < line.Markers.size(); ++k) {
      // The first marker is placed without adding one; each further marker is added first and then
      // moved to its frequency.
      if (k > 0) plot->AddMarker();
      plot->MarkerAtFrequency(line.Markers[k]);
    }
  }
  QString why;
  // The header is built from the data, the file name and what the plot shows.
  const bool written = PlotReportToPdf(line.Pdf, *plot, CurrentReportHeader(&data, line.File, plot->Shown()), &why);
  // The window goes before the data it was built on.
  window.reset();
  document.SetData(nullptr);
  if (!written) {
    error = why;
    return 1;
  }
  return 0;
}

}  // namespace

int RunReport(const TCommandLine& line, QString& error) {
  // Refused before loading, so the input is never overwritten.
  if (IsTheInput(line.File, line.Pdf, error)) return 1;
  TDocument document;
  document.SetData(Load(line.File, line.DataSet, error));
  if (!document.Data()) return 1;
  // The plot report clears the document itself on every path.
  if (line.Report == kReportPlot) return RunPlotReport(line, document, error);
  QString why;
  const bool written = PrintReportToPdf(line.Pdf, document.Data(), line.Report, line.File, &why);
  document.SetData(nullptr);
  if (!written) {
    // The writer's reason is kept as it is when it already names the PDF; otherwise it is wrapped
    // in the same message used for the plot report.
    error = why.contains(line.Pdf) ? why : TrQ("Файл \"%1\" не записан: %2").arg(line.Pdf, why);
    return 1;
  }
  return 0;
}

int RunCsv(const TCommandLine& line, QString& error, QString* notice) {
  if (IsTheInput(line.File, line.Csv, error)) return 1;
  const std::unique_ptr<TData> data = Load(line.File, line.DataSet, error);
  if (!data) return 1;
  // An A-matrix view is refused for a one-port.
  if (line.View == ViewA && !data->IsTwoPort()) {
    error = TrQ("Файл \"%1\" не записан: A-матрица есть только у четырехполюсника, а \"%2\" - двухполюсник.")
                .arg(line.Csv, line.File);
    return 1;
  }
  if (line.TimeDomain) {
    // Low-pass from lines far above DC rests on a guessed value at DC: refused
    // unless asked for (a transform beyond the bound is refused for that first).
    const std::vector<double> f = ElementSamples(*data, 0).F;
    const double steps = StepsAboveDc(f);
    // Refused only in low-pass modes without --extrapolate-dc and more than kStepsAboveDcTrusted
    // steps above DC. When the transform bound is also broken, the writer reports that fault
    // first.
    if (line.Time.Mode != TTimeMode::BandPassImpulse && !line.ExtrapolateDc && steps > kStepsAboveDcTrusted &&
        TransformBoundFault(f, line.Time).empty()) {
      error = TrQ("Файл \"%1\" не записан: первая частота данных, %2 МГц, лежит на %3 шагов сетки выше 0 Гц, и "
                  "значение при 0 Гц для фильтра нижних частот пришлось бы угадывать (переходная и импульсная "
                  "характеристики вышли бы неверными); возьмите --view tdr-bandpass или, если так и нужно, "
                  "добавьте --extrapolate-dc.")
                  .arg(line.Csv, QString::fromStdString(Gcvt(f.front() * 1e-6, 9)),
                       QString::fromStdString(Gcvt(steps, 4)));
      return 1;
    }
    std::string note;
    const int status = Written(WriteTimeDomainCsvFile(*data, line.Time, LocalName(line.Csv), &note, line.Distance), line.Csv, error);
    // The plot's legend says the same after its mode.
    if (status == 0 && notice && note.size() > 2)
      *notice = TrQ("временная область: %1").arg(QString::fromStdString(note.substr(2)));
    return status;
  }
  // Gain and stability need a two-port.
  if (line.View == kCsvViewGain) {
    if (!data->IsTwoPort()) {
      error = TrQ("Файл \"%1\" содержит двухполюсник: устойчивость и усиление (--view gain) "
                             "считаются только для четырёхполюсника.")
                  .arg(line.File);
      return 1;
    }
    return Written(WriteGainCsvFile(*data, LocalName(line.Csv)), line.Csv, error);
  }
  if (line.View == kCsvViewNoise) return Written(WriteNoiseCsvFile(*data, LocalName(line.Csv)), line.Csv, error);
  // Every other view goes to the general CSV writer.
  return Written(WriteCsvFile(*data, line.View, LocalName(line.Csv)), line.Csv, error);
}

int RunNetwork(const TCommandLine& line, QString& error) {
  // This is the same extension rule as in RunConvert.
  if (!KnownOutputFormat(line.Out)) {
    error = TrQ("Файл \"%1\" не записан: формат не виден по расширению "
                           "(нужно .dev, .s1p, .s2p или .ts).")
                .arg(line.Out);
    return 1;
  }
  // Neither data file may be overwritten by the result.
  if (IsTheInput(line.In, line.Out, error)) return 1;
  // Flip uses no operand, so its operand is neither checked against the output nor loaded.
  if (line.Operation != TNetworkOperation::Flip && IsTheInput(line.Operand, line.Out, error)) return 1;
  const std::unique_ptr<TData> data = Load(line.In, line.DataSet, error);
  if (!data) return 1;
  std::unique_ptr<TData> operand;
  if (line.Operation != TNetworkOperation::Flip) {
    // The operand is loaded with the same --dataset index as the input.
    operand = Load(line.Operand, line.DataSet, error);
    if (!operand) return 1;
  }
  const std::string operandName = line.Operand.toStdString();
  TNetworkResult result;
  switch (line.Operation) {
    case TNetworkOperation::Cascade: result = CascadeData(*data, *operand, operandName); break;
    case TNetworkOperation::DeembedIn: result = DeembedInData(*data, *operand, operandName); break;
    case TNetworkOperation::DeembedOut: result = DeembedOutData(*data, *operand, operandName); break;
    case TNetworkOperation::Flip: result = FlipData(*data); break;
    case TNetworkOperation::Resample:
      // Resampling takes only the operand's frequency grid, and it is passed the input's name
      // rather than the operand's.
      result = ResampleData(*data, FrequencyGrid(*operand), line.In.toStdString());
      break;
  }
  // The core's reason is wrapped in a message naming the output.
  if (!result) {
    error = TrQ("Файл \"%1\" не записан: %2").arg(line.Out, FromCore(result.Reason));
    return 1;
  }
  if (!result.Note.empty())
    std::fputs(FileNameBytes(QStringLiteral("koldran: ") + FromCore(result.Note) + QLatin1Char('\n')).constData(), stderr);
  // The result of the operation is written, not the input.
  return Written(SaveDataFile(*result.Data, LocalName(line.Out)), line.Out, error);
}

namespace {

// The data files of a lot's arguments, or none with the reason in `error`.
std::vector<std::string> LotPaths(const QStringList& names, QString& error) {
  std::vector<std::string> arguments;
  for (const QString& name : names) arguments.push_back(LocalName(name));
  std::string fault;
  // LotFiles expands the arguments into data paths; an empty list means failure, with the reason
  // in `fault`.
  std::vector<std::string> paths = LotFiles(arguments, fault);
  if (paths.empty()) error = FromCore(fault);
  return paths;
}

// True, with the message in `error`, when `out` is one of the lot's files.
bool IsALotFile(const std::vector<std::string>& paths, const QString& out, QString& error) {
  for (const std::string& path : paths)
    if (IsTheInput(FromCore(path), out, error)) return true;
  return false;
}

void Notice(const std::string& text) {
  std::fputs(FileNameBytes(QStringLiteral("koldran: ") + FromCore(text) + QLatin1Char('\n')).constData(), stderr);
}

int RunLotCheck(const TCommandLine& line, const TLimitLines& limits, QString& report, QString& error) {
  const std::vector<std::string> paths = LotPaths(line.Files, error);
  if (paths.empty()) return 1;
  // The log may not overwrite a lot file or the limit file.
  if (!line.Log.isEmpty() && (IsALotFile(paths, line.Log, error) || IsTheInput(line.Limits, line.Log, error))) return 1;
  const std::vector<TUnitVerdict> units = JudgeLot(limits, paths, line.DataSet);
  for (const TUnitVerdict& unit : units) {
    // Notes are printed only for units that were judged; every unit still gets a report line.
    if (unit.Judged && !unit.Note.empty()) Notice(unit.Note);
    report += FromCore(DescribeUnit(limits, unit)) + QLatin1Char('\n');
  }
  const TLotCounts counts = CountLot(units);
  report += FromCore(LotSummary(counts)) + QLatin1Char('\n');
  if (!line.Log.isEmpty()) {
    // A failed log write ends the run with 1 before the unread count is looked at.
    const int written = Written(WriteFileAtomically(LotLogCsv(limits, units), LocalName(line.Log)), line.Log, error);
    if (written != 0) return written;
  }
  // Unread files take precedence over failures. With 10 units, 1 unread and 3 failed, the status
  // is 1; with none unread and 3 failed, it is 2.
  if (counts.Unread > 0) {
    error = TrQ("не проверено файлов: %1 из %2").arg(counts.Unread).arg(units.size());
    return 1;
  }
  return counts.Failed > 0 ? 2 : 0;
}

}  // namespace

int RunStats(const TCommandLine& line, QString& error, QString* notice) {
  const std::vector<std::string> paths = LotPaths(line.Files, error);
  if (paths.empty()) return 1;
  if (IsALotFile(paths, line.Stats, error)) return 1;
  const TLimitQuantity quantity = *LimitQuantityFromName(line.Quantity.toStdString());
  const TLotStatisticsResult result = LotStatistics(paths, line.DataSet, quantity, line.Strict);
  QStringList notes;
  for (const std::string& note : result.Notes) notes << FromCore(note);
  for (const std::string& refused : result.Refused) notes << FromCore(refused);
  // Notes and refusals are joined so that each line after the first starts with the program's tag;
  // the first line carries no tag here.
  if (notice) *notice = notes.join(QStringLiteral("\nkoldran: "));
  // When no file was used, nothing is written.
  if (result.Used == 0) {
    error = TrQ("ни один файл не учтён, \"%1\" не записан").arg(line.Stats);
    return 1;
  }
  const int written = Written(WriteFileAtomically(LotStatisticsCsv(result, quantity), LocalName(line.Stats)),
                              line.Stats, error);
  if (written != 0) return written;
  // The statistics of a partial lot are still written, but the status is 1; for example, 8 of 10
  // used gives "8 of 10".
  if (result.Used < paths.size()) {
    error = TrQ("учтено файлов: %1 из %2").arg(result.Used).arg(paths.size());
    return 1;
  }
  return 0;
}

int RunCheck(const TCommandLine& line, QString& report, QString& error) {
  // The limit file is read and checked before the single-file or lot branch.
  const TLimitParse limits = ReadLimitFile(LocalName(line.Limits));
  if (!limits) {
    error = FromCore(limits.Message);
    return 1;
  }
  // A mask without a segment would pass every unit: that is no check.
  if (limits.Lines.empty()) {
    error = TrQ("в файле \"%1\" нет ни одной линии допуска").arg(line.Limits);
    return 1;
  }
  // The lot branch reuses the lines that were already read.
  if (line.Lot) return RunLotCheck(line, limits.Lines, report, error);
  const std::unique_ptr<TData> data = Load(line.File, line.DataSet, error);
  if (!data) return 1;
  std::string fault;
  const std::optional<TLimitVerdict> verdict = JudgeLimits(limits.Lines, *data, fault);
  if (!verdict) {
    error = TrQ("Файл \"%1\" не проверен: %2").arg(line.File, FromCore(fault));
    return 1;
  }
  // The verdict comes first, then one line for each limit line; Segments is indexed in parallel
  // with Lines.
  report = (verdict->Pass ? TrQ("ГОДЕН") : TrQ("НЕ ГОДЕН")) + QLatin1Char('\n');
  for (std::size_t k = 0; k < limits.Lines.size(); ++k)
    report += FromCore(DescribeVerdict(limits.Lines[k], verdict->Segments[k])) + QLatin1Char('\n');
  // A fail exits with 2, distinct from the 1 for errors.
  return verdict->Pass ? 0 : 2;
}

namespace {

// Three decimals, e.g. 0.5 gives "0.500".
QString Percent(double metric) { return QString::number(metric, 'f', 3); }

}  // namespace

int RunQuality(const TCommandLine& line, QString& report, QString& error) {
  const std::unique_ptr<TData> data = Load(line.File, line.DataSet, error);
  if (!data) return 1;
  // Without any frequency there is nothing to grade.
  if (data->Frequencies.empty()) {
    error = TrQ("Файл \"%1\" не оценён: в нём нет ни одной частоты.").arg(line.File);
    return 1;
  }
  const TPortNetwork net = PortNetworkOf(*data);
  const TQuality q = QualityOf(net.View());
  const TQualityGrade passivity = PassivityGrade(q.Passivity.Metric);
  const TQualityGrade causality = CausalityGrade(q.Causality.Metric);
  // Reciprocity joins the verdict only when it is defined, which excludes a one-port.
  bool acceptable = AtLeastAcceptable(passivity) && AtLeastAcceptable(causality);
  report = TrQ("Пассивность: %1 % (%2)").arg(Percent(q.Passivity.Metric), QString::fromUtf8(GradeText(passivity))) +
           QLatin1Char('\n');
  if (q.Reciprocity.Defined) {
    const TQualityGrade reciprocity = ReciprocityGrade(q.Reciprocity.Metric);
    acceptable = acceptable && AtLeastAcceptable(reciprocity);
    report += TrQ("Взаимность: %1 % (%2)").arg(Percent(q.Reciprocity.Metric), QString::fromUtf8(GradeText(reciprocity)));
  } else {
    report += TrQ("Взаимность: у двухполюсника не определяется");
  }
  report += QLatin1Char('\n');
  report += TrQ("Причинность: %1 % (%2), хуже всего у S%3%4")
                .arg(Percent(q.Causality.Metric), QString::fromUtf8(GradeText(causality)))
                .arg(q.Causality.WorstRow + 1)
                .arg(q.Causality.WorstColumn + 1) +
            QLatin1Char('\n');
  report += TrQ("Наибольшее σmax: %1 на %2 МГц")
                .arg(QString::number(q.Passivity.WorstSigma, 'g', 7), QString::number(q.Passivity.WorstHz / 1e6, 'g', 9)) +
            QLatin1Char('\n');
  // A grade below acceptable gives 2, as a failed check does.
  return acceptable ? 0 : 2;
}
