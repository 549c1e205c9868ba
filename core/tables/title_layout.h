#pragma once
// How a table's column titles are laid out in the header row: every title of a table in
// one font size, the largest at which each title fits its column. A title is broken at
// its blanks first; a word wider than its column is broken between letters, so one long
// word takes more lines rather than a smaller size for the whole table. Only a title
// that does not fit at the smallest size loses its end, shown by an ellipsis; the full
// name stays in the column's hint. Texts are Windows-1251 bytes (one byte a letter);
// widths and heights come from the caller's font measure.
//
// A title is a name from a file and may run to millions of letters, while a header cell
// shows a few lines: laying one out costs measurements by the lines its room shows, a
// few for each line, each of a text no longer than a line can need, whatever the
// title's length.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::tables {

// Width of a text at the size being tried.
using TitleAdvance = std::function<double(std::string_view text)>;

// A font's measure at one size: the width of a text, and the narrowest letter with any
// width, which bounds the letters a line can need (text::LettersARoomCanShow). A text of
// more letters than that counts as wider than the line; letters of no width (the soft
// hyphen) are counted apart (text::RoomPartLength), so they never push a title into more
// lines or an ellipsis.
struct TitleMeasure {
  TitleAdvance advance;
  double narrowest = 1;
};

// The first `maxLines` lines of `title` in lines no wider than `width`: as many words on
// a line as fit, a word wider than a line alone split into pieces that fill the width (at
// least one letter each). A word of letters of no width alone joins its neighbour, the
// blanks between them left out: it never takes a line. Lines past `maxLines` are neither made nor measured:
// ask for one more than the room holds to learn whether the title overflows it.
std::vector<std::string> BreakTitle(std::string_view title, double width, const TitleMeasure& measure,
                                    std::size_t maxLines);

// Whole lines of `lineHeight` in `room` (at least one).
int TitleLineRoom(double room, double lineHeight);

struct TitleSizeFit {
  int points = 0;
  bool allFit = false;  // false: at `points` (the smallest) some titles are cut
};
struct TitleColumn {
  std::string_view title;  // read while the size is fitted
  double width = 0;
};
// The size, from `largest` down to `smallest` points, at which every title breaks into
// no more lines than the room holds at that size; the smallest when none does.
// `measureAt(points)` measures at a size, `lineHeightAt(points)` is a line's height.
TitleSizeFit FitTitleSize(const std::vector<TitleColumn>& columns, double room, int largest, int smallest,
                          const std::function<TitleMeasure(int points)>& measureAt,
                          const std::function<double(int points)>& lineHeightAt);

// The lines shown of a broken title in `maxLines` lines of `width`: all of them when they
// fit; else the first `maxLines`, the last one ending in an ellipsis within the width.
// Lines beyond the first `maxLines` + 1 tell nothing more: BreakTitle need not make them.
std::vector<std::string> ShownTitleLines(std::vector<std::string> lines, int maxLines, double width,
                                         const TitleMeasure& measure);

// The lines `title` is drawn in, in `maxLines` lines of `width` (BreakTitle and
// ShownTitleLines).
std::vector<std::string> TitleLinesInRoom(std::string_view title, double width, int maxLines,
                                          const TitleMeasure& measure);

}  // namespace korvanta::tables
