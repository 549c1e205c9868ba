/*
 * Checks CatalogLookup, which returns a list entry as Windows-1251 text: a kind digit, a
 * three-digit number, the short name, "$" and the column, "~" and the group code, then "^" and the
 * full name. It returns an empty string when the family, code or index matches nothing.
 * ParseParamDescriptor splits such a text into fields, and GroupIndexOfCode maps a group code to
 * its index. Expected Cyrillic texts are written in UTF-8 and passed through W, or results are
 * passed back through cp1251ToUtf8, so each comparison works on the same bytes. Several cases pin
 * entries whose list index and number differ because the lists skip numbers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

// Converts a UTF-8 literal to Windows-1251 bytes so it can be compared directly with lookup
// results.
std::string W(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

TEST(CatalogLookup, EntryTextHasTheDocumentedForm) {
  // Index 3 reads as kind '0', number "004", column 5 in group 2101; its short and full names are
  // equal, while at index 0 they differ.
  EXPECT_EQ(CatalogLookup("vaz", "110b154r", 3),
            W("0004Обороты двигателя (об/мин)$5~2101^Обороты двигателя (об/мин)"));
  // Full name from the table of full names.
  EXPECT_EQ(CatalogLookup("vaz", "110b154r", 0),
            W("0001Темп. охлажд. жидкости (°C)$2~2101^Температура охлаждающей жидкости (°C)"));
}

TEST(CatalogLookup, CodesFamiliesAndIndices) {
  // Kept so the blank-padded code can be shown to return this very entry.
  const std::string first = CatalogLookup("gaz12", "280mik123", 0);
  ASSERT_FALSE(first.empty());
  struct Case {
    const char* maker;
    const char* code;
    std::size_t index;
    bool found;
  };
  // mik123 has 111 entries, so 110 is the last valid index. The code is trimmed of outer blanks
  // only and matched case-sensitively. The family is matched exactly, and a code is found only
  // under its own family.
  const Case cases[] = {
      {"gaz12", "280mik123", 110, true},
      {"gaz12", "280mik123", 111, false},  // index equal to the length
      {"gaz12", "280mik123", std::numeric_limits<std::size_t>::max(), false},
      {"gaz12", "  280mik123\t", 0, true},  // the code is trimmed
      {"gaz12", "280 mik123", 0, false},
      {"gaz12", "280MIK123", 0, false},
      {"gaz11", "280mik123", 0, false},  // code of another family
      {"GAZ12", "280mik123", 0, false},
      {"gaz12 ", "280mik123", 0, false},  // the family is not trimmed
      {"csv", "000csv", 0, false},
      {"", "280mik123", 0, false},
      {"VAZ", "110b154r", 0, false},
      {"fra", "240megane", 0, false},
      {"fra", "270logan", 0, false},
      {"vaz", "260largus", 0, false},
      {"vaz", "AAABBBCCC", 0, false},
      {"vaz", "", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!CatalogLookup(c.maker, c.code, c.index).empty(), c.found)
        << "'" << c.maker << "' '" << c.code << "' " << c.index;
  }
  // Trimming must yield the same entry, not merely some non-empty one.
  EXPECT_EQ(CatalogLookup("gaz12", "  280mik123\t", 0), first);
  EXPECT_EQ(CatalogLookup("fra", "240megane", 0), "");
}

// Expected fields of one entry. The column is compared with the parsed optional, so an entry
// without a column fails too.
struct Pinned {
  const char* family;
  const char* code;
  std::size_t index;
  const char* number;
  const char* group;
  int column;
  char kind;
  const char* shortName;  // UTF-8; nullptr: not checked
};

// Entries worth pinning (first, last, odd texts), and the places where the column rule matters.
TEST(CatalogLookup, PinnedEntries) {
  // Index and number diverge where a list skips numbers: in 110b154r, index 73 is the last entry
  // yet numbered 117. Last entries sit on their group's last column; for example, 210mp7e3 index
  // 105 sits at column 9 of group 2103, whose column count is 10.
  const Pinned cases[] = {
      {"vaz", "110b154r", 73, "117", "2101", 69, '1', "Флаг Ошибка регулятора ХХ"},
      {"vaz", "110b154r", 18, "034", "2103", 2, '0', "АЦП Датчик детонации (В)"},
      {"vaz", "110b154r", 24, "040", "2101", 20, '1', nullptr},  // first flag after the ADC block
      {"vaz", "210mp7e3", 98, "099", "2103", 2, '0', nullptr},
      {"vaz", "210mp7e3", 105, "106", "2103", 9, '0', nullptr},
      {"dop", "080kaluga", 15, "016", "2101", 17, '1', nullptr},
      {"dop",
       "120"
       "2110",
       11, "013", "2101", 13, '0', nullptr},
      {"gaz", "040b1797g", 0, "001", "2101", 2, '0', "Обороты двигателя (об/мин)"},
      {"gaz", "040b1797g", 37, "038", "2103", 2, '0', "АЦП Бортовое напряжение (В)"},
      {"gaz", "040b1797g", 48, "049", "2101", 39, '1', "Флаг Неисправн. датчика детонации"},
      {"gaz", "040b1797g", 99, "100", "2101", 62, '1', nullptr},
      {"gaz", "130mik76", 57, "058", "2103", 14, '0', "АЦП Канал запроса переключ. таблиц (В)"},
      {"gaz", "220m103e2", 54, "055", "2107", 2, '0', "Цил.1: Факт. неравн. вращ. (ед.)"},
      {"gaz", "180m103e3", 52, "053", "2107", 2, '0', "Цил.1: Факт. неравн. вращ. (ед.)"},
      {"gaz", "220m103e2", 107, "108", "2107", 55, '1', "Флаг Сост. входа запроса ГУР"},
      {"gaz11", "140m11e3", 69, "071", "2103", 6, '0', nullptr},
      {"gaz11", "140m11e3", 68, "069", "2103", 5, '0', nullptr},
      {"gaz12", "250m12z405", 98, "100", "2103", 6, '0', nullptr},
      {"gaz11", "100m11e2", 48, "049", "2102", 2, '0', "Адапт. коэф. 1 скор. вращ. коленвала"},
      {"gaz11", "060m11e3mt", 60, "061", "2102", 2, '0', "Адапт. коэф. 1 скор. вращ. коленвала"},
      {"gaz11", "140m11e3", 83, "085", "2102", 2, '0', "Адапт. коэф. 1 скор. вращ. коленвала"},
      {"gaz12", "250m12z405", 112, "114", "2102", 2, '0', "Адапт. коэф. 1 скор. вращ. коленвала"},
      {"gaz12", "275m12_409", 86, "087", "2102", 2, '0', "Адапт. коэф. 1 скор. вращ. коленвала"},
      {"gaz12", "280mik123", 110, "111", "2102", 16, '0', nullptr},
  };
  for (const Pinned& c : cases) {
    const std::string entry = CatalogLookup(c.family, c.code, c.index);
    SCOPED_TRACE(std::string(c.code) + " #" + std::to_string(c.index));
    const ParamDescriptorFields f = ParseParamDescriptor(entry);
    EXPECT_EQ(f.number, c.number);
    EXPECT_EQ(f.groupCode, c.group);
    EXPECT_EQ(f.column, c.column);
    EXPECT_EQ(f.kind, c.kind);
    if (c.shortName) {
      EXPECT_EQ(text::cp1251ToUtf8(f.shortName), c.shortName);
    }
  }
  // Numbers the lists skip.
  for (std::size_t i = 0; i < CatalogSize("gaz11", "140m11e3"); ++i)
    EXPECT_NE(ParseParamDescriptor(CatalogLookup("gaz11", "140m11e3", i)).number, "070");
  for (std::size_t i = 0; i < CatalogSize("gaz12", "250m12z405"); ++i)
    EXPECT_NE(ParseParamDescriptor(CatalogLookup("gaz12", "250m12z405", i)).number, "099");
}

TEST(CatalogLookup, SharedListsAreIdentical) {
  // Equal sizes come first, so the loop below walks both lists in step.
  ASSERT_EQ(CatalogSize("vaz", "150b1797v"), CatalogSize("vaz", "010m74can"));
  // Uses <= so one index past the end is compared as well, where both lookups must return an empty
  // string.
  for (std::size_t i = 0; i <= CatalogSize("vaz", "150b1797v"); ++i)
    EXPECT_EQ(CatalogLookup("vaz", "150b1797v", i), CatalogLookup("vaz", "010m74can", i)) << i;
}

// Look-alike letters, inner quotes, double blanks and list-dependent full names are
// data: they must come through byte for byte.
TEST(CatalogLookup, ExactTextsSurviveByteForByte) {
  // Both names are written in UTF-8 and compared after conversion, so the Latin and Cyrillic
  // look-alikes in these literals must reach the catalogue bytes unchanged.
  struct Exact {
    const char* family;
    const char* code;
    std::size_t index;
    const char* shortName;
    const char* fullName;
  };
  const Exact cases[] = {
      // Latin C before Cyrillic "игнал".
      {"vaz", "070mp7e2", 30, "Флаг Налич. имп. с датчика скорости (Cигнал VFZ)",
       "Флаг Наличие импульсов с датчика скорости (Cигнал VFZ)"},
      // "(°С)" with a Cyrillic С beside "(°C)" with a Latin C.
      {"vaz", "070mp7e2", 6, "Темп. охл. жидкости (°С)", "Температура охлаждающей жидкости (°С)"},
      {"vaz", "110b154r", 0, "Темп. охлажд. жидкости (°C)", "Температура охлаждающей жидкости (°C)"},
      // Backslashes and misspellings.
      {"vaz", "110b154r", 9, "Скорость автомобиля (км\\ч)", "Скорость автомобиля (км\\ч)"},
      {"vaz", "110b154r", 55, "Флаг ошибка сброса процесора", "Флаг ошибка сброса процесора"},
      // Full names that depend on the list.
      {"vaz", "110b154r", 18, "АЦП Датчик детонации (В)", "АЦП канала датчика детонации (В)"},
      {"vaz", "070mp7e2", 43, "АЦП Датчик детонации (В)", "АЦП Напряжение датчика детонации (В)"},
      {"vaz", "070mp7e2", 8, "Отскок УОЗ при детонации (°ПКВ)", "Отскок УОЗ при детонации (°ПКВ)"},
      {"vaz", "210mp7e3", 8, "Отскок УОЗ при детонации (°ПКВ)",
       "Отскок угла опережения зажигания при детонации (°ПКВ)"},
      {"vaz", "070mp7e2", 13, "Тек. полож. рег. ХХ (шаг)",
       "Текущее положение регулятора холостого хода (шаг)"},
      {"vaz", "030b797e2", 16, "Тек. полож. рег. ХХ (шаг)", "Текущее положение регулятора ХХ (шаг)"},
      // Inner double quotes.
      {"dop", "080kaluga", 10, "Флаг Режим \"Готовность\"", "Флаг Режим \"Готовность\""},
      {"gaz11", "100m11e2", 28, "Флаг Режим ДВС \"Стоп\"", "Флаг Режим ДВС \"Стоп\""},
  };
  for (const Exact& c : cases) {
    const ParamDescriptorFields f = ParseParamDescriptor(CatalogLookup(c.family, c.code, c.index));
    EXPECT_EQ(f.shortName, W(c.shortName)) << c.code << " #" << c.index;
    EXPECT_EQ(f.fullName, W(c.fullName)) << c.code << " #" << c.index;
  }
  // Byte level: Latin 'C' (0x43) then Cyrillic 'и' (0xE8).
  EXPECT_NE(CatalogLookup("vaz", "070mp7e2", 30).find("(\x43\xE8"), std::string::npos);
  // Cyrillic 'С' is 0xD1 in Windows-1251.
  EXPECT_NE(CatalogLookup("vaz", "070mp7e2", 6).find("(\xB0\xD1)"), std::string::npos);

  // A name with two blanks in a row keeps both.
  bool doubleBlank = false;
  // The double blank may sit in either name of any entry, so the raw bytes of the whole list are
  // searched.
  for (std::size_t i = 0; i < CatalogSize("gaz12", "250m12z405"); ++i)
    doubleBlank |= CatalogLookup("gaz12", "250m12z405", i).find(W("сост.  смеси")) != std::string::npos;
  EXPECT_TRUE(doubleBlank);

  // Block I: the shut-off valve flags differ between the two gaz12 lists.
  auto fullNameOf = [](const char* code, const char* shortName) {
    for (std::size_t i = 0; i < CatalogSize("gaz12", code); ++i) {
      const ParamDescriptorFields f = ParseParamDescriptor(CatalogLookup("gaz12", code, i));
      if (f.shortName == W(shortName)) return text::cp1251ToUtf8(f.fullName);
    }
    return std::string("<missing>");
  };
  EXPECT_EQ(fullNameOf("250m12z405", "Флаг Управление 1 запорным клапаном"),
            "Флаг Управление 1 запорным клапаном");
  EXPECT_EQ(fullNameOf("275m12_409", "Флаг Управление 1 запорным клапаном"),
            "Флаг Управление запорным клапаном 1");
  EXPECT_EQ(fullNameOf("275m12_409", "Флаг Управление 3 запорным клапаном"),
            "Флаг Управление запорным клапаном 3");
}

TEST(ParseParamDescriptor, SplitsAtTheFirstSeparators) {
  // Blanks around each field are dropped: the short name, column, group code and padded full name
  // each come back trimmed at both ends.
  const ParamDescriptorFields a = ParseParamDescriptor(W("1042 Флаг X $ 21 ~ 2101 ^  Полное имя  "));
  EXPECT_EQ(a.kind, '1');
  EXPECT_EQ(a.number, "042");
  EXPECT_EQ(a.shortName, W("Флаг X"));
  EXPECT_EQ(a.column, 21);
  EXPECT_EQ(a.groupCode, "2101");
  EXPECT_EQ(a.fullName, W("Полное имя"));

  // A CSV entry ends with "~": no group, no full name.
  const ParamDescriptorFields csv = ParseParamDescriptor("0007Speed (km/h)$8~");
  EXPECT_EQ(csv.shortName, "Speed (km/h)");
  EXPECT_EQ(csv.column, 8);
  EXPECT_EQ(csv.groupCode, "");
  EXPECT_EQ(csv.fullName, "");
  EXPECT_EQ(GroupIndexOfCode(csv.groupCode), -1);

  // The full name is cut to 300 characters.
  const std::string longName(400, 'x');
  // Only the full name's length is checked here: 400 characters go in and 300 come out.
  EXPECT_EQ(ParseParamDescriptor("0001a$2~2101^" + longName).fullName.size(), 300u);

  // Nothing after the separators: no column.
  EXPECT_FALSE(ParseParamDescriptor("0001a$x~2101^b").column.has_value());
  // Empty input yields kind 0, the null character, not the digit '0'. A lone kind digit yields an
  // empty number.
  EXPECT_EQ(ParseParamDescriptor("").kind, 0);
  EXPECT_EQ(ParseParamDescriptor("0").number, "");
}

// The four request groups map to 0 through 3 in the order 2101, 2102, 2103, 2107; any other code,
// the empty one included, gives -1.
TEST(GroupIndexOfCode, ThirdAndFourthCharacters) {
  EXPECT_EQ(GroupIndexOfCode("2101"), 0);
  EXPECT_EQ(GroupIndexOfCode("2102"), 1);
  EXPECT_EQ(GroupIndexOfCode("2103"), 2);
  EXPECT_EQ(GroupIndexOfCode("2107"), 3);
  EXPECT_EQ(GroupIndexOfCode("2105"), -1);
  EXPECT_EQ(GroupIndexOfCode(""), -1);
}

}  // namespace
}  // namespace korvanta::profiles
