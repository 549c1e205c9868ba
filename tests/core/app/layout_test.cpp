#include "core/app/layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvanta::layout {
namespace {

TEST(Layout, ColumnsAndLogPanelOfA1016PixelWindow) {
  EXPECT_EQ(sideColumnWidth(1016), 333);
  EXPECT_EQ(logPanelWidth(1016), 500);
  EXPECT_EQ(upperSectorHeight(734), 302);
  // Integer division truncates: a width one short of a multiple loses a pixel.
  EXPECT_EQ(sideColumnWidth(1015), 333);
  EXPECT_EQ(sideColumnWidth(1018), 334);
}

// The caption line's width, or half the window when that is narrower; but never so
// narrow that the line is cut while the window has room for it.
TEST(Layout, SettingsPanelTakesItsCaptionLineWithinTheWindow) {
  EXPECT_EQ(settingsPanelWidth(1000, 412), 500);
  EXPECT_EQ(settingsPanelWidth(2000, 412), 500);
  EXPECT_EQ(settingsPanelWidth(800, 412), 500);
  EXPECT_EQ(settingsPanelWidth(600, 412), 500);
  // The smallest window less its chrome, when even that is narrower than the line.
  EXPECT_EQ(settingsPanelWidth(600, 560), 584);
}

TEST(Layout, FrameRow) {
  const FrameRow r = frameRow(1153, 80);
  EXPECT_EQ(r.trackLeft, 80);
  EXPECT_EQ(r.trackWidth, 894);
  EXPECT_EQ(r.frameLabelLeft, 983);
  EXPECT_EQ(r.timeLabelLeft, 983);
  EXPECT_EQ(r.rawLineWidth, 1070);
}

TEST(Layout, MultiChartKeeps340PixelsOnItsRight) {
  struct Case {
    int window, sizePanel, expected;
  } cases[] = {{1000, 490, 494}, {1000, 200, 660}, {1920, 490, 1414}};
  for (const auto& c : cases)
    EXPECT_EQ(multiChartStartWidth(c.window, c.sizePanel), c.expected) << c.window << " " << c.sizePanel;
  EXPECT_EQ(multiChartSplit(1000, 500), 500);
  EXPECT_EQ(multiChartSplit(1000, 700), 660);
  EXPECT_EQ(multiChartSplit(1000, 660), 660);
}

// A chart beside its chooser keeps the size panel's share from about 1000 pixels on; in a
// narrower page it takes half, within the chooser's 340 pixels.
TEST(Layout, ChartBesideChooserTakesHalfANarrowPage) {
  struct Case {
    int width, expected;
  } cases[] = {{1196, 690}, {1012, 506}, {1000, 498}, {700, 348}, {596, 256}, {400, 60}};
  for (const auto& c : cases) EXPECT_EQ(chartBesideChooserWidth(c.width, 4), c.expected) << c.width;
}

// The splitter beside a chart's chooser keeps the chart wider than 110 pixels and
// narrower than the window less 220, both bounds refused.
TEST(Layout, ChartSplitKeepsBothSidesTheirRoom) {
  struct Case {
    int proposed, window;
    bool accepted;
  } cases[] = {{110, 1200, false}, {111, 1200, true}, {979, 1200, true},
               {980, 1200, false}, {0, 1200, false},  {300, 400, false}};
  for (const auto& c : cases)
    EXPECT_EQ(chartSplitAccepts(c.proposed, c.window), c.accepted) << c.proposed << " " << c.window;
}

TEST(Layout, PanelAndChartTops) {
  EXPECT_EQ(panelTop(0), 37);
  EXPECT_EQ(panelTop(11), 290);
  EXPECT_EQ(chartPanelTop(0, 137), 0);
  EXPECT_EQ(chartPanelTop(3, 137), 414);
}

TEST(Layout, FittedChartHeight) {
  // Four charts in a 560-pixel column: round(552 / 4) - 1.
  EXPECT_EQ(fittedChartHeight(560, 4), 137);
  // Halves go to the even neighbour: (566 - 8) / 4 = 139.5 -> 140, less one.
  EXPECT_EQ(fittedChartHeight(566, 4), 139);
  EXPECT_EQ(fittedChartHeight(570, 4), 139);  // 140.5 -> 140, less one
  EXPECT_EQ(fittedChartHeight(300, 1), 297);
}

TEST(Layout, ChartHeightAgainstTheHeightBar) {
  struct Case {
    int fitted;
    bool pending;
    HeightBar bar;
    ChartHeight expected;
  } cases[] = {
      {137, true, {80, 300, 250}, {250, 250}},   // pending: never lower than the bar
      {280, true, {80, 300, 250}, {280, 280}},   // pending: grows to the fit
      {400, true, {80, 300, 250}, {300, 300}},   // pending: capped at the maximum
      {137, false, {80, 300, 250}, {137, 137}},  // fitted: the bar follows
      {40, false, {80, 300, 250}, {80, 80}},     // fitted: clamped below
      {400, false, {80, 300, 250}, {300, 300}},  // fitted: clamped above
  };
  for (const auto& c : cases) {
    const ChartHeight h = chartHeight(c.fitted, c.pending, c.bar);
    EXPECT_EQ(h.height, c.expected.height) << c.fitted << " pending " << c.pending;
    EXPECT_EQ(h.barPosition, c.expected.barPosition) << c.fitted << " pending " << c.pending;
  }
}

TEST(Layout, FrameWindowWidthFromTheWidthBar) {
  EXPECT_EQ(frameWindowWidth(2, 600, 600), 30);
  EXPECT_EQ(frameWindowWidth(2, 600, 2), 628);
  EXPECT_EQ(frameWindowWidth(20, 440, 240), 221);
}

TEST(Layout, FrameWindowAroundTheCurrentFrame) {
  struct Case {
    int frame, width, start, end;
  } cases[] = {
      {0, 200, -100, 100}, {0, 199, -100, 100}, {0, 201, -100, 100}, {1, 199, -98, 100}, {500, 30, 485, 515}};
  for (const auto& c : cases) {
    const FrameWindow w = frameWindowAround(c.frame, c.width);
    EXPECT_EQ(w.start, c.start) << c.frame << "/" << c.width;
    EXPECT_EQ(w.end, c.end) << c.frame << "/" << c.width;
  }
}

TEST(Layout, WidthBarBounds) {
  const Bounds b = initialWidthBounds(200);
  EXPECT_EQ(b.upper, 440);
  EXPECT_EQ(b.lower, 20);
  EXPECT_EQ(storedWidthLowerBound(200), 2);
  EXPECT_EQ(storedWidthLowerBound(250), 2);  // 2.5 -> 2
  EXPECT_EQ(storedWidthLowerBound(350), 4);  // 3.5 -> 4
}

TEST(Layout, DefaultWindowGeometry) {
  EXPECT_EQ(defaultWindowRect(1920, 1080), (Rect{0, 0, 1920, 1040}));
  EXPECT_EQ(defaultWindowRect(2560, 1440), (Rect{0, 0, 1280, 1400}));
  EXPECT_EQ(defaultWindowRect(2001, 1080).width, 1000);
  EXPECT_EQ(defaultWindowRect(2000, 1080).width, 2000);
}

TEST(Layout, RestoredWindowGeometry) {
  StoredGeometry g;
  g.left = 1880;
  g.top = 10;
  g.height = 700;
  g.width = 900;
  EXPECT_EQ(restoredWindowRect(g, 1920, 1080), (Rect{1880, 10, 900, 700}));
  g.left = 1881;
  EXPECT_EQ(restoredWindowRect(g, 1920, 1080).left, 0);
  g.left = -8;
  EXPECT_EQ(restoredWindowRect(g, 1920, 1080).left, -8);
  g.top = 1041;
  EXPECT_EQ(restoredWindowRect(g, 1920, 1080).top, 0);
  // Missing keys keep the built-in place.
  EXPECT_EQ(restoredWindowRect(StoredGeometry{}, 1920, 1080), kBuiltInWindow);
}

TEST(Layout, KeepInWorkArea) {
  // Two screens side by side, the first with a 40-pixel panel at its bottom.
  const std::vector<Rect> two{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    Rect window, expected;
  };
  const Case cases[] = {
      // Wholly inside: left as it is.
      {{100, 50, 900, 600}, {100, 50, 900, 600}},
      {{2000, 100, 800, 600}, {2000, 100, 800, 600}},
      // Top 30 and the default height of a 1000-pixel screen: moved up over the panel.
      {{0, 30, 1600, 1040}, {0, 0, 1600, 1040}},
      {{0, 30, 1600, 960}, {0, 30, 1600, 960}},
      {{0, 100, 1600, 960}, {0, 80, 1600, 960}},
      // A frame a few pixels past the corner comes in.
      {{-8, -8, 1936, 1056}, {0, 0, 1920, 1040}},
      // Remembered on a larger screen: cut to the area.
      {{0, 0, 2560, 1400}, {0, 0, 1920, 1040}},
      // Mostly on the second screen: kept there, wholly.
      {{1800, 500, 800, 600}, {1920, 424, 800, 600}},
      // Left over a detached third screen: the nearest one.
      {{4000, 100, 800, 600}, {2400, 100, 800, 600}},
      {{-5000, -5000, 3000, 2000}, {0, 0, 1920, 1040}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepInWorkArea(c.window, two), c.expected) << c.window.left << "," << c.window.top;
  EXPECT_EQ(keepInWorkArea({5, 5, 10, 10}, {}), (Rect{5, 5, 10, 10}));
}

// A hand-edited place and size of any 32-bit numbers: the window opens wholly on the
// work area, without the sums of its edges passing 32 bits on the way.
TEST(Layout, RememberedPlacesOfAnySizeOpenOnTheWorkArea) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const std::vector<Rect> area{{0, 0, 1920, 1040}};
  struct Case {
    const char* what;
    StoredGeometry stored;
    Rect expected;
  } cases[] = {
      {"everything at the top of the range", {kMax, kMax, kMax, kMax}, {0, 0, 1920, 1040}},
      {"at the far edge less 40, of the largest size", {1880, 1040, kMax, kMax}, {0, 0, 1920, 1040}},
      {"place at the bottom of the range", {kMin, kMin, 600, 900}, {0, 0, 900, 600}},
      {"everything at the bottom of the range", {kMin, kMin, kMin, kMin}, {0, 0, 1, 1}},
      {"largest size from the far left", {kMin, kMin, kMax, kMax}, {0, 0, 1920, 1040}},
      {"minus one", {-1, -1, -1, -1}, {0, 0, 1, 1}},
      {"zero", {0, 0, 0, 0}, {0, 0, 1, 1}},
      {"an everyday place", {100, 50, 600, 900}, {100, 50, 900, 600}},
  };
  for (const Case& c : cases) {
    const Rect r = keepInWorkArea(restoredWindowRect(c.stored, 1920, 1080), area);
    EXPECT_EQ(r, c.expected) << c.what;
  }
  // The place alone keeps what the file says until the fit: no limit below.
  EXPECT_EQ(restoredWindowRect({kMin, kMin, 600, 900}, 1920, 1080), (Rect{kMin, kMin, 900, 600}));
}

TEST(Layout, SelectionWindowAndReadouts) {
  EXPECT_EQ(selectionWindowRect({0, 0, 1920, 1040}), (Rect{60, 90, 1790, 840}));
  EXPECT_EQ(multiChartReadoutTop(2, 16, 1), 16);
  EXPECT_EQ(multiChartReadoutTop(2, 16, 12), 170);
}

TEST(Layout, RowCaptions) {
  const std::string empty =
      "\xC2\xFB\xE1\xEE\xF0 \xED\xE0\xE1\xEE\xF0\xE0 \xEE\xF2\xEE\xE1\xF0\xE0\xE6\xE0\xE5\xEC\xFB\xF5 "
      "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xEE\xE2";
  const std::string notChosen = "\xCD\xE5 \xE2\xFB\xE1\xF0\xE0\xED\xEE";
  const std::string up(upperRowPrefix());
  EXPECT_EQ(rowCaption(upperRowPrefix(), {"       A", "B ", "       " + empty}), up + "A / B / " + notChosen);
  // An empty caption leaves its part out, separators included.
  EXPECT_EQ(rowCaption(upperRowPrefix(), {"A", "", "C"}), up + "A / C");
  EXPECT_EQ(rowCaption(upperRowPrefix(), {"", "", ""}), up);
  EXPECT_EQ(rowCaption(lowerRowPrefix(), {"", "B", ""}), std::string(lowerRowPrefix()) + "B / ");
}

}  // namespace
}  // namespace korvanta::layout
