#include "core/selection/window_rules.h"

#include "core/text/cp1251.h"

namespace korvanta::selection {

int orderPanelHeight(int nodes, bool fixedHeight) {
  if (fixedHeight || nodes <= 4) return 95;
  return 19 * nodes + 19;
}

int listViewPanelHeight(int items, bool fixedHeight) {
  if (fixedHeight || items <= 4) return 80;
  return 18 * items + 3;
}

int listPanelWidth(int windowWidth) { return (windowWidth / 10) * 6; }

bool splitterAccepts(int proposed, int windowWidth) {
  return proposed > kListPanelMinWidth + 10 && proposed < windowWidth - kTreePanelMinWidth - 20;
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
