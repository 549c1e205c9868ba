#include "core/tables/title_layout.h"

#include <algorithm>
#include <cmath>

namespace korvanta::tables {

namespace {
constexpr char kEllipsis = '\x85';  // "…" in Windows-1251
// A measured width within half a pixel of the limit still fits (rounding of the font).
bool within(double advance, double width) { return advance <= width + 0.5; }

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}
}  // namespace

std::vector<std::string> BreakTitle(std::string_view title, double width, const TitleAdvance& advance) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string word : words(title)) {
    if (!line.empty()) {
      const std::string longer = line + ' ' + word;
      if (within(advance(longer), width)) {
        line = longer;
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    // A word wider than a line fills whole lines with its letters first.
    while (word.size() > 1 && !within(advance(word), width)) {
      std::size_t n = 1;
      while (n + 1 < word.size() && within(advance(std::string_view(word).substr(0, n + 1)), width)) ++n;
      lines.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    line = std::move(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

int TitleLineRoom(double room, double lineHeight) {
  if (lineHeight <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor(room / lineHeight + 1e-9)));
}

TitleSizeFit FitTitleSize(const std::vector<TitleColumn>& columns, double room, int largest, int smallest,
                          const std::function<TitleAdvance(int points)>& advanceAt,
                          const std::function<double(int points)>& lineHeightAt) {
  for (int points = std::max(largest, smallest); points >= smallest; --points) {
    const TitleAdvance advance = advanceAt(points);
    const int maxLines = TitleLineRoom(room, lineHeightAt(points));
    const bool fits = std::all_of(columns.begin(), columns.end(), [&](const TitleColumn& c) {
      return c.title.empty() || static_cast<int>(BreakTitle(c.title, c.width, advance).size()) <= maxLines;
    });
    if (fits) return {points, true};
  }
  return {smallest, false};
}

std::vector<std::string> ShownTitleLines(std::vector<std::string> lines, int maxLines, double width,
                                         const TitleAdvance& advance) {
  if (maxLines < 1 || static_cast<int>(lines.size()) <= maxLines) return lines;
  lines.resize(static_cast<std::size_t>(maxLines));
  std::string& last = lines.back();
  while (!last.empty() && !within(advance(last + kEllipsis), width)) last.pop_back();
  while (!last.empty() && last.back() == ' ') last.pop_back();
  last += kEllipsis;
  return lines;
}

}  // namespace korvanta::tables
