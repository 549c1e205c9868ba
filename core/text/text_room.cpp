/*
 * Estimates how many letters fit in a room from its width, narrowest letter and line count, then
 * cuts a text to that many and marks a cut with the Windows-1251 ellipsis byte.
 */
#include "core/text/text_room.h"

#include <algorithm>
#include <cmath>

#include "core/text/saturating.h"

namespace korvanta::text {

namespace {
constexpr char kEllipsis = '\x85';  // "…" in Windows-1251
}

std::size_t LettersARoomCanShow(double width, double narrowest, long long lines) {
  const double perLine = std::isfinite(width) && width > 0 ? width : 0;
  const double letter = std::isfinite(narrowest) && narrowest > 1 ? narrowest : 1;
  const double lineCount = lines > 0 ? static_cast<double>(lines) : 1;
  // Width 10, narrowest 3, two lines: 2 * (2 * 3 + 2) = 16 letters; bad inputs fall back to width
  // 0, letter 1, one line.
  const double letters = lineCount * (2 * std::floor(perLine / letter) + 2);
  return saturatingCast<std::size_t>(letters);
}

std::size_t RoomPartLength(std::string_view text, std::size_t letters) {
  return RoomPartLength(text, letters, LetterOfNoWidth);
}

std::string RoomPart(std::string_view text, std::size_t letters) {
  const std::size_t kept = RoomPartLength(text, letters);
  if (kept == text.size()) return std::string(text);
  std::string out(text.substr(0, kept));
  out += kEllipsis;
  return out;
}

std::string CutWithMark(std::string_view text, std::size_t letters) {
  // The mark follows `letters` bytes, so a cut text is one byte longer than `letters`.
  if (text.size() <= letters) return std::string(text);
  std::string out(text.substr(0, letters));
  out += kEllipsis;
  return out;
}

}  // namespace korvanta::text
