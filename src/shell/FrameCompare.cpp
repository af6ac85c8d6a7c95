// The frame's comparison commands: reference data sets read like data files
// and drawn in every plot window beside the current data set.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "CommandTable.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/TracePlot.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {
// Every plot window hears of the change from the document and draws the
// references anew; the remove command follows.
void ShowReferences(TDocument& doc) {
  doc.NotifyReferencesChanged();
  Commands().Enable(CM_UNCOMPARE, !doc.References().empty());
}
}  // namespace

void TMainFrame::CMCompare() {
  if (!Doc->Data()) return;
  QFileDialog dialog(this, TrQ("Сравнить с"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  LabelFileDialog(dialog, TrQ("&Загрузить"));
  dialog.setNameFilters({TrQ("Данные (*.dev *.s1p *.s2p *.ts *.cti *.citi *.mdf *.mdif)"), TrQ("Все файлы (*)")});
  const QFileInfo current(Doc->FileName());
  if (current.dir().exists()) dialog.setDirectory(current.dir());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AddReferences(dialog.selectedFiles());
}

bool TMainFrame::AddReferences(const QStringList& paths) {
  if (Loading) return false;
  if (Doc->References().size() + size_t(paths.size()) > kMaxReferences) {
    QMessageBox box(QMessageBox::Information, TrQ("Сравнить с"),
                    TrQ("Сравнивать можно не больше чем с %1 файлами сразу;\n"
                        "уже выбрано %2, добавляется %3.")
                        .arg(kMaxReferences)
                        .arg(Doc->References().size())
                        .arg(paths.size()),
                    QMessageBox::Ok, this);
    box.exec();
    return false;
  }
  // Every file is read before any is added: one that cannot be read leaves
  // the comparison as it was.
  std::vector<TReferenceSet> added;
  for (const QString& path : paths) {
    // A file of several data sets asks for one; the choice is kept with the reference.
    int set = 0;
    TLoadResult result = ReadDataSet(path, LocalPath(path), &set);
    if (!result) {
      ShowLoadFailure(result, path);
      return false;
    }
    added.emplace_back(QFileInfo(path).fileName().toStdString(), std::move(result.Data));
    added.back().Path = QFileInfo(path).absoluteFilePath().toStdString();
    added.back().DataSet = set;
  }
  for (TReferenceSet& r : added) Doc->References().push_back(std::move(r));
  ShowReferences(*Doc);
  if (auto* plot = qobject_cast<TBasePlot*>(ActiveChild())) SetTraceCommands(*plot);
  return true;
}

void TMainFrame::CMUncompare() {
  Doc->References().clear();
  ShowReferences(*Doc);
  if (auto* plot = qobject_cast<TBasePlot*>(ActiveChild())) SetTraceCommands(*plot);
}
