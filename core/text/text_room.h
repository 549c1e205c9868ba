#pragma once
// How much of a text a room can show, whatever the text's length. Laying a text out costs
// with the letters laid out, and a name from a file may run to millions of letters: only
// the beginning a room can show is handed to be laid out, measured or drawn, and a text
// cut so ends in "…". Texts are Windows-1251 bytes here (one byte a letter).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvanta::text {

// The most letters `lines` lines of `width` pixels can need of a text in a font whose
// narrowest letter with any width is `narrowest` pixels wide: twice what the room holds
// at that letter's width, so that a beginning of that many letters stays wider than the
// room even with its letters drawn closer than their own widths (kerning); at least two
// letters a line. A text cut there shows in the room what the whole text shows; letters
// of no width are not among them (RoomPartLength). `narrowest` below one pixel
// counts as one pixel; a room of no width or no lines holds the least.
std::size_t LettersARoomCanShow(double width, double narrowest, long long lines = 1);

// A letter a line shows nothing of where it stands: in Windows-1251 the soft hyphen (a
// place where a word may be broken). It takes no room, so a room's letters do not count
// it: a text of them and of letters that fit is shown whole.
constexpr bool LetterOfNoWidth(char c) { return c == '\xAD'; }

// The letters of no width a room reads beside the letters it can show: as many as those,
// and never fewer than kFewestNoWidthLetters. A text with more of them than that before
// its end is cut there, so that a run of millions of them costs what the room shows.
inline constexpr std::size_t kFewestNoWidthLetters = 256;
constexpr std::size_t NoWidthLettersARoomReads(std::size_t letters) {
  return std::max(letters, kFewestNoWidthLetters);
}

// The letter of a UTF-16 text at `at` and the units it takes: two for a letter beyond
// the basic plane (a high and a low half, told as the one letter they make), else one. A
// half standing alone is a letter of its own.
struct Utf16Letter {
  char32_t letter = 0;
  std::size_t units = 1;
};
constexpr Utf16Letter Utf16LetterAt(std::u16string_view text, std::size_t at) {
  const char32_t high = text[at];
  if (high >= 0xD800 && high <= 0xDBFF && at + 1 < text.size()) {
    const char32_t low = text[at + 1];
    if (low >= 0xDC00 && low <= 0xDFFF) return {0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00), 2};
  }
  return {high, 1};
}

// The length of the beginning of `text` that a room of `letters` letters
// (LettersARoomCanShow) is given: at most `letters` letters with width and at most
// NoWidthLettersARoomReads(letters) letters of no width (`noWidth` tells them, given each
// letter as the text's own letter type, or in a UTF-16 text as the letter a pair of
// halves makes: a letter beyond the basic plane counts once, of no width where it is, and
// is never split); the whole text's length where it has no more. Reads no further than
// that beginning and one letter after it, whatever the text's length.
template <typename Char, typename NoWidth>
std::size_t RoomPartLength(std::basic_string_view<Char> text, std::size_t letters, const NoWidth& noWidth) {
  const std::size_t quiet = NoWidthLettersARoomReads(letters);
  std::size_t wide = 0, none = 0, at = 0;
  while (at < text.size()) {
    std::size_t units = 1;
    bool ofNoWidth = false;
    if constexpr (std::is_same_v<Char, char16_t>) {
      const Utf16Letter l = Utf16LetterAt(text, at);
      units = l.units;
      ofNoWidth = noWidth(l.letter);
    } else {
      ofNoWidth = noWidth(text[at]);
    }
    if (ofNoWidth) {
      if (none == quiet) break;
      ++none;
    } else {
      if (wide == letters) break;
      ++wide;
    }
    at += units;
  }
  return at;
}
// The same of a Windows-1251 text.
std::size_t RoomPartLength(std::string_view text, std::size_t letters);

// `text` where a room of `letters` letters is given it whole (RoomPartLength), else that
// beginning and "…" (in Windows-1251).
std::string RoomPart(std::string_view text, std::size_t letters);

// The longest text a hint or assistive technology is given whole: a longer one is given
// as its beginning and "…". A hint is laid out whole on one line, so a text of millions
// of letters would hold the window while it is shown.
inline constexpr std::size_t kLongestWholeText = 4096;

// `text` where it has at most `letters` letters, else its first `letters` letters and
// "…" (in Windows-1251).
std::string CutWithMark(std::string_view text, std::size_t letters);

// A hint as the screen shows it. A hint is laid out as it stands, one line of the screen
// for each of its lines, each as wide as its letters: a name of thousands of letters would
// run off the screen, cut with no mark, and push the lines after it out of sight. So a
// line of the hint is broken into lines of at most kHintLineLetters letters (at its last
// blank within them where it has one, the blank dropped), a line gives at most
// kHintLinesPerLine of them (the last ending in "…" where the line goes on), and a hint
// shows at most kHintLines lines (a last line "…" where more follow).
inline constexpr std::size_t kHintLineLetters = 100;
inline constexpr std::size_t kHintLinesPerLine = 5;
inline constexpr std::size_t kHintLines = 40;

// One line of a hint as shown: letters [from, to) of the hint, then "…" where `cut`; a
// line of "…" alone stands for the lines that do not follow.
struct HintLine {
  std::size_t from = 0, to = 0;
  bool cut = false;
};

// The lines of `hint` as shown, its own lines parted by "\n" or "\r\n". Reads the hint
// once, at the cost of finding its line ends, whatever its length.
template <typename Char>
std::vector<HintLine> HintLines(std::basic_string_view<Char> hint) {
  std::vector<HintLine> lines;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = std::min(hint.find(Char('\n'), at), hint.size());
    std::size_t last = end;
    if (last > at && hint[last - 1] == Char('\r')) --last;
    std::size_t made = 0;
    do {
      if (lines.size() == kHintLines) {
        lines.push_back({0, 0, true});
        return lines;
      }
      const std::size_t rest = last - at;
      if (rest <= kHintLineLetters) {
        lines.push_back({at, last, false});
        at = last;
      } else if (made + 1 == kHintLinesPerLine) {
        lines.push_back({at, at + kHintLineLetters - 1, true});
        at = last;
      } else {
        // The last blank within the line's letters and one after them: the words before
        // it fill the line.
        std::size_t blank = at + kHintLineLetters;
        while (blank > at && hint[blank] != Char(' ')) --blank;
        if (blank > at) {
          lines.push_back({at, blank, false});
          at = blank + 1;
        } else {
          lines.push_back({at, at + kHintLineLetters, false});
          at += kHintLineLetters;
        }
      }
      ++made;
    } while (at < last);
    if (end == hint.size()) return lines;
    at = end + 1;
  }
}

}  // namespace korvanta::text
