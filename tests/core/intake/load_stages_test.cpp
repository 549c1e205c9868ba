/*
 * Checks LoadContext, which loads a normalised log into a LoadedLog in stages. beginLoad counts
 * the frame range in a first pass and sizes the tables. The line loop reads with readLine, picks
 * out answers with isAnswerLine and calls afterAnswerRow after each answer to look ahead for its
 * timing. finishLoad or abandonLoad then closes the load. Hand-driven tests construct the context,
 * set GroupColCount and call beginLoad before reading; the others go through runMiniDecoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/text/numbers.h"
#include "intake_test_support.h"

namespace korvanta::intake {
namespace {

using testing::cp;
using testing::linesLog;
using testing::runMiniDecoder;

// A request line and an answer line, each a keyword with colon and tab. exch and total build the
// exchange-time and total-time lines that the look-ahead after an answer reads.
const std::string kReq = "Запрос:\t21 01";
const std::string kAns = "Ответ:\t61 01 0A 0B";
std::string exch(const std::string& ms) { return "Время обмена:\t" + ms; }
std::string total(const std::string& t) { return "Общее время диагностики: " + t; }

// FrameTime right after the look-ahead of the log's first answer.
double timeAfterFirstAnswer(const std::vector<std::string>& lines, char sep, bool captureRequest = false,
                            std::string* nextRequest = nullptr) {
  // Passes every line before the first answer to onOtherLine, counts that answer as one loaded
  // frame and lets afterAnswerRow run its look-ahead. Returns the resulting FrameTime in ms, and
  // copies out NextRequestArg when asked.
  LoadedLog log;
  const NormalisedLog n = linesLog(lines);
  LoadOptions o;
  o.decimalSeparator = sep;
  o.captureNextRequest = captureRequest;
  LoadContext ctx(log, n, o);
  // Set after construction and before beginLoad, which sizes the tables from it.
  log.GroupColCount = {3, 2, 2, 2};
  ctx.beginLoad();
  while (!ctx.atEnd()) {
    if (LoadContext::isAnswerLine(ctx.readLine())) break;
    ctx.onOtherLine();
  }
  ++ctx.LoadedFrameCount;
  ctx.afterAnswerRow();
  if (nextRequest) *nextRequest = ctx.NextRequestArg;
  return ctx.FrameTime;
}

TEST(FrameTiming, LookAheadAdvancesByTheLinesAfterTheAnswer) {
  // Exchange times add up (47 + 53 = 100). A request reached with no readable exchange gives 250,
  // and a number written with the other separator counts as unreadable. A total time replaces the
  // sum and takes a comma under either separator: 0:01:23,5 gives 83500 and 1:2:3 gives 3723000.
  // No colon, the end of the log or an answer right away gives 0. An answer ends the look-ahead,
  // and at most four lines are read (1+2+3+4 = 10).
  struct Case {
    const char* name;
    std::vector<std::string> after;  // lines after the first answer
    char sep;
    double ms;
  } cases[] = {
      {"exchange then request", {exch("47"), kReq}, ',', 47},
      {"request alone", {kReq}, ',', 250},
      {"two exchanges", {exch("47"), exch("53"), kReq}, ',', 100},
      {"unreadable exchange", {exch("abc"), kReq}, ',', 250},
      {"exchange with the other separator", {exch("47.5"), kReq}, ',', 250},
      {"exchange with a fraction", {exch("47,5"), kReq}, ',', 47.5},
      {"total time", {total("0:01:23,5")}, ',', 83500},
      {"exchange, then total time", {exch("47"), total("0:01:23,5")}, ',', 83500},
      {"total time, other separator", {total("0:01:23,5")}, '.', 83500},
      {"total time without fraction", {total("1:2:3")}, '.', 3723000},
      {"total time without colon", {total("123")}, ',', 0},
      {"end of the log", {}, ',', 0},
      {"next answer at once", {kAns}, ',', 0},
      {"exchange, then the next answer", {exch("47"), kAns, exch("1000")}, ',', 47},
      {"four exchange lines, the fifth not read",
       {exch("1"), exch("2"), exch("3"), exch("4"), exch("5")},
       ',',
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines{kReq, kAns};
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    EXPECT_DOUBLE_EQ(timeAfterFirstAnswer(lines, c.sep), c.ms);
  }
}

TEST(FrameTiming, MemoryReadProfilesCaptureTheNextRequest) {
  std::string next = "unchanged";
  // The request that ends the look-ahead yields its argument without spaces and with hex letters
  // in lower case; it is empty when no request follows.
  timeAfterFirstAnswer({kReq, kAns, exch("10"), "Запрос:\t23 40 00 02"}, ',', true, &next);
  EXPECT_EQ(next, "23400002");
  next = "unchanged";
  timeAfterFirstAnswer({kReq, kAns, exch("10")}, ',', true, &next);
  EXPECT_EQ(next, "");
  EXPECT_EQ(LoadContext::requestArgument(cp("Запрос:\t23 40 00 07 01")), "2340000701");
  EXPECT_EQ(LoadContext::requestArgument(cp("Запрос:\t80 10 F1 3F 2C F0")), "8010f13f2cf0");
}

// Frame 0 lies before LoadFromFrame and gets no row, yet its exchange time still advances the
// clock. The single row shows 100 + 200 ms = 0,3 s, which also shows ',' as the default separator.
TEST(FrameTiming, ExchangeTimesOfFramesBeforeTheRangeCount) {
  LoadedLog log;
  LoadOptions o;
  o.LoadFromFrame = 1;
  runMiniDecoder(log, linesLog({kReq, kAns, exch("100"), kReq, "Ответ:\t61 01 0C", exch("200")}), o);
  ASSERT_EQ(log.rowCount(), 1);
  EXPECT_EQ(log.FrameValueTable[0].cell(0, 1), "0,3");
  EXPECT_EQ(log.FrameValueTable[0].cell(0, 0), "61 01 0C");
}

// Column 0: the text after the first ":\t", at most 5000 characters, trimmed; the whole
// line trimmed when it has none. Answer lines take a quicker way to the same text.
TEST(LoadStages, RawTextIsTheTextAfterTheFirstColonAndTab) {
  // Reference form of the rule above. The slice is cut to 5000 bytes before trimming, so leading
  // spaces count against the limit.
  auto plain = [](std::string_view line) {
    const std::size_t p = line.find(":\t");
    return text::trim1251(p == std::string_view::npos ? line : line.substr(p + 2, 5000));
  };
  const std::string longBytes(6000, 'A');
  const std::string lines[] = {cp("Ответ:\t61 01 0A"),
                               cp("Ответ:\t 61 :\t02 \t"),
                               cp("Ответ:\t") + longBytes,
                               cp("Ответ:\t") + " " + longBytes,
                               cp("Ответ:"),
                               cp("Запрос:\t21 01"),
                               "no keyword",
                               " x:\ty ",
                               ""};
  for (const std::string& line : lines)
    EXPECT_EQ(LoadContext::rawText(line), plain(line)) << line.substr(0, 40);
  EXPECT_EQ(LoadContext::rawText(cp("Ответ:\t") + longBytes).size(), 5000u);
}

TEST(LoadStages, AnswersInARowEachMakeOneFrameAndNoEmptyRowRemains) {
  LoadedLog log;
  LoadOptions o;
  o.decimalSeparator = '.';
  const auto requests = runMiniDecoder(
      log,
      linesLog({kReq, "Ответ:\t61 01 01", "Ответ:\t61 01 02", exch("100"), kReq, "Ответ:\t61 01 03", kReq,
                "Ответ:\t61 01 04", "Ответ:\t61 01 05", "Ответ:\t61 01 06"}),
      o);
  // Column 1 holds the clock after each row's own look-ahead. Answer 01 is followed at once by an
  // answer, giving 0.0. Answer 02 has an exchange of 100, giving 0.1. Answer 03 has a request
  // alone, adding 250 for 0.35 s, shown as 0.4. The later answers are followed by answers or the
  // end and add nothing.
  const auto& t = log.FrameValueTable[0];
  ASSERT_EQ(t.rowCount(), 6);
  const char* raws[] = {"61 01 01", "61 01 02", "61 01 03", "61 01 04", "61 01 05", "61 01 06"};
  const char* times[] = {"0.0", "0.1", "0.4", "0.4", "0.4", "0.4"};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(t.cell(r, 0), raws[r]) << r;
    EXPECT_EQ(t.cell(r, 2), raws[r]) << r;
    EXPECT_EQ(t.cell(r, 1), times[r]) << r;
  }
  // Every request line reached the loop, also those that ended a look-ahead.
  EXPECT_EQ(requests.size(), 3u);
  // The index of the last frame: six frames give "5".
  EXPECT_EQ(log.LastFrameText, "5");
}

TEST(LoadStages, FirstPassCountsTheFrameRange) {
  // Lines written by hand are counted by the first pass; normalised ones come with the
  // counts of normalisation, which must give the same frames, gauge and rows.
  std::vector<std::string> lines;
  std::string raw;
  for (int i = 0; i < 10; ++i) {
    lines.push_back(kReq);
    lines.push_back("Ответ:\t61 01 0" + std::to_string(i));
    lines.push_back(exch("50"));
  }
  for (const auto& l : lines) raw += cp(l) + "\r\n";
  struct Case {
    int from, to, frames;
    std::int64_t gaugeMax;
    const char* firstRaw;
  } cases[] = {
      {2, 3, 2, 14 + 2, "61 01 02"},  // stops at the fifth answer line (line 14)
      {0, kOpenEndFrame, 10, 30 + 2, "61 01 00"},
      {9, 9, 1, 30 + 2, "61 01 09"},
      {0, 0, 1, 5 + 2, "61 01 00"},
      {10, 20, 0, 30 + 2, nullptr},    // beyond the last answer
      {0, 9, 10, 30 + 2, "61 01 00"},  // up to the last answer exactly
      {0, 8, 9, 29 + 2, "61 01 00"},   // stops at the last answer (line 29)
      {-1, kOpenEndFrame, 10, 30 + 2, "61 01 00"},
  };
  for (const bool normalised : {false, true}) {
    const NormalisedLog n = normalised ? normaliseLog(raw) : linesLog(lines);
    // Only normaliseLog's output arrives with answers already counted; linesLog's must be counted
    // by the first pass.
    ASSERT_EQ(n.answersCounted, normalised);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + (normalised ? " normalised" : ""));
      LoadedLog log;
      LoadOptions o;
      o.LoadFromFrame = c.from;
      o.LoadToFrame = c.to;
      LoadContext ctx(log, n, o);
      log.GroupColCount = {3, 2, 2, 2};
      ctx.beginLoad();
      EXPECT_EQ(ctx.FrameCount, c.frames);
      EXPECT_EQ(ctx.progressMaximum, c.gaugeMax);
      // beginLoad creates one group-0 row and one GroupAgeTable entry for each frame in range.
      EXPECT_EQ(log.FrameValueTable[0].rowCount(), c.frames);
      EXPECT_EQ(log.GroupAgeTable.size(), static_cast<std::size_t>(c.frames));
      EXPECT_EQ(log.FrameValueTable[1].rowCount(), 0);  // inactive groups stay empty
      EXPECT_TRUE(log.ParamMinTable[1].empty());
      // A full decode of the same log must give as many rows as the first pass counted.
      LoadedLog decoded;
      runMiniDecoder(decoded, n, o);
      EXPECT_EQ(decoded.rowCount(), c.frames);
      if (c.firstRaw) {
        EXPECT_EQ(decoded.FrameValueTable[0].cell(0, 0), c.firstRaw);
      }
    }
  }
}

TEST(LoadStages, UserGivenTimesPutTheLastFrameOnTheEndTime) {
  struct Case {
    const char* name;
    std::vector<std::string> frame;  // lines of each frame
    int frames, from;
    const char* firstTime;
  } cases[] = {
      // D(N) = 19 * 250 ms, P = (10000 - 4750) / 20: row 1 at 10 + 0.2625 s
      {"no exchange times", {kReq, kAns}, 20, 0, "10,3"},
      // D(N) = 19 * 100 ms, P = (10000 - 1900) / 20: row 1 at 10 + 0.405 s
      {"exchange times", {kReq, kAns, exch("100")}, 20, 0, "10,4"},
      {"total times are ignored", {kReq, kAns, exch("100"), total("5:00:00,0")}, 20, 0, "10,4"},
      {"a later range", {kReq, kAns, exch("100")}, 30, 10, "10,4"},
      {"one frame", {kReq, kAns}, 1, 0, "20,0"},
  };
  // With times given by the user, total-time lines are ignored and the last row lands on the end
  // time 20,0, even when there is a single frame. Rows never go back in time, and a later range
  // places its first row as a range starting at 0 does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    for (int i = 0; i < c.frames; ++i) lines.insert(lines.end(), c.frame.begin(), c.frame.end());
    LoadedLog log;
    LoadOptions o;
    o.TimeFromLog = false;
    o.DiagStartMs = 10000;
    o.DiagEndMs = 20000;
    o.LoadFromFrame = c.from;
    runMiniDecoder(log, linesLog(lines), o);
    const int rows = log.rowCount();
    ASSERT_EQ(rows, c.frames - c.from);
    EXPECT_EQ(log.FrameValueTable[0].cell(0, 1), std::string_view(c.firstTime));
    EXPECT_EQ(log.FrameValueTable[0].cell(rows - 1, 1), "20,0");
    for (int r = 1; r < rows; ++r)
      EXPECT_LE(*text::parseReal(log.FrameValueTable[0].cell(r - 1, 1), ','),
                *text::parseReal(log.FrameValueTable[0].cell(r, 1), ','));
  }
}

TEST(LoadStages, FinishResetsUntouchedExtremesAndWritesTheTexts) {
  LoadedLog log;
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back(kAns);
    lines.push_back(total(i == 999 ? "1:02:03.4" : "0:00:01.0"));
  }
  LoadOptions o;
  o.decimalSeparator = '.';
  runMiniDecoder(log, linesLog(lines), o);
  // 1000 frames give the last index 999, and the duration text is the last total time as written.
  EXPECT_EQ(log.LastFrameText, "999");
  EXPECT_EQ(log.LogDurationText, "1:02:03.4");
  // Column 2 never received a number, column 0 never does.
  EXPECT_EQ(log.ParamMinTable[0][2], 0);
  EXPECT_EQ(log.ParamMaxTable[0][2], 0);
  EXPECT_EQ(log.ParamMinTable[0][0], 0);
  EXPECT_EQ(log.ParamMaxTable[0][0], 0);

  // A log with no answer makes no rows; its last frame text is "-1" and its duration reads
  // "0:00:00.0" with the '.' separator.
  LoadedLog empty;
  runMiniDecoder(empty, linesLog({kReq, exch("10")}), o);
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_EQ(empty.LastFrameText, "-1");
  EXPECT_EQ(empty.LogDurationText, "0:00:00.0");
}

TEST(LoadStages, ProgressRunsUpToItsMaximumAndCountsEveryLineOnce) {
  std::vector<std::string> lines;
  // 3000 frames of three lines make 9000 lines, and the first pass reads them all, so the maximum
  // is 9000 + 2.
  for (int i = 0; i < 3000; ++i) {
    lines.push_back(kReq);
    lines.push_back(kAns);
    lines.push_back(exch("20"));
  }
  const NormalisedLog n = linesLog(lines);
  LoadedLog log;
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  LoadContext ctx(log, n, LoadOptions{},
                  [&](std::int64_t done, std::int64_t total) { reports.emplace_back(done, total); });
  log.GroupColCount = {3, 2, 2, 2};
  ctx.beginLoad();
  EXPECT_EQ(ctx.progressMaximum, 9002);
  while (!ctx.atEnd()) {
    if (!LoadContext::isAnswerLine(ctx.readLine())) continue;
    ++ctx.LoadedFrameCount;
    ctx.afterAnswerRow();
  }
  // The count ends at 9000 although the look-ahead reads exchange lines ahead of the loop, so no
  // line is counted twice.
  EXPECT_EQ(ctx.LoadProgressCount, 9000);
  ctx.finishLoad();
  // For 9000 lines the reports are thinned to more than 10 and fewer than 400. They never go back,
  // always carry the same total, and finishLoad sends the full maximum last.
  ASSERT_GT(reports.size(), 10u);
  EXPECT_LT(reports.size(), 400u);
  for (std::size_t i = 1; i < reports.size(); ++i) {
    EXPECT_LE(reports[i - 1].first, reports[i].first);
    EXPECT_EQ(reports[i].second, 9002);
  }
  EXPECT_EQ(reports.back().first, 9002);
}

// finishLoad keeps the preset 0/1 pair on column 3 of group 1 and resets the untouched column 2 to
// 0.
TEST(LoadStages, TwoStatePresetsSurviveTheFinish) {
  LoadedLog log;
  const NormalisedLog n = linesLog({kReq, kAns});
  LoadContext ctx(log, n, LoadOptions{});
  log.GroupColCount = {5, 4, 2, 2};
  ctx.beginLoad();
  log.ParamMinTable[1][3] = 0;
  log.ParamMaxTable[1][3] = 1;
  ctx.finishLoad();
  EXPECT_EQ(log.ParamMinTable[1][3], 0);
  EXPECT_EQ(log.ParamMaxTable[1][3], 1);
  EXPECT_EQ(log.ParamMinTable[1][2], 0);
  EXPECT_EQ(log.ParamMaxTable[1][2], 0);
  // abandonLoad drops the rows and the extreme tables.
  ctx.abandonLoad();
  EXPECT_EQ(log.rowCount(), 0);
  EXPECT_TRUE(log.ParamMinTable[0].empty());
}

TEST(LoadStages, GeneralTableColumnsFollowTheGroupOrder) {
  LoadedLog log;
  const NormalisedLog n = linesLog({kReq, kAns});
  LoadOptions o;
  o.gridDescriptors[0] = {cp("0001Обороты (об/мин)$2~2101^Обороты двигателя"),
                          cp("1002Флаг ХХ$3~2101^Холостой ход")};
  o.gridDescriptors[2] = {cp("0010АЦП (В)$2~2103^АЦП")};
  o.gridDescriptors[1] = {};  // fewer entries than columns: no reading past the list
  LoadContext ctx(log, n, o);
  log.GroupColCount = {4, 3, 3, 2};
  ctx.beginLoad();
  const auto& g = log.generalColumns;
  // Five general columns are expected.
  ASSERT_EQ(g.columnCount(), 4 + 3 + 3 + 2 - 7);
  EXPECT_EQ(g.GridColHeaders[0], cp("Обороты (об/мин)"));
  EXPECT_EQ(g.GridColKind[1], 1);
  EXPECT_EQ(g.GridColGroup[2], 2);  // 2103 before 2102
  EXPECT_EQ(g.GridColHeaders[2], cp("АЦП (В)"));
  // Column 3 belongs to group 1, which has no descriptor, so its header is empty; column 4 is a
  // spacer pointing at column 0.
  EXPECT_EQ(g.GridColGroup[3], 1);
  EXPECT_EQ(g.GridColHeaders[3], "");
  EXPECT_EQ(g.GridColHeaders[4], "");  // the spacer
  EXPECT_EQ(g.GridColColumn[4], 0);
}

TEST(LoadStages, ALogNamedLikeATemporaryFileLoadsAndStaysUnchanged) {
  // A folder named after the process under the system temp directory, so parallel runs do not
  // share the file.
  const auto dir = std::filesystem::temp_directory_path() / ("korvanta_intake_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "x.dvw";
  const std::string content = cp("Запрос: 21 01\r\nОтвет: 61 01 0A 0B\r\nВремя обмена: 47\r\n");
  { std::ofstream(path, std::ios::binary) << content; }

  const LogFileRead read = readFileHead(path, kMaxLogBytes);
  ASSERT_TRUE(read.ok);
  LoadedLog log;
  runMiniDecoder(log, normaliseLog(read.bytes), LoadOptions{});
  EXPECT_EQ(log.rowCount(), 1);

  std::ifstream in(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The load leaves the file's bytes as they were and creates nothing beside it: the folder still
  // holds exactly one entry.
  EXPECT_EQ(after, content);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);

  // Once the folder is removed, reading a file inside it reports failure through ok.
  EXPECT_FALSE(readFileHead(dir / "missing.log", kMaxLogBytes).ok);
}

TEST(LoadStages, BadInputLoadsWithoutCrashOrHang) {
  std::string garbage;
  // A linear congruential generator with a fixed seed, so the 200000 bytes are the same on every
  // run; each byte is taken from bit 16 up of the state.
  unsigned s = 12345;
  for (int i = 0; i < 200000; ++i) {
    s = s * 1103515245 + 12345;
    garbage.push_back(static_cast<char>(s >> 16));
  }
  const std::string oneLine(kMaxLogBytes + 5, 'A');
  const std::string answersNoHex = cp("Ответ: zz yy\r\nОтвет:\r\nОтвет: \r\n");
  for (const std::string& raw : {garbage, oneLine, std::string(), cp("Запрос: 21 01\r\n"), answersNoHex}) {
    LoadedLog log;
    runMiniDecoder(log, normaliseLog(raw), LoadOptions{});
    // Whatever the input, rows and GroupAgeTable entries must stay in step.
    EXPECT_EQ(log.rowCount(), static_cast<int>(log.GroupAgeTable.size()));
  }
  LoadedLog log;
  runMiniDecoder(log, normaliseLog(answersNoHex), LoadOptions{});
  // Of the three answer lines only the one with text makes a row, and its raw text is kept as
  // written even though it is not hex.
  EXPECT_EQ(log.rowCount(), 1);
  EXPECT_EQ(log.FrameValueTable[0].cell(0, 0), "zz yy");
}

}  // namespace
}  // namespace korvanta::intake
