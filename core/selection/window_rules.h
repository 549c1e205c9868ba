#pragma once
// Size and pointer rules of the selection window and the sector chooser.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::selection {

// Height of an order tree's panel for `nodes` nodes: 95 while the fixed list
// height setting is on; otherwise 19 per node plus 19 above four nodes, else 95.
int orderPanelHeight(int nodes, bool fixedHeight);
// The same for the multi-chart's list view: 80, or 18 per item plus 3 above four.
int listViewPanelHeight(int items, bool fixedHeight);

// Width of every tab's list panel for a window `windowWidth` wide: six tenths,
// counted in whole tens of pixels (993 gives 594).
int listPanelWidth(int windowWidth);
inline constexpr int kListPanelMinWidth = 430;
// Height of a row of a tab's check list.
inline constexpr int kCheckListItemHeight = 18;
inline constexpr int kTreePanelMinWidth = 315;
// The splitter between a tab's list panel and its tree panel.
inline constexpr int kSplitterWidth = 5;
// The window is never made narrower than this, whatever its screen.
inline constexpr int kSelectionWindowLeastWidth = 500;

// The least widths of a tab's two panels in force.
struct PanelMinima {
  int list = kListPanelMinWidth;
  int tree = kTreePanelMinWidth;
  friend bool operator==(const PanelMinima&, const PanelMinima&) = default;
};

// The selection window's least width and the least widths of its panels. `frame` is
// how much wider the window is than the splitter that holds its panels (the page
// control's frame); `room` is the widest the window can be on its screen.
// The window is at least as wide as the two panels at their minima, the splitter and the
// frame, and as the least width at which the list panel's share of the window,
// listPanelWidth(width), is a width the splitter accepts: at its narrowest the panels
// stand side by side, whole, and the splitter can still be moved. On a screen narrower
// than that the window takes the screen's width (kSelectionWindowLeastWidth at least)
// and the list panel's minimum gives way first, then the tree panel's.
struct SelectionWidths {
  int window = 0;
  PanelMinima panels;
  friend bool operator==(const SelectionWidths&, const SelectionWidths&) = default;
};
SelectionWidths selectionWindowWidths(int frame, int room);

// The list panel's width in a window `windowWidth` wide whose splitter is
// `splitterWidth` wide: listPanelWidth(windowWidth) as far as it leaves the tree panel
// its least width, and never under the list panel's own.
int listPanelWidth(int windowWidth, int splitterWidth, PanelMinima least);

// Whether the splitter may give the list panel the width `proposed`: more than its
// least width plus 10, less than the window width less the tree panel's least width
// and 20 (that is 440 < proposed < window width - 335 with the full minima), and never
// so wide that the tree panel would get less than its least width in a splitter
// `splitterWidth` wide.
bool splitterAccepts(int proposed, int windowWidth, int splitterWidth, PanelMinima least = {});

// The sector chooser's picture: two rows of three sectors (1..3 above, 4..6
// below). The sector under the point (x, y) of a client area of the given size,
// or nothing outside the frame 8 ≤ x ≤ width − 9, 8 ≤ y ≤ height − 16.
std::optional<int> sectorAt(int x, int y, int clientWidth, int clientHeight);

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
// Where the chooser's "Изменить" button goes over sector s in edit mode ("Убрать"
// goes 35 pixels lower), or nothing when it is not offered: only over a sector
// that shows parameters while another sector of its row shows some too.
std::optional<Point> editButtonsPlace(int sector, const std::array<bool, 6>& sectorShowsParameters);
// What opened the sector chooser, which decides where it stands and its mode.
enum class ChooserOpener {
  ChartTabHeader,    // the header strip of a chart tab (PGraf1Top, PGraf1Bot): edit mode
  ChartGroupHeader,  // the header of a chart group (PanImgGr1Top, PanImgGr1Bot): edit mode
  MultiChart,        // the right button on the multi-chart: send mode
};
// The chooser's top-left corner on the screen, from the main window's top-left corner and
// the left of the upper chart tab's size strip (PGr1TopWH) within its header: a chart
// tab's header puts it 100 right of and 86 below the window's corner; a chart group's
// header and the multi-chart 50 left of the strip (its left taken from the window's left
// edge, so the chooser stays beside the strip wherever the window stands), and 118 below
// the window's top.
Point sectorChooserPlace(ChooserOpener opener, Point mainWindow, int sizeStripLeft);

// The chooser's label for a sector whose header reads `headerCaption`: "Не выбрано"
// for the header of an empty sector, else the trimmed caption.
std::string chooserLabelText(std::string_view headerCaption);
// The header caption of an empty sector, trimmed.
const std::string& emptySectorHeader();

}  // namespace korvanta::selection
