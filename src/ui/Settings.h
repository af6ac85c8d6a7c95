// Remembered settings: kept between runs in the platform's configuration
// location (on Linux $XDG_CONFIG_HOME/koldran/koldran.conf, by default
// ~/.config/koldran/koldran.conf). Every reader checks what it finds and
// falls back to the caller's default, so a damaged, foreign or missing file
// changes nothing but the remembered values.
//
// Keys in use (add new ones here, with their meaning):
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QFileDialog;

namespace SettingKey {
inline constexpr char PlotBackground[] = "plots/backgroundColour";  // "#rrggbb"
inline constexpr char PlotAxes[] = "plots/axisColour";              // "#rrggbb"
inline constexpr char PlotGrid[] = "plots/grid";                    // bool: "&Разлиновка"
inline constexpr char PlotLabels[] = "plots/labels";                // bool: "&Оцифровка"
inline constexpr char PlotMarker[] = "plots/markerMode";            // 1 label ("&Метка"), 2 level ("&Уровень")
inline constexpr char PlotAutoScale[] = "plots/autoScaleOnOpen";    // bool
inline constexpr char PlotSmoothing[] = "plots/smoothing";          // bool: "Сглаживание" (on when missing)
inline constexpr char PlotClassic[] = "plots/classicLook";         // bool: "Классический вид" (off when missing)
inline constexpr char SmithAdmittance[] = "smith/admittanceGrid";   // bool: "Сетка Y" of a new chart
inline constexpr char SmithNumbers[] = "smith/gridNumbers";         // bool: "Подписи"
inline constexpr char SmithPolar[] = "smith/polarGrid";             // bool: "Полярная сетка"
inline constexpr char SmithVswr[] = "smith/vswrCircle";             // bool: "Окружность КСВ"
inline constexpr char FrameGeometry[] = "frame/geometry";           // QWidget::saveGeometry()
inline constexpr char FolderOpen[] = "folders/open";                // last folder of "Загрузка данных"
inline constexpr char FolderSave[] = "folders/save";                // last folder of "Запись данных"
inline constexpr char FolderPdf[] = "folders/pdf";                  // last folder of the PDF report dialog
inline constexpr char FolderPicture[] = "folders/picture";          // last folder of "Сохранить рисунок"
inline constexpr char FolderCsv[] = "folders/csv";                  // last folder of "Экспорт в CSV"
inline constexpr char PrintReport[] = "print/reportType";            // 1 S, 2 Z, 3 Y, 4 КСВ, 5 График
inline constexpr char RecentFiles[] = "files/recent";               // newest first, at most RecentFileCount
inline constexpr char FrequencyUnit[] = "units/frequency";         // 0 MHz, 1 GHz, 2 GHz from 10 GHz up
inline constexpr char WorkspaceFolder[] = "workspace/folder";      // last folder of the workspace dialogs
inline constexpr char WatchFile[] = "watch/dataFile";              // bool: "Следить за файлом"
inline constexpr char AmplifierGainStep[] = "amplifier/gainCircleStep"; // tenths of a dB between gain circles (1 … 100)
inline constexpr char MarkerBandLevel[] = "markers/bandLevel";      // N of "Полоса по уровню ...", dB (0.01 … 100)
inline constexpr char FolderLimits[] = "folders/limits";            // last folder of the limits file dialogs
inline constexpr char InterfaceLanguage[] = "interface/language";   // "ru", "en"; missing or "": as the desktop
}  // namespace SettingKey

inline constexpr int RecentFileCount = 8;

namespace Settings {
// Readers: nullopt when the key is missing or its value is not of the kind asked for.
std::optional<bool> Flag(const char* key);
std::optional<int> Number(const char* key, int min, int max);
std::optional<QColor> Colour(const char* key);
QString Text(const char* key);
QStringList Texts(const char* key);
QByteArray Bytes(const char* key);

void SetFlag(const char* key, bool value);
void SetNumber(const char* key, int value);
void SetColour(const char* key, const QColor& value);
void SetText(const char* key, const QString& value);
void SetTexts(const char* key, const QStringList& value);
void SetBytes(const char* key, const QByteArray& value);

// Colours as the plot messages carry them: 0x00BBGGRR.
std::uint32_t ToColorRef(const QColor& c);

// The folder where the file dialog of `key` was last confirmed, if it still exists.
QString Folder(const char* key);
void RememberFolder(const char* key, const QString& chosenFile);
// Offers the name `offered` in a save dialog. New data has no folder of its
// own (`dataFile` names none): the dialog then starts in the folder of `key`.
void OfferFile(QFileDialog& dialog, const char* key, const QString& dataFile, const QString& offered);

// `path` first in the list of recent files, without repeats, at most RecentFileCount.
QStringList WithRecentFile(QStringList list, const QString& path);
}  // namespace Settings
