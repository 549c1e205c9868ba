#include "core/intake/formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/text/numbers.h"

namespace korvanta::intake {
namespace {

struct Case {
  Formula f;
  const char* window;
  bool littleEndian;
  const char* expected;  // written with ','
};

// Replaces ',' by the separator under test in an expected text.
std::string withSep(std::string s, char sep) {
  for (char& c : s)
    if (c == ',') c = sep;
  return s;
}

class FormulaCases : public ::testing::TestWithParam<char> {};

TEST_P(FormulaCases, EdgeCasesGiveExactTexts) {
  const char sep = GetParam();
  const Case cases[] = {
      // "---" rule and bad digits
      {Formula::PidInt05, "", false, "---"},
      {Formula::PidInt05, "   ", false, "---"},
      {Formula::PidInt05, "---", false, "---"},
      {Formula::PidInt05, " --- ", false, "---"},
      {Formula::PidU8Scale03, "1G", false, "---"},
      {Formula::PidU8Scale03, "G1", false, "---"},
      {Formula::PidU8Scale03, "-1", false, "---"},
      {Formula::PidU16Scale24, "01 G2", false, "---"},
      // case of the digits
      {Formula::PidInt05, "ab", false, "171"},
      {Formula::PidInt05, "AB", false, "171"},
      // byte order
      {Formula::PidInt04, "12 34", false, "4660"},
      {Formula::PidInt04, "12 34", true, "13330"},
      {Formula::PidInt06, "12 34", false, "4660"},
      {Formula::PidInt13, "12 34 56 78", false, "305419896"},
      {Formula::PidInt13, "12 34 56 78", true, "2018915346"},
      {Formula::PidInt13, "FF FF FF FF", false, "-1"},
      {Formula::PidInt13, "FF FF FF FF", true, "-1"},
      {Formula::PidInt05, "7F 80", false, "127"},
      {Formula::PidInt05, "7F 80", true, "127"},
      // signed inputs
      {Formula::PidS8Scale02, "04", false, "-3,00"},
      {Formula::PidS8Scale02, "FF", false, "0,75"},
      {Formula::PidS16Scale01, "80 00", false, "-100,000"},
      {Formula::PidS16Scale01, "FF FF", false, "-0,003"},
      {Formula::PidS16Scale10, "FF FF", false, "0,000"},
      {Formula::PidS16Scale10, "00 02", false, "0,001"},
      {Formula::PidS16Scale07, "00 FF", true, "-2,000"},
      {Formula::PidS16Scale05, "FF FF", false, "0,000"},
      {Formula::PidInt14, "FF FE", false, "-2"},
      // offsets
      {Formula::PidU8Scale05, "00", false, "-0,200"},
      {Formula::PidU16Scale40, "00 00", false, "-65,535"},
      {Formula::PidU16Scale40, "FF FF", false, "0,000"},
      {Formula::PidU16Scale08, "80 00", false, "0,000"},
      {Formula::PidU16Scale03, "00 18", false, "0,038"},
      // decimal rounding: halves of the decimal result go up in magnitude
      {Formula::PidU16Scale21, "00 01", false, "0,063"},
      {Formula::PidU16Scale21, "01 00", true, "0,063"},
      {Formula::PidU16Scale21, "00 03", false, "0,188"},
      {Formula::PidU16Scale21, "00 05", false, "0,313"},
      {Formula::PidU8Scale01, "FF", false, "18,805"},
      {Formula::PidU8Scale05, "32", false, "0,061"},
      // where exact halves-away-from-zero would give -0,839 and -0,280
      {Formula::PidU8Scale43, "7D", false, "-0,838"},
      {Formula::PidU8Scale43, "7F", false, "-0,279"},
      // four-byte scales
      {Formula::PidU32Scale01, "00 00 00 00", false, "-2,810"},
      {Formula::PidU32Scale01, "11 C7 2E 2A", false, "97,190"},
      {Formula::PidU32Scale03, "FF FF FF FF", false, "42949672,95"},
      {Formula::PidU32Scale03, "00 00 27 10", true, "100,00"},
      {Formula::PidU32Scale03, "00 00 27", false, "---"},
      {Formula::PidU32Scale03, "00 00 G7 10", false, "---"},
      // two 7-bit parts
      {Formula::PidU14Int01, "05 02", false, "211"},
      {Formula::PidU14Int01, "85 82", true, "211"},
      {Formula::PidU14Int02, "05 02", false, "261"},
      {Formula::PidU14Int02, "05", false, "---"},
      // reciprocals
      {Formula::PidRecip01, "00 00", false, "47200"},
      {Formula::PidRecip01, "FF FF", false, "0"},
      {Formula::PidRecip02, "05 FF", false, "1562"},
      {Formula::PidRecip02, "01 FF", false, "4688"},
      // bit fields and flags
      {Formula::PidBits01, "FD", false, "5"},
      {Formula::PidBits02, "A7", false, "10"},
      {Formula::PidBits03, "A7", false, "5"},
      {Formula::PidFlag03, "0A", false, "1"},
      {Formula::PidFlag03, "0B", false, "0"},
      {Formula::PidFlag06, "04", false, "1"},
      {Formula::PidFlag05, "0C", false, "1"},
      {Formula::PidFlag06, "0C", false, "1"},
      {Formula::PidFlag01, "08", false, "1"},
      // a window that ends early: the bytes present make the number
      {Formula::PidInt04, "AB", false, "171"},
      {Formula::PidInt04, "AB", true, "171"},
      {Formula::PidU16Scale25, "E8 03 00 00", true, "500,0"},
      {Formula::PidU16Scale25, "E8 03 00 00", false, "29697,5"},
      {Formula::PidU16Scale25, "E8", false, "116,0"},
      // same expression, other input
      {Formula::PidU8Scale04, "01 02", false, "0,016"},
      {Formula::PidU16Scale24, "01 02", false, "4,031"},
      {Formula::PidU16Scale24, "01 02", true, "8,016"},
      {Formula::PidU8Scale03, "FF", false, "191,25"},
      {Formula::PidS8Scale01, "FF", false, "-0,75"},
      // reversed subtractions and negations
      {Formula::PidU8Scale21, "00", false, "108,00"},
      {Formula::PidU8Scale21, "FF", false, "-83,25"},
      {Formula::PidU16Scale53, "00 00", false, "9,000"},
      {Formula::PidU16Scale53, "FF FF", false, "-279,354"},
      {Formula::PidU8Scale46, "00", false, "105,000"},
      {Formula::PidU8Scale46, "FF", false, "-40,019"},
      {Formula::PidU8Scale36, "00", false, "0,00"},
      {Formula::PidU8Scale36, "FF", false, "-2,55"},
      {Formula::PidU16Scale56, "00 00", false, "0,00"},
      {Formula::PidU16Scale56, "FF FF", false, "-655,35"},
      // integer outputs
      {Formula::PidInt08, "00", false, "-40"},
      {Formula::PidInt10, "00", false, "-128"},
      {Formula::PidInt15, "FF FF", false, "9174900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(formulaName(c.f)) + " of '" + c.window + "' flag " +
                 (c.littleEndian ? "1" : "0"));
    EXPECT_EQ(applyFormula(c.f, c.window, c.littleEndian, sep).str(), withSep(c.expected, sep));
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, FormulaCases, ::testing::Values(',', '.'));

TEST(Formulas, EveryNameResolvesToItsRoutineAndCallsAgree) {
  for (int i = 0; i < kFormulaCount; ++i) {
    const auto f = static_cast<Formula>(i);
    ASSERT_EQ(formulaByName(formulaName(f)), f);
  }
  EXPECT_FALSE(formulaByName("PidU16Scale57").has_value());
  EXPECT_FALSE(formulaByName("").has_value());
  EXPECT_EQ(applyFormula(Formula::PidU16Scale31, "01 F4", false, ',').str(), "4,000");
  EXPECT_TRUE(isTwoStateFormula(Formula::PidFlag08));
  EXPECT_FALSE(isTwoStateFormula(Formula::PidBits01));
}

TEST(Formulas, TwinRoutinesAgreeOnEveryInput) {
  const std::pair<Formula, Formula> twins[] = {
      {Formula::PidU8Scale11, Formula::PidU8Scale13},   {Formula::PidU8Scale12, Formula::PidU8Scale34},
      {Formula::PidU8Scale16, Formula::PidU8Scale26},   {Formula::PidU8Scale18, Formula::PidU8Scale33},
      {Formula::PidU16Scale01, Formula::PidU16Scale13}, {Formula::PidU16Scale10, Formula::PidU16Scale23},
      {Formula::PidU16Scale15, Formula::PidU16Scale44}, {Formula::PidU16Scale16, Formula::PidU16Scale43},
      {Formula::PidU16Scale18, Formula::PidU16Scale30}, {Formula::PidInt04, Formula::PidInt06},
  };
  const char hex[] = "0123456789ABCDEF";
  for (const auto& [a, b] : twins) {
    for (int v = 0; v < 65536; v += 251) {
      const std::string w = {hex[v >> 12], hex[(v >> 8) & 15], ' ', hex[(v >> 4) & 15], hex[v & 15]};
      for (bool flag : {false, true})
        ASSERT_EQ(applyFormula(a, w, flag, ','), applyFormula(b, w, flag, ',')) << w;
    }
  }
}

TEST(Formulas, ScaleTextsReadBackAsTheirValue) {
  // Every fixed-point text converts back with the same separator; "---" never comes
  // from a valid byte.
  const char hex[] = "0123456789ABCDEF";
  for (int i = 0; i < kFormulaCount; ++i) {
    const auto f = static_cast<Formula>(i);
    for (int v = 0; v < 256; v += 5) {
      const std::string w = {hex[v >> 4], hex[v & 15], ' ', hex[v & 15], hex[v >> 4], ' ',
                             '1',         '2',         ' ', '3',         '4'};
      const ValueText t = applyFormula(f, w, false, ',');
      ASSERT_NE(t.view(), "---") << formulaName(f) << " " << w;
      ASSERT_TRUE(text::parseReal(t.view(), ',').has_value()) << formulaName(f) << " " << t.view();
    }
  }
}

// The number a plain decimal text spells, read as the decoders read value texts back:
// digits / 10^places with the sign; nothing for more than 15 digits or another shape.
std::optional<double> PlainNumber(std::string_view t, char sep) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  std::uint64_t digits = 0;
  int count = 0, places = -1;
  for (char c : t) {
    if (c == sep && places < 0) {
      places = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    ++count;
    if (places >= 0) ++places;
  }
  if (count == 0 || count > 15) return std::nullopt;
  const double v = static_cast<double>(digits) / std::pow(10.0, places < 0 ? 0 : places);
  return negative ? -v : v;
}

TEST(FormulaValue, AgreesWithTheWindowRoutineOnEveryInput) {
  // The quick entry of the decoders against applyFormula over every input of every
  // routine that reads one value: the same text, and the number that text spells.
  const char hex[] = "0123456789ABCDEF";
  int covered = 0;
  for (int i = 0; i < kFormulaCount; ++i) {
    const auto f = static_cast<Formula>(i);
    const int bytes = formulaInputBytes(f);
    if (bytes == 0) continue;
    ++covered;
    const std::uint32_t count = bytes == 1 ? 256u : 65536u;
    for (const char sep : {',', '.'}) {
      for (std::uint32_t raw = 0; raw < count; raw += sep == ',' ? 1 : 7) {
        const bool littleEndian = (raw & 1) != 0;
        std::string w;
        if (bytes == 1) {
          w = {hex[raw >> 4], hex[raw & 15]};
        } else {
          const std::uint32_t first = littleEndian ? raw & 255 : raw >> 8;
          const std::uint32_t second = littleEndian ? raw >> 8 : raw & 255;
          w = {hex[first >> 4], hex[first & 15], ' ', hex[second >> 4], hex[second & 15]};
        }
        const FormulaValue v = formulaValue(f, raw, sep);
        ASSERT_EQ(v.text, applyFormula(f, w, littleEndian, sep)) << formulaName(f) << " " << w;
        const auto plain = PlainNumber(v.text.view(), sep);
        ASSERT_EQ(v.hasNumber, plain.has_value()) << formulaName(f) << " " << v.text.view();
        if (plain) {
          ASSERT_EQ(v.number, *plain) << formulaName(f) << " " << v.text.view();
        }
      }
    }
  }
  EXPECT_GT(covered, 140);
  EXPECT_EQ(formulaInputBytes(Formula::PidU32Scale01), 0);
  EXPECT_EQ(formulaInputBytes(Formula::PidU14Int01), 0);
  EXPECT_EQ(formulaInputBytes(Formula::PidInt13), 0);
  EXPECT_EQ(formulaInputBytes(Formula::PidRecip02), 2);
}

TEST(FormulaValue, FourByteScalesQuickWayAgreesWithTheWindowRoutine) {
  // Every input whose bytes are byte edges, the inputs around each routine's change of
  // sign, and a wide spread of the rest, against applyFormula over the four byte texts:
  // the same text and the number it spells, and the quick way deciding most.
  const char hex[] = "0123456789ABCDEF";
  static constexpr std::uint32_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
  std::vector<std::uint32_t> inputs;
  for (const std::uint32_t a : kEdges)
    for (const std::uint32_t b : kEdges)
      for (const std::uint32_t c : kEdges)
        for (const std::uint32_t d : kEdges) inputs.push_back(a << 24 | b << 16 | c << 8 | d);
  for (std::uint32_t x = 8381279 - 3000; x <= 8381279 + 3000; ++x)
    inputs.push_back(x);  // 2.81 * 298266154 / 100
  std::uint32_t seed = 5;
  for (int i = 0; i < 60000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    inputs.push_back(seed >> (seed & 15));  // every magnitude
  }
  for (const Formula f : {Formula::PidU32Scale01, Formula::PidU32Scale02, Formula::PidU32Scale03}) {
    std::size_t quick = 0, checked = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const std::uint32_t raw = inputs[i];
      std::string w;
      for (int k = 3; k >= 0; --k) {
        const std::uint32_t b = raw >> (8 * k) & 255;
        w += hex[b >> 4];
        w += hex[b & 15];
        if (k) w += ' ';
      }
      for (const char sep : {',', '.'}) {
        if (sep == '.' && i % 5 != 0) continue;
        ++checked;
        FormulaValue v;
        if (!quickScale32Value(f, raw, sep, v)) continue;
        ++quick;
        ASSERT_EQ(v.text, applyFormula(f, w, false, sep)) << formulaName(f) << " " << w;
        const auto plain = PlainNumber(v.text.view(), sep);
        ASSERT_EQ(v.hasNumber, plain.has_value()) << formulaName(f) << " " << v.text.view();
        if (plain) {
          ASSERT_EQ(v.number, *plain) << formulaName(f) << " " << v.text.view();
        }
      }
    }
    // Exact halves (one input in 32 of PidU32Scale02) and results that round to zero are left.
    EXPECT_GT(quick, checked * 9 / 10) << formulaName(f);
  }
  // A separator that reads as a digit gives the text only; other routines have no quick way here.
  FormulaValue v;
  ASSERT_TRUE(quickScale32Value(Formula::PidU32Scale03, 12345, '5', v));
  EXPECT_EQ(v.text.view(), "123545");
  EXPECT_FALSE(v.hasNumber);
  EXPECT_FALSE(quickScale32Value(Formula::PidU16Scale01, 12345, ',', v));
  EXPECT_FALSE(quickScale32Value(Formula::PidInt13, 12345, ',', v));
}

TEST(FormulaValue, DivisionByPowersOfTenByReciprocalIsExactBelowTenMillion) {
  // Every quotient the packed texts use, against the plain division.
  for (int decimals = 0; decimals <= 3; ++decimals) {
    const std::uint64_t divisor = decimals == 0 ? 1 : decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    for (std::uint64_t s = 0; s < 10000000; ++s)
      ASSERT_EQ(detail::dividePowerOfTen(s, decimals), s / divisor) << s << " / " << divisor;
  }
}

TEST(FormulaValue, QuickWaysAgreeWithTheStepByStepRoutineOnEveryInput) {
  // Every routine of one value over all its inputs (all 256 bytes, all 65,536 byte
  // pairs), both separators: the quick result against the long double evaluation of the
  // routine's steps, text and number; and every two-byte window in both byte orders
  // through applyFormula against the same.
  const char hex[] = "0123456789ABCDEF";
  //
  // For a routine whose cells may keep their input (formulaFollowsInput), also: such a
  // cell reads as the routine's text, and the number of the text exists for every input
  // and never goes against the routine's direction as the signed input grows.
  int exact = 0, followInput = 0;
  long shortResults = 0, missedShort = 0;
  FrameValueTable cells;
  cells.setShape(1, 3);
  std::vector<double> numberAt(65536);  // by signed input, least first
  for (int i = 0; i < kFormulaCount; ++i) {
    const auto f = static_cast<Formula>(i);
    const int bytes = formulaInputBytes(f);
    if (bytes == 0) continue;
    exact += detail::exactScaleCovers(f);
    const bool follows = formulaFollowsInput(f);
    followInput += follows;
    const QuickFormula q = quickFormula(f);
    const std::uint32_t count = bytes == 1 ? 256u : 65536u;
    for (const char sep : {',', '.'}) {
      for (std::uint32_t raw = 0; raw < count; ++raw) {
        const FormulaValue quick = formulaValue(f, raw, sep);
        const FormulaValue plain = detail::plainFormulaValue(f, raw, sep);
        ASSERT_EQ(quick.text, plain.text) << formulaName(f) << " " << raw << " " << sep;
        if (follows) {
          cells.writeRow(0).put(2, inputCell(f, raw, sep));
          ASSERT_EQ(cells.cell(0, 2), plain.text.view()) << formulaName(f) << " " << raw << " " << sep;
          ASSERT_TRUE(plain.hasNumber) << formulaName(f) << " " << raw;
          const bool isSigned = q.signBits != 0 && raw >= count / 2;
          numberAt[isSigned ? raw - count / 2 : raw + (q.signBits != 0 ? count / 2 : 0)] = plain.number;
        }
        ASSERT_EQ(quick.hasNumber, plain.hasNumber) << formulaName(f) << " " << raw;
        ASSERT_EQ(quick.number, plain.number) << formulaName(f) << " " << raw;
        ShortFormulaValue shortValue;
        if (formulaShortValue(f, raw, sep, shortValue)) {
          ++shortResults;
          ASSERT_EQ(shortValue.view(), plain.text.view()) << formulaName(f) << " " << raw << " " << sep;
          ASSERT_TRUE(plain.hasNumber) << formulaName(f) << " " << raw;
          ASSERT_EQ(shortValue.number, plain.number) << formulaName(f) << " " << raw;
        } else if (plain.text.size() <= 7 && formulaFamily(f) != FormulaFamily::Reciprocal) {
          ++missedShort;
        }
        if (bytes == 1) continue;
        const std::uint32_t hi = raw >> 8, lo = raw & 255;
        const std::string bigEndian{hex[hi >> 4], hex[hi & 15], ' ', hex[lo >> 4], hex[lo & 15]};
        const std::string littleEndian{hex[lo >> 4], hex[lo & 15], ' ', hex[hi >> 4], hex[hi & 15]};
        ASSERT_EQ(applyFormula(f, bigEndian, false, sep), plain.text) << formulaName(f) << " " << bigEndian;
        ASSERT_EQ(applyFormula(f, littleEndian, true, sep), plain.text)
            << formulaName(f) << " " << littleEndian;
      }
      if (!follows) continue;
      const std::int64_t direction = q.kind == QuickFormula::Kind::Fixed ? q.p : q.mul;
      for (std::uint32_t k = 1; k < count; ++k) {
        if (direction >= 0)
          ASSERT_LE(numberAt[k - 1], numberAt[k]) << formulaName(f) << " " << k << " " << sep;
        else
          ASSERT_GE(numberAt[k - 1], numberAt[k]) << formulaName(f) << " " << k << " " << sep;
      }
    }
  }
  // Every scale of one or two bytes and every integer routine but the one of four.
  EXPECT_EQ(followInput, 126 + 15);
  // Every scale of one or two bytes has an exact integer form (the constants are short
  // decimals), so the test above runs through it.
  EXPECT_EQ(exact, 126);
  // Every text of at most 7 characters comes packed, but for the reciprocals and the
  // few inputs next to a half.
  EXPECT_LT(missedShort * 1000, shortResults) << shortResults << " " << missedShort;
}

TEST(FormulaValue, ScaleTextsAreTheGeneralFormattersTexts) {
  // Every scale routine of one or two bytes over its inputs (two-byte ones in a stride
  // that meets every low byte): the quick writing against formatFixed's exact one.
  int scales = 0;
  for (int i = 0; i < kFormulaCount; ++i) {
    const auto f = static_cast<Formula>(i);
    long double v = 0;
    int decimals = 0;
    if (!detail::scaleValue(f, 0, v, decimals)) continue;
    ++scales;
    const std::uint32_t count = formulaInputBytes(f) == 1 ? 256u : 65536u;
    for (std::uint32_t raw = 0; raw < count; raw += count == 256 ? 1 : 3) {
      ASSERT_TRUE(detail::scaleValue(f, raw, v, decimals));
      ASSERT_EQ(formulaValue(f, raw, '.').text.view(), text::formatFixed(v, decimals, '.'))
          << formulaName(f) << " " << raw;
    }
  }
  EXPECT_EQ(scales, 126);
  long double v = 0;
  int decimals = 0;
  EXPECT_FALSE(detail::scaleValue(Formula::PidInt04, 1, v, decimals));
  EXPECT_FALSE(detail::scaleValue(Formula::PidU32Scale01, 1, v, decimals));
}

TEST(PidHexValue, JoinsTrimmedByteTextsInByteOrder) {
  EXPECT_EQ(PidHexValue("12 34 56 78", 4, false), 0x12345678);
  EXPECT_EQ(PidHexValue("12 34 56 78", 4, true), 0x78563412);
  EXPECT_EQ(PidHexValue("12 34", 1, true), 0x12);
  EXPECT_EQ(PidHexValue("AB", 2, false), 0xAB);
  EXPECT_EQ(PidHexValue("A  B", 2, false), 0xAB);  // one-character byte texts add one digit
  EXPECT_EQ(PidHexValue("A B", 2, false), 0xA);    // the second byte text starts beyond the end
  EXPECT_EQ(PidHexValue("80 00 00 00", 4, false), INT32_MIN);
  EXPECT_EQ(PidHexValue("12 34", 3, false), 0);
  EXPECT_FALSE(PidHexValue("", 1, false).has_value());
  EXPECT_FALSE(PidHexValue("   ", 2, false).has_value());
  EXPECT_FALSE(PidHexValue("12 3x", 2, false).has_value());
  EXPECT_FALSE(PidHexValue("+1", 1, false).has_value());
}

}  // namespace
}  // namespace korvanta::intake

namespace korvanta::intake {
namespace {

TEST(FixedText, AgreesWithTheGeneralFormatter) {
  // Every value a few formula shapes give over the whole two-byte range, then random
  // magnitudes from far below to far above the fast range, around halves included.
  for (int x = 0; x < 65536; ++x) {
    const long double xs[] = {x / 16.0L, x / 1000.0L - 65.535L, x * 100.0L / 1356.0L,
                              x / 100000.0L * 521.0L - 0.2L, -x / 100.0L};
    for (int i = 0; i < 5; ++i) {
      const int d = 1 + (x + i) % 3;
      ASSERT_EQ(detail::fixedText(xs[i], d, ',').view(), text::formatFixed(xs[i], d, ','))
          << static_cast<double>(xs[i]) << " " << d;
    }
  }
  std::uint64_t s = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    const int d = static_cast<int>(s % 5);
    const int exponent = static_cast<int>((s >> 8) % 70) - 40;
    long double v = static_cast<long double>(s >> 11) / 9007199254740992.0L;  // [0, 1)
    v = std::ldexp(v, exponent);
    if (s & (1ull << 60)) v = -v;
    if (s & (1ull << 61)) v = std::round(v * 2000) / 2000;  // halves of the last places
    ASSERT_EQ(detail::fixedText(v, d, '.').view(), text::formatFixed(v, d, '.'))
        << static_cast<double>(v) << " " << d;
  }
  for (long double v :
       {0.0L, -0.0L, 1e-11L, 0.0005L, -0.0005L, 0.9995L, 9.9995L, 99999.9995L, 1e16L, 5e17L, 42949672.95L}) {
    for (int d = 0; d <= 4; ++d) ASSERT_EQ(detail::fixedText(v, d, ',').view(), text::formatFixed(v, d, ','));
  }
}

}  // namespace
}  // namespace korvanta::intake
