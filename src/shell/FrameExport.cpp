// The frame's export commands: a picture of the active plot window, the data
// set as CSV, and Ctrl+C (table rows as text, a plot as a picture).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <algorithm>

#include "CommandTable.h"
#include "data/Data.h"
#include "dialogs/PictureDialog.h"
#include "document/Document.h"
#include "files/CsvExport.h"
#include "plots/BasePlot.h"
#include "plots/PictureExport.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// The current data file's folder and name with another extension.
QString BesideDataFile(const QString& fileName, const QString& suffix) {
  // Keeps the data file's folder and swaps its last extension for the suffix, e.g. "/data/amp.dev"
  // with "png" gives "/data/amp.png"; a name with no base or one containing '*' falls back to
  // "untitled".
  const QFileInfo info(fileName);
  QString base = info.completeBaseName();
  if (base.isEmpty() || base.contains(QLatin1Char('*'))) base = QStringLiteral("untitled");
  return info.dir().filePath(base + QLatin1Char('.') + suffix);
}

}  // namespace

void TMainFrame::UpdateExportCommands() {
  // The picture command is on only while the active child window is a plot; a table or no window
  // turns it off.
  Commands().Enable(CM_SAVEPICTURE, qobject_cast<TBasePlot*>(ActiveChild()) != nullptr);
}

unsigned TMainFrame::ExportView() const {
  // CSV export and Ctrl+C use the table's view mode when a table window exists; without one, mode
  // 1 is used.
  if (auto* table = qobject_cast<TChildTable*>(GetTableHandle())) return table->ModeView;
  return 1;
}

// ---------------------------------------------------------------- picture

void TMainFrame::CMSavePicture() {
  auto* plot = qobject_cast<TBasePlot*>(ActiveChild());
  // Does nothing unless the active window is a plot and data is loaded.
  if (!plot || !Doc->Data()) return;
  const QString png = QStringLiteral("PNG (*.png)"), svg = QStringLiteral("SVG (*.svg)"),
                pdf = QStringLiteral("PDF (*.pdf)");
  QFileDialog dialog(this, TrQ("Сохранить рисунок"));
  SaveFileDialog(dialog);
  dialog.setNameFilters({png, svg, pdf});
  // The first name offered sits beside the data file as a PNG, e.g. "amp.png" for "amp.dev".
  Settings::OfferFile(dialog, SettingKey::FolderPicture, Doc->FileName(), BesideDataFile(Doc->FileName(), QStringLiteral("png")));
  const auto formatOf = [&](const QString& filter) {
    return filter == svg ? TPictureFormat::Svg : filter == pdf ? TPictureFormat::Pdf : TPictureFormat::Png;
  };
  // The offered name's extension follows the chosen file type.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    // When the file type changes, a typed name keeps its base and takes the new type's extension,
    // e.g. "amp.png" becomes "amp.svg" for SVG; an empty name is left alone.
    const QString name = QFileInfo(dialog.selectedFiles().value(0)).completeBaseName();
    if (!name.isEmpty()) dialog.selectFile(name + QLatin1Char('.') + PictureSuffix(formatOf(filter)));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::FolderPicture, dialog.selectedFiles().constFirst());
  // A name without a picture extension gets the one of the chosen file type.
  QString path = dialog.selectedFiles().constFirst();
  // A name whose format comes out as PNG but which does not end in ".png" gets the selected
  // filter's extension appended, e.g. "amp" with PDF chosen becomes "amp.pdf".
  if (PictureFormatFor(path) == TPictureFormat::Png && !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
    path += QLatin1Char('.') + PictureSuffix(formatOf(dialog.selectedNameFilter()));
  // The size dialog starts from the plot window's current size; cancelling it writes nothing.
  TPictureSizeDlg size(this, plot->size(), kDefaultPictureSize);
  if (size.exec() != QDialog::Accepted) return;
  SavePictureFile(plot, path, size.Size());
}

bool TMainFrame::SavePictureFile(QWidget* window, const QString& path, QSize size) {
  auto* plot = qobject_cast<TBasePlot*>(window);
  // Any window other than a plot returns false without a message.
  if (!plot) return false;
  QString why;
  bool replaceReadOnly = false;
  // A read-only target is written only after the user agrees, and the answer travels to the writer
  // through replaceReadOnly; if the user refuses, no message follows.
  if (!AllowWrite(this, TrQ("Сохранить рисунок"), path, replaceReadOnly)) return false;
  if (SavePicture(*plot, path, PictureFormatFor(path), size, &why, replaceReadOnly)) return true;
  QMessageBox box(QMessageBox::Critical, TrQ("Сохранить рисунок"), why, QMessageBox::Ok, this);
  box.exec();
  return false;
}

// ---------------------------------------------------------------- CSV

void TMainFrame::CMExportCsv() {
  // Needs a loaded data set, like the data save command.
  if (!IsFull || !Doc->Data()) return;
  QFileDialog dialog(this, TrQ("Экспорт в CSV"));
  SaveFileDialog(dialog);
  dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), TrQ("Все файлы (*)")});
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  Settings::OfferFile(dialog, SettingKey::FolderCsv, Doc->FileName(), BesideDataFile(Doc->FileName(), QStringLiteral("csv")));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::FolderCsv, dialog.selectedFiles().constFirst());
  ExportCsvFile(dialog.selectedFiles().constFirst());
}

bool TMainFrame::ExportCsvFile(const QString& path) {
  if (!Doc->Data()) return false;
  bool replaceReadOnly = false;
  if (!AllowWrite(this, TrQ("Экспорт в CSV"), path, replaceReadOnly)) return false;
  // The columns follow the table's view mode, so the file matches what the table shows.
  const TSaveResult result = WriteCsvFile(*Doc->Data(), ExportView(), LocalPath(path), replaceReadOnly);
  if (result) return true;
  QMessageBox box(QMessageBox::Critical, TrQ("Экспорт в CSV"),
                  FileNameFromBytes(QByteArray::fromStdString(result.Message)), QMessageBox::Ok, this);
  box.exec();
  return false;
}

// ---------------------------------------------------------------- clipboard

void TMainFrame::CMCopy() {
  if (!Doc->Data()) return;
  QWidget* active = ActiveChild();
  if (auto* plot = qobject_cast<TBasePlot*>(active)) {
    // The picture is rendered at the window's own size, clamped to at least 1×1 so a collapsed
    // window still yields an image.
    QApplication::clipboard()->setImage(plot->Render(std::max(1, plot->width()), std::max(1, plot->height())));
    return;
  }
  auto* table = qobject_cast<TChildTable*>(active);
  if (!table) return;
  std::vector<unsigned> lines;
  // Rows outside the frequency list are skipped, and the rest are sorted because the selection
  // comes in click order; an empty result leaves the clipboard untouched.
  for (const QModelIndex& index : table->PTableBox->selectionModel()->selectedRows())
    if (index.row() >= 0 && size_t(index.row()) < Doc->Data()->Frequencies.size()) lines.push_back(unsigned(index.row()));
  std::sort(lines.begin(), lines.end());
  if (lines.empty()) return;
  QApplication::clipboard()->setText(
      QString::fromStdString(DelimitedText(*Doc->Data(), table->ModeView, lines, '\t')));
}
