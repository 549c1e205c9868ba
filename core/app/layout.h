#pragma once
// Size arithmetic of the main window. Pure integer rules, kept apart from the
// widgets so that each rule can be checked against its own numbers.
//
// "Outer" window sizes count the chrome around a page as a fixed 16 pixels across
// and 129 down, whatever the window manager draws. The UI passes a page's client
// size plus these constants, so the rules give the same split of the page on every
// desktop.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::layout {

inline constexpr int kChromeWidth = 16;
inline constexpr int kChromeHeight = 129;
// Room kept right of the multi-chart for the splitter and the chooser.
inline constexpr int kMultiChartRightRoom = 340;
// Designed width of the chart pages' size panel (height and scale bars).
inline constexpr int kChartSizePanelWidth = 490;
// The chart tab's header keeps this margin on each side; the size panel stands at its right.
inline constexpr int kChartHeaderMargin = 2;
// Left of the size panel within a chart tab's header `headerWidth` wide.
constexpr int chartSizePanelLeft(int headerWidth) {
  return headerWidth - kChartHeaderMargin - kChartSizePanelWidth;
}
// Parameter panels stand under a 37-pixel sector header, one every 23 pixels.
inline constexpr int kSectorHeaderHeight = 37;
inline constexpr int kPanelPitch = 23;

// Nearest integer, halves to the even neighbour.
int roundEven(double v);

int logPanelWidth(int outerWidth);       // (W - 16) div 2
int sideColumnWidth(int outerWidth);     // (W - 16) div 3
int upperSectorHeight(int outerHeight);  // (H - 129) div 2

// Settings panel: half the window, or the reference caption line + 88 when narrower;
// on a window whose half is too narrow for that line, the line's width all the same,
// within the window (less its 16-pixel chrome), so that no row of the panel is cut.
int settingsPanelWidth(int outerWidth, int referenceLineWidth);

// Frame row: the track bar starts at 80 and leaves 259 pixels of the row for
// the labels beside it; the raw-line edit runs to 3 pixels before the row's end.
struct FrameRow {
  int trackLeft;
  int trackWidth;
  int frameLabelLeft;
  int timeLabelLeft;
  int rawLineWidth;
};
FrameRow frameRow(int rowWidth, int rawLineLeft);

// Width of the multi-chart's left panel after a resize: the splitter's place,
// pulled left so that kMultiChartRightRoom pixels stay on its right.
int multiChartSplit(int outerWidth, int splitLeft);
// Its width at start: the window less the chart size panel and 16, within the same limit.
int multiChartStartWidth(int outerWidth, int sizePanelWidth);
// Width of a chart beside its chooser (the multi-chart, a chart row's single column)
// while the user has not moved the splitter between them: the start width with the
// chart size panel's width; in a narrow page, where that would leave the chart a strip,
// half the page beside the splitter's handle, as long as the chooser keeps its room.
int chartBesideChooserWidth(int width, int handleWidth);
// Least widths of a chart beside its chooser and of the chooser.
inline constexpr int kChartSideMinWidth = 100;
inline constexpr int kChartChooserMinWidth = 200;
// Whether the splitter between a chart and its chooser may give the chart the width
// `proposed`: more than the chart's least width and 10, less than the window width less
// the chooser's least width and 20 (110 < proposed < window width - 220).
bool chartSplitAccepts(int proposed, int windowWidth);

int panelTop(int index);                             // index * 23 + 37
int chartPanelTop(int index, int firstPanelHeight);  // index * (height + 1)

// Chart height that fits n visible charts into the available column height:
// round((available - 2n) / n) - 1. n must be above 0.
int fittedChartHeight(int availableHeight, int visibleCharts);

struct HeightBar {
  int minimum;
  int maximum;
  int position;
};
struct ChartHeight {
  int height;
  int barPosition;
};
// With a resize pending the charts never get lower than the height bar says
// (they grow to the fit up to the bar's maximum); otherwise the fit is clamped
// to the bar's range and the bar follows it.
ChartHeight chartHeight(int fitted, bool resizePending, HeightBar bar);

// Frames across a chart from a width bar: 5 % of the bar's range plus the
// distance of the position from the upper bound.
int frameWindowWidth(int lower, int upper, int position);

struct FrameWindow {
  int start;
  int end;
};
// The chart window centred on the current frame (real halves, rounded to even).
FrameWindow frameWindowAround(int currentFrame, int width);

struct Bounds {
  int lower;
  int upper;
};
// First bounds of the width bars: 220 % and 10 % of the frame window width.
Bounds initialWidthBounds(int frameWindowWidth);
// Lower bound once the stored chart width is known: 1 % of the window width.
int storedWidthLowerBound(int frameWindowWidth);

struct Rect {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const Rect&) const = default;
};

// Place and size when nothing is remembered: the whole screen less 40 pixels
// of height, half of the width on screens wider than 2000 pixels.
Rect defaultWindowRect(int screenWidth, int screenHeight);

// Built-in place of the main window, used for keys that are missing.
inline constexpr Rect kBuiltInWindow{210, 107, 1169, 734};

struct StoredGeometry {
  std::optional<int> left, top, height, width;
};
// The remembered place: a left or top that would start within 40 pixels of the
// screen's far edge or beyond goes back to 0; missing keys keep `builtIn`.
Rect restoredWindowRect(const StoredGeometry& stored, int screenWidth, int screenHeight,
                        Rect builtIn = kBuiltInWindow);

// The whole window (its outer frame) inside the work area that holds most of it, or the
// nearest one when none does: cut to the area's size where it is larger, then moved in
// as little as needed. No area known: left as it is.
Rect keepInWorkArea(Rect window, const std::vector<Rect>& workAreas);

// The selection window sits over the main window, inset 60/90 and 130/200 smaller.
Rect selectionWindowRect(Rect mainWindow);

// Multi-chart read-outs stacked under the frame read-out: k = 1 for the first.
int multiChartReadoutTop(int frameReadoutTop, int frameReadoutHeight, int k);

// Chart row caption (Windows-1251 bytes): prefix, then each non-empty trimmed
// sector caption ("Не выбрано" for an empty sector's caption), " / " after the
// first two parts.
std::string rowCaption(std::string_view prefix, const std::array<std::string, 3>& headerCaptions);
// The two row prefixes "верхний ряд: " and "нижний ряд: ", in Windows-1251.
std::string_view upperRowPrefix();
std::string_view lowerRowPrefix();

}  // namespace korvanta::layout
