// Remembered settings of the frame, the recent files at the end of "&Данные"
// and data files dropped on the frame.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "data/Data.h"
#include "plots/PlotLimits.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "shell/Frame.h"
#include "shell/FrameGeometry.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "shell/Workspace.h"
#include "text/Format.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// The first local file of a drag that the program reads (by its extension).
QString DroppedDataFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    if (suffix == QStringLiteral("dev") || suffix == QStringLiteral("s1p") || suffix == QStringLiteral("s2p") ||
        suffix == QStringLiteral("ts") || suffix == QLatin1String(kWorkspaceSuffix))
      return url.toLocalFile();
  }
  return {};
}

}  // namespace

void TMainFrame::RestoreSettings() {
  const QByteArray geometry = Settings::Bytes(SettingKey::FrameGeometry);
  // A damaged value is refused and changes nothing: then, as at the first
  // start, the frame takes most of the screen.
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (const QRect first = on ? FirstStartFrame(on->availableGeometry()) : QRect(); !first.isEmpty())
      setGeometry(first);
  }
  if (const auto mode = Settings::Number(SettingKey::PrintReport, 1, 5)) ReportMode = unsigned(*mode);
}

void TMainFrame::ApplyPlotSettings(QWidget* window) {
  auto* plot = qobject_cast<TBasePlot*>(window);
  if (!plot) return;
  // The mask's segments of its quantity, and the whole mask's verdict.
  ShowDocumentLimits(*plot);
  SetLimitMaskPass(*plot, !PlotLine || PlotLine->VerdictPass());
  if (const auto grid = Settings::Flag(SettingKey::PlotGrid)) plot->SetGrid(*grid);
  if (const auto labels = Settings::Flag(SettingKey::PlotLabels)) plot->SetNames(*labels);
  if (const auto c = Settings::Colour(SettingKey::PlotBackground)) plot->SetBackgroundColour(Settings::ToColorRef(*c));
  if (const auto c = Settings::Colour(SettingKey::PlotAxes)) plot->SetAxesColour(Settings::ToColorRef(*c));
  plot->SetSmooth(Smoothing());
  plot->SetClassic(ClassicLook());
  if (const auto mode = Settings::Number(SettingKey::PlotMarker, 1, 2)) {
    if (*mode == 1)
      plot->SetLabelMode();
    else
      plot->SetLevelMode();
  }
  // The Smith chart's own switches (the other plots have none; the polar
  // diagram passes them over).
  auto* chart = qobject_cast<TComplexPlanePlot*>(plot);
  if (!chart) return;
  using O = TComplexPlanePlot::TChartOption;
  const std::pair<const char*, O> options[] = {{SettingKey::SmithAdmittance, O::AdmittanceGrid},
                                               {SettingKey::SmithNumbers, O::Numbers},
                                               {SettingKey::SmithPolar, O::PolarGrid},
                                               {SettingKey::SmithVswr, O::Vswr}};
  for (const auto& [key, option] : options)
    if (const auto on = Settings::Flag(key)) chart->SetChartOption(option, *on);
  if (auto* smith = qobject_cast<TSmithChart*>(plot))
    if (const auto step = Settings::Number(SettingKey::AmplifierGainStep, 1, 100)) smith->SetGainCircleStep(*step);
}

// ---------------------------------------------------------------- recent files

void TMainFrame::AddRecentFile(const QString& path) {
  Settings::SetTexts(SettingKey::RecentFiles,
                     Settings::WithRecentFile(Settings::Texts(SettingKey::RecentFiles), QFileInfo(path).absoluteFilePath()));
  FillRecentMenu();
}

void TMainFrame::FillRecentMenu() {
  if (!DataMenu) return;
  for (QAction* a : RecentActions) {
    DataMenu->removeAction(a);
    delete a;
  }
  RecentActions.clear();
  const QStringList files = Settings::Texts(SettingKey::RecentFiles).mid(0, RecentFileCount);
  if (files.isEmpty()) return;
  RecentActions << DataMenu->addSeparator();
  for (int i = 0; i < files.size(); ++i) {
    const QString path = files.at(i);
    // "&" in a file name is shown as it is, not as a mnemonic.
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = DataMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    entry->setObjectName(QStringLiteral("recent%1").arg(i + 1));
    entry->setToolTip(path);
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); }, Qt::QueuedConnection);
    RecentActions << entry;
  }
}

void TMainFrame::OpenRecentFile(const QString& path) {
  // Only a name that names nothing any more is gone; anything else there (a
  // folder, a pipe, a file that cannot be read) is read and the reader says why not.
  struct stat st {};
  if (::stat(LocalPath(path).c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
    OpenFile(path);
    DebugDump();
    return;
  }
  QStringList files = Settings::Texts(SettingKey::RecentFiles);
  files.removeAll(path);
  Settings::SetTexts(SettingKey::RecentFiles, files);
  FillRecentMenu();
  const QByteArray name = LocalPath(path).c_str();
  QMessageBox box(QMessageBox::Information, TrQ("Загрузка данных"),
                  FileNameFromBytes(QByteArray::fromStdString(Sprintf(LoadString(kRecentFileGone), name.constData()))), QMessageBox::Ok, this);
  box.exec();
}

// ---------------------------------------------------------------- drag and drop

void TMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedDataFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainFrame::dropEvent(QDropEvent* event) {
  const QString path = DroppedDataFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop has ended: the unsaved-changes question and the
  // messages of the reader are modal.
  QMetaObject::invokeMethod(this, [this, path] {
    OpenFile(path);
    DebugDump();
  }, Qt::QueuedConnection);
}
