// Narrowing a number from input: beyond the smaller type's range it stops at the
// nearest end; inside, it converts as a cast does.
#include "core/text/saturating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvanta::text {
namespace {

// Both special values go through every table below: NaN has no end to stop at and takes a value of
// its own, while either infinity is past every end.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SaturatingCast, RealsToIntegersStopAtTheEnds) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Each row holds a double input and the int expected. 2147483648.0 is one past the int maximum
  // and stops there. 2147483647.9 truncates toward zero to 2147483647 and so lands on the maximum
  // too. -2147483648.9 truncates to -2147483648, which is exactly the minimum. -0.0 comes out as
  // plain 0.
  const struct {
    double v;
    int expected;
  } toInt[] = {
      {kNaN, 0},
      {kInf, kMax},
      {-kInf, kMin},
      {1.7e308, kMax},
      {-1.7e308, kMin},
      {2147483648.0, kMax},
      {2147483647.9, kMax},
      {2147483647.0, kMax},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {-2147483649.0, kMin},
      {1.9, 1},
      {-1.9, -1},
      {0.0, 0},
      {-0.0, 0},
  };
  for (const auto& c : toInt) EXPECT_EQ(saturatingCast<int>(c.v), c.expected) << c.v;
  // The second argument is what NaN becomes; without it NaN gives 0, as the first row of the table
  // shows.
  EXPECT_EQ(saturatingCast<int>(kNaN, -1), -1);  // NaN as the caller says

  constexpr auto k64Max = std::numeric_limits<std::int64_t>::max(),
                 k64Min = std::numeric_limits<std::int64_t>::min();
  // 2^63 is exactly representable as a double but one past the int64 maximum, so it must clamp; a
  // plain cast of it would be undefined behaviour.
  EXPECT_EQ(saturatingCast<std::int64_t>(9223372036854775808.0), k64Max);  // 2^63
  // The largest double below 2^63 is 2^63 - 1024, because doubles between 2^62 and 2^63 are 1024
  // apart, so this one converts exactly.
  EXPECT_EQ(saturatingCast<std::int64_t>(9223372036854774784.0), 9223372036854774784);
  EXPECT_EQ(saturatingCast<std::int64_t>(-9223372036854775808.0), k64Min);
  EXPECT_EQ(saturatingCast<std::int64_t>(-1e19L), k64Min);
  // 3e9 is 2^9 × 5859375, and 5859375 fits in a float's 24-bit mantissa, so the float source holds
  // the value exactly.
  EXPECT_EQ(saturatingCast<std::int64_t>(3.0e9f), 3000000000);

  // An unsigned target stops at 0 for any negative. -0.5 is included even though truncation alone
  // would already give 0.
  EXPECT_EQ(saturatingCast<std::uint32_t>(-1.0), 0u);
  EXPECT_EQ(saturatingCast<std::uint32_t>(-0.5), 0u);
  EXPECT_EQ(saturatingCast<std::uint32_t>(4294967295.0), 4294967295u);
  EXPECT_EQ(saturatingCast<std::uint32_t>(4294967296.0), 4294967295u);
}

// Finite values beyond a float's range stop at its largest finite value; infinities stay infinite
// and NaN stays NaN.
TEST(SaturatingCast, RealsToNarrowerRealsStopAtTheLargestFinite) {
  constexpr float kFloatMax = std::numeric_limits<float>::max();
  const struct {
    double v;
    float expected;
  } toFloat[] = {{1e39, kFloatMax},
                 {-1e39, -kFloatMax},
                 {1.7e308, kFloatMax},
                 {-1.7e308, -kFloatMax},
                 {kInf, std::numeric_limits<float>::infinity()},
                 {-kInf, -std::numeric_limits<float>::infinity()},
                 {1.5, 1.5f},
                 {-3.4e38, -3.4e38f}};
  for (const auto& c : toFloat) EXPECT_EQ(saturatingCast<float>(c.v), c.expected) << c.v;
  EXPECT_TRUE(std::isnan(saturatingCast<float>(kNaN)));

  constexpr double kDoubleMax = std::numeric_limits<double>::max();
  EXPECT_EQ(saturatingCast<double>(1e400L), kDoubleMax);
  EXPECT_EQ(saturatingCast<double>(-1e400L), -kDoubleMax);
  // Inside the range the result matches static_cast, including its rounding to the nearest double.
  EXPECT_EQ(saturatingCast<double>(0.1L), static_cast<double>(0.1L));
}

TEST(SaturatingCast, IntegersToNarrowerIntegersStopAtTheEnds) {
  EXPECT_EQ(saturatingCast<int>(std::int64_t{2147483648}), std::numeric_limits<int>::max());
  EXPECT_EQ(saturatingCast<int>(std::int64_t{-2147483649}), std::numeric_limits<int>::min());
  EXPECT_EQ(saturatingCast<int>(std::int64_t{-5}), -5);
  EXPECT_EQ(saturatingCast<int>(std::uint64_t{1} << 40), std::numeric_limits<int>::max());
  // -1 stops at 0 rather than wrapping to 65535 as a cast would.
  EXPECT_EQ(saturatingCast<std::uint16_t>(-1), 0);
  EXPECT_EQ(saturatingCast<std::uint16_t>(70000), 65535);
}

}  // namespace
}  // namespace korvanta::text
