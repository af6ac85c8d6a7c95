// The main frame: an MDI window holding the table and the plot windows, the
// menu "COMMANDS" and the status line pinned to its bottom edge. Every menu
// command and accelerator arrives here; the frame acts, opens a child window
// or calls on the active child.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "shell/BackgroundLoad.h"
#include "text/FrequencyUnits.h"
#include "ui/Translated.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TDocument;
class TStatusLine;
class TServerClient;
class TMarkerTable;
class TTimePlot;
class TFileWatch;
struct TWorkspace;
class TBasePlot;
class TChildTable;
class TComplexPlanePlot;
class TQualityWindow;

// The program's title, also the frame's caption.
inline QString AppTitle() { return TrQ("Просмотр коэффициентов матриц цепи"); }

class TMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainFrame(const QString& title = AppTitle(), QWidget* parent = nullptr);
  ~TMainFrame() override;

  // Starts the client of the calculation server; string 9 when the session
  // bus cannot be reached (the program runs on without it).
  void SetupWindow();

  // The status line plus every open table and plot window.
  unsigned GetChildCount() const;
  // The table window; null if none.
  TChildTable* GetTableHandle() const;
  // Enables the commands that need a data set.
  void SetInitState();
  // "Шаг кругов усиления ...": asks the step in dB for the active chart.
  void CMGainCircleStep();
  // The plot commands (PlotKinds()): each enabled when the data set has the
  // ports its kind needs, a kind shown once only while no window of it is open.
  void EnablePlotCommands();
  // Opens a table window on the document.
  void CreateChild();
  // The open table and plot windows: the active one first, then the others
  // from the top of the stack down.
  QList<QWidget*> ChildWindows() const;
  // The window inside the active MDI child, or null.
  QWidget* ActiveChild() const;
  // The active child when it is a plot window, the table, or a chart (Smith
  // or polar); null otherwise.
  TBasePlot* ActivePlot() const;
  TChildTable* ActiveTable() const;
  TComplexPlanePlot* ActiveChart() const;
  // A plot's marker went to data point `line`: the table window selects that line.
  void StepTable(int line);
  // The plot the report "График" prints: the active window or, when that is
  // no plot, the topmost plot window; null without one.
  TBasePlot* ReportPlot() const;

  // One command of the menu or an accelerator.
  void Command(int id);

  // Data commands.
  void IDNew();
  void CMFileOpen();
  // Steps of the open command after the dialog: false (with a message, data
  // and windows unchanged) when the file is missing or malformed, and
  // (without one) when the user cancelled the read. An open asked for while
  // another file is being read follows once that read is over.
  bool OpenFile(const QString& path, int dataset = 0);
  void CMFileSave();
  // Writes the data set to `path`; false after a message box naming the failure.
  bool SaveFile(const QString& path);
  void CMChangeBase();
  void CMQuit();
  void About();
  // The close question; true when the user answers Yes.
  bool CanClose();

  // A path of a data file announced by the calculation server. Applied at
  // once, or when the modal dialog open at the moment closes (newest path only).
  void ReceivedData(const QString& path);

  // Opens a window of the plot kind of command `id` (PlotKindOf), or says
  // why the data set cannot be shown in one.
  void OpenPlot(int id);
  // Command 6300: 6300 then 7500 to every child window.
  void RefreshAll();
  // "Единицы частоты": the three items ticked as the setting is; a new unit
  // remembered and shown by every plot.
  void CheckFrequencyUnit();
  void SetFrequencyUnit(TFrequencyUnit unit);
  // Command 405.
  void StandardArrangement();

  // Pictures, CSV and the clipboard.
  // "Сохранить рисунок ...": the active plot window as PNG, SVG or PDF.
  void CMSavePicture();
  // Writes the picture of plot window `plot` at `size`; false after a message box.
  bool SavePictureFile(QWidget* plot, const QString& path, QSize size);
  // "Экспорт в CSV ...": every line of the data set in the table's view.
  void CMExportCsv();
  // Writes the CSV file; false after a message box naming the failure.
  bool ExportCsvFile(const QString& path);
  // The view the CSV and the clipboard use: the table window's, S without one.
  unsigned ExportView() const;
  // Ctrl+C: the selected table rows as tab-separated text, or the active
  // plot's picture.
  void CMCopy();
  // Enables the picture command while a plot window is active.
  void UpdateExportCommands();

  // "Сравнить с ...": further data files drawn as references in every plot.
  void CMCompare();
  // Reads the files and adds them as references; with a file that cannot be
  // read, or more than four references in all, a message and no change.
  bool AddReferences(const QStringList& paths);
  // "Убрать сравнение".
  void CMUncompare();

  // ---- further markers (FrameMarkers.cpp) ----
  // The marker commands on the active plot window, and "Таблица меток".
  void CMMarker(int id);
  // "Метка на частоте ...": the typed text for the active marker of `plot`, a
  // number with a unit as on the command line or a bare one in the unit the
  // plot shows; false after a message when it is not a frequency (nothing changes).
  bool MarkerAtFrequencyText(QWidget* plot, const QString& text);
  // The marker table window, made on first use; follows the active plot window.
  TMarkerTable* MarkerTable();

  // ---- measuring (FrameMeasure.cpp) ----
  // "Полоса по уровню ...", "Неравномерность в полосе", "Разность с опорой"
  // and "Отношение к опорной" on the active plot window.
  void CMMeasure(int id);
  // The band N dB (0.01 … 100) from the active marker of `plot` shown and N
  // remembered; false (nothing changes) for another window or N.
  bool SetBandLevel(QWidget* plot, double n);
  // The level last typed, or 3 dB.
  static double RememberedBandLevel();
  // The verdict of the document's whole mask of limit lines on the data set
  // in the status line, as `koldran --check` gives it; none without limit
  // lines or data.
  void UpdateLimitVerdict();
  // The mask was replaced: every plot shows its part, and the verdict anew.
  void ShowLimits();

  // ---- time domain (FrameTimeDomain.cpp) ----
  // The time-domain plot the commands act on: the active window when it is
  // one, else the first open one; null when none is open.
  TTimePlot* TimePlotWindow() const;
  // "Параметры временной области ...": the settings dialog of that plot.
  void CMTimeSettings();
  // "Применить стробирование": the plot's element gated becomes the current
  // data set (one undo step); false after a message when nothing changed.
  bool CMApplyGate();
  // Whether the current data set holds a gating not undone (a gate step on
  // the undo stack below its index).
  bool DataGated() const;
  // The status line for the current data set, saying when it is gated.
  void ShowDataStatus();

  TStatusLine* PlotLine = nullptr;
  QMdiArea* ClientWnd = nullptr;
  // The document every window shows: the data set, its file, the compared
  // data sets and the undo stack.
  TDocument* Doc = nullptr;
  // The current file's data set (from 1) when the file holds several, else 0.
  int DataSetNumber = 0;
  QString szData;   // the last path received from the server
  bool IsFull = false;
  TServerClient* ServerClient = nullptr;
  // Reads every data file the frame opens, on a worker thread (see
  // LoadInBackground); LoadDataFile unless a test puts a slower one in.
  TLoadFunction Reader;
  // A data file is being read (by the open command, the server's data or a comparison).
  bool IsLoading() const { return Loading; }

  // With KOLDRAN_DEBUG_DUMP set: what the frame and its windows show, to
  // standard output (read by the end-to-end tests).
  void DebugDump() const;

  // ---- undo, unsaved changes (FrameUndo.cpp) ----
  bool StatusGated = false;  // the status line says the data set is gated
  bool NoiseSeen = false;    // the data set had noise parameters after its last change
  // A step that left the data set without the noise parameters it had says so in the status line.
  void NoteNoiseDropped();
  // `text` added to the status line once the current command has set it.
  void NoteLater(const QString& text);
  // Commands "Отменить" and "Повторить": one step back or forward, then every
  // window shows the data set anew.
  void CMUndo();
  void CMRedo();
  // True when the data set was changed since it was made, loaded or saved.
  bool IsModified() const;
  // Before the data set is given up: with unsaved changes asks "Данные
  // изменены. Записать их?"; true when the caller may go on (saved, or not
  // to be saved), false on "Отказ" or a save that did not happen.
  bool SaveChanges();

  // ---- network arithmetic (FrameNetwork.cpp) ----
  // "Каскад с ...", "Исключить на входе ...", "Исключить на выходе ...",
  // "Поменять порты местами", "Привести к сетке ...".
  void CMNetwork(int id);
  // The operations after their dialogs: the operand read from `path` (the
  // grid's file for resampling). False after a message naming the file, the
  // line or the frequency, with the data set and the windows as they were.
  bool NetworkWithFile(int id, const QString& path);
  // Resampling onto `grid` (MHz), named `what` in the status line and undo.
  bool ResampleTo(const std::vector<double>& grid, const QString& what);  // grid in hertz
  bool FlipPorts();
  // The network commands follow the data set: two-port operations only for a
  // two-port, the chain-matrix view only while a table window is active.
  void UpdateNetworkCommands();

  // The report kind chosen last in the print dialog (1 S, 2 Z, 3 Y, 4 КСВ,
  // 5 "График"; 0 none yet), remembered in the settings.
  unsigned ReportMode = 0;

  // ---- data quality (FrameQuality.cpp) ----
  // "Качество данных": the window of the data set's quality, made once and
  // brought to the front afterwards; null without a data set of one line.
  TQualityWindow* CMQuality();
  // "Сделать пассивной", "Сделать взаимной", "Сделать причинной": the data
  // set mended, one undo step, the status line saying how many lines changed
  // and the largest change. False (the data set as it was) when nothing
  // changed or mending was refused (a message says why).
  bool CMMend(int id);

  // ---- remembered settings, recent files, dropped files (FrameSettings.cpp) ----
  // Puts the remembered frame geometry and report type in force; without a
  // geometry (the first start) the frame takes most of the screen (FirstStartFrame).
  void RestoreSettings();
  // `path` at the top of the recent files of "&Данные".
  void AddRecentFile(const QString& path);
  // Opens recent file `path`, or drops it from the list with a message when it is gone.
  void OpenRecentFile(const QString& path);
  // The plot window `plot` takes the remembered colours, switches and marker mode.
  void ApplyPlotSettings(QWidget* plot);

  // ---- workspaces (FrameWorkspace.cpp) ----
  // "Сохранить рабочий вид ...", "Открыть рабочий вид ...".
  void CMSaveWorkspace();
  void CMOpenWorkspace();
  // What the frame shows now, as a workspace record.
  TWorkspace CaptureWorkspace() const;
  // Writes the workspace to `path`; false after a message box.
  bool SaveWorkspaceFile(const QString& path);
  // Reads workspace `path` and, when it and its data file can be read, shows
  // it in place of the current windows; false (with a message, nothing
  // changed) otherwise. Missing references and windows that cannot be shown
  // are left out and named in one note afterwards.
  bool OpenWorkspaceFile(const QString& path);

  // ---- "Язык интерфейса" (FrameLanguage.cpp) ----
  void CMLanguage(int id);
  void ShowLanguageChoice();
  // ---- "Следить за файлом" (FrameWatch.cpp) ----
  static bool WatchingFile();
  void CMWatchFile();
  // Follows the current data file on disk while the setting is on (called
  // whenever the data set or its file changes); `written`: the program has
  // just written the file itself, which is no change to read back.
  void WatchCurrentFile(bool written = false);
  // The followed file was rewritten and has settled: read it again.
  void WatchedFileChanged(const QString& path);
  TFileWatch* Watch = nullptr;
  int WatchReloads = 0;  // data sets taken from the followed file
  // The user kept the changed data set over a rewritten file: no more
  // questions until the data set is saved, opened or replaced.
  bool WatchDeclined = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void FillWindowMenu();
  // The message of a failed load of `path`.
  void ShowLoadFailure(const TLoadResult& result, const QString& path);
  void SetStatus(unsigned stringId);
  void CloseAllChildren();
  QMdiSubWindow* AddChild(QWidget* window);
  // A new plot window and the plots still where they were put share the MDI
  // area beside the table (PlotPlaces).
  void PlacePlots(QMdiSubWindow* added);
  // The colour dialog for the active plot's axes or background.
  void ChooseColour(bool axes);
  // A ticked menu switch (grid, labels, the chart's options) flipped for the active plot.
  void ToggleCheck(int id);
  // Opens the table window once the current event is handled (none when one is open).
  void OpenTableLater();
  bool ReceiptBlocked() const;
  void ApplyReceivedData(const QString& path);
  // A data set read from `path` by the server's announcement or the file
  // watch becomes the current one; the windows stay and show it.
  void AdoptDataSet(std::unique_ptr<TData> data, const QString& path);
  // Reads `path` (shown as given, read as `local`) while the windows stay
  // responsive; a read cancelled by the user gives TFileError::Cancelled.
  // A file of several data sets (CITI, MDIF) gives set `*dataset` when that
  // is above 0, otherwise the one the user chooses ("Выбор набора данных");
  // `*dataset` then says which set was read (0 for a file of one set).
  TLoadResult ReadDataSet(const QString& path, const std::string& local, int* dataset = nullptr);


  void SetupUndo();
  // Empties the undo stack for a new data set and sizes it to that set.
  void ClearUndo();
  void UndoTexts();
  void AfterUndoStep(int line, float oldRg);
  void FillRecentMenu();
  // The data set becomes `result`, one undo step named `what`; every window
  // shows it and the status line says what was done.
  void ApplyNetworkResult(std::unique_ptr<TData> result, const QString& what);
  // The file's status text followed by string `textId` ("Выполнено: %1.",
  // "Отменено: %1.") naming the network operation `what`.
  void NetworkStatus(unsigned textId, const QString& what);
  // The message of refused network operation `id` (undo name `what`), with the reason.
  void ShowNetworkRefusal(int id, const QString& what, const std::string& reason);

  QMenu* WindowMenu = nullptr;
  QList<QAction*> WindowListActions;
  QMenu* DataMenu = nullptr;
  QList<QAction*> RecentActions;
  QString PendingPath;   // the newest server path waiting for the frame to be free
  QString PendingOpen;   // the newest file to open once the current read is over
  QTimer PendingTimer;
  bool Loading = false;
  TMarkerTable* PMarkerTable = nullptr;
  bool Quitting = false;
  QTimer* WatchRetry = nullptr;  // a followed file's change waits for the frame to be free
};
