#include "core/text/hidden_letters.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "core/text/cp1251.h"

namespace korvanta::text {

namespace {

struct LetterRange {
  char32_t first;
  char32_t last;
};

// The characters that show nothing or turn the direction of what follows, in order: the
// control characters, Unicode 15's format characters (category Cf), the line and paragraph
// separators, and the surrogate halves (met only alone).
constexpr LetterRange kHiddenLetters[] = {
    {0x0000, 0x001F},    // C0 controls
    {0x007F, 0x009F},    // DEL and C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero-width space, non-joiner, joiner; left-to-right and right-to-left marks
    {0x2028, 0x2029},    // line and paragraph separators
    {0x202A, 0x202E},    // direction embeddings, pop, overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // direction isolates; deprecated format characters
    {0xD800, 0xDFFF},    // surrogate halves
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte order mark)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0001, 0xE0001},  // language tag
    {0xE0020, 0xE007F},  // tag characters
};

std::u16string utf16Of(std::string_view utf8);

constexpr char16_t kMarkOpen = u'\u2039';
constexpr char16_t kMarkClose = u'\u203A';

bool needsMark(char32_t cp) { return cp == kMarkOpen || isHiddenLetter(cp); }

// The Windows-1251 byte of a code point, -1 when the code page has none: read back from
// the code page's own table, once.
int cp1251ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  static const std::array<char32_t, 128> kHighHalf = [] {
    std::array<char32_t, 128> t{};
    for (int b = 0x80; b < 0x100; ++b) {
      const char c = static_cast<char>(b);
      const std::u16string letter = utf16Of(cp1251ToUtf8(std::string_view(&c, 1)));
      t[static_cast<std::size_t>(b - 0x80)] = letter.size() == 1 ? letter[0] : 0;
    }
    return t;
  }();
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  const auto it = std::find(kHighHalf.begin(), kHighHalf.end(), cp);
  return it == kHighHalf.end() ? -1 : 0x80 + static_cast<int>(it - kHighHalf.begin());
}

// One code point of `s` from `i` on, and how many units it takes; a lone surrogate half
// stands for itself.
std::pair<char32_t, std::size_t> codePointAt(std::u16string_view s, std::size_t i) {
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

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The UTF-16 of a UTF-8 text; each byte that starts no whole, shortest, valid sequence
// becomes U+FFFD.
std::u16string utf16Of(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Letter letter = Utf8LetterAt(utf8, i);
    if (letter.bytes == 0) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    appendUtf16(out, letter.cp);
    i += letter.bytes;
  }
  return out;
}

}  // namespace

bool isHiddenLetter(char32_t cp) {
  // Most letters of a name lie between the controls and the soft hyphen.
  if (cp >= 0x20 && cp < 0x7F) return false;
  const auto it = std::upper_bound(std::begin(kHiddenLetters), std::end(kHiddenLetters), cp,
                                   [](char32_t c, const LetterRange& r) { return c < r.first; });
  return it != std::begin(kHiddenLetters) && cp <= std::prev(it)->last;
}

void appendLetterMark(std::u16string& out, char32_t cp) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out.push_back(kMarkOpen);
  out.push_back(u'U');
  out.push_back(u'+');
  int digits = 4;
  while (digits < 8 && (cp >> (4 * digits)) != 0) ++digits;
  for (int d = digits - 1; d >= 0; --d) out.push_back(kDigits[(cp >> (4 * d)) & 0xF]);
  out.push_back(kMarkClose);
}

std::u16string shownName(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto [cp, units] = codePointAt(name, i);
    if (needsMark(cp))
      appendLetterMark(out, cp);
    else
      out.append(name.substr(i, units));
    i += units;
  }
  return out;
}

std::u16string nameFromShown(std::u16string_view shown) {
  std::u16string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size();) {
    if (shown[i] == kMarkOpen && i + 3 < shown.size() && shown[i + 1] == u'U' && shown[i + 2] == u'+') {
      char32_t cp = 0;
      std::size_t j = i + 3;
      while (j < shown.size() && j - (i + 3) < 8) {
        const char16_t u = shown[j];
        const int digit = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'F' ? u - u'A' + 10 : -1;
        if (digit < 0) break;
        cp = (cp << 4) | static_cast<char32_t>(digit);
        ++j;
      }
      const std::size_t digits = j - (i + 3);
      if (digits >= 4 && j < shown.size() && shown[j] == kMarkClose && cp <= 0x10FFFF) {
        appendUtf16(out, cp);
        i = j + 1;
        continue;
      }
    }
    out.push_back(shown[i]);
    ++i;
  }
  return out;
}

std::string shownNameCp1251(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  std::u16string mark;
  for (std::size_t i = 0; i < name.size();) {
    const auto [cp, units] = codePointAt(name, i);
    i += units;
    const int byte = needsMark(cp) ? -1 : cp1251ByteOf(cp);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    // A mark's letters are ASCII and the two angle marks.
    mark.clear();
    appendLetterMark(mark, cp);
    for (const char16_t u : mark) out.push_back(static_cast<char>(cp1251ByteOf(u)));
  }
  return out;
}

std::string shownNameUtf8(std::string_view utf8) {
  const std::u16string shown = shownName(utf16Of(utf8));
  std::string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size();) {
    const auto [cp, units] = codePointAt(shown, i);
    appendUtf8(out, cp);
    i += units;
  }
  return out;
}

}  // namespace korvanta::text
