#include "core/tables/title_layout.h"

#include <algorithm>
#include <cmath>

#include "core/text/text_room.h"

namespace korvanta::tables {

namespace {
constexpr char kEllipsis = '\x85';  // "…" in Windows-1251
constexpr char kBlank = ' ';
// A measured width within half a pixel of the limit still fits (rounding of the font).
bool within(double advance, double width) { return advance <= width + 0.5; }

// The largest n in [lo, hi] for which `fits(n)` holds, where it holds up to some n and
// never after; lo is taken without being tried. Tried upward from lo by doubling steps,
// then by halving between the last that fits and the first that does not: a few tries
// for any length of the range.
template <typename Fits>
std::size_t longestFittingUp(std::size_t lo, std::size_t hi, const Fits& fits) {
  std::size_t good = lo;
  std::size_t bad = 0;
  bool missed = false;
  for (std::size_t step = 1; good < hi; step *= 2) {
    const std::size_t n = hi - good > step ? good + step : hi;
    if (!fits(n)) {
      bad = n;
      missed = true;
      break;
    }
    good = n;
  }
  if (!missed) return good;
  while (bad - good > 1) {
    const std::size_t mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return good;
}

// The same, tried downward from hi: for an answer that lies near the top of the range.
template <typename Fits>
std::size_t longestFittingDown(std::size_t lo, std::size_t hi, const Fits& fits) {
  std::size_t bad = hi + 1;
  std::size_t good = lo;
  for (std::size_t step = 1, n = hi; n > lo; step *= 2) {
    if (fits(n)) {
      good = n;
      break;
    }
    bad = n;
    n = n - lo > step ? n - step : lo;
  }
  while (bad - good > 1) {
    const std::size_t mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return good;
}

// The words of a title from one letter on, as one line holds them: joined by one blank,
// no more letters than a line can need and one more (those of no width counted apart,
// text::RoomPartLength), so that a longer line is known not to fit without being
// measured. A word of letters of no width alone (a soft hyphen between blanks) shows
// nothing: it joins the word before it, or the first word of the line the word after it,
// with the blanks between them left out, so it never takes a line of its own nor a blank's
// room on one.
struct LineAhead {
  std::string text;
  std::vector<std::size_t> ends;   // the length of `text` after each whole word in it
  std::vector<std::size_t> after;  // the title's position after each of those words

  void read(std::string_view title, std::size_t from, std::size_t most) {
    text.clear();
    ends.clear();
    after.clear();
    const std::size_t quiet = text::NoWidthLettersARoomReads(most);
    std::size_t wide = 0, none = 0;
    const auto over = [&] { return wide > most || none > quiet; };
    // The end of the word at `p` where it has only letters of no width and the line can
    // still read them all; npos otherwise.
    const auto quietWordEnd = [&](std::size_t p) {
      std::size_t end = p;
      for (; end < title.size() && text::LetterOfNoWidth(title[end]); ++end)
        if (none + (end - p) == quiet) return std::string_view::npos;
      return end == p || (end < title.size() && title[end] != kBlank) ? std::string_view::npos : end;
    };
    std::size_t p = from;
    while (!over()) {
      if (!ends.empty()) {
        if (const std::size_t end = quietWordEnd(p); end != std::string_view::npos) {
          text.append(title.substr(p, end - p));
          none += end - p;
          ends.back() = text.size();
          after.back() = end;
          p = title.find_first_not_of(kBlank, end);
          if (p == std::string_view::npos) return;
          continue;
        }
        text.push_back(kBlank);
        ++wide;
        if (over()) return;
      }
      // A word's end is looked for only among the letters the line can still take.
      const std::size_t wideBefore = wide;
      std::size_t end = p;
      for (; end < title.size() && title[end] != kBlank && !over(); ++end)
        ++(text::LetterOfNoWidth(title[end]) ? none : wide);
      text.append(title.substr(p, end - p));
      if (end < title.size() && title[end] != kBlank) return;  // the word runs on past them
      p = title.find_first_not_of(kBlank, end);
      if (ends.empty() && wide == wideBefore && p != std::string_view::npos && !over()) continue;
      ends.push_back(text.size());
      after.push_back(end);
      if (p == std::string_view::npos) return;
    }
  }
};
}  // namespace

std::vector<std::string> BreakTitle(std::string_view title, double width, const TitleMeasure& measure,
                                    std::size_t maxLines) {
  std::vector<std::string> lines;
  const std::size_t most = text::LettersARoomCanShow(width, measure.narrowest);
  auto fits = [&](std::string_view piece) {
    return text::RoomPartLength(piece, most) == piece.size() && within(measure.advance(piece), width);
  };
  LineAhead ahead;
  std::size_t at = title.find_first_not_of(kBlank);
  while (at != std::string_view::npos && lines.size() < maxLines) {
    ahead.read(title, at, most);
    const std::string_view line = ahead.text;
    // The letters of the line a room of `most` letters is given.
    const std::size_t given = text::RoomPartLength(line, most);
    const bool wholeWord = !ahead.ends.empty();
    const std::size_t first = wholeWord ? ahead.ends.front() : std::string_view::npos;
    if (first > 1 && !(wholeWord && fits(line.substr(0, first)))) {
      // A word wider than a line fills the line with as many of its letters as fit, at
      // least one; the rest of it starts the next line.
      const std::size_t n = longestFittingUp(1, std::max<std::size_t>(std::min(first - 1, given), 1),
                                             [&](std::size_t k) { return fits(line.substr(0, k)); });
      lines.emplace_back(line.substr(0, n));
      // The rest starts after those letters in the title: they are the title's letters
      // from `at` on, but for the blanks a word of no width was joined across.
      std::size_t taken = 0;
      for (; taken < n; ++at)
        if (title[at] != kBlank) ++taken;
      at = title.find_first_not_of(kBlank, at);
      continue;
    }
    // As many of the words that follow as fit beside the first.
    const auto usable = static_cast<std::size_t>(
        std::upper_bound(ahead.ends.begin(), ahead.ends.end(), given) - ahead.ends.begin());
    const std::size_t words = longestFittingUp(0, std::max<std::size_t>(usable, 1) - 1, [&](std::size_t k) {
      return fits(line.substr(0, ahead.ends[k]));
    });
    lines.emplace_back(line.substr(0, ahead.ends[words]));
    at = title.find_first_not_of(kBlank, ahead.after[words]);
  }
  return lines;
}

int TitleLineRoom(double room, double lineHeight) {
  if (lineHeight <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor(room / lineHeight + 1e-9)));
}

TitleSizeFit FitTitleSize(const std::vector<TitleColumn>& columns, double room, int largest, int smallest,
                          const std::function<TitleMeasure(int points)>& measureAt,
                          const std::function<double(int points)>& lineHeightAt) {
  for (int points = std::max(largest, smallest); points >= smallest; --points) {
    const TitleMeasure measure = measureAt(points);
    const int maxLines = TitleLineRoom(room, lineHeightAt(points));
    const auto lines = static_cast<std::size_t>(maxLines);
    // One line more than the room tells whether a title overflows it.
    const bool fits = std::all_of(columns.begin(), columns.end(), [&](const TitleColumn& c) {
      return c.title.empty() || BreakTitle(c.title, c.width, measure, lines + 1).size() <= lines;
    });
    if (fits) return {points, true};
  }
  return {smallest, false};
}

std::vector<std::string> ShownTitleLines(std::vector<std::string> lines, int maxLines, double width,
                                         const TitleMeasure& measure) {
  if (maxLines < 1 || static_cast<int>(lines.size()) <= maxLines) return lines;
  lines.resize(static_cast<std::size_t>(maxLines));
  std::string& last = lines.back();
  // The ellipsis is one letter of the line too; letters of no width are counted apart.
  const std::size_t most = text::LettersARoomCanShow(width, measure.narrowest);
  const std::size_t given = text::RoomPartLength(last, most > 0 ? most - 1 : 0);
  std::string marked;
  auto fits = [&](std::size_t letters) {
    marked.assign(last, 0, letters);
    marked += kEllipsis;
    return within(measure.advance(marked), width);
  };
  last.resize(longestFittingDown(0, given, fits));
  while (!last.empty() && last.back() == kBlank) last.pop_back();
  last += kEllipsis;
  return lines;
}

std::vector<std::string> TitleLinesInRoom(std::string_view title, double width, int maxLines,
                                          const TitleMeasure& measure) {
  const int room = std::max(1, maxLines);
  return ShownTitleLines(BreakTitle(title, width, measure, static_cast<std::size_t>(room) + 1), room, width,
                         measure);
}

}  // namespace korvanta::tables
