// Leaving the frame and time fields of the log panel.
#include <gtest/gtest.h>

#include "core/tables/log_fields.h"

namespace korvanta::tables {
namespace {

TEST(FrameFieldOnExit, Cases) {
  struct Case {
    const char* text;
    FrameField field;
    std::optional<std::string> want;
  } cases[] = {
      {"", FrameField::First, "0"},
      {"  ", FrameField::Last, ""},  // empty: first 0, last stays empty
      {"-20", FrameField::First, "20"},
      {" 7 ", FrameField::Last, "7"},  // absolute value, trimmed
      {"abc", FrameField::First, std::nullopt},
      {"1.5", FrameField::Last, std::nullopt},
      {"99999999999", FrameField::First, std::nullopt},  // beyond 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(FrameFieldOnExit(c.text, c.field), c.want) << c.text;
}

TEST(TimeFieldOnExit, BlanksBecomeZeros) {
  EXPECT_EQ(TimeFieldOnExit("1_:3_:__"), "10:30:00");
  EXPECT_EQ(TimeFieldOnExit("__:__:__"), "00:00:00");
  EXPECT_EQ(TimeFieldOnExit("01:75:00"), "01:75:00");
}

}  // namespace
}  // namespace korvanta::tables
