/*
 * Checks the clock texts made from a count of seconds. secondsToClockText writes h:mm:ss with one
 * rounded tenth after the given separator, keeps a leading minus and never wraps the hours.
 * secondsToHms writes whole seconds with no tenth. padLeft fills a text on the left up to a width
 * and leaves longer texts as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/time_text.h"

using namespace korvanta::text;

TEST(TimeText, ClockAndHmsExamples) {
  struct Case {
    double seconds;
    const char* clock;
    const char* hms;
  };
  // A null hms skips the whole-second check for inputs that have a fraction.
  const Case cases[] = {
      {0, "0:00:00.0", "0:00:00"},          {5.3, "0:00:05.3", nullptr},
      {59.96, "0:00:60.0", nullptr},  // the seconds field never carries into the minutes
      {3725.4, "1:02:05.4", nullptr},       {3600, "1:00:00.0", "1:00:00"},
      {9000, "2:30:00.0", "2:30:00"},       {3599, "0:59:59.0", "0:59:59"},
      {90061, "25:01:01.0", "25:01:01"},  // no wrap at 24 hours
      {0.04, "0:00:00.0", nullptr},         {0.05, "0:00:00.1", nullptr},
      {359999.9, "99:59:59.9", "99:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(secondsToClockText(c.seconds, '.'), c.clock) << c.seconds;
    if (c.hms) {
      EXPECT_EQ(secondsToHms(static_cast<std::uint32_t>(c.seconds)), c.hms) << c.seconds;
    }
  }
  EXPECT_EQ(secondsToClockText(3725.46, ','), "1:02:05,5");
  EXPECT_EQ(secondsToClockText(5.3, ','), "0:00:05,3");
  // Hours beyond 16 bits: written in full.
  EXPECT_EQ(secondsToClockText(65536.0 * 3600 + 1, '.'), "65536:00:01.0");
  // This is the largest uint32: 1193046 h is 4294965600 s, plus 28 min is 4294967280, plus 15 s
  // gives 4294967295.
  EXPECT_EQ(secondsToHms(4294967295u), "1193046:28:15");
  EXPECT_EQ(secondsToClockText(-5.3, '.'), "-0:00:05.3");
}

TEST(TimeText, PadLeft) {
  EXPECT_EQ(padLeft("7", 2, '0'), "07");
  EXPECT_EQ(padLeft("123", 2, '0'), "123");
  EXPECT_EQ(padLeft("", 3, '0'), "000");
  EXPECT_EQ(padLeft("12", 2, '0'), "12");
  EXPECT_EQ(padLeft("ab", 0, ' '), "ab");
}
