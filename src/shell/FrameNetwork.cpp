// The frame's network arithmetic: the current two-port cascaded with another
// read from a file, a fixture read from a file taken off either port, the
// ports swapped, and the data set resampled onto another grid. Each is one
// undo step; a refused operation changes nothing.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUndoStack>

#include "CommandTable.h"
#include "calc/Cascade.h"
#include "data/Data.h"
#include "dialogs/GridDialog.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "table/DataSteps.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {

// The undo step's name of each operation with a file, "%1" the file's name.
unsigned StepTextId(int id) {
  switch (id) {
    case CM_NETCASCADE: return kStepCascade;
    case CM_NETDEEMBEDIN: return kStepDeembedInput;
    case CM_NETDEEMBEDOUT: return kStepDeembedOutput;
    case CM_NETFLIP: return kStepSwapPorts;
    default: return kStepGridFromFile;
  }
}

// A menu text as a caption: without the mnemonic and the trailing " ...".
QString CommandCaption(int id) {
  const QAction* action = Commands().Action(id);
  QString text = action ? action->text() : QString();
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QStringLiteral(" ..."))) text.chop(4);
  return text;
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

void TMainFrame::UpdateNetworkCommands() {
  const bool lines = Doc->Data() && !Doc->Data()->Frequencies.empty();
  const bool twoPort = Doc->Data() && Doc->Data()->IsTwoPort();
  for (int id : {CM_NETCASCADE, CM_NETDEEMBEDIN, CM_NETDEEMBEDOUT, CM_NETFLIP})
    Commands().Enable(id, twoPort && lines);
  Commands().Enable(CM_NETRESAMPLE, lines);
  // Data quality: a one-port has no reciprocity to mend.
  for (int id : {CM_QUALITY, CM_MAKEPASSIVE, CM_MAKECAUSAL}) Commands().Enable(id, lines);
  Commands().Enable(CM_MAKERECIPROCAL, twoPort && lines);
  // The view commands are the table window's: with a plot active the chain
  // matrix view is greyed like the other three.
  const auto* table = qobject_cast<const TChildTable*>(ActiveChild());
  Commands().Enable(CM_AVIEW, table && twoPort && table->ModeView != 4);
}

void TMainFrame::CMNetwork(int id) {
  if (!Doc->Data() || Loading) return;
  if (id == CM_NETFLIP) {
    FlipPorts();
    return;
  }
  // The program's own file dialog, in the folder of the current file.
  const auto chooseFile = [this](const QString& caption) {
    QFileDialog dialog(this, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    LabelFileDialog(dialog, TrQ("&Загрузить"));
    dialog.setNameFilters({TrQ("Данные (*.dev *.s1p *.s2p *.ts *.cti *.citi *.mdf *.mdif)"), TrQ("Все файлы (*)")});
    const QFileInfo current(Doc->FileName());
    if (current.dir().exists()) dialog.setDirectory(current.dir());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  if (id == CM_NETRESAMPLE) {
    const std::vector<double>& grid = Doc->Data()->Frequencies;
    TGridDialog dialog(this, grid.front() / 1e6, grid.back() / 1e6, static_cast<long long>(grid.size()));
    dialog.ChooseFile = [&] { return chooseFile(CommandCaption(id)); };
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.UsesFile()) NetworkWithFile(id, dialog.FilePath());
    else ResampleTo(dialog.Grid(), dialog.GridText());
    return;
  }
  const QString path = chooseFile(CommandCaption(id));
  if (!path.isEmpty()) NetworkWithFile(id, path);
}

bool TMainFrame::NetworkWithFile(int id, const QString& path) {
  if (!Doc->Data() || Loading) return false;
  // The operand is read completely (and may be cancelled) before anything changes.
  TLoadResult loaded = ReadDataSet(path, LocalPath(path));
  if (!loaded) {
    ShowLoadFailure(loaded, path);
    return false;
  }
  if (!Doc->Data()) return false;
  const QString what = Text(StepTextId(id)).arg(FileNameOf(path));
  const std::string name = FileNameOf(path).toStdString();
  TNetworkResult result;
  switch (id) {
    case CM_NETCASCADE: result = CascadeData(*Doc->Data(), *loaded.Data, name); break;
    case CM_NETDEEMBEDIN: result = DeembedInData(*Doc->Data(), *loaded.Data, name); break;
    case CM_NETDEEMBEDOUT: result = DeembedOutData(*Doc->Data(), *loaded.Data, name); break;
    default: result = ResampleData(*Doc->Data(), FrequencyGrid(*loaded.Data), FileNameOf(Doc->FileName()).toStdString()); break;
  }
  if (!result) {
    ShowNetworkRefusal(id, what, result.Reason);
    return false;
  }
  ApplyNetworkResult(std::move(result.Data), what);
  return true;
}

bool TMainFrame::ResampleTo(const std::vector<double>& grid, const QString& what) {
  if (!Doc->Data()) return false;
  TNetworkResult result = ResampleData(*Doc->Data(), grid, FileNameOf(Doc->FileName()).toStdString());
  if (!result) {
    ShowNetworkRefusal(CM_NETRESAMPLE, what, result.Reason);
    return false;
  }
  ApplyNetworkResult(std::move(result.Data), what);
  return true;
}

bool TMainFrame::FlipPorts() {
  if (!Doc->Data()) return false;
  const QString what = Text(StepTextId(CM_NETFLIP));
  TNetworkResult result = FlipData(*Doc->Data());
  if (!result) {
    ShowNetworkRefusal(CM_NETFLIP, what, result.Reason);
    return false;
  }
  ApplyNetworkResult(std::move(result.Data), what);
  return true;
}

void TMainFrame::ApplyNetworkResult(std::unique_ptr<TData> result, const QString& what) {
  // The data set keeps its object (nothing points into it across this) and takes
  // the result's contents; the data set before goes into the undo step.
  std::swap(*Doc->Data(), *result);
  Doc->Undo()->push(new TNetworkStep(*Doc, std::move(*result), what));
  RefreshAll();
  NetworkStatus(kActionDone, what);
}

void TMainFrame::NetworkStatus(unsigned textId, const QString& what) {
  SetStatus(kStatusServerFileAndRg);
  PlotLine->SetText(PlotLine->GetText() + QStringLiteral("   ") + Text(textId).arg(what));
}

void TMainFrame::ShowNetworkRefusal(int id, const QString& what, const std::string& reason) {
  QString why = QString::fromStdString(reason);
  if (!why.isEmpty()) why[0] = why[0].toUpper();
  QMessageBox box(QMessageBox::Warning, CommandCaption(id), Text(kActionFailed).arg(what, why), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("NetworkRefusal"));
  box.exec();
}
