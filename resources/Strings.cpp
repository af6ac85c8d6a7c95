/*
 * Maps numeric string identifiers to interface texts, which are written in Russian as UTF-8 string
 * literals, and passes each found text through Tr so that the caller gets it in the interface's
 * language. The lookup table is built once, on the first call, and afterwards is only read. Many
 * texts carry printf-style placeholders (%s, %5.2f, %4.3f) or numbered ones (%1, %2, %3), and the
 * callers fill these in. The table never checks that the placeholders match the arguments, so
 * changing a placeholder in a text means changing every caller that formats it. Some long entries,
 * such as the report headers and the 193-character rule, are built from adjacent literals that the
 * compiler joins into one string.
 */
#include "Strings.h"

#include "text/Translate.h"

#include <unordered_map>

// Looks up `id` in the table. When `id` is found, it returns the translated text. When `id` is
// missing, it returns an empty text that never goes through Tr. Callers cannot tell an unknown id
// from an entry that translates to nothing.
const char* LoadString(unsigned id) {
  // A function-local static is initialised exactly once, on the first call, and C++11 makes that
  // initialisation thread-safe; every later call reuses the same map. The map stores pointers to
  // string literals, which live for the whole program, so it owns no text. Building an
  // unordered_map from an initializer list inserts the entries in order, and an insert does not
  // replace a key that is already present. So if two of the named constants ever share a value,
  // only the first of their entries is kept and the later one is silently ignored. A new entry
  // therefore needs an id that no other entry uses.
  static const std::unordered_map<unsigned, const char*> table = {
      // Line editor captions.
      {kEditSMatrixCaption, "Редактирование S - матрицы"},
      {kEditZMatrixCaption, "Редактирование Z - матрицы"},
      {kEditYMatrixCaption, "Редактирование Y - матрицы"},
      {kEditSParametersCaption, "Редактирование S - параметров"},
      {kEditZParametersCaption, "Редактирование Z - параметров"},
      {kEditYParametersCaption, "Редактирование Y - параметров"},
      {kDataNotValid, "Данные не корректны !"},
      {kUntitledFile, "Файл: Untitled"},
      {kStartFailed, "Ошибка инициализации !"},
      {kOutOfMemory, "Недостаточно памяти"},
      {kNoSuchFile, "Файла с таким именем \n   не существует !"},
      {kStatusFileAndRg, "Файл : %s         Норм. сопротивление: %5.2f Ом"},
      // Plot window titles.
      {kTitleSModulus, "Модуль S"},
      {kTitleSPhase, "Фаза S"},
      {kTitleSReal, "Вещественная часть S"},
      {kTitleSImaginary, "Мнимая часть S"},
      {kTitleZModulus, "Модуль Z"},
      {kTitleZPhase, "Фаза Z"},
      {kTitleZReal, "Вещественная часть Z"},
      {kTitleZImaginary, "Мнимая часть Z"},
      {kTitleYModulus, "Модуль Y"},
      {kTitleYPhase, "Фаза Y"},
      {kTitleYReal, "Вещественная часть Y"},
      {kTitleYImaginary, "Мнимая часть Y"},
      {kStatusServerFileAndRg, " Файл : %s         Норм. сопротивление: %5.2f Ом"},
      // Report captions.
      {kReportCaptionS, "S - матрица цепи в полосе частот от %5.3f до %5.3f МГц. Файл"},
      {kReportCaptionZ, "Z - матрица цепи в полосе частот от %4.3f до %4.3f МГц. Файл"},
      {kReportCaptionY, "Y - матрица цепи в полосе частот от %4.3f до %4.3f МГц. Файл"},
      {kReportCaptionVswr, "КСВ в полосе частот от %4.3f до %4.3f МГц. Файл"},
      {kNoFrequencyLines, "Количество частотных точек  \n  должно быть больше 0"},
      // Report headers: two-port, then one-port.
      {kReportHeaderTwoPortS, "  f,Mhz        |S11|             arg(S11)             |S12|            arg(S12)           "
             "|S21|          arg(S21)            |S22|          arg(S22)   "},
      {kReportHeaderTwoPortZ, "  f,Mhz        Re Z11         Im Z11               Re Z12        Im Z12         Re Z21    "
             "   Im Z21         Re Z22       Im Z22   "},
      {kReportHeaderTwoPortY, "  f,Mhz        Re Y11         Im Y11               Re Y12        Im Y12        Re Y21     "
             " Im Y21        Re Y22     Im Y22   "},
      {kReportHeaderTwoPortVswr, "  f,Mhz       КСВ   "},
      {kReportHeaderOnePortS, "  f,Mhz        |S11|             arg(S11)      "},
      {kReportHeaderOnePortZ, "  f,Mhz        Re Z11         Im Z11      "},
      {kReportHeaderOnePortY, "  f,Mhz        Re Y11         Im Y11  "},
      {kReportHeaderOnePortVswr, "  f,Mhz       КСВ   "},
      // The report's rule: 193 hyphen-minus characters.
      {kReportRule, "-----------------------------------------------------------------------------------------"
             "-----------------------------------------------------------------------------------------"
             "---------------"},
      // Undo, unsaved changes and recent files.
      {kAskSaveChanges, "Данные изменены. Записать их?"},
      {kStepEditLine, "Правка строки"},
      {kStepInsertLine, "Вставка строки"},
      {kStepDeleteLine, "Удаление строки"},
      {kStepRenormalise, "Перенормировка"},
      {kRecentFileGone, "Файла \"%s\" больше нет.\nОн убран из списка последних файлов."},
      {kUndoMenuItem, "&Отменить"},
      {kRedoMenuItem, "Повто&рить"},
      // Titles of the later plot kinds.
      {kTitleSDecibel, "Модуль S, дБ"},
      {kTitleVswr, "КСВ"},
      {kTitleSUnwrappedPhase, "Фаза S (развёрнутая)"},
      {kTitleGroupDelay, "Групповое время"},
      // Further markers.
      {kMarkerAtCaption, "Метка на частоте"},
      {kMarkerAtPrompt, "Частота, МГц:"},
      {kNotAFrequency, "\"%s\" не частота.\nВведите частоту в МГц, например 1500 или 1.5e3."},
      {kTooManyMarkers, "На графике уже 8 меток."},
      {kMarkerTableTitle, "Таблица меток"},
      // The time domain.
      {kTimeDomainTitle, "Временная область"},
      {kStatusFileRgGated, " Файл : %s         Норм. сопротивление: %5.2f Ом         Стробировано"},
      {kGatingCaption, "Стробирование"},
      {kOpenTimeDomainFirst, "Откройте окно \"Временная область\": строб задаётся в нём."},
      {kGateNotOn, "Строб не включён.\nВключите его в \"Параметры временной области ...\"."},
      {kGatingFailed, "Стробирование не выполнено: %s."},
      // Files: whole reads, refused targets, names and values that do not fit.
      {kMagnitudeBeyondFloat, "модуль значения вне диапазона чисел одинарной точности."},
      {kNobodyReadsThePipe, "канал никто не читает."},
      {kFileReadOnly, "файл только для чтения."},
      {kTooManyLinks, "слишком много символических ссылок"},
      {kNameTooLong, "слишком длинное имя"},
      {kOutputIsInput, "Файл \"%s\" не записан: это входной файл."},
      {kSettingsNotRegular, "файл настроек \"%s\" не обычный файл: настройки не читаются и не запоминаются, действуют значения по умолчанию."},
      {kServerPathNotAbsolute, "Файл \"%s\" не прочитан: сервер передал путь не от корня (\"/\"), а у сервера и программы могут быть разные рабочие каталоги."},
      {kAskReplaceReadOnly, "Файл \"%s\" только для чтения.\nЗаменить его?"},
      // Network arithmetic: undo step names and status texts ("%1": a file name).
      {kStepNetworkAction, "Действие над четырехполюсником"},
      {kStepCascade, "Каскад с «%1»"},
      {kStepDeembedInput, "Исключение «%1» на входе"},
      {kStepDeembedOutput, "Исключение «%1» на выходе"},
      {kStepSwapPorts, "Перестановка портов"},
      {kStepGridFromFile, "Приведение к сетке «%1»"},
      {kStepLinearGrid, "Приведение к сетке %1…%2 МГц (точек: %3)"},
      {kActionDone, "Выполнено: %1."},
      {kActionFailed, "%1 — не выполнено, данные не изменены.\n%2"},
      {kGridCaption, "Привести к сетке"},
      {kGridFromFile, "Частоты файла:"},
      {kGridLinear, "Линейная сетка"},
      {kGridStart, "Начало, МГц:"},
      {kGridStop, "Конец, МГц:"},
      {kGridPoints, "Точек:"},
      {kBrowse, "&Обзор ..."},
      {kNotANumber, "\"%1\" не число."},
      {kNoGridFile, "Файл сетки не выбран."},
      {kActionCancelled, "Отменено: %1."},
      // Amplifier two-ports.
      {kTitleStability, "Устойчивость (K, μ)"},
      {kTitleGain, "Усиление (Gmax, U), дБ"},
      {kTitleSPolar, "Полярная диаграмма S"},
      {kGainCircleStepCaption, "Шаг кругов усиления"},
      {kGainCircleStepPrompt, "Шаг, дБ (0.1 … 10):"},
      {kAmplifierNeedsTwoPort, "Устойчивость и усиление считаются только для четырёхполюсника."},
      // Workspaces and the followed data file.
      {kSaveWorkspaceItem, "Сохранить рабочий вид ..."},
      {kOpenWorkspaceItem, "Открыть рабочий вид ..."},
      {kWorkspaceFilter, "Рабочий вид (*.kws)"},
      {kWorkspaceSaved, "Рабочий вид записан: %1."},
      {kWorkspaceNeedsDataFile, "Рабочий вид ссылается на файл данных: сначала запишите данные в файл."},
      {kWorkspaceNotRead, "Рабочий вид «%1» не прочитан: %2."},
      {kNoFile, "файла нет"},
      {kWorkspaceTooLarge, "файл слишком велик для рабочего вида"},
      {kWorkspaceDataMissing, "Файла данных «%1» нет. Рабочий вид не открыт."},
      {kWorkspaceDataChanged, "Файл данных «%1» изменился после записи рабочего вида: показаны его новые данные."},
      {kWorkspaceReferenceMissing, "Файла сравнения «%1» нет; он не открыт."},
      {kWorkspaceReferenceNotRead, "Файл сравнения «%1» не прочитан (%2); он не открыт."},
      {kWorkspaceWindowRefused, "Окно «%1» для этих данных не открывается."},
      {kWorkspaceOpened, "Открыт рабочий вид %1 (данные: %2)."},
      {kWorkspaceLimitsDropped, "Окно «%1»: отрезков линий допуска не в величине этого графика: %2; они не открыты."},
      {kWatchedFileNotRead, "Файл %1 изменён, но не прочитан (показаны прежние данные): %2"},
      {kAskReloadWatchedFile, "Файл «%1» изменён на диске.\nЗагрузить его заново? Несохранённые изменения будут потеряны."},
      {kWatchedFileKeptEdits, "Файл %1 изменён на диске; показаны прежние данные с вашими изменениями."},
      {kWorkspaceNoReference, "Окно «%1» показывает свои кривые без опоры%2"},
      // Measuring with the markers, and the data against a reference.
      {kBandCaption, "Полоса по уровню"},
      {kBandPrompt, "На сколько дБ ниже метки (выше — у провала):"},
      {kTraceCaption, "Сравнение с опорой"},
      {kTraceFailed, "Опорные данные нельзя пересчитать на частоты данных: %1"},
  };
  // `find` only searches and never inserts, which is why it is usable on this const map. An id
  // that is not in the table therefore leaves the map unchanged.
  const auto it = table.find(id);
  // The text is translated at the moment of lookup, not when the table is built. As a result, a
  // change of the language that Tr uses shows up on the next call.
  return it == table.end() ? "" : Tr(it->second);
}
