/*
 * Holds the program's menu commands as one table, built on first use and then only read. Each row
 * pairs a command id with its menu text, the popup title it sits under, an optional nested popup
 * title, two flags and up to two key sequences. The key shown in the menu text after the tab is
 * written out a second time as the first key sequence, so changing a shortcut means editing both.
 * Popup titles come from seven shared constants, so every row of one popup names it with the same
 * pointer and the same text.
 */
#include "CommandTable.h"

// The table is a function-local static, so C++ builds it once, on the first call, even if several
// threads make that call together. Every later call returns a reference to that same object. The
// rows hold only pointers to string literals, and literals last for the whole run, so those
// pointers stay valid as long as the table does.
const std::vector<TCommandDef>& CommandTable() {
  // One constant per top-level popup. In Qt menu text the ampersand makes the following letter the
  // access key, so "М&етки" gives the markers popup the key "е", not "М".
  static const char* const D = "&Данные";
  static const char* const G = "&Графики";
  static const char* const T = "&Таблица";
  static const char* const M = "М&етки";
  static const char* const U = "&Установки";
  // C is never a row's popup title. It appears only in the nested-popup field of the background
  // and axis colour rows, which puts those two rows in a colours sub-popup under U rather than in
  // a popup of their own.
  static const char* const C = "&Цвета";
  static const char* const W = "&Окна";
  // Fields in order: id, text, popup, nested popup or nullptr, two flags, and two key sequences
  // with nullptr for an empty slot. A second key sequence is not shown in the text: CM_REDO shows
  // "Ctrl+Shift+Z" but also lists "Ctrl+Y", and CM_STANDARD shows "F9" but also lists "F1". In
  // each group of three nested rows (frequency units, language), the first row is the only one
  // whose sixth field is true. Those groups spell their nested title as a literal in every row
  // instead of using a shared constant.
  static const std::vector<TCommandDef> table = {
      {CM_NEWDATA, "Новые данные ...", D, nullptr, true, false, {nullptr, nullptr}},
      {CM_FILEOPEN, "&Чтение данных ...\tF3", D, nullptr, true, false, {"F3", nullptr}},
      {CM_FILESAVE, "&Запись данных ...\tF2", D, nullptr, false, false, {"F2", nullptr}},
      {CM_CHANGEBASE, "&Перенормировка ...\tF5", D, nullptr, false, false, {"F5", nullptr}},
      {CM_FILEPRINT, "Печать данных ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_EXIT, "Выход                          ESC", D, nullptr, true, false, {"Esc", nullptr}},
      {CM_ABOUT, "Информация", D, nullptr, true, false, {nullptr, nullptr}},
      {CM_SMODULUS, "Модуль S\tShift+F1", G, nullptr, false, false, {"Shift+F1", nullptr}},
      {CM_SPHASE, "Фаза S\tShift+F2", G, nullptr, false, false, {"Shift+F2", nullptr}},
      {CM_SREAL, "Вещественная часть S\tShift+F3", G, nullptr, false, false, {"Shift+F3", nullptr}},
      {CM_SIMAGINARY, "Мнимая часть S\tShift+F4", G, nullptr, false, false, {"Shift+F4", nullptr}},
      {CM_SMITH, "Годограф S", G, nullptr, true, false, {nullptr, nullptr}},
      {CM_ZMODULUS, "Модуль Z \tShift+F5", G, nullptr, false, false, {"Shift+F5", nullptr}},
      {CM_ZPHASE, "Фаза Z\tShift+F6", G, nullptr, false, false, {"Shift+F6", nullptr}},
      {CM_ZREAL, "Вещественная часть Z\tShift+F7", G, nullptr, false, false, {"Shift+F7", nullptr}},
      {CM_ZIMAGINARY, "Мнимая часть Z\tShift+F8", G, nullptr, false, false, {"Shift+F8", nullptr}},
      {CM_YMODULUS, "Модуль Y\tShift+F9", G, nullptr, false, false, {"Shift+F9", nullptr}},
      {CM_YPHASE, "Фаза Y\tShift+F10", G, nullptr, false, false, {"Shift+F10", nullptr}},
      {CM_YREAL, "Вещественная часть Y\tShift+F11", G, nullptr, false, false, {"Shift+F11", nullptr}},
      {CM_YIMAGINARY, "Мнимая часть Y\tShift+F12", G, nullptr, false, false, {"Shift+F12", nullptr}},
      {CM_SVIEW, "S - матрица", T, nullptr, false, false, {nullptr, nullptr}},
      {CM_ZVIEW, "Z - матрица", T, nullptr, false, false, {nullptr, nullptr}},
      {CM_YVIEW, "Y - матрица", T, nullptr, false, false, {nullptr, nullptr}},
      {CM_LABEL, "&Метка", M, nullptr, false, false, {nullptr, nullptr}},
      {CM_LEVEL, "&Уровень", M, nullptr, false, false, {nullptr, nullptr}},
      {CM_SCALE, "&Масштаб ...", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_NAMES, "&Оцифровка", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_LINES, "&Разлиновка", U, nullptr, false, true, {nullptr, nullptr}},
      {CM_PLOTS, "&Графики ...", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_BACKCOLOR, "&Фон ...", U, C, false, false, {nullptr, nullptr}},
      {CM_AXISCOLOR, "&Оси ...", U, C, false, false, {nullptr, nullptr}},
      // Auto-scale of the active plot and the remembered setting.
      {CM_AUTOSCALE, "Автомасштаб\tCtrl+Shift+A", U, nullptr, false, false, {"Ctrl+Shift+A", nullptr}},
      {CM_AUTOSCALEOPEN, "Автомасштаб при открытии", U, nullptr, true, false, {nullptr, nullptr}},
      {CM_GRIDY, "Сетка Y", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_CAPTIONS, "Подписи", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_POLAR, "Полярная сетка", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_VSWRCIRCLE, "Окружность КСВ", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_WHOLECHART, "Весь годограф", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_CASCADE, "&Каскадное расположение", W, nullptr, true, false, {nullptr, nullptr}},
      {CM_TILE, "&Мозаичное расположение", W, nullptr, true, false, {nullptr, nullptr}},
      {CM_STANDARD, "&Стандартное расположение\tF9", W, nullptr, true, false, {"F9", "F1"}},
      {CM_REFRESH, "Обновить информацию", W, nullptr, false, false, {nullptr, nullptr}},
      {CM_CLOSEALL, "&Закрыть все", W, nullptr, true, false, {nullptr, nullptr}},
      {CM_EXIT, "&Выход!", nullptr, nullptr, true, false, {nullptr, nullptr}},
      // Pictures, CSV and the clipboard, after the items above in their popups.
      {CM_SAVEPICTURE, "Сохранить рисунок ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_EXPORTCSV, "Экспорт в CSV ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_COPY, "Копировать\tCtrl+C", D, nullptr, false, false, {"Ctrl+C", nullptr}},
      // Plots read off S, after the twelve plots against frequency.
      {CM_SDECIBEL, "Модуль S, дБ", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_SVSWR, "КСВ", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_SUNWRAPPED, "Фаза S (развёрнутая)", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_GROUPDELAY, "Групповое время", G, nullptr, false, false, {nullptr, nullptr}},
      // Reference data sets drawn beside the current one.
      {CM_COMPARE, "Сравнить с ...", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_UNCOMPARE, "Убрать сравнение", G, nullptr, false, false, {nullptr, nullptr}},
      // The data against the first compared data set, on the active plot.
      {CM_TRACEDIFF, "Разность с опорой", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_TRACERATIO, "Отношение к опорной", G, nullptr, false, false, {nullptr, nullptr}},
      // Undo and redo of the data commands.
      {CM_UNDO, "&Отменить\tCtrl+Z", D, nullptr, false, false, {"Ctrl+Z", nullptr}},
      {CM_REDO, "Повто&рить\tCtrl+Shift+Z", D, nullptr, false, false, {"Ctrl+Shift+Z", "Ctrl+Y"}},
      // Further markers: measuring on the active plot.
      {CM_ADDMARKER, "Добавить метку\tCtrl+M", M, nullptr, false, false, {"Ctrl+M", nullptr}},
      {CM_REMOVEMARKER, "Удалить метку\tCtrl+Shift+M", M, nullptr, false, false, {"Ctrl+Shift+M", nullptr}},
      {CM_MARKERAT, "Метка на частоте ...\tCtrl+Shift+F", M, nullptr, false, false, {"Ctrl+Shift+F", nullptr}},
      {CM_DELTA, "Дельта\tCtrl+D", M, nullptr, false, false, {"Ctrl+D", nullptr}},
      {CM_PEAKMAX, "Максимум\tF7", M, nullptr, false, false, {"F7", nullptr}},
      {CM_PEAKMIN, "Минимум\tF8", M, nullptr, false, false, {"F8", nullptr}},
      {CM_NEXTMAX, "Следующий максимум\tCtrl+F7", M, nullptr, false, false, {"Ctrl+F7", nullptr}},
      {CM_NEXTMIN, "Следующий минимум\tCtrl+F8", M, nullptr, false, false, {"Ctrl+F8", nullptr}},
      {CM_NEXTMARKER, "Следующая метка\tF6", M, nullptr, false, false, {"F6", nullptr}},
      {CM_MARKERTABLE, "Таблица меток\tCtrl+Shift+T", M, nullptr, false, false, {"Ctrl+Shift+T", nullptr}},
      // Remembered setting: antialiased curves, or the plain pixel look.
      {CM_SMOOTH, "Сглаживание", U, nullptr, true, true, {nullptr, nullptr}},
      // Units of the frequencies shown, a nested popup of "&Установки".
      {CM_FUNIT_MHZ, "МГц", U, "Единицы частоты", true, true, {nullptr, nullptr}},
      {CM_FUNIT_GHZ, "ГГц", U, "Единицы частоты", true, false, {nullptr, nullptr}},
      {CM_FUNIT_AUTO, "Авто (ГГц от 10 ГГц)", U, "Единицы частоты", true, false, {nullptr, nullptr}},
      // The time domain: its plot, its settings and the gated data set.
      {CM_TIMEDOMAIN, "Временная область", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_TIMESETTINGS, "Параметры временной области ...", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_APPLYGATE, "Применить стробирование", D, nullptr, false, false, {nullptr, nullptr}},
      // Network arithmetic on the current data set, and the chain-matrix view.
      {CM_NETCASCADE, "Каскад с ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_NETDEEMBEDIN, "Исключить на входе ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_NETDEEMBEDOUT, "Исключить на выходе ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_NETFLIP, "Поменять порты местами", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_NETRESAMPLE, "Привести к сетке ...", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_AVIEW, "A - матрица", T, nullptr, false, false, {nullptr, nullptr}},
      // Amplifier two-ports: their plots, and their circles on the active Smith chart.
      {CM_STABILITYPLOT, "Устойчивость (K, μ)", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_GAINPLOT, "Усиление (Gmax, U), дБ", G, nullptr, false, false, {nullptr, nullptr}},
      {CM_STABILITYCIRCLES, "Круги устойчивости", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_GAINCIRCLES, "Круги усиления", U, nullptr, false, false, {nullptr, nullptr}},
      {CM_GAINCIRCLESTEP, "Шаг кругов усиления ...", U, nullptr, false, false, {nullptr, nullptr}},
      // Measuring with the markers: bandwidth at a level and ripple.
      {CM_BANDLEVEL, "Полоса по уровню ...", M, nullptr, false, false, {nullptr, nullptr}},
      {CM_RIPPLE, "Неравномерность в полосе", M, nullptr, false, false, {nullptr, nullptr}},
      // Limit lines with a verdict, for the active plot window.
      {CM_LIMITLINES, "Линии допуска ...", U, nullptr, false, false, {nullptr, nullptr}},
      // Workspaces and the followed data file.
      {CM_SAVEWORKSPACE, "Сохранить рабочий вид ...\tCtrl+Shift+S", D, nullptr, false, false, {"Ctrl+Shift+S", nullptr}},
      {CM_OPENWORKSPACE, "Открыть рабочий вид ...\tCtrl+Shift+O", D, nullptr, true, false, {"Ctrl+Shift+O", nullptr}},
      {CM_WATCHFILE, "Следить за файлом", D, nullptr, true, false, {nullptr, nullptr}},
      // S in the complex plane on a polar grid.
      {CM_POLARPLOT, "Полярная диаграмма S", G, nullptr, false, false, {nullptr, nullptr}},
      // The interface language, from the next start.
      {CM_LANG_DESKTOP, "Как в системе", U, "Язык интерфейса", true, true, {nullptr, nullptr}},
      {CM_LANG_RUSSIAN, "Русский", U, "Язык интерфейса", true, false, {nullptr, nullptr}},
      {CM_LANG_ENGLISH, "English", U, "Язык интерфейса", true, false, {nullptr, nullptr}},
      // Remembered setting: the plots' look as it always was.
      {CM_CLASSICLOOK, "Классический вид", U, nullptr, true, false, {nullptr, nullptr}},
      // Data quality: the window, and mending the data set.
      {CM_QUALITY, "Качество данных", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_MAKEPASSIVE, "Сделать пассивной", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_MAKERECIPROCAL, "Сделать взаимной", D, nullptr, false, false, {nullptr, nullptr}},
      {CM_MAKECAUSAL, "Сделать причинной", D, nullptr, false, false, {nullptr, nullptr}},
  };
  // Hands every caller the same object by const reference, so nothing can add a row at run time
  // and every change goes through the initializer above. CM_EXIT appears in two rows: one under D
  // with "ESC" lined up by spaces instead of a tab, and one with no popup title at all. So an id
  // alone does not pick out a single row.
  return table;
}
