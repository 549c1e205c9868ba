#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text/numbers.h"

using namespace korvanta::text;

namespace {

// Replaces ',' by the separator under test, so one table serves both.
std::string withSep(std::string s, char sep) {
  for (char& c : s)
    if (c == ',') c = sep;
  return s;
}

// The four-byte scales add their byte terms first byte first.
long double u32Terms(int b1, int b2, int b3, int b4, long double divisor, long double factor) {
  const long double w[4] = {16777216.0L, 65536.0L, 256.0L, 1.0L};
  const int b[4] = {b1, b2, b3, b4};
  long double sum = b[0] / divisor * factor * w[0];
  for (int k = 1; k < 4; ++k) sum += b[k] / divisor * factor * w[k];
  return sum;
}

}  // namespace

// Each value is computed in extended precision exactly as the formula's expression is
// written, so the 18-digit step sees the same value a formula routine produces.
TEST(FormatFixed, FormulaExamplesWithBothSeparators) {
  volatile int x = 0;  // keeps the arithmetic at run time, in 80-bit registers
  auto xs = [&](int v) {
    x = v;
    return static_cast<long double>(x);
  };
  struct Case {
    long double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {xs(255) * 100 / 1356, 3, "18,805"},         // PidU8Scale01, FF
      {xs(50) / 100000 * 521 - 0.2L, 3, "0,061"},  // PidU8Scale05: lands on the half
      {xs(0) / 100000 * 521 - 0.2L, 3, "-0,200"},  // PidU8Scale05, 00
      {xs(1) / 16, 3, "0,063"},                    // PidU16Scale21: exact halves go up
      {xs(3) / 16, 3, "0,188"},
      {xs(5) / 16, 3, "0,313"},
      {-xs(4) * 75 / 100, 2, "-3,00"},            // PidS8Scale02, 04
      {-xs(-1) * 75 / 100, 2, "0,75"},            // PidS8Scale02, FF
      {xs(-32768) * 100 / 32768, 3, "-100,000"},  // PidS16Scale01, 80 00
      {xs(-1) * 100 / 32768, 3, "-0,003"},        // PidS16Scale01, FF FF
      {xs(-1) / 2500, 3, "0,000"},                // PidS16Scale10: no minus on zero
      {xs(2) / 2500, 3, "0,001"},
      {xs(0) / 1000 - 65.535L, 3, "-65,535"},                       // PidU16Scale40, 00 00
      {xs(65535) / 1000 - 65.535L, 3, "0,000"},                     // PidU16Scale40, FF FF
      {u32Terms(0, 0, 0, 0, 298266154, 100) - 2.81L, 3, "-2,810"},  // PidU32Scale01
      {u32Terms(0x11, 0xC7, 0x2E, 0x2A, 298266154, 100) - 2.81L, 3, "97,190"},
      {u32Terms(255, 255, 255, 255, 100, 1), 2, "42949672,95"},  // PidU32Scale03
  };
  for (char sep : {',', '.'})
    for (const auto& c : cases)
      EXPECT_EQ(formatFixed(c.value, c.decimals, sep), withSep(c.text, sep)) << c.text << " sep " << sep;
}

TEST(FormatFixed, ZeroSignAndShape) {
  struct Case {
    long double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.0L, 3, "0,000"},
      {-0.0L, 3, "0,000"},
      {0.0L, 0, "0"},
      {0.5L, 0, "1"},  // half-up, not to even
      {-0.5L, 0, "-1"},
      {2.5L, 0, "3"},
      {-0.0004L, 3, "0,000"},  // rounds to zero: no minus
      {-0.0005L, 3, "-0,001"},
      {0.0005L, 3, "0,001"},  // 18 digits: 5.00000000000000000e-4
      {0.25L, 1, "0,3"},
      {0.04999L, 1, "0,0"},  // only the first dropped digit counts
      {59.96L, 1, "60,0"},
      {1234567.891L, 2, "1234567,89"},  // no thousands separators
      {7.0L, 2, "7,00"},                // trailing zeros kept
      {1e20L, 1, "100000000000000000000,0"},
      {1e-30L, 3, "0,000"},
      {-1e-30L, 3, "0,000"},
      {0.1L, 20, "0,10000000000000000000"},  // the binary tail beyond 18 digits is gone
      {1.0L / 3, 20, "0,33333333333333333300"},
      {2.0L / 3, 20, "0,66666666666666666700"},
      {123.456L, -2, "123"},
      {1e-18L, 36, "0,000000000000000001000000000000000000"},   // both sides of the switch
      {3e-19L, 37, "0,0000000000000000003000000000000000000"},  // between digit paths
      {9007199254740993.0L, 0, "9007199254740993"},             // 2^53 + 1: beyond double
      {123456789012345678901.0L, 0, "123456789012345679000"},   // 18 digits, then zeros
      {std::numeric_limits<long double>::max(), 0, ""},         // checked below for shape
  };
  for (const auto& c : cases) {
    if (c.value == std::numeric_limits<long double>::max()) {
      const std::string big = formatFixed(c.value, 0, ',');
      EXPECT_EQ(big.size(), 4933u);
      EXPECT_EQ(big.substr(0, 18), "118973149535723177");
      EXPECT_EQ(big.find_first_not_of('0', 18), std::string::npos);
      continue;
    }
    EXPECT_EQ(formatFixed(c.value, c.decimals, ','), c.text) << c.text;
  }
  EXPECT_EQ(formatFixed(std::numeric_limits<long double>::denorm_min(), 2, '.'), "0.00");
  EXPECT_EQ(formatFixed(std::nanl(""), 2, '.'), "NAN");
  EXPECT_EQ(formatFixed(-std::numeric_limits<long double>::infinity(), 2, '.'), "-INF");
}

TEST(ParseReal, AcceptsWhatStrToFloatAccepts) {
  struct Case {
    const char* text;
    long double value;
  };
  const Case cases[] = {
      {"1,5", 1.5L},
      {" -2,25 ", -2.25L},
      {"+3", 3.0L},
      {",5", 0.5L},
      {"5,", 5.0L},
      {"1e3", 1000.0L},
      {"1,5E-2", 0.015L},
      {"2e+1", 20.0L},
      {"007", 7.0L},
      {"0,1", 0.1L},
      {"-0", -0.0L},
      {"1e-99999", 0.0L},
      {"12345678901234567890", 12345678901234567890.0L},
      {"0,0605", 0.0605L},
  };
  for (char sep : {',', '.'})
    for (const auto& c : cases) {
      const auto v = parseReal(withSep(c.text, sep), sep);
      ASSERT_TRUE(v.has_value()) << c.text << " sep " << sep;
      EXPECT_EQ(*v, c.value) << c.text << " sep " << sep;
    }
  EXPECT_TRUE(std::signbit(*parseReal("-0", ',')));
}

TEST(ParseReal, RejectsEverythingElse) {
  const char* bad[] = {
      "",    "   ",     ",",        "-",       "+",    "e5",   ",e5",  "1e",  "1e+",
      "1e-", "1 2",     "\t1",      "1\t",     "--1",  "+-1",  "0x10", "$10", "INF",
      "NAN", "1,000,5", "1e999999", "-1e5000", "1,5x", "1,,5", "١",
  };
  for (const char* t : bad) EXPECT_FALSE(parseReal(t, ',').has_value()) << t;
  // The other separator is a foreign character.
  EXPECT_FALSE(parseReal("1.5", ',').has_value());
  EXPECT_FALSE(parseReal("1,5", '.').has_value());
  EXPECT_FALSE(parseReal(std::string_view("1\0", 2), ',').has_value());
}

TEST(ParseReal, ShortDecimalsReadAsTheGeneralConversionReadsThem) {
  // Texts of up to 19 digits take a shorter way than longer ones: both must give the
  // long double that the exact conversion of the text gives.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  for (int n = 0; n < 300000; ++n) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    const int digits = 1 + static_cast<int>(s % 21);
    const int places = static_cast<int>((s >> 8) % static_cast<std::uint64_t>(digits + 1));
    std::string t, plain;
    if (s & (1ull << 40)) t.push_back('-');
    std::uint64_t r = s >> 20;
    for (int k = 0; k < digits; ++k) {
      if (k == digits - places) {
        t.push_back(',');
        plain.push_back('.');
      }
      const char c = static_cast<char>('0' + (k == 0 && (s & (1ull << 41)) ? 0 : r % 10));
      r = r / 10 + (s >> (k % 50));
      t.push_back(c);
      plain.push_back(c);
    }
    if (plain.front() == '.') plain.insert(plain.begin(), '0');
    long double expected = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    if (t[0] == '-') expected = -expected;
    const auto v = parseReal(t, ',');
    ASSERT_TRUE(v.has_value()) << t;
    ASSERT_EQ(*v, expected) << t;
    ASSERT_EQ(std::signbit(*v), std::signbit(expected)) << t;
  }
}

TEST(ParseInt, AcceptsDecimalAndHexadecimalForms) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  const Case cases[] = {
      {"123", 123},
      {"   42", 42},
      {"+7", 7},
      {"-7", -7},
      {"00012", 12},
      {"0", 0},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"0x1f", 31},
      {"0X1F", 31},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483648LL},
      {"$000000001", 1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
  };
  for (const auto& c : cases) {
    const auto v = parseInt(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseInt, RejectsEverythingElse) {
  const char* bad[] = {
      "",    " ",   "-",   "+",   "$",   "0x",         "-$",          "42 ",         "4 2",
      "\t5", "1.5", "1,5", "abc", "12a", "2147483648", "-2147483649", "99999999999", "$100000000",
      "x10", "--1", "$-5", "1e3",
  };
  for (const char* t : bad) EXPECT_FALSE(parseInt(t).has_value()) << t;
}

TEST(RoundHalfEven, HalvesGoToEvenNeighbour) {
  struct Case {
    long double value;
    std::int64_t result;
  };
  const Case cases[] = {
      {0.5L, 0},     {1.5L, 2},     {2.5L, 2},       {3.5L, 4}, {-0.5L, 0},      {-1.5L, -2},     {-2.5L, -2},
      {2.49999L, 2}, {2.50001L, 3}, {-2.50001L, -3}, {7.0L, 7}, {1562.5L, 1562}, {4687.5L, 4688}, {0.0L, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.result) << static_cast<double>(c.value);
  EXPECT_EQ(roundHalfEven(1e30L), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(roundHalfEven(-1e30L), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(roundHalfEven(std::nanl("")), 0);
}

// Exact decimals: the texts parseReal reads, held as whole units; finer or larger ones
// are told apart from texts that are no number.
TEST(ExactDecimal, ReadsTextsAsWholeUnits) {
  struct Case {
    const char* text;
    int decimals;
    ExactRead read;
    long long units;
  };
  const Case cases[] = {
      {"0,1", 9, ExactRead::Exact, 100000000}, {" -2,50 ", 1, ExactRead::Exact, -25},
      {",5e1", 0, ExactRead::Exact, 5},        {"1e-9", 9, ExactRead::Exact, 1},
      {"0e999999", 9, ExactRead::Exact, 0},    {"1e-10", 9, ExactRead::Beyond, 0},
      {"1e28", 9, ExactRead::Beyond, 0},       {"12,3", 0, ExactRead::Beyond, 0},
      {"1e9999", 9, ExactRead::NoNumber, 0},  // too large for parseReal too
      {"abc", 9, ExactRead::NoNumber, 0},      {"1.5", 9, ExactRead::NoNumber, 0},  // the other separator
  };
  for (char sep : {',', '.'}) {
    for (const Case& c : cases) {
      const std::string t = sep == ',' ? std::string(c.text) : [&] {
        std::string s(c.text);
        for (char& ch : s) ch = ch == ',' ? '.' : ch == '.' ? ',' : ch;
        return s;
      }();
      SCOPED_TRACE(t);
      const ExactDecimal d = parseExactDecimal(t, sep, c.decimals);
      EXPECT_EQ(d.read, c.read);
      if (c.read == ExactRead::Exact) {
        EXPECT_TRUE(d.units == c.units);
      }
    }
  }
  const ExactDecimal big = parseExactDecimal("1e26", ',', 9);
  ASSERT_EQ(big.read, ExactRead::Exact);
  EXPECT_EQ(tenthsText(divideRoundingHalfAway(big.units, DecimalUnits{100'000'000'000}), ','),
            "100000000000000000000000,0");
}

// The quick reader of short decimals against the general one: every text of up to five
// digits, bare or with the separator at any place, must read the same, and every text it
// declines must be one the general reader handles on its own.
TEST(ExactDecimal, PlainDecimalsReadAsTheGeneralReaderReadsThem) {
  auto check = [](const std::string& t, char sep, int decimals) -> bool {
    DecimalUnits quick = 0;
    const bool taken = readPlainDecimal(t, sep, decimals, quick);
    const ExactDecimal general = parseExactDecimal(t, sep, decimals);
    if (taken && (general.read != ExactRead::Exact || general.units != quick))
      ADD_FAILURE() << t << " sep " << sep << " decimals " << decimals;
    return taken;
  };
  for (char sep : {',', '.'}) {
    std::size_t taken = 0;
    char buf[8];
    for (int digits = 0; digits <= 5; ++digits) {
      int limit = 1;
      for (int k = 0; k < digits; ++k) limit *= 10;
      for (int value = 0; value < limit; ++value) {
        for (int k = digits - 1, v = value; k >= 0; --k, v /= 10) buf[k] = static_cast<char>('0' + v % 10);
        // at = digits + 1: no separator; otherwise the separator stands before digit `at`.
        for (int at = 0; at <= digits + 1; ++at) {
          std::string t(buf, buf + digits);
          if (at <= digits) t.insert(t.begin() + at, sep);
          if (t.empty()) continue;
          taken += check(t, sep, 9);
          if (digits <= 3) {
            for (int decimals : {0, 1, 2, 12, 30}) check(t, sep, decimals);
            check(t, sep == ',' ? '.' : ',', 9);  // the other separator is a foreign byte
          }
        }
      }
    }
    // 10^n * (n + 2) texts of n digits, less the lone separator: every one is taken.
    EXPECT_EQ(taken, 2u + 30u + 400u + 5000u + 60000u + 700000u - 2u);
  }
  // Texts left to the general reader, whatever they hold.
  const char* const others[] = {"",
                                " 1",
                                "1 ",
                                "-1",
                                "+1",
                                "1e2",
                                "1,2,3",
                                "1234567890123456789",
                                "12345678901234567,5",
                                "1,0000000000",
                                "1.5"};
  for (const char* t : others) {
    DecimalUnits units = 0;
    EXPECT_FALSE(readPlainDecimal(t, ',', 9, units)) << t;
  }
  // Separators that could be read as part of a number are never taken the quick way.
  for (char sep : {'0', '7', '-', '+', 'e', 'E', ' '}) {
    DecimalUnits units = 0;
    EXPECT_FALSE(readPlainDecimal("17", sep, 9, units)) << sep;
  }
  DecimalUnits wide = 0;
  ASSERT_TRUE(readPlainDecimal("99999", ',', 30, wide));
  EXPECT_TRUE(wide == parseExactDecimal("99999", ',', 30).units);
}

TEST(ExactDecimal, RoundsHalvesAwayAndWritesTenths) {
  struct Case {
    long long num, den;
    long long q;
  };
  const Case cases[] = {{15, 10, 2}, {-15, 10, -2}, {14, 10, 1}, {-14, 10, -1},
                        {0, 7, 0},   {5, 10, 1},    {-4, 10, 0}};
  for (const Case& c : cases)
    EXPECT_TRUE(divideRoundingHalfAway(c.num, c.den) == c.q) << c.num << "/" << c.den;
  EXPECT_EQ(tenthsText(0, ','), "0,0");
  EXPECT_EQ(tenthsText(-5, '.'), "-0.5");
  EXPECT_EQ(tenthsText(1234, ','), "123,4");
}

// Division by a constant against division by the same number given at run time: every
// numerator up to 65,535 and those beside each half-way point, with a small and the
// frame-time denominator; the edges of 64 bits and numerators the 64-bit way leaves out.
TEST(ExactDecimal, ConstantDenominatorsDivideAsGivenOnes) {
  auto check = [](auto quick, DecimalUnits d, DecimalUnits num) {
    if (quick(num) != divideRoundingHalfAway(num, d))
      ADD_FAILURE() << static_cast<long long>(num / 1000) << " (thousands) / " << static_cast<long long>(d);
  };
  const auto by7 = [](DecimalUnits n) { return divideRoundingHalfAwayBy<7>(n); };
  const auto byTenth = [](DecimalUnits n) { return divideRoundingHalfAwayBy<100'000'000'000>(n); };
  for (DecimalUnits n = 0; n < 65536; ++n) {
    check(by7, 7, n);
    check(byTenth, 100'000'000'000, n);
  }
  for (DecimalUnits k = 0; k < 200'000; ++k)
    for (DecimalUnits step : {-1, 0, 1}) check(byTenth, 100'000'000'000, k * 50'000'000'000 + step);
  const DecimalUnits max64 = INT64_MAX;
  const DecimalUnits edges[] = {max64,           max64 - 1,  max64 + 1,
                                max64 * 4,       -1,         -7,
                                -50'000'000'000, -max64 - 5, static_cast<DecimalUnits>(1) << 100};
  for (DecimalUnits n : edges) {
    check(by7, 7, n);
    check(byTenth, 100'000'000'000, n);
  }
}

TEST(ExactDecimal, SameResultsEitherSideOfSixtyFourBits) {
  // Small magnitudes take 64-bit arithmetic, larger ones 128-bit: the edges of both.
  struct Division {
    DecimalUnits num, den, q;
  };
  const DecimalUnits below = 2305843009213693950, above = 2305843009213693955;  // about 2^61
  const Division divisions[] = {{below, 10, 230584300921369395},
                                {above, 10, 230584300921369396},
                                {-above, 10, -230584300921369396},
                                {-below - 5, 10, -230584300921369396},
                                {above * 8, 16, above / 2 + 1}};
  for (const Division& d : divisions)
    EXPECT_TRUE(divideRoundingHalfAway(d.num, d.den) == d.q) << static_cast<long long>(d.num / 1000);
  const DecimalUnits max64 = static_cast<DecimalUnits>(~0ULL);
  EXPECT_EQ(tenthsText(max64, ','), "1844674407370955161,5");
  EXPECT_EQ(tenthsText(max64 + 1, ','), "1844674407370955161,6");
  EXPECT_EQ(tenthsText(-max64, '.'), "-1844674407370955161.5");
  EXPECT_EQ(tenthsText(-max64 - 1, '.'), "-1844674407370955161.6");
}
