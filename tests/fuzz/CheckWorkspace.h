// The properties every input of the workspace (".kws") reader must keep:
// refused with one message that names the file, or accepted with every value
// inside the ranges the frame relies on and no list or text beyond its bound; an accepted workspace, saved as the
// frame saves it (its files at the paths it would open), reads back, and the
// text written then is the same text again.
#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <string>
#include <string_view>

#include "files/LimitFile.h"
#include "plots/PlotKinds.h"
#include "shell/Workspace.h"

namespace workspace_check {

// Where the fuzzed workspace lies; no such folder exists, so the files it
// names are taken at their absolute paths, as a copied workspace's are.
inline const QString kPath = QStringLiteral("/nonexistent-koldran-fuzz/bench/fuzz.kws");

inline std::string WindowFault(const TWorkspaceWindow& w, int index) {
  const std::string at = "window " + std::to_string(index) + ": ";
  if (w.Kind != QLatin1String("table") && !PlotKindNamed(w.Kind)) return at + "unknown kind accepted";
  if (w.Geometry.width() < 0 || w.Geometry.height() < 0) return at + "negative size accepted";
  if (w.Kind == QLatin1String("table")) return {};
  if (w.Title.size() > kMaxWorkspaceText) return at + "a title beyond the bound accepted";
  if (w.Series.size() > std::size_t(kMaxWorkspaceSeries) || w.Limits.size() > kMaxLimitSegments)
    return at + "more series or limit lines than the bound accepted";
  if (w.FMin.has_value() != w.VMax.has_value() || w.FMax.has_value() != w.VMin.has_value() ||
      w.FMin.has_value() != w.FMax.has_value())
    return at + "a part of the scale accepted";
  if (w.FMin) {
    const float f1 = float(*w.FMin), f2 = float(*w.FMax), v1 = float(*w.VMin), v2 = float(*w.VMax);
    if (!std::isfinite(f1) || !std::isfinite(f2) || !std::isfinite(v1) || !std::isfinite(v2))
      return at + "a scale beyond single precision accepted";
    if (!(f2 >= f1) || !(v2 > v1)) return at + "an upside-down scale accepted";
  }
  if (w.ValueDivisions < 0 || w.ValueDivisions > 100) return at + "value divisions out of range";
  for (std::size_t k = 0; k < w.Markers.size(); ++k) {
    const TWorkspaceMarker& m = w.Markers[k];
    if (m.Number < 1 || m.Number > 8) return at + "marker number out of range";
    if (!std::isfinite(m.X) || (m.Y && !std::isfinite(*m.Y))) return at + "marker off the number line";
    for (std::size_t j = 0; j < k; ++j)
      if (w.Markers[j].Number == m.Number) return at + "a marker number twice";
  }
  if (w.ActiveMarker < 1 || w.ActiveMarker > 8) return at + "active marker out of range";
  if (w.Smith && !(w.Smith->Zoom >= 1.0 && w.Smith->Zoom <= 1000.0)) return at + "Smith zoom out of range";
  if (w.Time && (w.Time->Pad < 1 || w.Time->Pad > 64 || w.Time->Element < 0 || w.Time->Element > 3))
    return at + "time-domain setting out of range";
  for (const TLimitSegment& s : w.Limits)
    if (const std::string fault = LimitSegmentFault(s); !fault.empty()) return at + "limit line: " + fault;
  return {};
}

// What the frame would save after putting `ws` in force: the files at the
// paths it opened them from.
inline TWorkspace AsSaved(TWorkspace ws) {
  ws.Data.Path = ResolveWorkspaceFile(ws.Data, kPath);
  for (TWorkspaceFile& r : ws.References) r.Path = ResolveWorkspaceFile(r, kPath);
  return ws;
}

}  // namespace workspace_check

// Returns an empty string when the properties hold, otherwise what failed.
inline std::string CheckWorkspace(std::string_view bytes) {
  using namespace workspace_check;
  const QByteArray text(bytes.data(), qsizetype(bytes.size()));
  const TWorkspaceRead r = ParseWorkspace(text, kPath);
  if (!r.Workspace) {
    if (r.Error.isEmpty()) return "refused without a message";
    if (!r.Error.contains(QStringLiteral("«fuzz.kws»"))) return "message does not name the file";
    for (const QChar c : r.Error)
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) return "message shows a control character";
    return {};
  }
  if (!r.Error.isEmpty()) return "accepted with a message";
  const TWorkspace& ws = *r.Workspace;
  if (ws.Rg && !(float(*ws.Rg) > 0.0f && std::isfinite(float(*ws.Rg)))) return "Rg not a positive float";
  if (ws.Data.DataSet < 0) return "negative data set";
  if (ws.MarkerTable.Shown &&
      (ws.MarkerTable.Window < -1 || ws.MarkerTable.Window >= int(ws.Windows.size())))
    return "the marker table lists a window that is not there";
  if (ws.Windows.size() > std::size_t(kMaxWorkspaceWindows) ||
      ws.References.size() > std::size_t(kMaxWorkspaceReferences))
    return "more windows or references than the bound accepted";
  std::vector<TWorkspaceFile> files = ws.References;
  files.push_back(ws.Data);
  for (const TWorkspaceFile& f : files)
    if (f.Path.size() > kMaxWorkspaceText || f.Relative.size() > kMaxWorkspaceText) return "a path beyond the bound accepted";
  for (std::size_t k = 0; k < ws.Windows.size(); ++k)
    if (std::string fault = WindowFault(ws.Windows[k], int(k)); !fault.empty()) return fault;
  const QByteArray saved = WorkspaceJson(AsSaved(ws), kPath);
  const TWorkspaceRead back = ParseWorkspace(saved, kPath);
  if (!back.Workspace) return "the saved workspace is refused: " + back.Error.toStdString();
  const QByteArray again = WorkspaceJson(AsSaved(*back.Workspace), kPath);
  if (again != saved) return "saved twice, the text changes:\n" + saved.toStdString() + "\n---\n" + again.toStdString();
  return {};
}
