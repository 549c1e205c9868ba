/*
 * Pure size, place and caption rules for the main window, each computed only from its arguments
 * with no shared state. Splits and panel sizes use integer division on the outer size less the
 * fixed chrome. Derived real values go through roundEven. Window placement starts from a default
 * or remembered rectangle, then keepInWorkArea fits it into one work area using the overlap and
 * distance helpers. Row captions join Windows-1251 byte strings.
 */
#include "core/app/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/saturating.h"

namespace korvanta::layout {

namespace {

// Windows-1251 texts of the row captions.
constexpr std::string_view kEmptySectorCaption =
    "\xC2\xFB\xE1\xEE\xF0 \xED\xE0\xE1\xEE\xF0\xE0 \xEE\xF2\xEE\xE1\xF0\xE0\xE6\xE0\xE5\xEC\xFB\xF5 "
    "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xEE\xE2";  // Выбор набора отображаемых параметров
constexpr std::string_view kNotChosen = "\xCD\xE5 \xE2\xFB\xE1\xF0\xE0\xED\xEE";  // Не выбрано
constexpr std::string_view kUpperPrefix = "\xE2\xE5\xF0\xF5\xED\xE8\xE9 \xF0\xFF\xE4: ";  // верхний ряд:
constexpr std::string_view kLowerPrefix = "\xED\xE8\xE6\xED\xE8\xE9 \xF0\xFF\xE4: ";  // нижний ряд:

std::string_view trimmed(std::string_view s) { return text::trim1251(s); }

// Edges in 64 bits: a remembered place and size may each be any 32-bit number, and
// their sum lie beyond.
long long farEdge(int start, int extent) { return static_cast<long long>(start) + extent; }

// Intersection size per axis is the nearer far edge minus the farther near edge, so disjoint or
// touching rectangles give 0. Example: a{0,0,100,50}, b{60,10,100,100} gives w=100-60=40,
// h=50-10=40, area 1600.
long long overlapArea(const Rect& a, const Rect& b) {
  const long long w = std::min(farEdge(a.left, a.width), farEdge(b.left, b.width)) - std::max(a.left, b.left);
  const long long h = std::min(farEdge(a.top, a.height), farEdge(b.top, b.height)) - std::max(a.top, b.top);
  return (w > 0 && h > 0) ? w * h : 0;
}

double distanceToRect(double x, double y, const Rect& r) {
  const double dx = std::max({double(r.left) - x, 0.0, x - double(farEdge(r.left, r.width))});
  const double dy = std::max({double(r.top) - y, 0.0, y - double(farEdge(r.top, r.height))});
  return std::hypot(dx, dy);
}

}  // namespace

int roundEven(double v) {
  // nearbyint rounds by the current mode, which the program never changes
  // from round-to-nearest-even.
  return text::saturatingCast<int>(std::nearbyint(v));
}

int logPanelWidth(int outerWidth) { return (outerWidth - kChromeWidth) / 2; }
int sideColumnWidth(int outerWidth) { return (outerWidth - kChromeWidth) / 3; }
int upperSectorHeight(int outerHeight) { return (outerHeight - kChromeHeight) / 2; }

int settingsPanelWidth(int outerWidth, int referenceLineWidth) {
  const int rows = referenceLineWidth + 88;
  if (outerWidth / 2 >= rows) return rows;
  return std::max(outerWidth / 2, std::min(rows, outerWidth - kChromeWidth));
}

// Both labels share one left edge. Example: a row 1000 wide gives a track 741 wide and labels at
// 830.
FrameRow frameRow(int rowWidth, int rawLineLeft) {
  FrameRow r{};
  r.trackLeft = 80;
  r.trackWidth = rowWidth - 259;
  r.frameLabelLeft = r.trackWidth + 89;
  r.timeLabelLeft = r.frameLabelLeft;
  r.rawLineWidth = rowWidth - rawLineLeft - 3;
  return r;
}

// Example: outer 1000, splitter at 800 leaves 200 < 340, so the width becomes 660.
int multiChartSplit(int outerWidth, int splitLeft) {
  int w = splitLeft;
  if (outerWidth - w < kMultiChartRightRoom) w = outerWidth - kMultiChartRightRoom;
  return w;
}

int multiChartStartWidth(int outerWidth, int sizePanelWidth) {
  return std::min(outerWidth - sizePanelWidth - 16, outerWidth - kMultiChartRightRoom);
}

// Example: width 1200, handle 6 gives half=min(597, 860)=597 and start=min(694, 860)=694, result
// 694. Width 600 gives half=min(297, 260)=260 and start 94, result 260.
int chartBesideChooserWidth(int width, int handleWidth) {
  const int half = std::min((width - handleWidth) / 2, width - kMultiChartRightRoom);
  return std::max(multiChartStartWidth(width, kChartSizePanelWidth), half);
}

bool chartSplitAccepts(int proposed, int windowWidth) {
  return proposed > kChartSideMinWidth + 10 && proposed < windowWidth - kChartChooserMinWidth - 20;
}

int panelTop(int index) { return index * kPanelPitch + kSectorHeaderHeight; }
int chartPanelTop(int index, int firstPanelHeight) { return index * (firstPanelHeight + 1); }

int fittedChartHeight(int availableHeight, int visibleCharts) {
  const int n = visibleCharts;
  // Example: 500 available for 4 charts gives (500-8)/4=123, then 122.
  return roundEven(double(availableHeight - 2 * n) / double(n)) - 1;
}

ChartHeight chartHeight(int fitted, bool resizePending, HeightBar bar) {
  int h = fitted;
  int pos = bar.position;
  if (!resizePending) {
    // The max keeps clamp's range valid when the bar's maximum lies below its minimum.
    h = std::clamp(h, bar.minimum, std::max(bar.minimum, bar.maximum));
    pos = h;
  } else if (h > bar.maximum) {
    h = bar.maximum;
    pos = h;
  } else if (h > bar.position) {
    pos = h;
  } else {
    h = bar.position;
  }
  return {h, pos};
}

int frameWindowWidth(int lower, int upper, int position) {
  // Example: range 0..1000 at position 600 gives 50 + 400 = 450 frames.
  return roundEven(double(upper - lower) / 100.0 * 5.0) + (upper - position);
}

FrameWindow frameWindowAround(int currentFrame, int width) {
  const double half = double(width) / 2.0;
  // Example: frame 100, width 5 gives 97.5→98 and 102.5→102, a window only 4 wide.
  return {roundEven(currentFrame - half), roundEven(currentFrame + half)};
}

Bounds initialWidthBounds(int frameWindowWidth) {
  return {roundEven(frameWindowWidth * 10.0 / 100.0), roundEven(frameWindowWidth * 220.0 / 100.0)};
}

int storedWidthLowerBound(int frameWindowWidth) { return roundEven(frameWindowWidth / 100.0); }

Rect defaultWindowRect(int screenWidth, int screenHeight) {
  return {0, 0, screenWidth > 2000 ? screenWidth / 2 : screenWidth, screenHeight - 40};
}

Rect restoredWindowRect(const StoredGeometry& stored, int screenWidth, int screenHeight, Rect builtIn) {
  Rect r = builtIn;
  // Example: on a 1920-wide screen a stored left of 1900 exceeds 1880 and becomes 0.
  if (stored.left) r.left = *stored.left > screenWidth - 40 ? 0 : *stored.left;
  if (stored.top) r.top = *stored.top > screenHeight - 40 ? 0 : *stored.top;
  if (stored.height) r.height = *stored.height;
  if (stored.width) r.width = *stored.width;
  return r;
}

Rect keepInWorkArea(Rect w, const std::vector<Rect>& areas) {
  if (areas.empty()) return w;
  const Rect* best = nullptr;
  long long bestArea = 0;
  for (const Rect& s : areas) {
    const long long a = overlapArea(w, s);
    // Strict comparison keeps the first of equal overlaps and ignores areas with zero overlap.
    if (a > bestArea) {
      bestArea = a;
      best = &s;
    }
  }
  if (!best) {
    const double cx = w.left + w.width / 2.0, cy = w.top + w.height / 2.0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (const Rect& s : areas) {
      const double d = distanceToRect(cx, cy, s);
      if (d < bestDist) {
        bestDist = d;
        best = &s;
      }
    }
  }
  const Rect& s = *best;
  Rect r = w;
  // Size is cut first so the position range below is computed with the final size. Example: window
  // {1800,0,400,300} in area {0,0,1920,1080} keeps width 400 and moves left to 1520.
  r.width = std::clamp(r.width, 1, s.width);
  r.height = std::clamp(r.height, 1, s.height);
  r.left = std::clamp(r.left, s.left, s.left + s.width - r.width);
  r.top = std::clamp(r.top, s.top, s.top + s.height - r.height);
  return r;
}

Rect selectionWindowRect(Rect m) { return {m.left + 60, m.top + 90, m.width - 130, m.height - 200}; }

int multiChartReadoutTop(int frameReadoutTop, int frameReadoutHeight, int k) {
  // Example: read-out top 200, height 22, k=1 gives 220, so stacked read-outs overlap by two
  // pixels.
  return frameReadoutTop + k * (frameReadoutHeight - 2);
}

std::string rowCaption(std::string_view prefix, const std::array<std::string, 3>& headerCaptions) {
  std::string out(prefix);
  for (std::size_t i = 0; i < headerCaptions.size(); ++i) {
    const std::string_view c = trimmed(headerCaptions[i]);
    if (c.empty()) continue;
    out += (c == kEmptySectorCaption) ? kNotChosen : c;
    // The separator depends only on the index, so it follows positions 0 and 1 even when the later
    // captions are skipped as empty.
    if (i < 2) out += " / ";
  }
  return out;
}

std::string_view upperRowPrefix() { return kUpperPrefix; }
std::string_view lowerRowPrefix() { return kLowerPrefix; }

}  // namespace korvanta::layout
