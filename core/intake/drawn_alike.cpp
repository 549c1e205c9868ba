#include "core/intake/drawn_alike.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace korvanta::intake {

namespace {

constexpr unsigned kBoth = kLiberationSans | kDejaVuSans;

// Sorted by the letter. Each comment names the fonts the pair was measured in: "both" is
// DejaVu Sans and Liberation Sans as the window draws it, the letters it lacks drawn by the
// system's fallback font.
constexpr DrawnAlike kRows[] = {
    // The spacing macron, drawn as the modifier macron (DejaVu Sans).
    {0x00AF, "\u02C9", kDejaVuSans},
    // The spacing acute accent, drawn as the modifier acute (DejaVu Sans), as ICU's "'".
    {0x00B4, "\u02CA", kDejaVuSans},
    // The Greek tonos, drawn as the modifier acute (DejaVu Sans).
    {0x0384, "\u02CA", kDejaVuSans},
    // The Greek lunate sigmas, drawn as C and c, С and с, Ⅽ and ⅽ (DejaVu Sans; Liberation
    // Sans has neither and draws a C of another cut that reads the same side by side).
    {0x03F2, "c", kDejaVuSans},
    {0x03F9, "C", kDejaVuSans},
    // The Cyrillic small palochka, drawn as l a pixel shorter (DejaVu Sans; Liberation Sans
    // falls back to a palochka drawn as the capital Ӏ, itself a look-alike of l and I).
    {0x04CF, "l", kDejaVuSans},
    // The Cyrillic Q, drawn as Q (DejaVu Sans).
    {0x051A, "Q", kDejaVuSans},
    // The superscript Cyrillic en, drawn as the superscript H (both).
    {0x1D78, "\u1D34", kBoth},
    // The Greek oxia, drawn as the modifier acute (both).
    {0x1FFD, "\u02CA", kBoth},
    // The Latin small half h, drawn as the Greek small heta (both).
    {0x2C76, "\u0371", kBoth},
    // The Tifinagh yal, drawn as И (DejaVu Sans).
    {0x2D4D, "\u0418", kDejaVuSans},
    // The Cyrillic capital iota, drawn as the Latin capital iota Ɩ (both).
    {0xA646, "\u0196", kBoth},
    // The Latin capital heng, drawn as the Cyrillic capital en with a hook Ӈ (both).
    {0xA726, "\u04C7", kBoth},
    // The Latin capital cuatrillo with a comma, drawn as the open E Ɛ (both).
    {0xA72A, "\u0190", kBoth},
    // The Latin capital turned H, drawn as Ч (DejaVu Sans).
    {0xA78D, "\u0427", kDejaVuSans},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const DrawnAlike& a, const DrawnAlike& b) { return a.letter < b.letter; }));

const DrawnAlike* rowOf(char32_t letter) {
  const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), letter,
                                   [](const DrawnAlike& row, char32_t l) { return row.letter < l; });
  return it != std::end(kRows) && it->letter == letter ? it : nullptr;
}

}  // namespace

std::span<const DrawnAlike> drawnAlikeLetters() { return kRows; }

namespace name_rule {

std::string drawnAlikeFolded(std::string_view utf8) {
  return rewrittenByLetter(utf8, [](UChar32 c, std::string_view bytes, std::string& out) {
    const DrawnAlike* row = c < 0x80 ? nullptr : rowOf(static_cast<char32_t>(c));
    if (row)
      out += row->drawsAs;
    else
      out.append(bytes);
  });
}

}  // namespace name_rule

}  // namespace korvanta::intake
