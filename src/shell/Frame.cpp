#include "shell/Frame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoStack>
#include <cstdio>
#include <map>

#include "CommandTable.h"
#include "Strings.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotKinds.h"
#include "plots/PlotSettings.h"
#include "shell/ServerClient.h"
#include "shell/FrameGeometry.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

// The icon lives in the resources of the static GUI library, which must be
// registered by name (outside any namespace).
static void InitResources() { Q_INIT_RESOURCE(koldran); }

namespace {

// The frame's client area: the MDI area above the status line strip.
class TFrameClient : public QWidget {
 public:
  TFrameClient(QWidget* parent, QMdiArea* mdi, TStatusLine* status) : QWidget(parent), Mdi(mdi), Status(status) {
    Mdi->setParent(this);
    Status->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const TFrameLayout layout = FrameLayout(width(), height());
    Mdi->setGeometry(layout.MdiClient);
    Status->setGeometry(layout.StatusLine);
  }

 private:
  QMdiArea* Mdi;
  TStatusLine* Status;
};

}  // namespace

TMainFrame::TMainFrame(const QString& title, QWidget* parent) : QMainWindow(parent) {
  InitResources();
  Doc = new TDocument(this);
  setObjectName(QStringLiteral("Frame"));
  setWindowTitle(title);
  setAccessibleName(title);
  setWindowIcon(QIcon(QStringLiteral(":/koldran.svg")));

  ClientWnd = new QMdiArea;
  ClientWnd->setObjectName(QStringLiteral("ClientWnd"));
  ClientWnd->setAccessibleName(TrQ("Окна"));
  ClientWnd->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ClientWnd->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PlotLine = new TStatusLine;
  setCentralWidget(new TFrameClient(this, ClientWnd, PlotLine));

  SetupUndo();
  BuildMenu();
  FillRecentMenu();
  setAcceptDrops(true);
  Commands().Check(CM_AUTOSCALEOPEN, AutoScaleOnOpen());
  Commands().Check(CM_SMOOTH, Smoothing());
  Commands().Check(CM_CLASSICLOOK, ClassicLook());
  CheckFrequencyUnit();
  ShowLanguageChoice();
  WatchCurrentFile();
  connect(&Commands(), &TCommands::Command, this, [this](int id) {
    // A checkable item flips its own tick before it reports the command; the
    // tick is put back so that the command (and the window it reaches) sets it.
    if (QAction* action = Commands().Action(id); action && action->isCheckable())
      Commands().Check(id, !action->isChecked());
    Command(id);
  });

  PendingTimer.setInterval(100);
  connect(&PendingTimer, &QTimer::timeout, this, [this] {
    if (ReceiptBlocked()) return;
    PendingTimer.stop();
    const QString open = PendingOpen;
    const QString path = PendingPath;
    PendingOpen.clear();
    PendingPath.clear();
    if (!open.isEmpty()) {
      OpenFile(open);
      DebugDump();
    }
    if (!path.isEmpty()) ApplyReceivedData(path);
  });

  connect(ClientWnd, &QMdiArea::subWindowActivated, this, &TMainFrame::UpdateExportCommands);
  connect(ClientWnd, &QMdiArea::subWindowActivated, this, &TMainFrame::UpdateNetworkCommands);
  // Before the windows (which connect later) show the changed data.
  connect(Doc, &TDocument::DataChanged, this, &TMainFrame::UpdateNetworkCommands);
  // The limit lines' verdict in the status line follows the data and the mask.
  connect(Doc, &TDocument::DataChanged, this, &TMainFrame::UpdateLimitVerdict);
  connect(Doc, &TDocument::DataReplaced, this, &TMainFrame::UpdateLimitVerdict);
  connect(Doc, &TDocument::LimitsChanged, this, &TMainFrame::ShowLimits);
  // Lines typed into an empty data set count as soon as the popup opens.
  if (DataMenu) connect(DataMenu, &QMenu::aboutToShow, this, &TMainFrame::UpdateNetworkCommands);

  resize(800, 600);
  move(0, 0);
}

TMainFrame::~TMainFrame() {
  PendingTimer.stop();
  delete ServerClient;
  ServerClient = nullptr;
  // The windows go before the document they show, the closed ones too (a
  // closed sub-window is hidden, not deleted).
  const auto windows = ClientWnd->findChildren<QMdiSubWindow*>();
  for (QMdiSubWindow* window : windows) delete window;
  // The document and its undo stack go now, while this is still a frame: as
  // a child it would be deleted by QWidget's destructor, and clearing the
  // stack reports to this frame's slots.
  Doc->Undo()->disconnect(this);
  Doc->disconnect(this);
  if (IsFull) Doc->SetData(nullptr);
  delete Doc;
  Doc = nullptr;
  Commands().Reset();
}

void TMainFrame::SetupWindow() {
  if (ServerClient) return;
  ServerClient = new TServerClient(this);
  connect(ServerClient, &TServerClient::DataReceived, this, &TMainFrame::ReceivedData);
  connect(ServerClient, &TServerClient::Disconnected, this, [this] {
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("Disconnected."), QMessageBox::Ok, this);
    box.exec();
  });
  connect(ServerClient, &TServerClient::Error, this, [this] {
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("DDE error"), QMessageBox::Ok, this);
    box.exec();
  });
  if (!ServerClient->Start()) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), Text(kStartFailed), QMessageBox::Ok, this);
    box.exec();
  }
}

// ---------------------------------------------------------------- menu

void TMainFrame::BuildMenu() {
  std::map<std::string, QMenu*> popups;
  std::map<int, int> seen;  // how many actions of an id were placed (206 appears twice)
  for (const TCommandDef& def : CommandTable()) {
    QAction* action = Commands().Actions(def.Id).value(seen[def.Id]++);
    if (!action) continue;
    if (!def.Popup) {
      menuBar()->addAction(action);
      continue;
    }
    QMenu*& popup = popups[def.Popup];
    if (!popup) {
      // Popups are numbered from 0 in menu-bar order; "&Окна" is popup 5.
      popup = menuBar()->addMenu(TrQ(def.Popup));
      popup->setObjectName(QStringLiteral("popup%1").arg(menuBar()->actions().size() - 1));
    }
    QMenu* target = popup;
    if (def.SubPopup) {
      QMenu*& sub = popups[std::string(def.Popup) + "/" + def.SubPopup];
      if (!sub) sub = popup->addMenu(TrQ(def.SubPopup));
      target = sub;
    }
    target->addAction(action);
  }
  // Plot kinds with a command of their own follow the items of "&Графики".
  for (const TPlotKind& kind : PlotKinds()) {
    if (!kind.Menu) continue;
    Commands().Add({kind.Command, kind.Menu, RU_("&Графики"), nullptr, false, false, {nullptr, nullptr}});
    if (QMenu* plots = popups[RU_("&Графики")]) plots->addAction(Commands().Action(kind.Command));
  }
  // "&Окна" also lists the open windows, rebuilt each time it opens.
  WindowMenu = popups[RU_("&Окна")];
  DataMenu = popups[RU_("&Данные")];
  if (WindowMenu) connect(WindowMenu, &QMenu::aboutToShow, this, &TMainFrame::FillWindowMenu);
}

void TMainFrame::FillWindowMenu() {
  for (QAction* a : WindowListActions) {
    WindowMenu->removeAction(a);
    delete a;
  }
  WindowListActions.clear();
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  int number = 0;
  for (QMdiSubWindow* window : ClientWnd->subWindowList(QMdiArea::CreationOrder)) {
    if (window->isHidden() || !window->widget()) continue;
    if (number == 0) WindowListActions << WindowMenu->addSeparator();
    ++number;
    const QString label = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle())
                                      : QStringLiteral("%1 %2").arg(number).arg(window->windowTitle());
    QAction* entry = WindowMenu->addAction(label);
    entry->setCheckable(true);
    entry->setChecked(window == current);
    connect(entry, &QAction::triggered, this, [this, window] {
      if (ClientWnd->subWindowList().contains(window)) ClientWnd->setActiveSubWindow(window);
    });
    WindowListActions << entry;
  }
}

void TMainFrame::SetInitState() {
  for (int id : {CM_FILESAVE, CM_FILEPRINT, CM_CHANGEBASE, CM_REFRESH, CM_EXPORTCSV, CM_COPY, CM_COMPARE})
    Commands().Enable(id, true);
  for (int id : {CM_TIMESETTINGS, CM_APPLYGATE}) Commands().Enable(id, true);
  EnablePlotCommands();
}

void TMainFrame::EnablePlotCommands() {
  // Each plot command as the data set's ports allow; a kind shown at most
  // once is grey while it is open (a data set received over D-Bus leaves the
  // windows open).
  for (const TPlotKind& kind : PlotKinds()) {
    bool open = false;
    if (kind.Single)
      for (QWidget* window : ChildWindows()) open = open || PlotKindOfWindow(window) == &kind;
    Commands().Enable(kind.Command, PlotKindTakes(kind, Doc->Data()) && !open);
  }
}

// ---------------------------------------------------------------- children's requests

void TMainFrame::StepTable(int line) {
  // A plot's marker steps the table window, wherever the focus is.
  if (TChildTable* table = GetTableHandle()) table->SetFrequency(static_cast<unsigned>(line));
}

void TMainFrame::OpenTableLater() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        UpdateNetworkCommands();
        // One table window at a time: a data set replaced while the table is open reuses it.
        if (!GetTableHandle()) CreateChild();
        DebugDump();
      },
      Qt::QueuedConnection);
}

// With KOLDRAN_DEBUG_DUMP set, the titles, the status text and the first rows
// of every list of the open windows go to standard output after each command,
// so that end-to-end tests can read what the program shows.
void TMainFrame::DebugDump() const {
  static const bool enabled = qEnvironmentVariableIsSet("KOLDRAN_DEBUG_DUMP");
  if (!enabled) return;
  QString out;
  out += QStringLiteral("DUMP frame %1\n").arg(windowTitle());
  out += QStringLiteral("DUMP status %1\n").arg(PlotLine->GetText());
  for (QWidget* window : ChildWindows()) {
    out += QStringLiteral("DUMP window %1\n").arg(window->windowTitle());
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      QAbstractItemModel* model = view->model();
      if (!model) continue;
      const int rows = model->rowCount();
      out += QStringLiteral("DUMP list %1 rows %2\n").arg(view->objectName()).arg(rows);
      for (int r = 0; r < qMin(rows, 3); ++r)
        out += QStringLiteral("DUMP row %1 %2: %3\n")
                   .arg(view->objectName())
                   .arg(r)
                   .arg(model->index(r, 0).data().toString());
    }
    for (QWidget* w : window->findChildren<QWidget*>())
      if (!w->accessibleName().isEmpty() && !qobject_cast<QAbstractItemView*>(w))
        out += QStringLiteral("DUMP text %1: %2\n").arg(w->accessibleName(), w->accessibleDescription());
  }
  std::fputs(out.toUtf8().constData(), stdout);
  std::fflush(stdout);
}
