#include "core/text/hidden_letters.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "core/text/cp1251.h"

namespace korvanta::text {

namespace {

struct LetterRange {
  char32_t first;
  char32_t last;
};

// The characters that show nothing, or a blank, or turn the direction of what follows, in
// order: the control characters; Unicode 15's default-ignorable code points, assigned or not
// (what draws as nothing wherever a font lacks it: joiners, fillers, variation selectors,
// tags and the code points kept for more of them); the other format characters (category
// Cf); every white space but the blank U+0020 (White_Space: each draws a gap that reads as a
// blank, or nothing); the line and paragraph separators; the letters the fonts draw as a
// blank or as nothing (the Braille blank, the object replacement character, which the
// toolkit draws as nothing); the code points that a widely used code editor shows as
// invisible; the surrogate halves (met only alone); and the private-use letters, whose look
// no one has agreed on, with the noncharacters that end their planes.
constexpr LetterRange kHiddenLetters[] = {
    {0x0000, 0x001F},     // C0 controls, the tab and the line breaks among them
    {0x007F, 0x009F},     // DEL and C1 controls, the next line U+0085 among them
    {0x00A0, 0x00A0},     // no-break space
    {0x00AD, 0x00AD},     // soft hyphen
    {0x034F, 0x034F},     // combining grapheme joiner
    {0x0600, 0x0605},     // Arabic number signs
    {0x061C, 0x061C},     // Arabic letter mark
    {0x06DD, 0x06DD},     // Arabic end of ayah
    {0x070F, 0x070F},     // Syriac abbreviation mark
    {0x0890, 0x0891},     // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},     // Arabic disputed end of ayah
    {0x115F, 0x1160},     // Hangul choseong and jungseong fillers
    {0x1680, 0x1680},     // Ogham space mark
    {0x17B4, 0x17B5},     // Khmer inherent vowels
    {0x180B, 0x180F},     // Mongolian free variation selectors and vowel separator
    {0x1CBB, 0x1CBC},     // unassigned between the Georgian capitals, shown invisible by code editors
    {0x2000, 0x200A},     // en quad to hair space
    {0x200B, 0x200F},     // zero-width space, non-joiner, joiner; left-to-right and right-to-left marks
    {0x2028, 0x2029},     // line and paragraph separators
    {0x202A, 0x202E},     // direction embeddings, pop, overrides
    {0x202F, 0x202F},     // narrow no-break space
    {0x205F, 0x205F},     // medium mathematical space
    {0x2060, 0x206F},     // word joiner, invisible operators, U+2065, isolates, deprecated format characters
    {0x2800, 0x2800},     // Braille pattern blank
    {0x3000, 0x3000},     // ideographic space
    {0x3164, 0x3164},     // Hangul filler
    {0xD800, 0xDFFF},     // surrogate halves
    {0xE000, 0xF8FF},     // private use area
    {0xFE00, 0xFE0F},     // variation selectors 1-16
    {0xFEFF, 0xFEFF},     // zero-width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},     // halfwidth Hangul filler
    {0xFFF0, 0xFFF8},     // kept for default-ignorable characters
    {0xFFF9, 0xFFFB},     // interlinear annotation
    {0xFFFC, 0xFFFC},     // object replacement character
    {0x110BD, 0x110BD},   // Kaithi number sign
    {0x110CD, 0x110CD},   // Kaithi number sign above
    {0x133FC, 0x133FC},   // an Egyptian hieroglyph shown invisible by code editors
    {0x13430, 0x1343F},   // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},   // shorthand format controls
    {0x1D173, 0x1D17A},   // musical symbol format controls
    {0xE0000, 0xE0FFF},   // tags, variation selectors 17-256, and the code points kept beside them
    {0xF0000, 0x10FFFF},  // supplementary private use areas A and B, with U+FFFFE-FFFFF and U+10FFFE-10FFFF
};

// The letters that read as the path's separator "/": those whose confusable skeleton
// (UTS #39, as ICU 72 computes it), of the letter or of its compatibility normal form
// (NFKC), holds "/". Beside a folder "a" holding "b.csv", "a\u2215b.csv" would read as
// "a/b.csv": each is marked wherever it stands. The list is data, checked against ICU by
// the intake tests (this library does not link ICU). Printable ASCII is never marked:
// "%" (whose skeleton holds "/") draws as itself, and its mark would not read back.
constexpr LetterRange kSlashLookAlikes[] = {
    {0x00BC, 0x00BE},    // vulgar fractions: NFKC writes them with the fraction slash
    {0x0609, 0x060A},    // Arabic per mille and per ten thousand signs
    {0x066A, 0x066A},    // Arabic percent sign
    {0x1735, 0x1735},    // Philippine single punctuation
    {0x2030, 0x2031},    // per mille and per ten thousand signs
    {0x2041, 0x2041},    // caret insertion point
    {0x2044, 0x2044},    // fraction slash
    {0x2052, 0x2052},    // commercial minus sign
    {0x2100, 0x2101},    // account of, addressed to the subject
    {0x2105, 0x2106},    // care of, cada una
    {0x2150, 0x215F},    // vulgar fractions and the fraction numerator one
    {0x2189, 0x2189},    // vulgar fraction zero thirds
    {0x2215, 0x2215},    // division slash
    {0x2571, 0x2571},    // box drawings light diagonal
    {0x27C9, 0x27C9},    // superset preceding solidus
    {0x27CB, 0x27CB},    // mathematical rising diagonal
    {0x29F6, 0x29F6},    // solidus with overbar
    {0x29F8, 0x29F8},    // big solidus
    {0x2AFB, 0x2AFB},    // triple solidus binary relation
    {0x2AFD, 0x2AFD},    // double solidus operator
    {0x2CC6, 0x2CC6},    // Coptic capital letter old Coptic esh
    {0x2F03, 0x2F03},    // Kangxi radical slash
    {0x3033, 0x3033},    // vertical kana repeat mark upper half
    {0x30CE, 0x30CE},    // katakana letter no
    {0x31D3, 0x31D3},    // CJK stroke sp
    {0x32E8, 0x32E8},    // circled katakana no
    {0x3328, 0x3329},    // squared katakana words
    {0x33A7, 0x33A8},    // square m over s, m over s squared
    {0x33AE, 0x33AF},    // square rad over s, rad over s squared
    {0x33C6, 0x33C6},    // square c over kg
    {0x33DE, 0x33DF},    // square v over m, a over m
    {0x4E3F, 0x4E3F},    // CJK ideograph slash
    {0xFE6A, 0xFE6A},    // small percent sign
    {0xFF05, 0xFF05},    // fullwidth percent sign
    {0xFF0F, 0xFF0F},    // fullwidth solidus
    {0xFF89, 0xFF89},    // halfwidth katakana letter no
    {0x1D23A, 0x1D23A},  // Greek instrumental notation symbol-47
};

// A byte 80-FF that is no part of valid UTF-8, carried in path letters as U+DC00 + byte.
constexpr char32_t kByteLetterBase = 0xDC00;
constexpr bool isByteLetter(char32_t cp) {
  return cp >= kByteLetterBase + 0x80 && cp <= kByteLetterBase + 0xFF;
}

constexpr char16_t kMarkOpen = u'\u2039';
constexpr char16_t kMarkClose = u'\u203A';
constexpr std::string_view kMarkOpenUtf8 = "\u2039";
constexpr std::string_view kMarkCloseUtf8 = "\u203A";

bool inRanges(std::span<const LetterRange> ranges, char32_t cp) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
                                   [](char32_t c, const LetterRange& r) { return c < r.first; });
  return it != ranges.begin() && cp <= std::prev(it)->last;
}

bool needsMark(char32_t cp) { return cp == kMarkOpen || isHiddenLetter(cp) || isSlashLookAlike(cp); }

// The upper-case hexadecimal digits of `value`, at least `least` of them.
template <class Text>
void appendHex(Text& out, char32_t value, int least) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int digits = least;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  for (int d = digits - 1; d >= 0; --d)
    out.push_back(static_cast<typename Text::value_type>(kDigits[(value >> (4 * d)) & 0xF]));
}

// One letter of a name as read: a code point and the units it takes, or, in a UTF-8 name, a
// stray byte (its value in `cp`) that starts no valid sequence.
struct NameLetter {
  char32_t cp = 0;
  std::size_t units = 0;
  bool stray = false;
};

// The blank U+0020, the one white space not marked wherever it stands: between letters it
// shows as the gap it is.
bool isBlank(const NameLetter& letter) { return !letter.stray && letter.cp == u' '; }

// Calls show(letter, at, marked) for each letter of a name of `size` units, read by
// read(at), in order; `marked` tells whether the letter is shown by its mark. A blank is
// marked where it ends a file or folder name, each of a run of blanks standing before a "/"
// or at the end of the text, for nothing would show it there. Each letter is read at most
// twice.
template <class Read, class Show>
void forEachLetter(std::size_t size, const Read& read, const Show& show) {
  for (std::size_t i = 0; i < size;) {
    const NameLetter letter = read(i);
    if (!isBlank(letter)) {
      show(letter, i, letter.stray || needsMark(letter.cp));
      i += letter.units;
      continue;
    }
    std::size_t end = i;
    NameLetter next;
    while (end < size) {
      next = read(end);
      if (!isBlank(next)) break;
      end += next.units;
    }
    const bool endsName = end == size || (!next.stray && next.cp == u'/');
    for (std::size_t k = i; k < end; ++k) show(letter, k, endsName);
    i = end;
  }
}

// The Windows-1251 byte of a code point, -1 when the code page has none: read back from
// the code page's own table, once.
int cp1251ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  static const std::array<char32_t, 128> kHighHalf = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b < 0x100; ++b) {
      const char c = static_cast<char>(b);
      const std::string letter = cp1251ToUtf8(std::string_view(&c, 1));
      const Utf8Letter read = Utf8LetterAt(letter, 0);
      t[static_cast<std::size_t>(b - 0x80)] = read.bytes == letter.size() ? read.cp : 0;
    }
    return t;
  }();
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  const auto it = std::find(kHighHalf.begin(), kHighHalf.end(), cp);
  return it == kHighHalf.end() ? -1 : 0x80 + static_cast<int>(it - kHighHalf.begin());
}

// One code point of `s` from `i` on; a lone surrogate half stands for itself.
NameLetter codePointAt(std::u16string_view s, std::size_t i) {
  const char16_t u = s[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
    return {0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00), 2};
  return {u, 1};
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  }
}

// The value of an upper-case hexadecimal digit, -1 for any other letter: the program
// spells its marks in upper case only, and only its own spelling reads back.
int hexDigit(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// A mark the program writes, read at `i`: the letter it stands for and the units it
// takes; `units` 0 where none begins there.
struct ReadMark {
  char32_t cp = 0;
  std::size_t units = 0;
};

ReadMark markAt(std::u16string_view s, std::size_t i) {
  if (s[i] != kMarkOpen || i + 1 >= s.size()) return {};
  if (s[i + 1] == u'x') {
    // "‹xHH›": a byte 80-FF, which no valid UTF-8 holds alone.
    if (i + 4 >= s.size() || s[i + 4] != kMarkClose) return {};
    const int high = hexDigit(s[i + 2]);
    const int low = hexDigit(s[i + 3]);
    if (high < 8 || low < 0) return {};
    return {kByteLetterBase + static_cast<char32_t>(high * 16 + low), 5};
  }
  if (s[i + 1] != u'U' || i + 2 >= s.size() || s[i + 2] != u'+') return {};
  const std::size_t first = i + 3;
  std::size_t j = first;
  char32_t cp = 0;
  // Seven digits at most: an eighth would name no code point.
  while (j < s.size() && j - first < 7) {
    const int digit = hexDigit(s[j]);
    if (digit < 0) break;
    cp = (cp << 4) | static_cast<char32_t>(digit);
    ++j;
  }
  const std::size_t digits = j - first;
  if (digits < 4 || j >= s.size() || s[j] != kMarkClose) return {};
  if (digits > 4 && s[first] == u'0') return {};
  // A letter a path can hold, and one the program marks.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x21 && cp <= 0x7E)) return {};
  return {cp, j + 1 - i};
}

// The name (UTF-16) with every letter the one rule marks shown by its mark, and every
// letter `alsoMarked` picks as well.
template <class AlsoMarked>
std::u16string shownMarking(std::u16string_view name, const AlsoMarked& alsoMarked) {
  std::u16string out;
  out.reserve(name.size());
  forEachLetter(
      name.size(), [name](std::size_t at) { return codePointAt(name, at); },
      [&out, name, &alsoMarked](const NameLetter& letter, std::size_t at, bool marked) {
        if (marked || alsoMarked(letter.cp))
          appendLetterMark(out, letter.cp);
        else
          out.append(name.substr(at, letter.units));
      });
  return out;
}

}  // namespace

bool isHiddenLetter(char32_t cp) {
  // Most letters of a name lie between the controls and the soft hyphen.
  if (cp >= 0x20 && cp < 0x7F) return false;
  return inRanges(kHiddenLetters, cp);
}

bool isSlashLookAlike(char32_t cp) { return cp >= 0x80 && inRanges(kSlashLookAlikes, cp); }

void appendLetterMark(std::u16string& out, char32_t cp) {
  out.push_back(kMarkOpen);
  if (isByteLetter(cp)) {
    out.push_back(u'x');
    appendHex(out, cp - kByteLetterBase, 2);
  } else {
    out.push_back(u'U');
    out.push_back(u'+');
    appendHex(out, cp, 4);
  }
  out.push_back(kMarkClose);
}

std::u16string shownName(std::u16string_view name) {
  return shownMarking(name, [](char32_t) { return false; });
}

namespace {

// Whether the mark of the blank at `i` is one the program writes: in a run of such marks
// that ends the text or stands before a "/", where a blank ends a name.
bool blankMarkEndsName(std::u16string_view s, std::size_t i) {
  for (ReadMark mark = markAt(s, i); mark.units != 0 && mark.cp == u' '; mark = markAt(s, i)) {
    i += mark.units;
    if (i == s.size()) return true;
  }
  return s[i] == u'/';
}

}  // namespace

std::u16string nameFromShown(std::u16string_view shown) {
  std::u16string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size();) {
    if (const ReadMark mark = markAt(shown, i);
        mark.units != 0 && (mark.cp != u' ' || blankMarkEndsName(shown, i))) {
      appendUtf16(out, mark.cp);
      i += mark.units;
      continue;
    }
    out.push_back(shown[i]);
    ++i;
  }
  return out;
}

std::u16string rawShownName(std::u16string_view name) {
  return shownMarking(name, [](char32_t cp) { return cp < 0x20 || cp > 0x7E; });
}

std::u16string pathLettersFromBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Letter letter = Utf8LetterAt(bytes, i);
    if (letter.bytes == 0) {
      // Only a byte 80-FF begins no valid sequence.
      out.push_back(static_cast<char16_t>(kByteLetterBase + static_cast<unsigned char>(bytes[i])));
      ++i;
      continue;
    }
    appendUtf16(out, letter.cp);
    i += letter.bytes;
  }
  return out;
}

std::string pathBytesFromLetters(std::u16string_view letters) {
  std::string out;
  out.reserve(letters.size());
  std::u16string mark;
  for (std::size_t i = 0; i < letters.size();) {
    const NameLetter letter = codePointAt(letters, i);
    i += letter.units;
    if (isByteLetter(letter.cp)) {
      out.push_back(static_cast<char>(letter.cp - kByteLetterBase));
    } else if (letter.cp >= 0xD800 && letter.cp <= 0xDFFF) {
      mark.clear();
      appendLetterMark(mark, letter.cp);
      for (const char16_t u : mark) appendUtf8(out, u);
    } else {
      appendUtf8(out, letter.cp);
    }
  }
  return out;
}

namespace {

// `out` (Windows-1251) followed by the letter's byte, or by its mark where `marked` or
// where the code page has no byte for it; `mark` is room to write the mark in.
void appendCp1251(std::string& out, char32_t cp, bool marked, std::u16string& mark) {
  const int byte = marked ? -1 : cp1251ByteOf(cp);
  if (byte >= 0) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  // A mark's letters are ASCII and the two angle marks.
  mark.clear();
  appendLetterMark(mark, cp);
  for (const char16_t u : mark) out.push_back(static_cast<char>(cp1251ByteOf(u)));
}

}  // namespace

std::string shownNameCp1251(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  std::u16string mark;
  forEachLetter(
      name.size(), [name](std::size_t at) { return codePointAt(name, at); },
      [&out, &mark](const NameLetter& letter, std::size_t, bool marked) {
        appendCp1251(out, letter.cp, marked, mark);
      });
  return out;
}

std::string shownTextCp1251(std::string_view shownUtf8) {
  std::string out;
  out.reserve(shownUtf8.size());
  std::u16string mark;
  for (std::size_t i = 0; i < shownUtf8.size();) {
    const Utf8Letter letter = Utf8LetterAt(shownUtf8, i);
    const bool stray = letter.bytes == 0;
    appendCp1251(out, stray ? kByteLetterBase + static_cast<unsigned char>(shownUtf8[i]) : letter.cp, stray,
                 mark);
    i += stray ? 1 : letter.bytes;
  }
  return out;
}

std::string shownNameUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  forEachLetter(
      utf8.size(),
      [utf8](std::size_t at) {
        const Utf8Letter letter = Utf8LetterAt(utf8, at);
        if (letter.bytes == 0) return NameLetter{static_cast<unsigned char>(utf8[at]), 1, true};
        return NameLetter{letter.cp, letter.bytes, false};
      },
      [&out, utf8](const NameLetter& letter, std::size_t at, bool marked) {
        if (!marked) {
          out.append(utf8.substr(at, letter.units));
          return;
        }
        out += kMarkOpenUtf8;
        out += letter.stray ? "x" : "U+";
        appendHex(out, letter.cp, letter.stray ? 2 : 4);
        out += kMarkCloseUtf8;
      });
  return out;
}

}  // namespace korvanta::text
