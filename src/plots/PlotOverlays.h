// The boxes of text a plot draws over its picture — the marker readout, the
// markers' legend, the measuring functions' box, the compared data sets'
// legend, the limit verdict, the time-domain plot's note and the amplifier
// circles' key — and where the user dragged them.
//
// Each box has a default place its painter works out as before. A box the
// user dragged keeps its place as a part of the room it has in the window:
// X = left / (room width − box width), Y = top / (room height − box height),
// each 0 … 1, so that it keeps its relative place at any window size and
// always stays whole inside (a box larger than the room stands at its
// top-left corner). The room is the client area inside its grey border.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

struct TWorkspaceWindow;

enum class TOverlay { Readout, Markers, Functions, References, Verdict, Note, Circles };
inline constexpr int kOverlayCount = 7;

// Its name in a workspace record: "readout", "markers", "functions",
// "references", "verdict", "note", "circles".
const char* OverlayName(TOverlay overlay);
// The overlay of a workspace name; none for a name of no overlay.
std::optional<TOverlay> OverlayNamed(const QString& name);

// A moved box's place, each coordinate 0 … 1 of the room left beside it.
struct TOverlayPlace {
  double X = 0.0;
  double Y = 0.0;
  bool operator==(const TOverlayPlace&) const = default;
};

// Where a box may stand in a window of `window` pixels: inside the grey border.
QRect OverlayRoom(QSize window);
// A box of `size` at `place` in a window of `window` pixels.
QRect PlacedBox(QSize size, TOverlayPlace place, QSize window);
// The place of `box` after it was dragged (held inside the room first).
TOverlayPlace PlaceOf(const QRect& box, QSize window);

class TPlotOverlays {
 public:
  // The moved boxes' places; none: the box stands at its default place.
  std::array<std::optional<TOverlayPlace>, kOverlayCount> Places;

  std::optional<TOverlayPlace>& Place(TOverlay overlay) { return Places[std::size_t(overlay)]; }
  const std::optional<TOverlayPlace>& Place(TOverlay overlay) const { return Places[std::size_t(overlay)]; }
  bool AnyMoved() const;

  // Where a box whose default place is `box` stands in a w × h picture.
  QRect Placed(TOverlay overlay, const QRect& box, int w, int h) const;
  // The same, for a box drawn now: the picture being painted keeps it (the
  // later of two boxes lies on top).
  QRect Lay(TOverlay overlay, const QRect& box, int w, int h) const;
  // The box of `overlay` in the picture being painted; null when not drawn.
  QRect Laid(TOverlay overlay) const;
  // A picture of w × h pixels starts: nothing is laid in it yet.
  void BeginPicture(int w, int h) const;
  // The picture just painted is what the window shows: the pointer finds its boxes.
  void PictureShown() const;
  // The topmost box shown under the device point `p` of a window of `window`
  // pixels (none when the window was not shown at that size).
  std::optional<TOverlay> At(QPoint p, QSize window) const;
  // The box of `overlay` as the window shows it; null when not shown.
  QRect Shown(TOverlay overlay) const;

 private:
  struct TLaid {
    TOverlay Overlay;
    QRect Box;
  };
  mutable std::vector<TLaid> Current;
  mutable QSize CurrentSize;
  mutable std::vector<TLaid> ShownBoxes;
  mutable QSize ShownSize;
};

// The moved boxes into a window's workspace record ("overlays"), and back:
// a record without them puts every box at its default place; names of no
// box are passed over.
void SaveOverlays(const TPlotOverlays& overlays, TWorkspaceWindow& record);
void RestoreOverlays(TPlotOverlays& overlays, const TWorkspaceWindow& record);
