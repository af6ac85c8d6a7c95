/*
 * Writes a workspace (data file, reference files, main frame, windows and marker table) as
 * indented JSON, and reads such a file back strictly. Writing goes from WorkspaceJson to
 * WindowJson for each window, and WorkspaceFileFor stores every file as an absolute path plus,
 * where it can, a path relative to the workspace's own folder. Reading goes from ParseWorkspace to
 * ReadWindow for each window, all through one TReader that keeps only the first fault and names it
 * by its place in the file; most later steps are skipped once a fault is held. A read with any
 * fault yields only the error text and no workspace. ResolveWorkspaceFile later turns a stored
 * file back into the path to open.
 */
#include "shell/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "files/LimitFile.h"
#include "plots/PlotKinds.h"
#include "plots/PlotOverlays.h"
#include "plots/SmithGeometry.h"
#include "ui/FileNames.h"
#include "ui/Translated.h"

namespace {

// Marker 1 and the further markers a plot holds at most.
constexpr qsizetype kMaxMarkers = 8;

// `c` keeps red in its low byte, green in the next byte and blue in bits 16–23, and the text comes
// out as "#rrggbb" in lower case: 0x00FF8000 gives "#0080ff". TReader::Colour swaps the bytes
// back.
QString ColourText(std::uint32_t c) {
  return QStringLiteral("#%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// TReader::Rect reads these four back, taking x and y within ±2^20 and width and height within 0 …
// 2^20.
QJsonObject RectJson(const QRect& r) {
  return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// The path is always written. A relative path is written only when one was found, and the data set
// only when it is above 0, so 0 reads back as no data set given (a written one must be 1 …
// 100000).
QJsonObject FileJson(const TWorkspaceFile& f) {
  QJsonObject o{{"path", f.Path}};
  if (!f.Relative.isEmpty()) o.insert("relative", f.Relative);
  if (f.DataSet > 0) o.insert("dataset", f.DataSet);
  return o;
}

// Each optional part is written only when it is set, so a value left unset stays unset after a
// round trip; ReadWindow mirrors this order of checks.
QJsonObject WindowJson(const TWorkspaceWindow& w) {
  QJsonObject o{{"kind", w.Kind}, {"geometry", RectJson(w.Geometry)}, {"state", w.State}};
  // A table window keeps just kind, geometry, state and its view, and ReadWindow stops at the same
  // point for a table.
  if (w.Kind == QLatin1String("table")) {
    o.insert("view", w.View);
    return o;
  }
  if (!w.Title.isEmpty()) o.insert("title", w.Title);
  // The scale goes out only with all four limits, because the reader demands all four once a scale
  // is present.
  if (w.FMin && w.FMax && w.VMin && w.VMax) {
    QJsonObject scale{{"xMin", *w.FMin}, {"xMax", *w.FMax}, {"valueMin", *w.VMin}, {"valueMax", *w.VMax}};
    // 0 divisions means none chosen and is left out; the reader turns an absent count back into 0.
    if (w.ValueDivisions > 0) scale.insert("valueDivisions", w.ValueDivisions);
    o.insert("scale", scale);
  }
  if (w.ZoomMin && w.ZoomMax) o.insert("zoom", QJsonObject{{"xMin", *w.ZoomMin}, {"xMax", *w.ZoomMax}});
  QJsonObject colours;
  if (w.Background) colours.insert("background", ColourText(*w.Background));
  if (w.Axes) colours.insert("axes", ColourText(*w.Axes));
  if (!colours.isEmpty()) o.insert("colours", colours);
  QJsonObject options;
  if (w.Grid) options.insert("grid", *w.Grid);
  if (w.Labels) options.insert("labels", *w.Labels);
  // Mode 1 is written as "label" and 2 as "level". Any other value writes nothing, and the reader
  // then leaves the window's own default in place.
  if (w.MarkerMode == 1 || w.MarkerMode == 2) options.insert("markerMode", w.MarkerMode == 1 ? "label" : "level");
  if (!w.Trace.isEmpty()) options.insert("trace", w.Trace);
  if (!options.isEmpty()) o.insert("options", options);
  QJsonArray series;
  // Each series is named by row and column, so row 2, column 1 becomes "2.1"; the reader accepts 0
  // … 9 on each side.
  for (const TWorkspaceSeries& s : w.Series)
    series.append(QJsonObject{{"element", QStringLiteral("%1.%2").arg(s.RowIndex).arg(s.ColumnIndex)},
                              {"shown", s.Shown},
                              {"colour", ColourText(s.Colour)}});
  if (!series.isEmpty()) o.insert("series", series);
  QJsonArray markers;
  for (const TWorkspaceMarker& m : w.Markers) {
    QJsonObject mo{{"number", m.Number}, {"series", m.Series}, {"x", m.X}};
    if (m.Y) mo.insert("y", *m.Y);
    if (m.Delta) mo.insert("delta", true);
    markers.append(mo);
  }
  // The marker list and the active marker are written even when no marker is set, unlike the
  // optional parts above.
  o.insert("markers", markers);
  o.insert("activeMarker", w.ActiveMarker);
  if (w.Smith) {
    const TWorkspaceSmith& s = *w.Smith;
    o.insert("smith", QJsonObject{{"admittanceGrid", s.AdmittanceGrid}, {"numbers", s.Numbers}, {"polar", s.Polar},
                                  {"vswrCircle", s.Vswr}, {"stabilityCircles", s.StabilityCircles},
                                  {"gainCircles", s.GainCircles}, {"gainCircleStep", s.GainCircleStep},
                                  {"zoom", s.Zoom}, {"centreRe", s.Re}, {"centreIm", s.Im}});
  }
  // Limit segments carry their element, kind and quantity by name, and are read back through the
  // matching FromName functions.
  if (!w.Limits.empty()) {
    QJsonArray limits;
    for (const TLimitSegment& s : w.Limits)
      limits.append(QJsonObject{{"element", QString::fromStdString(LimitElementName(s.Element))},
                                {"kind", QString::fromLatin1(LimitKindName(s.Kind).data(), LimitKindName(s.Kind).size())},
                                {"quantity", QString::fromLatin1(LimitQuantityName(s.Quantity).data(),
                                                                 LimitQuantityName(s.Quantity).size())},
                                {"f1", s.F1}, {"y1", s.Y1}, {"f2", s.F2}, {"y2", s.Y2}});
    o.insert("limits", limits);
  }
  // Only the boxes of text the user moved: a file without them draws every box where it always stood.
  QJsonObject overlays;
  for (const TWorkspaceOverlay& ov : w.Overlays) overlays.insert(ov.Name, QJsonObject{{"x", ov.X}, {"y", ov.Y}});
  if (!overlays.isEmpty()) o.insert("overlays", overlays);
  // Once the time-domain part exists, it is written whole, with every field.
  if (w.Time) {
    const TWorkspaceTime& t = *w.Time;
    QJsonObject gate{{"on", t.GateOn}, {"start", t.GateStart}, {"stop", t.GateStop}, {"window", t.GateWindow},
                     {"beta", t.GateBeta}};
    if (t.GateNotch) gate.insert("notch", true);  // absent: band-pass, as files before the notch read
    o.insert("timeDomain",
             QJsonObject{{"mode", t.Mode}, {"window", t.Window}, {"beta", t.Beta}, {"pad", t.Pad},
                         {"velocityFactor", t.VelocityFactor}, {"element", t.Element}, {"distance", t.Distance},
                         {"impedance", t.Impedance}, {"gate", gate}});
  }
  return o;
}

// Reads one JSON object strictly, naming each field by its place in the
// file ("windows[2].scale.xMin") in the first fault it meets.
class TReader {
 public:
  // Holds the first fault's text and is empty while there is none. Reading goes on after a fault,
  // but Fail keeps the earliest message, so the report names the first bad field in reading order.
  QString Error;
  bool Failed() const { return !Error.isEmpty(); }

  // Later faults are dropped here, so callers may call Fail without checking Failed first.
  void Fail(const QString& field, const QString& what) {
    if (Error.isEmpty()) Error = TrQ("поле «%1» %2").arg(field, what);
  }
  // The value of `key` in `o`, or undefined (with a fault when `required`).
  QJsonValue Get(const QJsonObject& o, const QString& place, const char* key, bool required) {
    const QJsonValue v = o.value(QLatin1String(key));
    // An absent optional field is no fault: it comes back undefined, and each typed reader turns
    // that into "not given".
    if (v.isUndefined() && required) Fail(Name(place, key), TrQ("отсутствует"));
    return v;
  }
  static QString Name(const QString& place, const char* key) {
    return place.isEmpty() ? QString::fromLatin1(key) : place + QLatin1Char('.') + QLatin1String(key);
  }
  QJsonObject Object(const QJsonObject& o, const QString& place, const char* key, bool required) {
    const QJsonValue v = Get(o, place, key, required);
    if (v.isUndefined()) return {};
    // A value of the wrong type is reported, and toObject then yields an empty object, which
    // callers treat like an absent one.
    if (!v.isObject()) Fail(Name(place, key), TrQ("должно быть объектом"));
    return v.toObject();
  }
  // A list of at most `most` entries (a longer one is refused before any is read).
  QJsonArray Array(const QJsonObject& o, const QString& place, const char* key, bool required, qsizetype most) {
    const QJsonValue v = Get(o, place, key, required);
    if (v.isUndefined()) return {};
    if (!v.isArray()) Fail(Name(place, key), TrQ("должно быть списком"));
    QJsonArray a = v.toArray();
    // The length is checked before any entry is read. An over-long list returns empty, so the
    // caller's loop reads nothing.
    if (a.size() > most) {
      Fail(Name(place, key), TrQ("должно быть списком не длиннее %1 элементов").arg(most));
      return {};
    }
    return a;
  }
  // A text of at most kMaxWorkspaceText characters.
  std::optional<QString> String(const QJsonObject& o, const QString& place, const char* key, bool required) {
    const QJsonValue v = Get(o, place, key, required);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isString()) {
      Fail(Name(place, key), TrQ("должно быть строкой"));
      return std::nullopt;
    }
    QString text = v.toString();
    if (text.size() > kMaxWorkspaceText) {
      Fail(Name(place, key), TrQ("должно быть строкой не длиннее %1 знаков").arg(kMaxWorkspaceText));
      return std::nullopt;
    }
    return text;
  }
  std::optional<double> Number(const QJsonObject& o, const QString& place, const char* key, bool required) {
    const QJsonValue v = Get(o, place, key, required);
    if (v.isUndefined()) return std::nullopt;
    // Only finite JSON numbers pass; a string such as "5" is refused, not converted.
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
      Fail(Name(place, key), TrQ("должно быть числом"));
      return std::nullopt;
    }
    return v.toDouble();
  }
  // A whole number in [lo, hi].
  std::optional<int> Integer(const QJsonObject& o, const QString& place, const char* key, bool required, int lo,
                             int hi) {
    const std::optional<double> d = Number(o, place, key, required);
    if (!d) return std::nullopt;
    // The value must be whole and within the range: 2.5 fails the floor test, and 101 fails for 1
    // … 100. Once both tests pass, the cast to int is exact.
    if (*d != std::floor(*d) || *d < lo || *d > hi) {
      Fail(Name(place, key), TrQ("должно быть целым числом от %1 до %2").arg(lo).arg(hi));
      return std::nullopt;
    }
    return int(*d);
  }
  std::optional<qint64> Count(const QJsonObject& o, const QString& place, const char* key) {
    const std::optional<double> d = Number(o, place, key, false);
    if (!d) return std::nullopt;
    // 9e15 lies below 2^53 (about 9.007e15), and up to 2^53 a double holds every whole number
    // exactly, so the qint64 is exact. This reads the data file's size and modification time.
    if (*d != std::floor(*d) || *d < 0 || *d > 9.0e15) {
      Fail(Name(place, key), TrQ("должно быть целым неотрицательным числом"));
      return std::nullopt;
    }
    return qint64(*d);
  }
  std::optional<bool> Flag(const QJsonObject& o, const QString& place, const char* key) {
    const QJsonValue v = Get(o, place, key, false);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isBool()) {
      Fail(Name(place, key), TrQ("должно быть true или false"));
      return std::nullopt;
    }
    return v.toBool();
  }
  // One of `choices`.
  std::optional<QString> Choice(const QJsonObject& o, const QString& place, const char* key, bool required,
                                const QStringList& choices) {
    const std::optional<QString> s = String(o, place, key, required);
    if (s && !choices.contains(*s)) {
      Fail(Name(place, key), TrQ("должно быть одним из: %1").arg(choices.join(QStringLiteral(", "))));
      return std::nullopt;
    }
    return s;
  }
  std::optional<std::uint32_t> Colour(const QJsonObject& o, const QString& place, const char* key) {
    const std::optional<QString> s = String(o, place, key, false);
    if (!s) return std::nullopt;
    // The text must be exactly seven characters starting with '#'. The six hex digits are read as
    // 0xRRGGBB and reordered into the in-memory layout: "#0080ff" gives rgb 0x0080FF and the
    // result 0xFF8000, the value ColourText started from.
    bool ok = s->size() == 7 && s->startsWith(QLatin1Char('#'));
    const uint rgb = ok ? s->mid(1).toUInt(&ok, 16) : 0;
    if (!ok) {
      Fail(Name(place, key), TrQ("должно быть цветом вида \"#rrggbb\""));
      return std::nullopt;
    }
    return std::uint32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
  }
  QRect Rect(const QJsonObject& o, const QString& place, const char* key, bool required) {
    const QJsonObject r = Object(o, place, key, required);
    // An absent optional rectangle is a null QRect, and so is an empty object. For a missing
    // required one, the object fault is already held, and the four lookups below add nothing to
    // the message.
    if (r.isEmpty() && !required) return {};
    const QString at = Name(place, key);
    constexpr int big = 1 << 20;
    const auto x = Integer(r, at, "x", true, -big, big), y = Integer(r, at, "y", true, -big, big);
    const auto w = Integer(r, at, "width", true, 0, big), h = Integer(r, at, "height", true, 0, big);
    // A missing or out-of-range side leaves a null rectangle; its fault is already recorded.
    if (!x || !y || !w || !h) return {};
    return {*x, *y, *w, *h};
  }
  TWorkspaceFile File(const QJsonObject& o, const QString& place) {
    TWorkspaceFile f;
    if (auto p = String(o, place, "path", true)) f.Path = *p;
    if (auto r = String(o, place, "relative", false)) f.Relative = *r;
    if (auto n = Integer(o, place, "dataset", false, 1, 100000)) f.DataSet = *n;
    // A file may have an empty absolute path if its relative one is set. Both empty is a fault,
    // reported only when no earlier fault (such as a missing "path") already explains it.
    if (!Failed() && f.Path.isEmpty() && f.Relative.isEmpty()) Fail(Name(place, "path"), TrQ("пусто"));
    return f;
  }
};

// The accepted spellings for timeDomain.mode, and for both the time window and the gate window.
const QStringList kTimeModes{QStringLiteral("lowpass-step"), QStringLiteral("lowpass-impulse"),
                             QStringLiteral("bandpass-impulse")};
const QStringList kWindows{QStringLiteral("rect"), QStringLiteral("hann"), QStringLiteral("hamming"),
                           QStringLiteral("blackman"), QStringLiteral("kaiser")};

// Fills one window from `o` and leaves every field absent from the file at the window's default.
// `at` is the window's place, such as "windows[2]", and is put before every field name in a fault.
TWorkspaceWindow ReadWindow(TReader& in, const QJsonObject& o, const QString& at) {
  TWorkspaceWindow w;
  // A plot kind by either of its names; it is written back by its workspace name.
  if (auto k = in.String(o, at, "kind", true)) {
    // PlotKindNamed accepts any of a kind's names. Storing kind->Name means the workspace name is
    // the one written back.
    const TPlotKind* kind = PlotKindNamed(*k);
    if (kind) {
      w.Kind = QString::fromLatin1(kind->Name);
    } else if (*k == QLatin1String("table")) {
      w.Kind = *k;
    } else {
      // The fault lists "table" and each known kind's workspace name, so the message shows every
      // spelling a file may use.
      QStringList kinds{QStringLiteral("table")};
      for (const TPlotKind& known : PlotKinds()) kinds << QString::fromLatin1(known.Name);
      in.Fail(TReader::Name(at, "kind"), TrQ("должно быть одним из: %1").arg(kinds.join(QStringLiteral(", "))));
    }
  }
  w.Geometry = in.Rect(o, at, "geometry", true);
  if (auto s = in.Choice(o, at, "state", false,
                         {QStringLiteral("normal"), QStringLiteral("maximized"), QStringLiteral("minimized")}))
    w.State = *s;
  // For a table, everything after the view is ignored, matching what WindowJson writes.
  if (w.Kind == QLatin1String("table")) {
    if (auto v = in.Choice(o, at, "view", false, {QStringLiteral("s"), QStringLiteral("z"), QStringLiteral("y"),
                                                  QStringLiteral("a")}))
      w.View = *v;
    return w;
  }
  if (auto t = in.String(o, at, "title", false)) w.Title = *t;
  const QJsonObject scale = in.Object(o, at, "scale", false);
  // An empty scale object is taken as absent; a non-empty one needs all four limits.
  if (!scale.isEmpty()) {
    const QString sp = TReader::Name(at, "scale");
    w.FMin = in.Number(scale, sp, "xMin", true);
    w.FMax = in.Number(scale, sp, "xMax", true);
    w.VMin = in.Number(scale, sp, "valueMin", true);
    w.VMax = in.Number(scale, sp, "valueMax", true);
    w.ValueDivisions = in.Integer(scale, sp, "valueDivisions", false, 1, 100).value_or(0);
    // As the scale dialog takes them: single-precision limits, each upper one
    // above its lower one (or, for frequencies, equal to it); and finite,
    // which a typed field cannot fail to be.
    const auto stored = [](const std::optional<double>& v) { return float(v.value_or(0.0)); };
    // A value absent here falls back to 0 only because a fault is already held, and the !Failed
    // guard then skips the test.
    for (const auto& [name, value] : {std::pair{"xMin", w.FMin}, std::pair{"xMax", w.FMax},
                                      std::pair{"valueMin", w.VMin}, std::pair{"valueMax", w.VMax}})
      if (!in.Failed() && !std::isfinite(stored(value)))
        in.Fail(TReader::Name(sp, name), TrQ("вне пределов числа одинарной точности"));
    // Equal frequency limits are what a plot of a one-line data set holds.
    if (!in.Failed() && !(stored(w.FMax) >= stored(w.FMin)))
      in.Fail(TReader::Name(sp, "xMax"), TrQ("не может быть меньше xMin"));
    // The limits are compared as floats, so two doubles that round to the same float count as
    // equal: valueMin 1.0 and valueMax 1.00000001 fault.
    if (!in.Failed() && !(stored(w.VMax) > stored(w.VMin)))
      in.Fail(TReader::Name(sp, "valueMax"), TrQ("должно быть больше valueMin"));
  }
  const QJsonObject zoom = in.Object(o, at, "zoom", false);
  // Zoom is skipped when an earlier fault is held. Its limits must rise strictly, unlike the
  // scale's frequencies.
  if (!zoom.isEmpty() && !in.Failed()) {
    const QString zp = TReader::Name(at, "zoom");
    w.ZoomMin = in.Number(zoom, zp, "xMin", true);
    w.ZoomMax = in.Number(zoom, zp, "xMax", true);
    const auto stored = [](const std::optional<double>& v) { return float(v.value_or(0.0)); };
    for (const auto& [name, value] : {std::pair{"xMin", w.ZoomMin}, std::pair{"xMax", w.ZoomMax}})
      if (!in.Failed() && !std::isfinite(stored(value)))
        in.Fail(TReader::Name(zp, name), TrQ("вне пределов числа одинарной точности"));
    if (!in.Failed() && !(stored(w.ZoomMax) > stored(w.ZoomMin)))
      in.Fail(TReader::Name(zp, "xMax"), TrQ("должно быть больше xMin"));
  }
  // Absent colours give an empty object, and both colour reads then return nothing without a
  // fault.
  const QJsonObject colours = in.Object(o, at, "colours", false);
  w.Background = in.Colour(colours, TReader::Name(at, "colours"), "background");
  w.Axes = in.Colour(colours, TReader::Name(at, "colours"), "axes");
  const QJsonObject options = in.Object(o, at, "options", false);
  const QString op = TReader::Name(at, "options");
  w.Grid = in.Flag(options, op, "grid");
  w.Labels = in.Flag(options, op, "labels");
  if (auto m = in.Choice(options, op, "markerMode", false, {QStringLiteral("label"), QStringLiteral("level")}))
    w.MarkerMode = *m == QLatin1String("label") ? 1 : 2;
  if (auto t = in.Choice(options, op, "trace", false, {QStringLiteral("difference"), QStringLiteral("ratio")}))
    w.Trace = *t;
  // At most kMaxWorkspaceSeries entries are read. The loop ends at the first fault, and an entry
  // that is not an object ends it at once.
  const QJsonArray series = in.Array(o, at, "series", false, kMaxWorkspaceSeries);
  for (qsizetype k = 0; k < series.size() && !in.Failed(); ++k) {
    const QString sp = TReader::Name(at, "series") + QStringLiteral("[%1]").arg(k);
    if (!series[k].isObject()) {
      in.Fail(sp, TrQ("должно быть объектом"));
      break;
    }
    const QJsonObject so = series[k].toObject();
    TWorkspaceSeries s;
    if (auto e = in.String(so, sp, "element", true)) {
      // "2.1" splits into "2" and "1". "21" or "2.1.0" give a part count other than two, so the ok
      // flags stay false and the element faults.
      const QStringList parts = e->split(QLatin1Char('.'));
      bool ok1 = false, ok2 = false;
      if (parts.size() == 2) {
        s.RowIndex = parts[0].toInt(&ok1);
        s.ColumnIndex = parts[1].toInt(&ok2);
      }
      if (!ok1 || !ok2 || s.RowIndex < 0 || s.ColumnIndex < 0 || s.RowIndex > 9 || s.ColumnIndex > 9)
        in.Fail(TReader::Name(sp, "element"), TrQ("должно быть элементом вида \"2.1\""));
    }
    // A series is shown unless the file says otherwise, and a missing colour reads as 0.
    s.Shown = in.Flag(so, sp, "shown").value_or(true);
    s.Colour = in.Colour(so, sp, "colour").value_or(0);
    w.Series.push_back(s);
  }
  const QJsonArray markers = in.Array(o, at, "markers", false, kMaxMarkers);
  for (qsizetype k = 0; k < markers.size() && !in.Failed(); ++k) {
    const QString mp = TReader::Name(at, "markers") + QStringLiteral("[%1]").arg(k);
    if (!markers[k].isObject()) {
      in.Fail(mp, TrQ("должно быть объектом"));
      break;
    }
    const QJsonObject mo = markers[k].toObject();
    TWorkspaceMarker m;
    // Number and x are required. Their fallbacks only fill a marker that an already-held fault
    // keeps from being used.
    m.Number = in.Integer(mo, mp, "number", true, 1, 8).value_or(2);
    m.Series = in.Integer(mo, mp, "series", false, 0, 99).value_or(0);
    m.X = in.Number(mo, mp, "x", true).value_or(0.0);
    m.Y = in.Number(mo, mp, "y", false);
    m.Delta = in.Flag(mo, mp, "delta").value_or(false);
    // Each marker number may occur once in a window. With at most eight markers and numbers 1 … 8,
    // every number can still be present.
    for (const TWorkspaceMarker& other : w.Markers)
      if (other.Number == m.Number) in.Fail(TReader::Name(mp, "number"), TrQ("повторяется"));
    w.Markers.push_back(m);
  }
  // The active marker is 1 when absent.
  w.ActiveMarker = in.Integer(o, at, "activeMarker", false, 1, 8).value_or(1);
  const QJsonObject smith = in.Object(o, at, "smith", false);
  // An empty smith object is taken as absent. In a present one every field is optional and takes
  // the default below.
  if (!smith.isEmpty()) {
    const QString sp = TReader::Name(at, "smith");
    TWorkspaceSmith s;
    s.AdmittanceGrid = in.Flag(smith, sp, "admittanceGrid").value_or(false);
    s.Numbers = in.Flag(smith, sp, "numbers").value_or(false);
    s.Polar = in.Flag(smith, sp, "polar").value_or(false);
    s.Vswr = in.Flag(smith, sp, "vswrCircle").value_or(false);
    s.StabilityCircles = in.Flag(smith, sp, "stabilityCircles").value_or(false);
    s.GainCircles = in.Flag(smith, sp, "gainCircles").value_or(false);
    s.GainCircleStep = in.Number(smith, sp, "gainCircleStep", false).value_or(1.0);
    s.Zoom = in.Number(smith, sp, "zoom", false).value_or(1.0);
    s.Re = in.Number(smith, sp, "centreRe", false).value_or(0.0);
    s.Im = in.Number(smith, sp, "centreIm", false).value_or(0.0);
    // The test is written as a negated range, so any value outside 1 … 1000 faults. Non-finite
    // numbers were already refused by Number.
    if (!(s.Zoom >= 1.0 && s.Zoom <= 1000.0)) in.Fail(TReader::Name(sp, "zoom"), TrQ("вне 1 … 1000"));
    // The centre of a magnified chart is held as the window's own panning holds it.
    for (const auto& [name, value] : {std::pair{"centreRe", s.Re}, std::pair{"centreIm", s.Im}})
      if (!in.Failed() && !(std::abs(value) <= kMaxSmithCentre)) in.Fail(TReader::Name(sp, name), TrQ("вне -1000 … 1000"));
    if (!(s.GainCircleStep >= 0.1 && s.GainCircleStep <= 10.0))
      in.Fail(TReader::Name(sp, "gainCircleStep"), TrQ("вне 0.1 … 10"));
    w.Smith = s;
  }
  // At most kMaxLimitSegments segments are read, each with all seven fields required.
  const QJsonArray limits = in.Array(o, at, "limits", false, qsizetype(kMaxLimitSegments));
  for (qsizetype k = 0; k < limits.size() && !in.Failed(); ++k) {
    const QString lp = TReader::Name(at, "limits") + QStringLiteral("[%1]").arg(k);
    if (!limits[k].isObject()) {
      in.Fail(lp, TrQ("должно быть объектом"));
      break;
    }
    const QJsonObject lo = limits[k].toObject();
    TLimitSegment s;
    if (auto e = in.String(lo, lp, "element", true)) {
      const auto element = LimitElementFromName(e->toStdString());
      if (!element) in.Fail(TReader::Name(lp, "element"), TrQ("должно быть одним из: S11, S12, S21, S22"));
      // After an unknown name, the fallback values only fill a segment that the held fault keeps
      // from use.
      s.Element = element.value_or(0);
    }
    if (auto kind = in.String(lo, lp, "kind", true)) {
      const auto parsed = LimitKindFromName(kind->toStdString());
      if (!parsed) in.Fail(TReader::Name(lp, "kind"), TrQ("должно быть одним из: upper, lower"));
      s.Kind = parsed.value_or(TLimitKind::Upper);
    }
    if (auto quantity = in.String(lo, lp, "quantity", true)) {
      const auto parsed = LimitQuantityFromName(quantity->toStdString());
      if (!parsed)
        in.Fail(TReader::Name(lp, "quantity"), TrQ("должно быть одним из: db, mag, vswr, phase, uphase, delay"));
      s.Quantity = parsed.value_or(TLimitQuantity::Decibel);
    }
    s.F1 = in.Number(lo, lp, "f1", true).value_or(0.0);
    s.Y1 = in.Number(lo, lp, "y1", true).value_or(0.0);
    s.F2 = in.Number(lo, lp, "f2", true).value_or(0.0);
    s.Y2 = in.Number(lo, lp, "y2", true).value_or(0.0);
    // LimitSegmentFault judges the whole segment only when every field read cleanly. Its text
    // follows the segment's place, such as "windows[0].limits[3]".
    if (!in.Failed())
      if (const std::string fault = LimitSegmentFault(s); !fault.empty()) in.Fail(lp, QString::fromStdString(fault));
    w.Limits.push_back(s);
  }
  const QJsonObject overlays = in.Object(o, at, "overlays", false);
  // Only known overlay names are looked up, so unknown keys in "overlays" are passed over without
  // a fault.
  for (int k = 0; k < kOverlayCount && !in.Failed(); ++k) {
    const char* name = OverlayName(TOverlay(k));
    if (!overlays.contains(QLatin1String(name))) continue;
    const QJsonObject place = in.Object(overlays, TReader::Name(at, "overlays"), name, true);
    const QString op = TReader::Name(TReader::Name(at, "overlays"), name);
    TWorkspaceOverlay ov{QString::fromLatin1(name), 0.0, 0.0};
    ov.X = in.Number(place, op, "x", true).value_or(0.0);
    ov.Y = in.Number(place, op, "y", true).value_or(0.0);
    // Positions are fractions in 0 … 1: x 0.5 and y 0.25 pass, while 1.2 faults.
    for (const auto& [key, value] : {std::pair{"x", ov.X}, std::pair{"y", ov.Y}})
      if (!in.Failed() && !(value >= 0.0 && value <= 1.0)) in.Fail(TReader::Name(op, key), TrQ("вне 0 … 1"));
    w.Overlays.push_back(ov);
  }
  const QJsonObject time = in.Object(o, at, "timeDomain", false);
  // An empty timeDomain object is taken as absent. Mode and window are required, and the rest
  // default to the values below.
  if (!time.isEmpty()) {
    const QString tp = TReader::Name(at, "timeDomain");
    TWorkspaceTime t;
    t.Mode = in.Choice(time, tp, "mode", true, kTimeModes).value_or(QString());
    t.Window = in.Choice(time, tp, "window", true, kWindows).value_or(QString());
    t.Beta = in.Number(time, tp, "beta", false).value_or(6.0);
    t.Pad = in.Integer(time, tp, "pad", false, 1, 64).value_or(1);
    t.VelocityFactor = in.Number(time, tp, "velocityFactor", false).value_or(0.66);
    // The velocity factor must lie in (0, 1]: 0 faults and 1 passes.
    if (!(t.VelocityFactor > 0.0 && t.VelocityFactor <= 1.0))
      in.Fail(TReader::Name(tp, "velocityFactor"), TrQ("вне (0, 1]"));
    if (!(t.Beta >= 0.0 && t.Beta <= 50.0)) in.Fail(TReader::Name(tp, "beta"), TrQ("вне 0 … 50"));
    t.Element = in.Integer(time, tp, "element", false, 0, 3).value_or(0);
    t.Distance = in.Flag(time, tp, "distance").value_or(false);
    t.Impedance = in.Flag(time, tp, "impedance").value_or(false);
    // A missing gate reads as an empty object, so every gate field takes its default: off, 1 ns to
    // 3 ns, kaiser with beta 6, no notch.
    const QJsonObject gate = in.Object(time, tp, "gate", false);
    const QString gp = TReader::Name(tp, "gate");
    t.GateOn = in.Flag(gate, gp, "on").value_or(false);
    t.GateStart = in.Number(gate, gp, "start", false).value_or(1e-9);
    t.GateStop = in.Number(gate, gp, "stop", false).value_or(3e-9);
    t.GateWindow = in.Choice(gate, gp, "window", false, kWindows).value_or(QStringLiteral("kaiser"));
    t.GateBeta = in.Number(gate, gp, "beta", false).value_or(6.0);
    t.GateNotch = in.Flag(gate, gp, "notch").value_or(false);
    w.Time = t;
  }
  return w;
}

}  // namespace

// Compares the part after the last dot with kWorkspaceSuffix, ignoring case.
bool IsWorkspacePath(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String(kWorkspaceSuffix), Qt::CaseInsensitive) == 0;
}

TWorkspaceFile WorkspaceFileFor(const QString& path, const QString& workspacePath) {
  TWorkspaceFile f;
  f.Path = QFileInfo(path).absoluteFilePath();
  // Relative is measured from the workspace file's folder: with the workspace in /home/u/ws and
  // data at /home/u/data/x.dev, it is "../data/x.dev". QDir gives back an absolute path when no
  // relative one exists, as between drives on Windows, and that result is not kept.
  const QDir folder = QFileInfo(workspacePath).absoluteDir();
  const QString relative = folder.relativeFilePath(f.Path);
  // A relative path longer than a workspace may hold (many "../" steps up to
  // a long absolute one) is left out: the absolute path alone still opens it.
  if (!QDir::isAbsolutePath(relative) && relative.size() <= kMaxWorkspaceText) f.Relative = relative;
  return f;
}

namespace {

// `path` without "." and ".." steps; an absolute path that climbs above the
// root stays there, as the system takes "/..".
QString Resolved(const QString& path) {
  // If cleaning leaves "/../../a", the loop below drops "/.." twice, giving "/a".
  QString clean = QDir::cleanPath(path);
  while (clean.startsWith(QLatin1String("/../"))) clean.remove(0, 3);
  // A bare "/.." has no trailing slash for the loop to match, so it is turned into the root here.
  if (clean == QLatin1String("/..")) clean = QStringLiteral("/");
  return clean;
}

}  // namespace

// Prefers the file beside the workspace, found through its relative path, so a workspace moved
// together with its data still finds it. That path is also taken when no absolute path is stored.
// Otherwise the stored absolute path is resolved and returned, and with both paths empty the
// result is empty.
QString ResolveWorkspaceFile(const TWorkspaceFile& file, const QString& workspacePath) {
  if (!file.Relative.isEmpty()) {
    const QString near = Resolved(QFileInfo(workspacePath).absoluteDir().filePath(file.Relative));
    std::error_code error;
    // The error_code form of exists does not throw, and a failed check counts as not existing,
    // which falls back to the absolute path.
    if (std::filesystem::exists(FileNameBytes(near).toStdString(), error) || file.Path.isEmpty()) return near;
  }
  return file.Path.isEmpty() ? file.Path : Resolved(file.Path);
}

// Relative paths are worked out against `workspacePath`, the file about to be written, so saving
// under a new name updates them.
QByteArray WorkspaceJson(const TWorkspace& ws, const QString& workspacePath) {
  TWorkspaceFile data = WorkspaceFileFor(ws.Data.Path, workspacePath);
  data.DataSet = ws.Data.DataSet;
  QJsonObject dataObject = FileJson(data);
  // A size or time below 0 means unknown and is left out; ParseWorkspace reads an absent one back
  // as -1. Both are stored as doubles, and Count accepts up to 9e15.
  if (ws.DataSize >= 0) dataObject.insert("size", double(ws.DataSize));
  if (ws.DataModified >= 0) dataObject.insert("modified", double(ws.DataModified));
  if (ws.Rg) dataObject.insert("rg", *ws.Rg);
  QJsonObject root{{"format", kWorkspaceFormat}, {"version", kWorkspaceVersion}, {"data", dataObject}};
  // An invalid frame rectangle, such as a default QRect, is left out, and the reader then leaves
  // the frame unset.
  if (ws.Frame.isValid()) {
    QJsonObject frame = RectJson(ws.Frame);
    frame.insert("maximized", ws.FrameMaximized);
    root.insert("frame", frame);
  }
  QJsonArray references;
  for (const TWorkspaceFile& r : ws.References) {
    TWorkspaceFile file = WorkspaceFileFor(r.Path, workspacePath);
    file.DataSet = r.DataSet;
    references.append(FileJson(file));
  }
  root.insert("references", references);
  QJsonArray windows;
  for (const TWorkspaceWindow& w : ws.Windows) windows.append(WindowJson(w));
  root.insert("windows", windows);
  // The marker table is written only while shown, and its presence alone makes the reader mark it
  // shown.
  if (ws.MarkerTable.Shown)
    root.insert("markerTable", QJsonObject{{"geometry", RectJson(ws.MarkerTable.Geometry)},
                                           {"window", ws.MarkerTable.Window}});
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks run in this order: JSON syntax, the "format" marker, a newer version, then every field
// through TReader. The first three give their own messages; field faults share one message naming
// the field.
TWorkspaceRead ParseWorkspace(const QByteArray& bytes, const QString& workspacePath) {
  TWorkspaceRead out;
  const QString name = QFileInfo(workspacePath).fileName();
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
  if (parse.error != QJsonParseError::NoError) {
    // The line of the fault: the lines before its offset, counted from 1.
    const int line = int(bytes.left(parse.offset).count('\n')) + 1;
    out.Error = TrQ("Файл «%1» не является рабочим видом: ошибка JSON в строке %2 (%3).")
                    .arg(name)
                    .arg(line)
                    .arg(parse.errorString());
    return out;
  }
  if (!doc.isObject() || doc.object().value("format").toString() != QLatin1String(kWorkspaceFormat)) {
    out.Error = TrQ("Файл «%1» не является рабочим видом KOLDRAN (нет \"format\": \"%2\").")
                    .arg(name, QLatin1String(kWorkspaceFormat));
    return out;
  }
  const QJsonObject root = doc.object();
  TReader in;
  // A newer format is named as such however large its number; anything else
  // that is no version this program knows is a faulty field.
  const std::optional<double> number = in.Number(root, {}, "version", true);
  // Any whole number above kWorkspaceVersion, 1e20 included, counts as a newer format. It is
  // printed with 15 significant digits so that a large one shows in full.
  if (number && *number == std::floor(*number) && *number > kWorkspaceVersion) {
    out.Error = TrQ("Рабочий вид «%1» записан более новой версией программы (формат %2); "
                    "эта версия читает формат до %3. Ничего не изменено.")
                    .arg(name)
                    .arg(QString::number(*number, 'g', 15))
                    .arg(kWorkspaceVersion);
    return out;
  }
  // The version is read again only to check it: 2.5, 0 or a negative version faults as a field,
  // and the value is not kept.
  if (number) in.Integer(root, {}, "version", true, 1, std::numeric_limits<int>::max());
  TWorkspace ws;
  const QJsonObject data = in.Object(root, {}, "data", true);
  // The data file is read only when "data" is an object; Count and Number on an empty object
  // return nothing.
  if (!in.Failed()) ws.Data = in.File(data, QStringLiteral("data"));
  ws.DataSize = in.Count(data, QStringLiteral("data"), "size").value_or(-1);
  ws.DataModified = in.Count(data, QStringLiteral("data"), "modified").value_or(-1);
  // An absent rg stays unset, and WorkspaceJson then writes none.
  ws.Rg = in.Number(data, QStringLiteral("data"), "rg", false);
  // Stored as a float, as the renormalisation dialog stores it: 1e-50 would be 0 and 1e300 infinite.
  if (ws.Rg && !(*ws.Rg > 0.0)) in.Fail(QStringLiteral("data.rg"), TrQ("должно быть больше нуля"));
  else if (ws.Rg && !(float(*ws.Rg) > 0.0f && std::isfinite(float(*ws.Rg))))
    in.Fail(QStringLiteral("data.rg"), TrQ("вне пределов числа одинарной точности"));
  // An empty frame object is taken as absent. Rect reads the same "frame" entry again from the
  // root, so its faults are named "frame.x" and so on.
  const QJsonObject frame = in.Object(root, {}, "frame", false);
  if (!frame.isEmpty()) {
    ws.Frame = in.Rect(root, {}, "frame", false);
    ws.FrameMaximized = in.Flag(frame, QStringLiteral("frame"), "maximized").value_or(false);
  }
  // At most kMaxWorkspaceReferences references are read; an entry that is not an object faults and
  // ends the loop through Failed.
  const QJsonArray references = in.Array(root, {}, "references", false, kMaxWorkspaceReferences);
  for (qsizetype k = 0; k < references.size() && !in.Failed(); ++k) {
    const QString at = QStringLiteral("references[%1]").arg(k);
    if (!references[k].isObject()) in.Fail(at, TrQ("должно быть объектом"));
    else ws.References.push_back(in.File(references[k].toObject(), at));
  }
  // Windows are required, though the list may be empty.
  const QJsonArray windows = in.Array(root, {}, "windows", true, kMaxWorkspaceWindows);
  for (qsizetype k = 0; k < windows.size() && !in.Failed(); ++k) {
    const QString at = QStringLiteral("windows[%1]").arg(k);
    if (!windows[k].isObject()) in.Fail(at, TrQ("должно быть объектом"));
    else ws.Windows.push_back(ReadWindow(in, windows[k].toObject(), at));
  }
  const QJsonObject table = in.Object(root, {}, "markerTable", false);
  if (!table.isEmpty()) {
    ws.MarkerTable.Shown = true;
    ws.MarkerTable.Geometry = in.Rect(table, QStringLiteral("markerTable"), "geometry", true);
    // The index may be -1, or that of a window read above; with no windows only -1 is accepted,
    // and -1 is also the value when the field is absent.
    ws.MarkerTable.Window =
        in.Integer(table, QStringLiteral("markerTable"), "window", false, -1, int(ws.Windows.size()) - 1).value_or(-1);
  }
  // With any fault held, out.Workspace is never assigned, so the caller gets only the message.
  if (in.Failed()) {
    out.Error = TrQ("Рабочий вид «%1» не прочитан: %2. Ничего не изменено.").arg(name, in.Error);
    return out;
  }
  out.Workspace = std::move(ws);
  return out;
}
