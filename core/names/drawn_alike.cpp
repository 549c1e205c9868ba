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
    // The modifier j, drawn as the modifier capital J (the window's, and DejaVu Sans at 12).
    {0x02B2, "\u1D36", kLiberationSans12 | kDejaVuSans12},
    // The modifier left half ring, drawn as the right half ring (the window's, and DejaVu Sans
    // at 12).
    {0x02BF, "\u02BE", kLiberationSans12 | kDejaVuSans12},
    // The caron, drawn as the breve (the window's, and DejaVu Sans at 12).
    {0x02C7, "\u02D8", kLiberationSans12 | kDejaVuSans12},
    // The modifier macron, drawn as the spacing diaeresis, its two dots run into a bar (the
    // window's, Liberation Sans at 16 and DejaVu Sans at 12).
    {0x02C9, "\u00A8", kLiberationSans12 | kLiberationSans16 | kDejaVuSans12},
    // The modifier acute, drawn as the spacing acute, the Greek tonos and the oxia (whose
    // canonical form is the spacing acute) in DejaVu Sans; Unicode's table maps it to the
    // apostrophe, which it keeps (the window's font draws all of them apart).
    {0x02CA, "\u00B4", kDejaVuSans},
    // The modifier centred left half ring, drawn as the right one (the window's, and DejaVu
    // Sans at 12).
    {0x02D3, "\u02D2", kLiberationSans12 | kDejaVuSans12},
    // The Greek lunate sigmas, drawn as C and c, С and с, Ⅽ and ⅽ (DejaVu Sans; Liberation
    // Sans has neither and draws a C of another cut that reads the same side by side).
    {0x03F2, "c", kDejaVuSans},
    {0x03F9, "C", kDejaVuSans},
    // The Cyrillic small pe, drawn as the Latin n, its shoulder a shade squarer (the
    // window's).
    {0x043F, "n", kLiberationSans12},
    // The Cyrillic small omega, drawn as the Greek omega (DejaVu Sans).
    {0x0461, "\u03C9", kDejaVuSans},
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
    // The Arabic thousands separator, drawn as the modifier apostrophe (both).
    {0x066C, "\u02BC", kBoth},
    // The Georgian in, drawn as the Latin o by the fallback, a shade narrower (the window's,
    // within the margin over the bound).
    {0x10D8, "o", kLiberationSans12},
    // The Greek small capital pi, drawn as the Cyrillic pe and so as the Latin n (the window's,
    // within the margin over the bound); Unicode's table joins it with "п" and "π" still.
    {0x1D28, "n", kLiberationSans12},
    // The modifier alpha, drawn as the modifier o (both).
    {0x1D45, "\u1D52", kBoth},
    // The modifier eng, drawn as the masculine ordinal indicator (the window's, within the
    // margin over the bound).
    {0x1D51, "\u00BA", kLiberationSans12},
    // The f with a middle tilde, drawn as the f with a stroke (the window's, and DejaVu Sans
    // at 12).
    {0x1D6E, "\uA799", kLiberationSans12 | kDejaVuSans12},
    // The superscript Cyrillic en, drawn as the superscript H (both).
    {0x1D78, "\u1D34", kBoth},
    // The modifier turned alpha, drawn as the modifier o (both).
    {0x1D9B, "\u1D52", kBoth},
    // The modifier eth, drawn as the modifier delta (the window's, and DejaVu Sans at 12).
    {0x1D9E, "\u1D5F", kLiberationSans12 | kDejaVuSans12},
    // The modifier l with a retroflex hook, drawn as that with a palatal hook (the window's,
    // and DejaVu Sans at 12).
    {0x1DA9, "\u1DAA", kLiberationSans12 | kDejaVuSans12},
    // The capital L with a dot below, drawn as the L with a cedilla (the window's, and DejaVu
    // Sans at 12).
    {0x1E36, "\u013B", kLiberationSans12 | kDejaVuSans12},
    // The capital N with a dot below, drawn as the N with a cedilla (the window's, and DejaVu
    // Sans at 12, within the margin over the bound).
    {0x1E46, "\u0145", kLiberationSans12 | kDejaVuSans12},
    // The capital S with a dot above, drawn as the S with an acute (DejaVu Sans, within the
    // margin over the bound).
    {0x1E60, "\u015A", kDejaVuSans},
    // The capital S with a dot below, drawn as the S with a comma below (DejaVu Sans, within the
    // margin over the bound).
    {0x1E62, "\u0218", kDejaVuSans},
    // The Latin capital U with a macron and a diaeresis, drawn as the U with a diaeresis and
    // a macron (the window's, and DejaVu Sans at 12).
    {0x1E7A, "\u01D5", kLiberationSans12 | kDejaVuSans12},
    // The capital A with a breve and an acute, drawn as the A with a circumflex and a grave
    // (the window's, and DejaVu Sans at 12).
    {0x1EAE, "\u1EA6", kLiberationSans12 | kDejaVuSans12},
    // The Greek capital omega with a rough breathing and a varia, drawn as that with a smooth
    // breathing (both), and so with the iota below.
    {0x1F6B, "\u1F6A", kBoth},
    {0x1FAB, "\u1FAA", kBoth},
    // The Greek dialytika and perispomeni, drawn as the modifier unaspirated sign (the
    // window's, and DejaVu Sans at 12).
    {0x1FC1, "\u02ED", kLiberationSans12 | kDejaVuSans12},
    {0x1FDD, "\u1FCD", kBoth},
    {0x1FDF, "\u1FCF", kBoth},
    // The Greek dasia, drawn as the psili, and so with an oxia and a perispomeni above (both).
    {0x1FFE, "\u1FBF", kBoth},
    // The black rightwards bullet, drawn as the leftwards one (the window's, and DejaVu Sans at
    // 12).
    {0x204D, "\u204C", kLiberationSans12 | kDejaVuSans12},
    // The Latin small half h, drawn as the Greek small heta (both).
    {0x2C76, "\u0371", kBoth},
    // The Tifinagh yal, drawn as И (DejaVu Sans).
    {0x2D4D, "\u0418", kDejaVuSans},
    // The Cyrillic capital iota, drawn as the Latin capital iota Ɩ (both).
    {0xA646, "\u0196", kBoth},
    // The Cyrillic small twe, drawn as the Greek tau (DejaVu Sans).
    {0xA68D, "\u03C4", kDejaVuSans},
    // The Latin capital heng, drawn as the Cyrillic capital en with a hook Ӈ (both).
    {0xA726, "\u04C7", kBoth},
    // The Latin capital cuatrillo with a comma, drawn as the open E Ɛ (both).
    {0xA72A, "\u0190", kBoth},
    // The Latin capital turned L, drawn as the Lisu letter and the turned sans-serif L (both).
    {0xA780, "\uA4F6", kBoth},
    // The Latin capital turned H, drawn as Ч (DejaVu Sans).
    {0xA78D, "\u0427", kDejaVuSans},
    // The Latin small capital turned M, drawn as ш (DejaVu Sans).
    {0xA7FA, "\u0448", kDejaVuSans},
    // The mathematical bold small digamma, drawn as the bold capital (the window's, and DejaVu
    // Sans).
    {0x1D7CB, "\U0001D7CA", kLiberationSans12 | kDejaVuSans},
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
// gives them, by the criterion of the rows above or within the margin above its bound; a
// chain of such pairs is one class (ê and ë are a pixel apart, each is alike with ē). The scan
// (drawn_alike_scan marks) drew every composed letter of Latin, Greek and Cyrillic made of a
// letter and one mark, 781 of them, against each other letter of a base of the same skeleton
// whose mark stands in the same place. At the window's size such a mark is two or three
// pixels: the pairs within the margin, looked at one to one, read as one letter (À and Á, ò
// and ó, ć and č), so they join as the pairs within the bound do. "ġ" has a row of its own
// above and no class. Each class is read with the mark most of it carries, that of ё first. A
// mark against no mark is never folded: "ё" and "е", "й" and "и" stay apart; so do the marks
// of ё and й, and Cyrillic breves against Latin ones, which draw apart.
constexpr DrawnAlikeMarks kMarks[] = {
    {"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u0100\u0102", 0x0308},  // À Á Â Ã Ä Å Ā Ă
    {"\u00E0\u00E1\u00E2\u00E3\u00E4\u0101\u0103", 0x0308},        // à á â ã ä ā ă
    {"\u0106\u0108\u010A\u010C", 0x0301},                          // Ć Ĉ Ċ Č
    {"\u0107\u0109\u010B\u010D", 0x0301},                          // ć ĉ ċ č
    {"\u00CC\u00CD\u00CE\u00CF\u0128\u012A\u012C\u0130\u013A\u01CF\u0208\u020A\u03AA\u0407\u1EC8\u1FD8\u1FD9",
     0x0308},                              // Ì Í Î Ï Ĩ Ī Ĭ İ ĺ Ǐ Ȉ Ȋ Ϊ Ї Ỉ Ῐ Ῑ
    {"\u00F1\u0144\u0148", 0x0301},        // ñ ń ň
    {"\u0154\u0158", 0x0301},              // Ŕ Ř
    {"\u0155\u0159", 0x0301},              // ŕ ř
    {"\u015A\u015C\u0160", 0x0301},        // Ś Ŝ Š
    {"\u00FD\u00FF\u0177", 0x0308},        // ý ÿ ŷ
    {"\u0179\u017B\u017D", 0x0301},        // Ź Ż Ž
    {"\u017A\u017C\u017E", 0x0301},        // ź ż ž
    {"\u01D7\u01D9", 0x0301},              // Ǘ Ǚ
    {"\u01D6\u01D8\u01DA\u01DC", 0x0300},  // ǖ ǘ ǚ ǜ
    {"\u0135\u01F0", 0x0302},              // ĵ ǰ
    {"\u011C\u011E\u0120\u01E6\u01F4\u1E20", 0x0301},  // Ĝ Ğ Ġ Ǧ Ǵ Ḡ
    {"\u00D9\u00DA\u00DB\u00DC\u0168\u016A\u016C\u0170\u01D3\u0214\u0216\u1EE6",
     0x0308},                        // Ù Ú Û Ü Ũ Ū Ŭ Ű Ǔ Ȕ Ȗ Ủ
    {"\u01D4\u0215\u0217", 0x030C},  // ǔ ȕ ȗ
    {"\u00EC\u00ED\u00EE\u00EF\u0129\u012B\u012D\u01D0\u0209\u020B\u03AF\u03CA\u0457\u1EC9",
     0x0308},  // ì í î ï ĩ ī ĭ ǐ ȉ ȋ ί ϊ ї ỉ
    {"\u00C8\u00C9\u00CA\u00CB\u0112\u0114\u0116\u011A\u0400\u0401", 0x0308},  // È É Ê Ë Ē Ĕ Ė Ě Ѐ Ё
    {"\u00E8\u00E9\u00EA\u00EB\u0113\u0115\u0117\u011B\u0450\u0451", 0x0308},  // è é ê ë ē ĕ ė ě ѐ ё
    {"\u01CD\u0200\u0202\u0226\u04D0\u04D2\u1EA2\u1FB8\u1FB9", 0x0306},  // Ǎ Ȁ Ȃ Ȧ Ӑ Ӓ Ả Ᾰ Ᾱ
    {"\u04C1\u04DC", 0x0308},                                            // Ӂ Ӝ
    {"\u04C2\u04DD", 0x0308},                                            // ӂ ӝ
    {"\u00D2\u00D3\u00D4\u00D5\u00D6\u014C\u014E\u0150\u01D1\u020C\u020E\u022E\u04E6",
     0x0308},                                                // Ò Ó Ô Õ Ö Ō Ŏ Ő Ǒ Ȍ Ȏ Ȯ Ӧ
    {"\u04F0\u04F2", 0x0308},                                // Ӱ Ӳ
    {"\u1E15\u1E17", 0x0300},                                // ḕ ḗ
    {"\u01E7\u01F5\u1E21", 0x0301},                          // ǧ ǵ ḡ
    {"\u0124\u021E\u1E22", 0x0302},                          // Ĥ Ȟ Ḣ
    {"\u021F\u1E23\u1E27", 0x0308},                          // ȟ ḣ ḧ
    {"\u01E9\u1E31", 0x0301},                                // ǩ ḱ
    {"\u1E3E\u1E40", 0x0301},                                // Ḿ Ṁ
    {"\u0143\u0147\u01F8\u1E44", 0x0300},                    // Ń Ň Ǹ Ṅ
    {"\u022C\u1E4C\u1E4E", 0x0308},                          // Ȭ Ṍ Ṏ
    {"\u022D\u1E4D\u1E4F", 0x0308},                          // ȭ ṍ ṏ
    {"\u1E54\u1E56", 0x0301},                                // Ṕ Ṗ
    {"\u1E55\u1E57", 0x0301},                                // ṕ ṗ
    {"\u0210\u0212\u1E58", 0x0307},                          // Ȑ Ȓ Ṙ
    {"\u015B\u015D\u0161\u1E61", 0x0301},                    // ś ŝ š ṡ
    {"\u0219\u1E63", 0x0323},                                // ș ṣ
    {"\u021A\u1E6C", 0x0323},                                // Ț Ṭ
    {"\u0175\u1E81\u1E85", 0x0308},                          // ŵ ẁ ẅ
    {"\u1E80\u1E82\u1E86", 0x0300},                          // Ẁ Ẃ Ẇ
    {"\u01CE\u0201\u0203\u0227\u04D1\u04D3\u1EA3", 0x0308},  // ǎ ȁ ȃ ȧ ӑ ӓ ả
    {"\u1EA4\u1EA8", 0x0301},                                // Ấ Ẩ
    {"\u1EA6\u1EAA", 0x0300},                                // Ầ Ẫ
    {"\u1EA5\u1EA7\u1EA9\u1EAB", 0x0300},                    // ấ ầ ẩ ẫ
    {"\u0204\u0206\u04D6\u1EBC", 0x0303},                    // Ȅ Ȇ Ӗ Ẽ
    {"\u0205\u0207\u04D7\u1EBD", 0x0303},                    // ȅ ȇ ӗ ẽ
    {"\u1EBE\u1EC0\u1EC2\u1EC4", 0x0300},                    // Ế Ề Ể Ễ
    {"\u1EBF\u1EC1\u1EC3\u1EC5", 0x0300},                    // ế ề ể ễ
    {"\u1ED0\u1ED4", 0x0301},                                // Ố Ổ
    {"\u1ED1\u1ED3\u1ED5\u1ED7", 0x0300},                    // ố ồ ổ ỗ
    {"\u1EDA\u1EDC\u1EDE", 0x0300},                          // Ớ Ờ Ở
    {"\u1EDB\u1EDF", 0x0301},                                // ớ ở
    {"\u1EE8\u1EEA\u1EEC", 0x0300},                          // Ứ Ừ Ử
    {"\u1EE9\u1EED\u1EEF", 0x0301},                          // ứ ử ữ
    {"\u00DD\u0176\u0178\u0232\u03AB\u1E8E\u1EF2\u1EF6\u1EF8\u1FE8\u1FE9", 0x0308},  // Ý Ŷ Ÿ Ȳ Ϋ Ẏ Ỳ Ỷ Ỹ Ῠ Ῡ
    {"\u1E8F\u1EF7", 0x0307},                                                        // ẏ ỷ
    {"\u04F1\u04F3\u1EF9", 0x0308},                                                  // ӱ ӳ ỹ
    {"\u1F08\u1F09", 0x0313},                                                        // Ἀ Ἁ
    {"\u1F18\u1F19", 0x0313},                                                        // Ἐ Ἑ
    {"\u0389\u1F28\u1F29", 0x0301},                                                  // Ή Ἠ Ἡ
    {"\u1F30\u1F31", 0x0313},                                                        // ἰ ἱ
    {"\u1F32\u1F34", 0x0300},                                                        // ἲ ἴ
    {"\u038A\u1F38\u1F39", 0x0301},                                                  // Ί Ἰ Ἱ
    {"\u038C\u1F48", 0x0301},                                                        // Ό Ὀ
    {"\u03CD\u1F50\u1F51", 0x0301},                                                  // ύ ὐ ὑ
    {"\u1F60\u1F61", 0x0313},                                                        // ὠ ὡ
    {"\u1F00\u1F01\u1F70", 0x0300},                                                  // ἀ ἁ ὰ
    {"\u1F10\u1F11\u1F72", 0x0300},                                                  // ἐ ἑ ὲ
    {"\u1F20\u1F21\u1F74", 0x0300},                                                  // ἠ ἡ ὴ
    {"\u00F2\u00F3\u00F4\u00F5\u00F6\u014D\u014F\u0151\u01D2\u020D\u020F\u022F\u03CC\u04E7\u1ECF\u1F40\u1F41"
     "\u1F78",
     0x0308},                        // ò ó ô õ ö ō ŏ ő ǒ ȍ ȏ ȯ ό ӧ ỏ ὀ ὁ ὸ
    {"\u1FB0\u1FB1\u1FB6", 0x0304},  // ᾰ ᾱ ᾶ
    {"\u1FD0\u1FD1\u1FD6", 0x0304},  // ῐ ῑ ῖ
    {"\u1FE4\u1FE5", 0x0313},        // ῤ ῥ
    {"\u00F9\u00FA\u00FB\u00FC\u0169\u016B\u016D\u0171\u03CB\u1FE0\u1FE1\u1FE6",
     0x0308},                  // ù ú û ü ũ ū ŭ ű ϋ ῠ ῡ ῦ
    {"\u038E\u1FEA", 0x0300},  // Ύ Ὺ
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
// but the last mark) and the mark of its class, and a letter composed of such a letter and a
// further mark as that letter so read and its own last mark ("ἃ", "ἁ" with a grave, is read
// as "ἂ" is: the breathings of "ἀ" and "ἁ" draw alike, the grave above them the same); false,
// appending nothing, for other letters and for a letter that carries its class's mark already.
bool appendWithMarkFolded(UChar32 c, std::string& out) {
  const char32_t mark = markReadAs(static_cast<char32_t>(c));
  icu::UnicodeString base;
  UChar32 own = 0;
  if (!splitOffMark(c, base, own)) return false;
  if (mark) {
    if (own == static_cast<UChar32>(mark)) return false;
    base.append(static_cast<UChar32>(mark));
    base.toUTF8String(out);
    return true;
  }
  // A base of one composed letter, read by its class, and the mark above it.
  const UChar32 inner = base.char32At(0);
  if (base.countChar32() != 1 || inner < 0xC0) return false;
  if (!appendWithMarkFolded(inner, out)) return false;
  icu::UnicodeString(own).toUTF8String(out);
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
