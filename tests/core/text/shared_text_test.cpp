// A shared text moved from holds nothing: it reads as empty and never as a view of
// letters it gave away, which may be gone by the time it is read.
#include "core/text/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace korvanta::text {
namespace {

TEST(SharedText, AMovedFromTextIsEmpty) {
  const std::string letters(1000, 'a');
  SharedText a(letters);
  SharedText b(std::move(a));
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): what a moved-from text reads
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, letters);

  // Assigned away, then the letters let go by their new holder: the old holder still reads
  // as empty, never the letters freed.
  SharedText c(letters);
  SharedText d;
  d = std::move(c);
  EXPECT_EQ(d, letters);
  d = {};
  EXPECT_TRUE(c.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(c.view(), std::string_view{});
  EXPECT_EQ(c.piece(c.view()), "");

  // A text moved onto itself stays itself; a piece moved keeps the letters it shares.
  SharedText e(letters);
  SharedText& same = e;
  e = std::move(same);
  EXPECT_EQ(e, letters);
  SharedText part = e.piece(e.substr(10, 5));
  e = {};
  const SharedText kept(std::move(part));
  EXPECT_EQ(kept, "aaaaa");
  EXPECT_TRUE(part.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace korvanta::text
