#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "core/text/cp1251.h"
#include "core/text/hidden_letters.h"

using namespace korvanta::text;

namespace {

struct ShownCase {
  const char* what;
  std::u16string name;
  std::u16string shown;
};

// The UTF-16 of a valid UTF-8 text.
std::u16string utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Letter letter = Utf8LetterAt(s, i);
    const char32_t cp = letter.cp;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
    i += letter.bytes;
  }
  return out;
}

std::string utf8(const std::u16string& s) {
  std::string out;
  for (char16_t u : s) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else {
      out += "\\u";
      static const char* hex = "0123456789ABCDEF";
      for (int d = 3; d >= 0; --d) out.push_back(hex[(u >> (4 * d)) & 0xF]);
    }
  }
  return out;
}

}  // namespace

TEST(ShownName, MarksEveryHiddenOrTurningLetterWhereItStands) {
  const ShownCase cases[] = {
      {"plain Latin", u"/home/u/plain.csv", u"/home/u/plain.csv"},
      {"plain Cyrillic and signs", u"/дом/Лог №1 (ВАЗ) «ЭБУ».log", u"/дом/Лог №1 (ВАЗ) «ЭБУ».log"},
      {"visible letters of other scripts", u"a中文€ß—.csv", u"a中文€ß—.csv"},
      {"a closing angle mark alone", u"a›b", u"a›b"},
      {"zero-width space", u"plain\u200B.csv", u"plain‹U+200B›.csv"},
      {"joiners and direction marks", u"\u200C\u200D\u200E\u200F", u"‹U+200C›‹U+200D›‹U+200E›‹U+200F›"},
      {"right-to-left override", u"a\u202Evsc.exe", u"a‹U+202E›vsc.exe"},
      {"embeddings and pop", u"\u202A\u202B\u202C\u202D", u"‹U+202A›‹U+202B›‹U+202C›‹U+202D›"},
      {"isolates", u"\u2066x\u2067y\u2068z\u2069", u"‹U+2066›x‹U+2067›y‹U+2068›z‹U+2069›"},
      {"word joiner and invisible operators", u"\u2060\u2064", u"‹U+2060›‹U+2064›"},
      {"deprecated format characters", u"\u206A\u206F", u"‹U+206A›‹U+206F›"},
      {"byte order mark", u"\uFEFFlog", u"‹U+FEFF›log"},
      {"soft hyphen", u"лог\u00ADфайл", u"лог‹U+00AD›файл"},
      {"Arabic and Syriac format signs", u"\u0600\u0605\u061C\u06DD\u070F\u0890\u0891\u08E2",
       u"‹U+0600›‹U+0605›‹U+061C›‹U+06DD›‹U+070F›‹U+0890›‹U+0891›‹U+08E2›"},
      {"Mongolian vowel separator", u"\u180E", u"‹U+180E›"},
      {"interlinear annotation", u"\uFFF9\uFFFB", u"‹U+FFF9›‹U+FFFB›"},
      {"C0 controls", u"a\tb\nc\rd", u"a‹U+0009›b‹U+000A›c‹U+000D›d"},
      {"NUL and escape", std::u16string(u"\0\x1B", 2), u"‹U+0000›‹U+001B›"},
      {"DEL and C1 controls", u"\u007F\u0085\u0098\u009F", u"‹U+007F›‹U+0085›‹U+0098›‹U+009F›"},
      {"line and paragraph separators", u"a\u2028b\u2029", u"a‹U+2028›b‹U+2029›"},
      {"literal opening angle mark", u"a‹b", u"a‹U+2039›b"},
      {"a mark's text typed as a name", u"plain‹U+200B›.csv", u"plain‹U+2039›U+200B›.csv"},
      {"supplementary format characters",
       u"\U000110BD\U000110CD\U00013430\U0001343F\U0001BCA0\U0001BCA3\U0001D173\U0001D17A",
       u"‹U+110BD›‹U+110CD›‹U+13430›‹U+1343F›‹U+1BCA0›‹U+1BCA3›‹U+1D173›‹U+1D17A›"},
      {"tags", u"\U000E0001\U000E0020\U000E007F", u"‹U+E0001›‹U+E0020›‹U+E007F›"},
      {"visible supplementary letters", u"\U0001F600\U00013440\U000E1000", u"\U0001F600\U00013440\U000E1000"},
      {"combining grapheme joiner", u"pla\u034Fin.csv", u"pla‹U+034F›in.csv"},
      {"Hangul fillers", u"\u115F\u1160\u3164\uFFA0", u"‹U+115F›‹U+1160›‹U+3164›‹U+FFA0›"},
      {"Khmer inherent vowels", u"\u17B4\u17B5", u"‹U+17B4›‹U+17B5›"},
      {"Mongolian free variation selectors", u"plain\u180B\u180F.csv", u"plain‹U+180B›‹U+180F›.csv"},
      {"variation selectors", u"plain\uFE00\uFE0F.csv", u"plain‹U+FE00›‹U+FE0F›.csv"},
      {"unassigned default-ignorable code points",
       u"\u2065\uFFF0\uFFF8\U000E0000\U000E0002\U000E0080\U000E0FFF",
       u"‹U+2065›‹U+FFF0›‹U+FFF8›‹U+E0000›‹U+E0002›‹U+E0080›‹U+E0FFF›"},
      {"supplementary variation selectors", u"plain\U000E0100\U000E01EF.csv", u"plain‹U+E0100›‹U+E01EF›.csv"},
      {"look-alike letters of other scripts", u"\u0440\u0430in.csv \u0391\u03BF",
       u"\u0440\u0430in.csv \u0391\u03BF"},
      {"a blank between letters", u"a b.csv", u"a b.csv"},
      {"Braille blank", u"plain\u2800.csv\u2800", u"plain‹U+2800›.csv‹U+2800›"},
      {"object replacement character", u"plain\uFFFC.csv", u"plain‹U+FFFC›.csv"},
      {"no-break space", u"my\u00A0log.csv", u"my‹U+00A0›log.csv"},
      {"punctuation space", u"my\u2008log.csv", u"my‹U+2008›log.csv"},
      {"ideographic space", u"Журнал\u3000поездки.csv", u"Журнал‹U+3000›поездки.csv"},
      {"the other spaces", u"a\u1680b\u2000c\u200Ad\u202Fe\u205Ff",
       u"a‹U+1680›b‹U+2000›c‹U+200A›d‹U+202F›e‹U+205F›f"},
      {"private-use letters", u"log\uE000\uF8FF.csv\U000F0000\U0010FFFD",
       u"log‹U+E000›‹U+F8FF›.csv‹U+F0000›‹U+10FFFD›"},
      {"noncharacters ending the private-use planes", u"a\U000FFFFE\U000FFFFF\U0010FFFE\U0010FFFF",
       u"a‹U+FFFFE›‹U+FFFFF›‹U+10FFFE›‹U+10FFFF›"},
      {"letters code editors show as invisible", u"a\u1CBB\u1CBC\U000133FC", u"a‹U+1CBB›‹U+1CBC›‹U+133FC›"},
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", u"a‹U+D83D›b"},
      {"lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDE00), u"a‹U+DE00›"},
      {"low before high", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, u"‹U+DE00›‹U+D83D›"},
      {"empty", u"", u""},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(utf8(shownName(c.name)), utf8(c.shown)) << c.what;
}

TEST(ShownName, TheBordersOfEveryMarkedRangeAreExact) {
  // Each pair: the last letter shown as it is and the first marked, or the reverse.
  const std::pair<char32_t, bool> borders[] = {
      {0x001F, true},   {0x0020, false},  {0x007E, false},  {0x007F, true},   {0x009F, true},
      {0x00A0, true},   {0x00A1, false},  {0x00AC, false},  {0x00AD, true},   {0x00AE, false},
      {0x05FF, false},  {0x0600, true},   {0x0605, true},   {0x0606, false},  {0x061B, false},
      {0x061C, true},   {0x061D, false},  {0x06DD, true},   {0x070F, true},   {0x088F, false},
      {0x0890, true},   {0x0891, true},   {0x0892, false},  {0x08E2, true},   {0x180D, true},
      {0x180E, true},   {0x180F, true},   {0x200A, true},   {0x200B, true},   {0x200F, true},
      {0x2010, false},  {0x2027, false},  {0x2028, true},   {0x2029, true},   {0x202A, true},
      {0x202E, true},   {0x202F, true},   {0x205F, true},   {0x2060, true},   {0x2064, true},
      {0x2065, true},   {0x2066, true},   {0x206F, true},   {0x2070, false},  {0xD7FF, false},
      {0xE000, true},   {0xFEFE, false},  {0xFEFF, true},   {0xFF00, false},  {0xFFF8, true},
      {0xFFF9, true},   {0xFFFB, true},   {0xFFFC, true},   {0x110BC, false}, {0x110BD, true},
      {0x110CD, true},  {0x1342F, false}, {0x13430, true},  {0x1343F, true},  {0x13440, false},
      {0x1BC9F, false}, {0x1BCA0, true},  {0x1BCA3, true},  {0x1BCA4, false}, {0x1D172, false},
      {0x1D173, true},  {0x1D17A, true},  {0x1D17B, false}, {0xE0000, true},  {0xE0001, true},
      {0xE0002, true},  {0xE001F, true},  {0xE0020, true},  {0xE007F, true},  {0xE0080, true},
      {0x10FFFF, true}, {0x034E, false},  {0x034F, true},   {0x0350, false},  {0x115E, false},
      {0x115F, true},   {0x1160, true},   {0x1161, false},  {0x17B3, false},  {0x17B4, true},
      {0x17B5, true},   {0x17B6, false},  {0x180A, false},  {0x180B, true},   {0x1810, false},
      {0x3163, false},  {0x3164, true},   {0x3165, false},  {0xFDFF, false},  {0xFE00, true},
      {0xFE0F, true},   {0xFE10, false},  {0xFF9F, false},  {0xFFA0, true},   {0xFFA1, false},
      {0xFFEF, false},  {0xFFF0, true},   {0xDFFFF, false}, {0xE0100, true},  {0xE01EF, true},
      {0xE01F0, true},  {0xE0FFF, true},  {0xE1000, false}, {0x0020, false},  {0x00A0, true},
      {0x3000, true},   {0x167F, false},  {0x1680, true},   {0x1681, false},  {0x1CBA, false},
      {0x1CBB, true},   {0x1CBC, true},   {0x1CBD, false},  {0x1FFF, false},  {0x2000, true},
      {0x2030, false},  {0x205E, false},  {0x27FF, false},  {0x2800, true},   {0x2801, false},
      {0x2FFF, false},  {0x3001, false},  {0xF8FF, true},   {0xF900, false},  {0xFFFD, false},
      {0x133FB, false}, {0x133FC, true},  {0x133FD, false}, {0xEFFFF, false}, {0xF0000, true},
      {0xFFFFD, true},  {0xFFFFE, true},  {0xFFFFF, true},  {0x100000, true}, {0x10FFFD, true},
      {0x10FFFE, true},
  };
  for (const auto& [cp, marked] : borders)
    EXPECT_EQ(isHiddenLetter(cp), marked) << std::hex << static_cast<std::uint32_t>(cp);
  for (char32_t cp = 0xD800; cp <= 0xDFFF; ++cp)
    ASSERT_TRUE(isHiddenLetter(cp)) << std::hex << static_cast<std::uint32_t>(cp);
}

// Every white space of Unicode 15 (White_Space) but the blank, and every letter a widely used
// code editor shows as invisible, is marked in the middle of a name and at its end; the
// blank only at the end.
TEST(ShownName, MarksEveryWhiteSpaceButTheBlankAndWhatCodeEditorsShowInvisible) {
  const std::pair<char32_t, char32_t> whiteSpace[] = {
      {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
      {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
  };
  const std::pair<char32_t, char32_t> editorInvisible[] = {
      {0x0009, 0x000D},   {0x0020, 0x0020}, {0x007F, 0x007F},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD},
      {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180E},
      {0x1CBB, 0x1CBC},   {0x2000, 0x200F}, {0x202A, 0x202F},   {0x205F, 0x206F},   {0x2800, 0x2800},
      {0x3000, 0x3000},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
      {0xFFF0, 0xFFF8},   {0xFFFC, 0xFFFC}, {0x133FC, 0x133FC}, {0x1D173, 0x1D17A}, {0xE0000, 0xE007F},
      {0xE0100, 0xE01EF},
  };
  const auto letter = [](char32_t cp) {
    std::u16string s;
    if (cp < 0x10000) {
      s.push_back(static_cast<char16_t>(cp));
    } else {
      s.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      s.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
    return s;
  };
  for (const auto& ranges : {std::span<const std::pair<char32_t, char32_t>>(whiteSpace),
                             std::span<const std::pair<char32_t, char32_t>>(editorInvisible)}) {
    for (const auto& [first, last] : ranges) {
      for (char32_t cp = first; cp <= last; ++cp) {
        const std::u16string mark = shownName(letter(cp));
        EXPECT_EQ(mark.substr(0, 3), u"‹U+") << std::hex << static_cast<std::uint32_t>(cp);
        EXPECT_EQ(shownName(u"x" + letter(cp)), u"x" + mark);
        if (cp == u' ')
          EXPECT_EQ(shownName(u"x x"), u"x x");
        else
          EXPECT_EQ(shownName(u"x" + letter(cp) + u"x"), u"x" + mark + u"x")
              << std::hex << static_cast<std::uint32_t>(cp);
      }
    }
  }
}

// Every "‹" shown begins a mark, so the shown text leads back to the one name it shows:
// names that differ show differently.
TEST(ShownName, DifferentNamesNeverShowAlike) {
  const std::u16string names[] = {
      u"plain.csv",           u"plain\u200B.csv",
      u"plain\u200C.csv",     u"plain‹U+200B›.csv",
      u"plain‹.csv",          u"plain\u2039.csv",
      u"plain.csv\u202E",     u"plain\U000E0020.csv",
      u"plain\u00AD.csv",     std::u16string(u"plain\0.csv", 10),
      u"plain.csv ",          u"plain.csv\u00A0",
      u"plain\uFE0F.csv",     u"pla\u034Fin.csv",
      u"plain\U000E0100.csv", u"plain\u2065.csv",
      u"plain .csv",          u"plain\u00A0.csv",
      u"plain\u2008.csv",     u"plain\u2800.csv",
      u"plain\uFFFC.csv",     u"plain\uE000.csv",
      u"plain.csv \u00A0",    u"plain.csv\u00A0 ",
  };
  for (const auto& a : names)
    for (const auto& b : names) {
      if (a != b) {
        EXPECT_NE(shownName(a), shownName(b)) << utf8(a) << " / " << utf8(b);
      }
    }
}

// A blank that ends a file or folder name shows nothing, so there it is marked: each blank of
// a run of them before a "/" or at the end. Between letters it shows as the gap it is. Every
// other white space is marked wherever it stands, so a blank before it shows as a gap.
TEST(ShownName, MarksTheBlanksThatEndANameOrAFolder) {
  const ShownCase cases[] = {
      {"a blank ending the name", u"/home/u/t.csv ", u"/home/u/t.csv‹U+0020›"},
      {"a tab ending the name", u"/home/u/t.csv\t", u"/home/u/t.csv‹U+0009›"},
      {"a no-break space ending the name", u"/home/u/t.csv\u00A0", u"/home/u/t.csv‹U+00A0›"},
      {"a blank ending a folder", u"/home /t.csv", u"/home‹U+0020›/t.csv"},
      {"a tab ending a folder", u"/home\t/t.csv", u"/home‹U+0009›/t.csv"},
      {"a no-break space ending a folder", u"/home\u00A0/t.csv", u"/home‹U+00A0›/t.csv"},
      {"a run of blanks, each blank", u"/a  /t.csv   ", u"/a‹U+0020›‹U+0020›/t.csv‹U+0020›‹U+0020›‹U+0020›"},
      {"other white space, marked wherever it stands", u"x \u3000\u2000/y\u200A\u202F\u205F\u1680",
       u"x ‹U+3000›‹U+2000›/y‹U+200A›‹U+202F›‹U+205F›‹U+1680›"},
      {"a blank before a line break shows", u"t.csv \r", u"t.csv ‹U+000D›"},
      {"a blank after a no-break space ends the name", u"t.csv\u00A0 ", u"t.csv‹U+00A0›‹U+0020›"},
      {"a folder of blanks", u"/  /t", u"/‹U+0020›‹U+0020›/t"},
      {"a blank alone", u" ", u"‹U+0020›"},
      {"blanks between letters", u"/Мои логи/a b.csv", u"/Мои логи/a b.csv"},
      {"other white space between letters", u"/Мои логи/a b\u00A0c\u3000d.csv",
       u"/Мои логи/a b‹U+00A0›c‹U+3000›d.csv"},
      {"blanks at a name's start", u"/ a/ b", u"/ a/ b"},
      {"a blank before a mark shows", u"t.csv \u200B", u"t.csv ‹U+200B›"},
      {"a blank before a letter's mark shows", u"a /\u2039", u"a‹U+0020›/‹U+2039›"},
      {"a blank before a backslash shows", u"a \\b", u"a \\b"},
      {"a tab between letters is still marked", u"a\tb", u"a‹U+0009›b"},
      {"letters that read as the separator", u"a\u2215b\u2044c\uFF0Fd\u29F8e\u00BD",
       u"a‹U+2215›b‹U+2044›c‹U+FF0F›d‹U+29F8›e‹U+00BD›"},
      {"a slash and a percent sign stay", u"a/b%c", u"a/b%c"},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(utf8(shownName(c.name)), utf8(c.shown)) << c.what;
    EXPECT_EQ(utf8(nameFromShown(c.shown)), utf8(c.name)) << c.what;
  }
  EXPECT_EQ(cp1251ToUtf8(shownNameCp1251(u"/Лог \u00A0/t.csv \u00A0")), "/Лог ‹U+00A0›/t.csv ‹U+00A0›");
  EXPECT_EQ(cp1251ToUtf8(shownNameCp1251(u"/Лог \u00A01 /t ")), "/Лог ‹U+00A0›1‹U+0020›/t‹U+0020›");
  // U+2030 is a Windows-1251 letter, yet it reads as "/": marked on every road.
  EXPECT_EQ(cp1251ToUtf8(shownNameCp1251(u"a\u2030b")), "a‹U+2030›b");
  EXPECT_EQ(shownNameUtf8("a\u2215b\xFF"), "a‹U+2215›b‹xFF›");
  EXPECT_EQ(utf8(rawShownName(u"a\u2215b")), utf8(u"a‹U+2215›b"));
}

// A shown text in Windows-1251: a letter the code page lacks by its mark, nothing marked
// twice.
TEST(ShownTextCp1251, MarksOnlyWhatTheCodePageLacks) {
  EXPECT_EQ(cp1251ToUtf8(shownTextCp1251("/Архив/a‹U+200B›‹U+2039›x‹xFF›.csv")),
            "/Архив/a‹U+200B›‹U+2039›x‹xFF›.csv");
  EXPECT_EQ(cp1251ToUtf8(shownTextCp1251("/日本/Отчёт.csv")), "/‹U+65E5›‹U+672C›/Отчёт.csv");
  EXPECT_EQ(cp1251ToUtf8(shownTextCp1251("a\xFF"
                                         "b")),
            "a‹xFF›b");
}

// A shown name reads back to the name it shows, for any name a path can hold: random texts
// drawn from the letters a mark is made of, marked letters, byte letters, white space and
// "/", with fixed seed. The Windows-1251 form and the raw form read back as well.
TEST(ShownName, ReadsBackToTheNameItShows) {
  const std::u16string pieces[] = {u"‹",
                                   u"›",
                                   u"U",
                                   u"+",
                                   u"0",
                                   u"2",
                                   u"9",
                                   u"A",
                                   u"B",
                                   u"F",
                                   u"f",
                                   u"x",
                                   u"Ж",
                                   u" ",
                                   u"\t",
                                   u"\n",
                                   u"/",
                                   u"\u00A0",
                                   u"\u3000",
                                   u"\u200B",
                                   u"\u034F",
                                   u"\uFE0F",
                                   u"\u2028",
                                   u"\u202E",
                                   u"\u00AD",
                                   u"\u2065",
                                   u"中",
                                   u"\uFFFD",
                                   u"\U000E0100",
                                   u"\U0001F600",
                                   std::u16string(1, char16_t(0xDC80)),
                                   std::u16string(1, char16_t(0xDCFF)),
                                   std::u16string(1, char16_t(0xDCCE)),
                                   u"‹U+",
                                   u"‹U+200B›",
                                   u"‹U+0041›",
                                   u"‹U+0000›",
                                   u"‹x",
                                   u"‹xFF›",
                                   u"‹x7F›"};
  std::mt19937 random(85);
  for (int n = 0; n < 20'000; ++n) {
    std::u16string name;
    const int length = static_cast<int>(random() % 13);
    for (int k = 0; k < length; ++k) name += pieces[random() % std::size(pieces)];
    const std::u16string shown = shownName(name);
    ASSERT_EQ(utf8(nameFromShown(shown)), utf8(name)) << "shown as " << utf8(shown);
    ASSERT_EQ(utf8(nameFromShown(utf16(cp1251ToUtf8(shownNameCp1251(name))))), utf8(name));
    ASSERT_EQ(utf8(nameFromShown(rawShownName(name))), utf8(name)) << "raw " << utf8(rawShownName(name));
  }
}

// A letter no path holds (U+0000, a lone half that is no byte's) is marked, and its mark
// reads back as the text it is: it never names another file.
TEST(ShownName, TheMarkOfALetterNoPathHoldsStandsForItself) {
  const std::u16string names[] = {std::u16string(u"d.csv\0junk", 10), u"\xD800.csv" + std::u16string(),
                                  std::u16string(1, char16_t(0xDFFF)), std::u16string(1, char16_t(0xDC7F))};
  for (const std::u16string& name : names) {
    const std::u16string shown = shownName(name);
    EXPECT_NE(shown, name);
    EXPECT_EQ(utf8(nameFromShown(shown)), utf8(shown));
  }
}

// Only a mark in the program's own spelling, of a letter the program marks and a path can
// hold, reads back; every other text stands for itself.
TEST(ShownName, ReadsBackOnlyTheMarksTheProgramWrites) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a‹U+200B›b", u"a\u200Bb"},
      {u"a‹U+0020›", u"a "},
      {u"‹U+007F›", u"\u007F"},
      {u"‹U+E0100›", u"\U000E0100"},
      {u"‹U+10FFFF›", u"\U0010FFFF"},
      {u"‹U+041E›", u"О"},
      {u"‹xCE›‹x80›‹xFF›", std::u16string{char16_t(0xDCCE), char16_t(0xDC80), char16_t(0xDCFF)}},
      // Not a letter a path can hold.
      {u"d.csv‹U+0000›junk", u"d.csv‹U+0000›junk"},
      {u"‹U+D800›.csv", u"‹U+D800›.csv"},
      {u"‹U+DFFF›", u"‹U+DFFF›"},
      {u"‹U+DC80›", u"‹U+DC80›"},
      {u"‹U+110000›", u"‹U+110000›"},
      // Not a letter the program marks.
      {u"solo‹U+0041›.csv", u"solo‹U+0041›.csv"},
      {u"‹U+0021›‹U+007E›", u"‹U+0021›‹U+007E›"},
      // Not the program's spelling.
      {u"‹U+200b›", u"‹U+200b›"},
      {u"‹U+0200B›", u"‹U+0200B›"},
      {u"‹U+00200B›", u"‹U+00200B›"},
      {u"‹U+20B›", u"‹U+20B›"},
      {u"‹U+0000200B›", u"‹U+0000200B›"},
      {u"‹u+200B›", u"‹u+200B›"},
      {u"‹U+200B", u"‹U+200B"},
      {u"‹xff›", u"‹xff›"},
      {u"‹x7F›", u"‹x7F›"},
      {u"‹x41›", u"‹x41›"},
      {u"‹xF›", u"‹xF›"},
      {u"‹xFFF›", u"‹xFFF›"},
      {u"‹", u"‹"},
      {u"‹x", u"‹x"},
      {u"‹U+", u"‹U+"},
      // A blank's mark only where the program writes it: in a run of them ending a name.
      {u"a‹U+0020›‹U+0020›/b‹U+0020›", u"a  /b "},
      {u"plain‹U+0020›.csv", u"plain‹U+0020›.csv"},
      {u"‹U+0020›x/", u"‹U+0020›x/"},
      {u"a‹U+0020›‹U+00A0›", u"a‹U+0020›\u00A0"},
      {u"a‹U+0020› ", u"a‹U+0020› "},
      {u"a‹U+0020›‹U+0020›x‹U+0020›", u"a‹U+0020›‹U+0020›x "},
  };
  for (const auto& [shown, name] : cases) EXPECT_EQ(utf8(nameFromShown(shown)), utf8(name)) << utf8(shown);
}

// The raw form of a name that reads like another: every letter outside printable ASCII by
// its mark, every byte letter by its byte mark, the marks of the usual rule besides.
TEST(RawShownName, ShowsEveryLetterOutsidePrintableAsciiByItsMark) {
  const ShownCase cases[] = {
      {"printable ASCII stays", u"plain file~.csv", u"plain file~.csv"},
      {"Cyrillic", u"Отчет.csv", u"‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv"},
      {"a ligature", u"\uFB01le.csv", u"‹U+FB01›le.csv"},
      {"a combining mark", u"е\u0308", u"‹U+0435›‹U+0308›"},
      {"a letter beyond the first plane", u"\U0001F600", u"‹U+1F600›"},
      {"byte letters", std::u16string{char16_t(0xDCCE), char16_t(0xDCF2), u'.', u'c'}, u"‹xCE›‹xF2›.c"},
      {"a blank ending the name", u"a.csv ", u"a.csv‹U+0020›"},
      {"a control", u"a\tb", u"a‹U+0009›b"},
      {"a literal angle mark", u"‹x", u"‹U+2039›x"},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(utf8(rawShownName(c.name)), utf8(c.shown)) << c.what;
    EXPECT_EQ(utf8(nameFromShown(c.shown)), utf8(c.name)) << c.what;
  }
}

TEST(PathLetters, CarryEveryByteStringAndBackExactly) {
  EXPECT_EQ(pathLettersFromBytes("a/Я\xFF\xCE\xF2.csv"),
            (std::u16string{u'a', u'/', u'Я', char16_t(0xDCFF), char16_t(0xDCCE), char16_t(0xDCF2), u'.',
                            u'c', u's', u'v'}));
  EXPECT_EQ(pathLettersFromBytes("\xED\xA0\x80"),
            (std::u16string{char16_t(0xDCED), char16_t(0xDCA0), char16_t(0xDC80)}));
  EXPECT_EQ(pathLettersFromBytes("\xF0\x9F\x98\x80"), u"\U0001F600");
  // A lone half that carries no byte is written as its mark: it names nothing a path holds.
  EXPECT_EQ(pathBytesFromLetters(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC7F)}),
            "a‹U+D800›b‹U+DC7F›");
  std::mt19937 random(89);
  const std::string_view pieces[] = {"a",    "/",        "\xFF", "\x80",         "\xC3",
                                     "\xA9", "\xED",     "\xA0", "\xF0",         "\x9F",
                                     "\xE2", "\x80\xB9", "Я",    "\xEF\xBF\xBD", std::string_view("\0", 1)};
  for (int n = 0; n < 20'000; ++n) {
    std::string bytes;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) {
      if (random() % 3 == 0)
        bytes.push_back(static_cast<char>(random() % 256));
      else
        bytes += pieces[random() % std::size(pieces)];
    }
    const std::u16string letters = pathLettersFromBytes(bytes);
    ASSERT_EQ(pathBytesFromLetters(letters), bytes);
    // Shown, then read back, the letters are the path's again (a path holds no NUL).
    if (bytes.find('\0') != std::string::npos) continue;
    ASSERT_EQ(pathBytesFromLetters(nameFromShown(shownName(letters))), bytes);
    ASSERT_EQ(pathBytesFromLetters(nameFromShown(rawShownName(letters))), bytes);
  }
}

TEST(ShownName, CostsLinearlyInTheNameAndGrowsBoundedly) {
  // Half a million hidden letters, each a mark of eight: a road that copied the text for
  // every mark would not end within the test's time.
  const std::u16string name(500'000, u'\u200B');
  const std::u16string shown = shownName(name);
  EXPECT_EQ(shown.size(), name.size() * 8);
  EXPECT_EQ(shown.substr(0, 16), u"‹U+200B›‹U+200B›");
  const std::u16string pairs = [] {
    std::u16string s;
    for (int i = 0; i < 500'000; ++i) s += u"\U000E0020";
    return s;
  }();
  EXPECT_EQ(shownName(pairs).size(), pairs.size() / 2 * 9);
  EXPECT_EQ(shownNameCp1251(name).size(), name.size() * 8);
  // A run of blanks is looked over once for where it ends.
  const std::u16string blanks(500'000, u' ');
  EXPECT_EQ(shownName(blanks).size(), blanks.size() * 8);
  EXPECT_EQ(shownName(blanks + u"x"), blanks + u"x");
  EXPECT_EQ(shownName(blanks + u"/x").size(), blanks.size() * 8 + 2);
  std::u16string spaces;
  for (int i = 0; i < 250'000; ++i) spaces += u"\t ";
  EXPECT_EQ(shownName(spaces).size(), spaces.size() / 2 * 9 + 7);
  EXPECT_EQ(shownName(spaces + u"x").size(), spaces.size() / 2 * 9 + 1);
}

TEST(ShownNameCp1251, MarksWhatWindows1251CannotHoldSoNamesReadApart) {
  struct Case {
    const char* what;
    std::u16string name;
    const char* shownUtf8;
  };
  const Case cases[] = {
      {"Latin and Cyrillic as they are", u"/дом/Лог №1 «ЭБУ» ё.log", "/дом/Лог №1 «ЭБУ» ё.log"},
      {"Chinese", u"a中.csv", "a‹U+4E2D›.csv"},
      {"another Chinese", u"a文.csv", "a‹U+6587›.csv"},
      {"hidden letters", u"plain\u200B.csv\u202E", "plain‹U+200B›.csv‹U+202E›"},
      {"supplementary letter", u"\U0001F600", "‹U+1F600›"},
      {"literal angle marks", u"‹a›", "‹U+2039›a›"},
      {"soft hyphen, a Windows-1251 byte", u"a\u00ADb", "a‹U+00AD›b"},
      {"U+0098, the code page's undefined byte", u"a\u0098b", "a‹U+0098›b"},
      {"lone surrogate", std::u16string(u"a") + char16_t(0xDC00), "a‹U+DC00›"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp1251ToUtf8(shownNameCp1251(c.name)), c.shownUtf8) << c.what;
  EXPECT_NE(shownNameCp1251(u"a中.csv"), shownNameCp1251(u"a文.csv"));
  // The marks' angle marks are the code page's own bytes.
  EXPECT_EQ(shownNameCp1251(u"\u200B"), "\x8BU+200B\x9B");
}

// Every letter of the basic plane that is shown as it is reads in Windows-1251 as the
// code page's own conversion reads it, or, where that gives "?", as its mark. A letter
// followed by another, so that white space stands where it shows.
TEST(ShownNameCp1251, AgreesWithTheCodePagesConversionOnEveryLetter) {
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (isHiddenLetter(cp) || isSlashLookAlike(cp) || cp == 0x2039) continue;
    const std::u16string letter(1, static_cast<char16_t>(cp));
    std::string utf8Letter;
    if (cp < 0x80) {
      utf8Letter = std::string(1, static_cast<char>(cp));
    } else if (cp < 0x800) {
      utf8Letter = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8Letter = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
    }
    const std::string plain = utf8ToCp1251(utf8Letter) + "x";
    const std::string shown = shownNameCp1251(letter + u"x");
    if (plain != "?x" || cp == '?')
      ASSERT_EQ(shown, plain) << std::hex << static_cast<std::uint32_t>(cp);
    else
      ASSERT_EQ(cp1251ToUtf8(shown).rfind("‹U+", 0), 0u) << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(ShownNameUtf8, MarksAUtf8Path) {
  EXPECT_EQ(shownNameUtf8("/home/u/plain.csv"), "/home/u/plain.csv");
  EXPECT_EQ(shownNameUtf8("/home/u/Лог\u200B/x\u202E.ini"), "/home/u/Лог‹U+200B›/x‹U+202E›.ini");
  EXPECT_EQ(shownNameUtf8("a\n\U000E0041"), "a‹U+000A›‹U+E0041›");
  EXPECT_EQ(shownNameUtf8("a\U0001F600"), "a\U0001F600");
  EXPECT_EQ(shownNameUtf8("/home/u/Лог /plain.csv\xC2\xA0"), "/home/u/Лог‹U+0020›/plain.csv‹U+00A0›");
}

// Each byte of no whole, shortest, valid UTF-8 sequence is shown by its own mark, so folders
// that differ in such bytes read apart, and apart from a real U+FFFD, which shows as itself.
TEST(ShownNameUtf8, MarksEachByteThatIsNoUtf8) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\x80"
       "b",
       "a‹x80›b"},  // a lone continuation byte
      {"\xBF\xFF\xFE", "‹xBF›‹xFF›‹xFE›"},
      {"\xC0\xAF", "‹xC0›‹xAF›"},                    // an overlong "/"
      {"\xE0\x80\xAF", "‹xE0›‹x80›‹xAF›"},           // another
      {"\xED\xA0\x80", "‹xED›‹xA0›‹x80›"},           // a surrogate half written in UTF-8
      {"\xF4\x90\x80\x80", "‹xF4›‹x90›‹x80›‹x80›"},  // past U+10FFFF
      {"a\xE2\x82", "a‹xE2›‹x82›"},                  // a sequence cut at the end
      {"\xE2\x82"
       "x/\xC3",
       "‹xE2›‹x82›x/‹xC3›"},  // and cut by a letter
      {"a\xC3"
       "b\xED\xA0\x80",
       "a‹xC3›b‹xED›‹xA0›‹x80›"},
      {"\xEF\xBF\xBD", "\uFFFD"},                       // a real U+FFFD
      {"\xE2\x80\xB9x80\xE2\x80\xBA", "‹U+2039›x80›"},  // a byte mark's text in the name
      // A mark shows the blank before it; the stray byte 0x85 is no line break.
      {"a \x85", "a ‹x85›"},
      {"a \xC2\x85", "a ‹U+0085›"},
      {"a \xC2\xA0", "a ‹U+00A0›"},
      {"a \xFF ", "a ‹xFF›‹U+0020›"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shownNameUtf8(name), shown) << name;
  EXPECT_NE(shownNameUtf8("dir\xFF"), shownNameUtf8("dir\xFE"));
  EXPECT_NE(shownNameUtf8("dir\xFF"), shownNameUtf8("dir\xEF\xBF\xBD"));
}

// Random byte names rich in stray bytes, parts of sequences, angle marks and blanks: no two
// show alike.
TEST(ShownNameUtf8, DifferentByteNamesNeverShowAlike) {
  const std::string_view pieces[] = {"a",    "x",    "8",    "0",    " ",    "/",    "\x80", "\x85",
                                     "\xA0", "\xBF", "\xC2", "\xC3", "\xE2", "\xED", "\xEF", "\xF0",
                                     "\xFF", "\xBD", "\xB9", "\xBA", "\x8B", "‹",    "›",    "\uFFFD"};
  std::mt19937 random(85);
  std::map<std::string, std::string> nameOf;
  for (int n = 0; n < 20'000; ++n) {
    std::string name;
    const int length = static_cast<int>(random() % 9);
    for (int k = 0; k < length; ++k) name += pieces[random() % std::size(pieces)];
    const auto [it, fresh] = nameOf.emplace(shownNameUtf8(name), name);
    if (!fresh) {
      ASSERT_EQ(it->second, name) << "shown as " << it->first;
    }
  }
}
