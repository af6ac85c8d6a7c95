/*
 * Converts overlay boxes between pixel rectangles and stored 0 … 1 places, and keeps two lists of
 * laid boxes. Painting calls BeginPicture, then Lay once per drawn box, then PictureShown, which
 * copies the painted list to the shown one. Pointer queries (At, Shown) read only the shown list,
 * so a picture still being painted never answers them. SaveOverlays and RestoreOverlays carry the
 * places to and from named workspace entries.
 */
#include "plots/PlotOverlays.h"

#include <algorithm>
#include <cmath>

#include "document/WorkspaceRecord.h"

namespace {
const char* const kNames[kOverlayCount] = {"readout", "markers", "functions", "references",
                                           "verdict", "note",    "circles"};

// The part 0 … 1 of the free span `free` at which `offset` stands.
double Part(int offset, int free) { return free > 0 ? std::clamp(double(offset) / free, 0.0, 1.0) : 0.0; }
}  // namespace

const char* OverlayName(TOverlay overlay) { return kNames[std::size_t(overlay)]; }

std::optional<TOverlay> OverlayNamed(const QString& name) {
  for (int k = 0; k < kOverlayCount; ++k)
    if (name == QLatin1String(kNames[k])) return TOverlay(k);
  return std::nullopt;
}

// The one-pixel border is left out on every side: a 100 × 80 window gives a room at (1, 1) of 98 ×
// 78.
QRect OverlayRoom(QSize window) { return QRect(QPoint(1, 1), window - QSize(2, 2)); }

QRect PlacedBox(QSize size, TOverlayPlace place, QSize window) {
  const QRect room = OverlayRoom(window);
  // The free span is never negative, so a box wider or taller than the room lands at the room's
  // left or top edge.
  const int freeX = std::max(0, room.width() - size.width()), freeY = std::max(0, room.height() - size.height());
  // A NaN or infinite coordinate counts as 0. Example: room 98 wide, box 40, X = 0.5 gives left 1
  // + lround(0.5 × 58) = 30.
  const double x = std::isfinite(place.X) ? std::clamp(place.X, 0.0, 1.0) : 0.0;
  const double y = std::isfinite(place.Y) ? std::clamp(place.Y, 0.0, 1.0) : 0.0;
  return QRect(room.left() + int(std::lround(x * freeX)), room.top() + int(std::lround(y * freeY)), size.width(),
               size.height());
}

TOverlayPlace PlaceOf(const QRect& box, QSize window) {
  // The inverse of PlacedBox: that box at left 30 gives Part(29, 58) = 0.5. An offset outside the
  // room is clamped, and a box filling the room gives 0.
  const QRect room = OverlayRoom(window);
  return {Part(box.left() - room.left(), room.width() - box.width()),
          Part(box.top() - room.top(), room.height() - box.height())};
}

bool TPlotOverlays::AnyMoved() const {
  return std::any_of(Places.begin(), Places.end(), [](const auto& p) { return p.has_value(); });
}

QRect TPlotOverlays::Placed(TOverlay overlay, const QRect& box, int w, int h) const {
  const std::optional<TOverlayPlace>& place = Place(overlay);
  if (!place || box.isNull()) return box;
  return PlacedBox(box.size(), *place, QSize(w, h));
}

QRect TPlotOverlays::Lay(TOverlay overlay, const QRect& box, int w, int h) const {
  const QRect placed = Placed(overlay, box, w, h);
  if (CurrentSize != QSize(w, h)) BeginPicture(w, h);
  // Each overlay is kept only once, and appending after the erase puts the latest box last, so At
  // finds it first.
  std::erase_if(Current, [&](const TLaid& l) { return l.Overlay == overlay; });
  if (!placed.isEmpty()) Current.push_back({overlay, placed});
  return placed;
}

QRect TPlotOverlays::Laid(TOverlay overlay) const {
  for (const TLaid& l : Current)
    if (l.Overlay == overlay) return l.Box;
  return {};
}

void TPlotOverlays::BeginPicture(int w, int h) const {
  Current.clear();
  CurrentSize = QSize(w, h);
}

void TPlotOverlays::PictureShown() const {
  ShownBoxes = Current;
  ShownSize = CurrentSize;
}

std::optional<TOverlay> TPlotOverlays::At(QPoint p, QSize window) const {
  // Boxes laid for another window size do not match this one.
  if (window != ShownSize) return std::nullopt;
  for (auto l = ShownBoxes.rbegin(); l != ShownBoxes.rend(); ++l)
    if (l->Box.contains(p)) return l->Overlay;
  return std::nullopt;
}

QRect TPlotOverlays::Shown(TOverlay overlay) const {
  for (const TLaid& l : ShownBoxes)
    if (l.Overlay == overlay) return l.Box;
  return {};
}

// ---- the workspace record ----

void SaveOverlays(const TPlotOverlays& overlays, TWorkspaceWindow& record) {
  for (int k = 0; k < kOverlayCount; ++k)
    if (const std::optional<TOverlayPlace>& place = overlays.Places[std::size_t(k)])
      record.Overlays.push_back({QString::fromLatin1(OverlayName(TOverlay(k))), place->X, place->Y});
}

void RestoreOverlays(TPlotOverlays& overlays, const TWorkspaceWindow& record) {
  // Every place is cleared first, so an overlay missing from the record returns to its default
  // place.
  for (auto& place : overlays.Places) place.reset();
  for (const TWorkspaceOverlay& o : record.Overlays)
    if (const std::optional<TOverlay> overlay = OverlayNamed(o.Name))
      overlays.Place(*overlay) = TOverlayPlace{std::clamp(o.X, 0.0, 1.0), std::clamp(o.Y, 0.0, 1.0)};
}
