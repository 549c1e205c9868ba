/*
 * Checks the short version text and the start caption that repeats it.
 */
#include <gtest/gtest.h>

#include "core/app/version.h"

TEST(Version, StartCaption) {
  EXPECT_EQ(korvanta::shortVersion(), "v.1.5.4");
  // A version change must be made in both expected strings.
  EXPECT_EQ(korvanta::startCaption(), "Korvanta, v.1.5.4. Выберите профиль.");
}
