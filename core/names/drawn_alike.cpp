#include "core/names/drawn_alike.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/names/folder_names.h"

namespace korvanta::names {

namespace {

constexpr unsigned kDejaVuSans = kDejaVuSans12 | kDejaVuSans16;
constexpr unsigned kBoth = kLiberationSans12 | kLiberationSans16 | kDejaVuSans;

// Sorted by the letter. Each comment names the fonts the pair was measured in, each letter
// alone and between two letters x (a letter of another width moves the rest of a name):
// "both" is DejaVu Sans and Liberation Sans as the window draws it, the letters it lacks
// drawn by the system's fallback font, at 12 and 16 pixels; "DejaVu Sans" is that font at
// 12 and 16; "the window's" is Liberation Sans at 12.
// A spacing macron draws as the modifier macron in DejaVu Sans only: the window's font draws
// them apart, and ICU's table would join them further to "'", "’" and "`", which no font
// draws alike, so they have no row.
constexpr DrawnAlike kRows[] = {
    // The Latin small g with a dot above, drawn as the g with a cedilla, whose cedilla
    // stands above it (the window's).
    {0x0121, "\u0123", kLiberationSans12},
    // The modifier acute, drawn as the spacing acute, the Greek tonos and the oxia (whose
    // canonical form is the spacing acute) in DejaVu Sans; Unicode's table maps it to the
    // apostrophe, which it keeps (the window's font draws all of them apart).
    {0x02CA, "\u00B4", kDejaVuSans},
    // The Greek lunate sigmas, drawn as C and c, С and с, Ⅽ and ⅽ (DejaVu Sans; Liberation
    // Sans has neither and draws a C of another cut that reads the same side by side).
    {0x03F2, "c", kDejaVuSans},
    {0x03F9, "C", kDejaVuSans},
    // The Cyrillic small pe, drawn as the Latin n, its shoulder a shade squarer (the
    // window's).
    {0x043F, "n", kLiberationSans12},
    // The Cyrillic small palochka, drawn as l a pixel shorter (DejaVu Sans; Liberation Sans
    // falls back to a palochka drawn as the capital Ӏ, itself a look-alike of l and I, but
    // of another width).
    {0x04CF, "l", kDejaVuSans},
    // The Cyrillic Q, drawn as Q (DejaVu Sans).
    {0x051A, "Q", kDejaVuSans},
    // The Armenian capital yiwn, drawn by the fallback with the outline of an L, a fraction
    // of a pixel over (the window's, and DejaVu Sans).
    {0x053C, "L", kLiberationSans12 | kDejaVuSans},
    // The Armenian hyphen, drawn as the hyphen-minus (the window's, and DejaVu Sans at 12).
    {0x058A, "-", kLiberationSans12 | kDejaVuSans12},
    // The superscript Cyrillic en, drawn as the superscript H (both).
    {0x1D78, "\u1D34", kBoth},
    // The Latin capital U with a macron and a diaeresis, drawn as the U with a diaeresis and
    // a macron (the window's, and DejaVu Sans at 12).
    {0x1E7A, "\u01D5", kLiberationSans12 | kDejaVuSans12},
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
    // The Latin small capital turned M, drawn as ш (DejaVu Sans).
    {0xA7FA, "\u0448", kDejaVuSans},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const DrawnAlike& a, const DrawnAlike& b) { return a.letter < b.letter; }));

const DrawnAlike* rowOf(char32_t letter) {
  const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), letter,
                                   [](const DrawnAlike& row, char32_t l) { return row.letter < l; });
  return it != std::end(kRows) && it->letter == letter ? it : nullptr;
}

// The composed letters whose marks stand where the other letters' marks stand (one combining
// class) on bases of one skeleton ("e" and "е", "I" and "І"), and draw alike in Liberation
// Sans with its fallback at the window's 12 pixels, alone and in a name, at the phase a name
// gives them, by the criterion of the rows above; a chain of such pairs is one class (ê and ë
// are a pixel apart, each is alike with ē). The scan (drawn_alike_scan marks) drew every
// composed letter of Latin, Greek and Cyrillic made of a letter and one mark, 781 of them,
// against each other letter of a base of the same skeleton whose mark stands in the same
// place; the pairs within the bound join, and those within the margin above it were looked
// at (ě and ñ/ň, É/Ė, ġ/ģ above, kept from the measure before). Each class is read with the
// mark most of it carries, that of ё first. A mark against no mark is never
// folded: "ё" and "е", "й" and "и" stay apart; so do the marks of ё and й, and Cyrillic
// breves against Latin ones, which draw apart.
constexpr DrawnAlikeMarks kMarks[] = {
    {"\u00C4\u00C3\u0100\u0102", 0x0308},                          // Ä Ã Ā Ă
    {"\u00E2\u00E3\u00E4\u0101\u0103", 0x0308},                    // â ã ä ā ă
    {"\u00C9\u0116", 0x0301},                                      // É Ė
    {"\u00CB\u0112\u0114\u0401", 0x0308},                          // Ë Ē Ĕ Ё
    {"\u00EA\u00EB\u0113\u0115\u011B\u0451", 0x0308},              // ê ë ē ĕ ě ё
    {"\u00F1\u0148", 0x0303},                                      // ñ ň
    {"\u00D4\u00D6\u014C\u014E\u01D1\u020C\u020E\u04E6", 0x0308},  // Ô Ö Ō Ŏ Ǒ Ȍ Ȏ Ӧ
    {"\u00F4\u00F5\u00F6\u014D\u014F", 0x0308},                    // ô õ ö ō ŏ
    {"\u00DC\u016A\u016C\u0214", 0x0308},                          // Ü Ū Ŭ Ȕ
    {"\u00F9\u00FB\u00FC\u0169\u016B\u016D", 0x0308},              // ù û ü ũ ū ŭ
    {"\u01D6\u01DA", 0x0304},                                      // ǖ ǚ
    {"\u00CE\u00CF\u0128\u012A\u012C\u0130\u01CF\u0208\u020A\u03AA\u0407\u1FD8\u1FD9",
     0x0308},  // Î Ï Ĩ Ī Ĭ İ Ǐ Ȉ Ȋ Ϊ Ї Ῐ Ῑ
    {"\u00EE\u00EF\u0129\u012B\u012D\u0209\u020B\u03CA\u0457", 0x0308},  // î ï ĩ ī ĭ ȉ ȋ ϊ ї
    {"\u04C1\u04DC", 0x0308},                                            // Ӂ Ӝ
    {"\u04C2\u04DD", 0x0308},                                            // ӂ ӝ
    {"\u01F8\u1E44", 0x0300},                                            // Ǹ Ṅ
    {"\u022C\u1E4E", 0x0308},                                            // Ȭ Ṏ
    {"\u022D\u1E4F", 0x0308},                                            // ȭ ṏ
    {"\u1F10\u1F11", 0x0313},                                            // ἐ ἑ
    {"\u1F30\u1F31", 0x0313},                                            // ἰ ἱ
    {"\u01CD\u0200\u0202\u04D0\u04D2\u1FB8\u1FB9", 0x0304},              // Ǎ Ȁ Ȃ Ӑ Ӓ Ᾰ Ᾱ
    {"\u0232\u1FE8\u1FE9", 0x0304},                                      // Ȳ Ῠ Ῡ
    {"\u0106\u010A", 0x0301},                                            // Ć Ċ
    {"\u00E8\u0117", 0x0300},                                            // è ė
    {"\u0210\u0212", 0x030F},                                            // Ȑ Ȓ
    {"\u00D3\u022E", 0x0301},                                            // Ó Ȯ
    {"\u0203\u04D1\u04D3", 0x0308},                                      // ȃ ӑ ӓ
    {"\u0204\u0206\u04D6", 0x0306},                                      // Ȅ Ȇ Ӗ
    {"\u020F\u04E7", 0x0308},                                            // ȏ ӧ
    {"\u1E3E\u1E40", 0x0301},                                            // Ḿ Ṁ
    {"\u1E54\u1E56", 0x0301},                                            // Ṕ Ṗ
    {"\u0175\u1E85", 0x0308},                                            // ŵ ẅ
    {"\u00ED\u1EC9", 0x0301},                                            // í ỉ
    {"\u1E8F\u1EF7", 0x0307},                                            // ẏ ỷ
    {"\u1F00\u1F01", 0x0313},                                            // ἀ ἁ
    {"\u1F08\u1F09", 0x0313},                                            // Ἀ Ἁ
    {"\u1F18\u1F19", 0x0313},                                            // Ἐ Ἑ
    {"\u1F20\u1F21", 0x0313},                                            // ἠ ἡ
    {"\u1F28\u1F29", 0x0313},                                            // Ἠ Ἡ
    {"\u1F38\u1F39", 0x0313},                                            // Ἰ Ἱ
    {"\u1F40\u1F41", 0x0313},                                            // ὀ ὁ
    {"\u1F50\u1F51", 0x0313},                                            // ὐ ὑ
    {"\u1F60\u1F61", 0x0313},                                            // ὠ ὡ
    {"\u1FE4\u1FE5", 0x0313},                                            // ῤ ῥ
};

// What the classes of kMarks read a letter and its mark as: each composed letter of a class
// with the mark of its class, and each base letter's skeleton with the mark it carries in a
// composed letter of a class with the mark of that class, for a base and a mark stored apart.
// Made once and never destroyed: a thread still working out a name's keys while the program
// ends may read it.
struct MarkReadings {
  std::vector<std::pair<char32_t, char32_t>> byLetter;  // sorted by the letter
  struct ByBase {
    std::string baseSkeleton;
    char32_t mark, readAs;
  };
  std::vector<ByBase> byBase;
};

const icu::Normalizer2* nfd() {
  static const icu::Normalizer2* const n = [] {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* d = icu::Normalizer2::getNFDInstance(error);
    return U_SUCCESS(error) ? d : nullptr;
  }();
  return n;
}

// The letter's base (its canonical decomposition but the last mark) and that mark, or false
// where it has none.
bool splitOffMark(UChar32 letter, icu::UnicodeString& base, UChar32& mark) {
  const icu::Normalizer2* n = nfd();
  if (!n || !n->getRawDecomposition(letter, base) || base.isEmpty()) return false;
  const std::int32_t last = base.moveIndex32(base.length(), -1);
  mark = base.char32At(last);
  if (last == 0) return false;  // a singleton decomposition: no mark
  base.truncate(last);
  return true;
}

std::string skeletonOfLetters(const icu::UnicodeString& letters) {
  std::string utf8;
  letters.toUTF8String(utf8);
  return name_rule::skeletonOf(utf8);
}

const MarkReadings& markReadings() {
  static const MarkReadings* const table = [] {
    auto* t = new MarkReadings;
    for (const DrawnAlikeMarks& c : kMarks) {
      const std::string_view letters(c.letters);
      const auto* s = reinterpret_cast<const std::uint8_t*>(letters.data());
      const auto length = static_cast<std::int32_t>(letters.size());
      for (std::int32_t i = 0; i < length;) {
        UChar32 letter = 0;
        U8_NEXT(s, i, length, letter);
        t->byLetter.emplace_back(static_cast<char32_t>(letter), c.readAs);
        icu::UnicodeString base;
        UChar32 mark = 0;
        if (splitOffMark(letter, base, mark))
          t->byBase.push_back({skeletonOfLetters(base), static_cast<char32_t>(mark), c.readAs});
      }
    }
    std::sort(t->byLetter.begin(), t->byLetter.end());
    return t;
  }();
  return *table;
}

// The mark the composed letter `letter` is read with: 0 where it is in no class.
char32_t markReadAs(char32_t letter) {
  const auto& table = markReadings().byLetter;
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair{letter, char32_t{0}});
  return it != table.end() && it->first == letter ? it->second : 0;
}

// The mark that `base` followed by the stored `mark` (that NFC did not compose) is read
// with: that of the class whose composed letter has a base of the same skeleton and that
// mark ("е" U+0304 is read as "ē" is); 0 where none has.
char32_t markReadAs(UChar32 base, UChar32 mark) {
  const auto& table = markReadings().byBase;
  const auto carries = [mark](const MarkReadings::ByBase& b) {
    return b.mark == static_cast<char32_t>(mark);
  };
  if (std::none_of(table.begin(), table.end(), carries)) return 0;
  const std::string skeleton = skeletonOfLetters(icu::UnicodeString(base));
  for (const MarkReadings::ByBase& b : table)
    if (carries(b) && b.baseSkeleton == skeleton) return b.readAs;
  return 0;
}

// Appends the letter `c` of a class of kMarks as its base letter (its canonical decomposition
// but the last mark) and the mark of its class; false, appending nothing, for other letters
// and for a letter that carries that mark already.
bool appendWithMarkFolded(UChar32 c, std::string& out) {
  const char32_t mark = markReadAs(static_cast<char32_t>(c));
  icu::UnicodeString base;
  UChar32 own = 0;
  if (!mark || !splitOffMark(c, base, own) || own == static_cast<UChar32>(mark)) return false;
  base.append(static_cast<UChar32>(mark));
  base.toUTF8String(out);
  return true;
}

bool isMark(UChar32 c) {
  const std::int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

std::span<const DrawnAlike> drawnAlikeLetters() { return kRows; }

std::span<const DrawnAlikeMarks> drawnAlikeMarks() { return kMarks; }

namespace name_rule {

std::string drawnAlikeFolded(std::string_view utf8) {
  return rewrittenByLetter(
      utf8, [](UChar32 c, std::string_view bytes, std::string_view rest, std::string& out) -> std::size_t {
        if (c >= 0x80) {
          if (const DrawnAlike* row = rowOf(static_cast<char32_t>(c))) {
            out += row->drawsAs;
            return 0;
          }
          if (c >= 0xC0 && appendWithMarkFolded(c, out)) return 0;
        }
        out.append(bytes);
        // A base followed by a mark stored on its own (a combining mark begins with byte 0xCC
        // or above): read as the composed letter of a class it draws as, if any.
        if (c < 0 || rest.empty() || static_cast<std::uint8_t>(rest[0]) < 0xCC || isMark(c)) return 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(rest.data());
        std::int32_t next = 0;
        UChar32 mark = 0;
        U8_NEXT(s, next, static_cast<std::int32_t>(rest.size()), mark);
        const char32_t readAs = mark < 0 || !isMark(mark) ? 0 : markReadAs(c, mark);
        if (!readAs) return 0;
        icu::UnicodeString(static_cast<UChar32>(readAs)).toUTF8String(out);
        return static_cast<std::size_t>(next);
      });
}

}  // namespace name_rule

}  // namespace korvanta::names
