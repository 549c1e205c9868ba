#include "core/selection/window_rules.h"

#include <algorithm>

#include "core/text/cp1251.h"

namespace korvanta::selection {

namespace {
constexpr int kWidestFrame = 100000;
}  // namespace

int orderPanelHeight(int nodes, bool fixedHeight) {
  if (fixedHeight || nodes <= 4) return 95;
  return 19 * nodes + 19;
}

int listViewPanelHeight(int items, bool fixedHeight) {
  if (fixedHeight || items <= 4) return 80;
  return 18 * items + 3;
}

int listPanelWidth(int windowWidth) { return (windowWidth / 10) * 6; }

bool splitterAccepts(int proposed, int windowWidth, int splitterWidth, PanelMinima least) {
  return proposed > least.list + 10 && proposed < windowWidth - least.tree - 20 &&
         proposed <= splitterWidth - kSplitterWidth - least.tree;
}

int listPanelWidth(int windowWidth, int splitterWidth, PanelMinima least) {
  return std::max(least.list,
                  std::min(listPanelWidth(windowWidth), splitterWidth - kSplitterWidth - least.tree));
}

SelectionWidths selectionWindowWidths(int frame, int room) {
  // No frame is wider than a screen: a larger one is taken as that, which keeps the sums
  // below in range and the search short.
  frame = std::clamp(frame, 0, kWidestFrame);
  const PanelMinima full;
  const int panels = full.list + kSplitterWidth + full.tree + frame;
  // The least width from which on every window's list panel share is a width the
  // splitter takes. The share grows by six at each ten pixels while the bounds grow by
  // one a pixel, so once ten widths in a row take it, every wider one does; that happens
  // by 2.5 times the frame and the tree panel's least width.
  const auto takes = [&](int w) { return splitterAccepts(listPanelWidth(w), w, w - frame, full); };
  const int start = std::max(panels, kSelectionWindowLeastWidth);
  int wanted = start;
  for (int w = start, run = 0; run < 10; ++w) {
    run = takes(w) ? run + 1 : 0;
    if (run == 1) wanted = w;
  }
  if (room >= wanted) return {wanted, full};
  // A narrow screen: the window as wide as the screen; the list panel yields first.
  SelectionWidths w;
  w.window = std::max(room, kSelectionWindowLeastWidth);
  const int between = w.window - frame - kSplitterWidth;
  w.panels.list = std::clamp(between - full.tree, 1, full.list);
  w.panels.tree = std::clamp(between - w.panels.list, 1, full.tree);
  return w;
}

std::optional<int> sectorAt(int x, int y, int clientWidth, int clientHeight) {
  if (x < 8 || x > clientWidth - 9 || y < 8 || y > clientHeight - 16) return std::nullopt;
  const int w = clientWidth / 3;
  const int column = x < w ? 1 : (x < 2 * w ? 2 : 3);
  return y < clientHeight / 2 ? column : 3 + column;
}

std::optional<Point> editButtonsPlace(int sector, const std::array<bool, 6>& shows) {
  if (sector < 1 || sector > 6 || !shows[sector - 1]) return std::nullopt;
  const int first = sector <= 3 ? 0 : 3;
  bool another = false;
  for (int k = first; k < first + 3; ++k)
    if (k != sector - 1 && shows[k]) another = true;
  if (!another) return std::nullopt;
  static constexpr int kLefts[3] = {35, 190, 340};
  return Point{kLefts[(sector - 1) % 3], sector <= 3 ? 40 : 145};
}

Point sectorChooserPlace(ChooserOpener opener, Point mainWindow, int sizeStripLeft) {
  if (opener == ChooserOpener::ChartTabHeader) return {mainWindow.x + 100, mainWindow.y + 86};
  return {mainWindow.x + sizeStripLeft - 50, mainWindow.y + 118};
}

const std::string& emptySectorHeader() {
  static const std::string h = text::utf8ToCp1251("Выбор набора отображаемых параметров");
  return h;
}

std::string chooserLabelText(std::string_view headerCaption) {
  const std::string_view t = text::trim1251(headerCaption);
  if (t == emptySectorHeader()) return text::utf8ToCp1251("Не выбрано");
  return std::string(t);
}

}  // namespace korvanta::selection
