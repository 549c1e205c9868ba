// DecodeLog over the eight VAZ engine tables. The fixture logs in tests/data/vaz come
// with the texts every fresh row must show (computed independently from the formula
// definitions) and the frames that must be held.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoders/decode_log.h"
#include "core/decoders/decoder_registry.h"
#include "core/decoders/load_dump.h"
#include "core/decoders/vaz/vaz_engine_profiles.h"
#include "core/intake/formulas.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

const char* const kKeys[] = {"b154r", "b154e2", "mp7e2", "mp7e3", "b797e2", "b797", "b1797v", "m74can"};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, FreshRowsCellByCellAndHeldRows) {
  const auto [key, sep, skip] = GetParam();
  SCOPED_TRACE(key);
  const Loaded l = LoadFixture("vaz", key, Options(key, sep, skip));
  ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
  ExpectFixtureRows(l, ReadCells("vaz", key), sep, skip);
}

// The extremes are those of what the tables show; the two-state columns are the ones
// the unit's table decodes as such.
TEST_P(FixtureTest, ExtremesAreThoseOfTheShownValues) {
  const auto [key, sep, skip] = GetParam();
  SCOPED_TRACE(key);
  const Loaded l = LoadFixture("vaz", key, Options(key, sep, skip));
  ASSERT_TRUE(l.outcome.ok);
  const DecoderProfile* p = DecoderProfileForCode(profiles::MakeProfileCode(key));
  ExpectExtremesOfShownValues(l, sep, [p](int g, int c) {
    for (const FieldSpec& f : p->groups[g].fields)
      if (f.column == c) return f.kind != FieldKind::Value;
    return false;
  });
}

INSTANTIATE_TEST_SUITE_P(Vaz, FixtureTest, EveryFixtureCase(kKeys), FixtureCaseName());

// Every row: columns 0 and 1 are shared, the ages and times follow the fresh group.
TEST(DecodeLog, AgesAndTimesFollowTheFreshGroup) {
  const Loaded l = LoadFixture("vaz", "b1797v", Options("b1797v"));
  ASSERT_TRUE(l.outcome.ok);
  const auto& log = *l.log;
  std::array<double, 4> last{};
  std::array<int, 4> age{};
  for (int r = 0; r < l.rows(); ++r) {
    const double t = *Number(log.FrameValueTable[0].cell(r, 1), ',');
    int fresh = -1;
    for (int g = 0; g < 4; ++g)
      if (log.GroupAgeTable[r][g] == 0) fresh = g;
    for (int g = 0; g < 4; ++g) {
      age[g] = g == fresh ? 0 : age[g] + 1;
      EXPECT_EQ(log.GroupAgeTable[r][g], age[g]) << r;
    }
    if (fresh >= 0) last[fresh] = t;
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(log.GroupTimeTable[r][g], t - last[g], 1e-9) << r;
  }
  EXPECT_EQ(log.GroupAgeTable[0], (std::array<int, 4>{0, 1, 1, 1}));
}

// Values straight from the unit descriptions, one answer each; unset data bytes are 0x11.
struct UnitCase {
  const char* key;
  const char* header;  // with any bytes before it
  int dataBytes;
  std::vector<std::pair<int, int>> bytes;  // data byte, value
  int group;
  std::vector<std::pair<int, const char*>> cells;  // column, text with ','
};

TEST(DecodeLog, ValuesFromTheUnitDescriptions) {
  const UnitCase cases[] = {
      {"b154r",
       "61 01",
       32,
       {{8, 0x00}, {11, 0x19}, {19, 0x19}, {20, 0x10}, {21, 0x27}, {30, 0x34}, {31, 0x12}},
       0,
       {{2, "-40"}, {5, "1000"}, {13, "250"}, {14, "80,000"}, {19, "4660"}}},
      {"b154r", "61 01", 32, {{8, 0x5A}, {0, 0x10}}, 0, {{2, "50"}, {23, "1"}, {24, "0"}}},
      {"b154r", "61 01", 32, {{0, 0x08}}, 0, {{23, "0"}, {24, "1"}}},
      {"b154e2",
       "61 01",
       34,
       {{22, 0x10}, {23, 0x27}, {32, 0x34}, {33, 0x12}, {0, 0x10}},
       0,
       {{15, "80,000"}, {20, "4660"}, {26, "1"}, {27, "0"}}},
      {"b154e2", "61 01", 33, {{32, 0x34}}, 0, {{20, "52"}}},  // ends after byte 32: one byte read
      {"mp7e2",
       "61 01",
       36,
       {{0x1E, 0x81}, {0x1F, 0x01}, {0x23, 0x64}, {1, 0x12}, {2, 0x34}},
       0,
       {{29, "1"}, {34, "1"}, {33, "0"}, {36, "1"}, {37, "1"}, {38, "1"}, {39, "1"}, {3, "4660"}}},
      {"mp7e3",
       "61 01",
       83,
       {{0x1F, 0x80}, {0x20, 0x10}, {0x52, 0x05}},
       0,
       {{76, "1"}, {81, "1"}, {84, "1"}, {85, "0"}, {86, "1"}, {91, "0"}}},
      {"b797e2",
       "61 01",
       0x41,
       {{0x34, 0x65}, {0x3E, 0x81}},
       0,
       {{36, "1"}, {37, "1"}, {38, "1"}, {39, "1"}, {44, "1"}, {45, "0"}, {50, "0"}, {51, "1"}}},
      {"b797e2", "61 01", 0x41, {{0x34, 0x9A}}, 0, {{36, "0"}, {37, "0"}, {38, "0"}, {39, "0"}}},
      {"b797", "61 01", 0x48, {{0x40, 0x0F}}, 0, {{60, "1"}, {61, "1"}, {62, "1"}, {63, "1"}}},
      {"b797", "61 01", 0x41, {{0x40, 0xF0}}, 0, {{60, "0"}, {63, "0"}, {64, "---"}, {69, "---"}}},
      {"b1797v",
       "61 01",
       0x3A,
       {{0x31, 0x65}, {0x35, 0x20}},
       0,
       {{34, "1"}, {35, "1"}, {36, "1"}, {37, "1"}, {60, "0"}, {63, "0"}, {64, "0"}, {66, "0"}}},
      {"b1797v",
       "61 02",
       0x34,
       {{0x10, 0x11}, {0x11, 0xC7}, {0x12, 0x2E}, {0x13, 0x2A}, {0x2A, 0x80}, {0x2B, 0xF0}},
       1,
       {{2, "97,190"}, {11, "0"}, {17, "0"}, {18, "0"}, {21, "0"}}},
      {"m74can", "62 00 01", 0x3A, {{0x31, 0x65}, {0x00, 0x07}}, 0, {{2, "7"}, {34, "1"}, {37, "1"}}},
      {"m74can", "7F 7F 7F 7F 7F 62 00 03", 0x14, {{0x00, 0x64}}, 2, {{2, "9,420"}}},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.header);
    const Loaded l = DecodeText(
        "Запрос: 21 01\r\n" + AnswerLine(c.header, Bytes(c.dataBytes, c.bytes)) + "\r\n", Options(c.key));
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 1);
    EXPECT_EQ(l.log->GroupAgeTable[0][c.group], 0);
    for (auto [col, text] : c.cells) EXPECT_EQ(l.cell(c.group, 0, col), text) << "column " << col;
  }
}

// Lines that must not qualify: each gives a held row after one good frame.
TEST(DecodeLog, AnswersThatDoNotQualifyAreHeld) {
  struct Case {
    const char* key;
    const char* why;
    std::string answer;
  };
  auto bytes = [](int n, const char* fill = "21") {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(" ") + fill;
    return s;
  };
  const Case cases[] = {
      {"b154r", "39 characters", "61 01" + bytes(9)},
      {"b154r", "header at position 27", "7F 7F 7F 7F 7F 7FF 61 01" + bytes(30) + " 2"},
      {"b154r", "header cut off by the head", "7F 7F 7F 7F 7F 7F 7F 61 01" + bytes(30)},
      {"b154r", "double blank", "61 01 " + bytes(30)},
      {"b154r", "length not divisible by 3", "61 01" + bytes(30) + " 2"},
      {"b154r", "fifteen zero bytes in 32", "61 01" + bytes(10) + bytes(15, "00") + bytes(7)},
      {"b154r", "group off", "61 02" + bytes(30)},
      {"b154r", "flag byte not hexadecimal", "61 01 2Z" + bytes(31)},
      {"m74can", "K-line header", "61 01" + bytes(58)},
      {"m74can", "no byte 0x35", "62 00 01" + bytes(53)},
      {"m74can", "header beyond the head", "7F 7F 7F 7F 7F 7F 62 00 03" + bytes(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.why);
    const std::string goodAnswer =
        std::string(c.key) == "m74can" ? "62 00 01" + bytes(58) : "61 01" + bytes(32);
    const Loaded l = DecodeText("Ответ: " + goodAnswer + "\r\nОтвет: " + c.answer + "\r\n", Options(c.key));
    ASSERT_TRUE(l.outcome.ok);
    ASSERT_EQ(l.rows(), 2);
    ExpectHeld(l, 1);
    EXPECT_EQ(l.log->FrameValueTable[0].cell(1, 0), text::utf8ToCp1251(c.answer));
  }
}

TEST(DecodeLog, ShortestQualifyingAnswerWithAndWithoutSkippingBadFrames) {
  // Ten data bytes: the flags and columns 2 and 3 are there, the later values are not.
  const std::string log = "Ответ: 61 01 21 21 21 21 21 21 21 21 5A 19\r\n";
  const Loaded keep = DecodeText(log, Options("b154r"));
  ASSERT_EQ(keep.rows(), 1);
  EXPECT_EQ(keep.log->GroupAgeTable[0][0], 0);
  EXPECT_EQ(keep.cell(0, 0, 2), "50");
  EXPECT_EQ(keep.cell(0, 0, 3), "0,098");
  for (int c = 4; c <= 19; ++c) EXPECT_EQ(keep.cell(0, 0, c), "---") << c;
  EXPECT_EQ(keep.cell(0, 0, 20), "1");
  EXPECT_DOUBLE_EQ(keep.log->ParamMaxTable[0][2], 50);

  const Loaded skip = DecodeText(log, Options("b154r", ',', true));
  ASSERT_EQ(skip.rows(), 1);
  ExpectHeld(skip, 0);
  // The value that was read before the hold leaves no trace in the extremes.
  EXPECT_EQ(skip.log->ParamMinTable[0][2], 0);
  EXPECT_EQ(skip.log->ParamMaxTable[0][2], 0);
}

// When two headers qualify, the one that stands first in the line is the answer's.
TEST(DecodeLog, EarliestHeaderInTheLineWins) {
  std::string answer = "61 02 61 01";
  for (int i = 0; i < 0x32; ++i) answer += " 21";
  const Loaded l = DecodeText("Ответ: " + answer + "\r\n", Options("b1797v"));
  ASSERT_EQ(l.rows(), 1);
  EXPECT_EQ(l.log->GroupAgeTable[0], (std::array<int, 4>{1, 0, 1, 1}));
  EXPECT_EQ(l.cell(0, 0, 2), "---");
  // Data byte 0x20 of the 2102 answer (PidInt04 of 21 21).
  EXPECT_EQ(l.cell(1, 0, 6), "8481");
}

TEST(DecodeLog, TwoStateTexts) {
  struct Case {
    const char* key;
    int column;
    const char* off;
    const char* on;
  };
  const Case cases[] = {
      {"mp7e3", 76, "EUR", "RUS"},     {"mp7e3", 81, "Альт.", "Осн."}, {"mp7e3", 62, "нет", "да"},
      {"b797e2", 53, "Альт.", "Осн."}, {"b797e2", 54, "RUS", "EUR"},   {"b797", 54, "RUS", "EUR"},
      {"b154r", 20, "нет", "да"},      {"m74can", 66, "нет", "да"},
  };
  for (const Case& c : cases) {
    const Loaded l = LoadFixture("vaz", c.key, Options(c.key));
    ASSERT_TRUE(l.outcome.ok);
    const auto& rows = l.log->FlagTextTable[0].rows;
    EXPECT_EQ(text::cp1251ToUtf8(rows[0][c.column]), c.off) << c.key << " " << c.column;
    EXPECT_EQ(text::cp1251ToUtf8(rows[1][c.column]), c.on) << c.key << " " << c.column;
    EXPECT_TRUE(rows[0][2].empty()) << "value columns have no texts";
  }
}

// --- memory reads -------------------------------------------------------------

TEST(DecodeLog, MemoryReadRecords) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipping bad frames" : "keeping bad frames");
    const Loaded l = LoadFixture("vaz", "mp7e2", Options("mp7e2", ',', skip));
    ASSERT_TRUE(l.outcome.ok);
    const auto& log = *l.log;
    const int r80 = l.rowOf("63 80"), r4c = l.rowOf("63 4C"), r11 = l.rowOf("63 11"), rzz = l.rowOf("63 zz");
    ASSERT_GT(r80, 0);
    ASSERT_EQ(r4c, r80 + 1);
    // Address 07: column 7, 128 * 10 / 512; the other columns repeat; 2103 is fresh.
    EXPECT_EQ(l.cell(2, r80, 7), "2,500");
    for (int c = 2; c < 7; ++c) EXPECT_EQ(l.cell(2, r80, c), l.cell(2, r80 - 1, c));
    EXPECT_EQ(log.GroupAgeTable[r80][2], 0);
    EXPECT_EQ(log.GroupAgeTable[r80][0], log.GroupAgeTable[r80 - 1][0] + 1);
    EXPECT_EQ(log.FrameValueTable[0].cell(r80, 1), log.FrameValueTable[2].cell(r80, 1));
    for (int c = 2; c < 40; ++c) EXPECT_EQ(l.cell(0, r80, c), l.cell(0, r80 - 1, c));
    // Address 02: column 3, and column 7 keeps its reading.
    EXPECT_EQ(l.cell(2, r4c, 3), "1,484");
    EXPECT_EQ(l.cell(2, r4c, 7), "2,500");
    // An address the unit's list does not hold: a fresh row that repeats every reading.
    for (int c = 2; c < 8; ++c) EXPECT_EQ(l.cell(2, r11, c), l.cell(2, r11 - 1, c));
    EXPECT_EQ(log.GroupAgeTable[r11][2], 0);
    // A reading that is no hex byte: "---", or a held row when bad frames are skipped.
    if (skip) {
      ExpectHeld(l, rzz);
    } else {
      EXPECT_EQ(l.cell(2, rzz, 6), "---");
      EXPECT_EQ(log.GroupAgeTable[rzz][2], 0);
    }
    // A "61 01" answer after a memory-read request is still a 2101 frame.
    const int r2101 = rzz + 1;
    EXPECT_EQ(log.GroupAgeTable[r2101][0], 0);
    // A "61 03" answer: fresh for 2103 but its readings are kept, not blanked.
    const int r6103 = r2101 + 1;
    EXPECT_EQ(log.GroupAgeTable[r6103][2], 0);
    for (int c = 2; c < 8; ++c) EXPECT_EQ(l.cell(2, r6103, c), l.cell(2, r6103 - 1, c)) << c;
    EXPECT_EQ(l.cell(2, r6103 + 1, 4), "1,250");
    EXPECT_EQ(l.cell(2, r6103 + 1, 3), "1,484");
  }
}

TEST(DecodeLog, FirstAnswerIsARecordOnlyWhenTheLoopCapturesRequests) {
  const std::string log = "Запрос: 23 40 00 04 01\r\nОтвет: 63 A0\r\nВремя обмена:\t100\r\n";
  const Loaded e3 = DecodeText(log, Options("mp7e3"));
  ASSERT_EQ(e3.rows(), 1);
  EXPECT_EQ(e3.cell(2, 0, 5), "3,125");
  EXPECT_EQ(e3.cell(2, 0, 2), "---");
  EXPECT_EQ(e3.log->GroupAgeTable[0], (std::array<int, 4>{1, 1, 0, 1}));
  const Loaded e2 = DecodeText(log, Options("mp7e2"));
  ASSERT_EQ(e2.rows(), 1);
  ExpectHeld(e2, 0);
  // Only the loop of the e3 unit sees a request that no frame precedes; its fixture
  // starts with such a record.
  const Loaded fixture = LoadFixture("vaz", "mp7e3", Options("mp7e3"));
  EXPECT_EQ(fixture.cell(2, 0, 5), "3,125");
}

TEST(DecodeLog, LongMemoryReadAnswerTakesItsLastByte) {
  const std::string log =
      "Запрос: 21 01\r\nОтвет: 61 01 00\r\nЗапрос: 23 40 00 07 01\r\n"
      "Ответ: 63 01 02 03 04 05 06 07 08 09 40\r\n";
  const Loaded l = DecodeText(log, Options("mp7e2"));
  ASSERT_EQ(l.rows(), 2);
  EXPECT_EQ(l.cell(2, 1, 7), "1,250");
}

// --- loads that do not fit ------------------------------------------------------

TEST(DecodeLog, LogOfAnotherUnitGivesNoFreshFrame) {
  const Loaded l = LoadFixture("vaz", "b154r", Options("m74can"));
  ASSERT_TRUE(l.outcome.ok);
  ASSERT_EQ(l.rows(), 9);
  for (int g = 0; g < 4; ++g)
    for (int r = 0; r < l.rows(); ++r)
      for (int c = 2; c < l.log->GroupColCount[g]; ++c) ASSERT_EQ(l.cell(g, r, c), "---");
  EXPECT_EQ(l.log->GroupAgeTable.back(), (std::array<int, 4>{9, 9, 9, 9}));
}

TEST(DecodeLog, FailureEmptiesEveryTableAndReportsTheFatalMessage) {
  // Faulty field codes: an offset that is not hexadecimal, a bit code that is not, and
  // one outside "08".."0F".
  static constexpr FieldSpec kBadCode[] = {Value(2, "2101XX00FI_1", Formula::PidInt05)};
  static constexpr FieldSpec kBadBitCode[] = {Bit(2, "210100G8B8_1")};
  static constexpr FieldSpec kBitCodeOutOfRange[] = {Bit(2, "21010007B8_1")};
  static constexpr HeaderRule kHeaders[] = {Header(G2101, "61 01")};
  for (const auto fields : {std::span<const FieldSpec>(kBadCode), std::span<const FieldSpec>(kBadBitCode),
                            std::span<const FieldSpec>(kBitCodeOutOfRange)}) {
    const DecoderProfile faulty{.name = "DecodeLogTest",
                                .group2102TabCaption = "Доп. парам. 1",
                                .group2107TabCaption = "Доп. парам. 2",
                                .groups = {{{3, fields}, {2, {}}, {2, {}}, {2, {}}}},
                                .headers = kHeaders};
    intake::LoadedLog log;
    // An earlier load's data must not survive a failed one.
    LoadFixture("vaz", "b154r", Options("b154r"));
    const auto lines = intake::normaliseLog(ReadText(DataDir() / "vaz" / "b154r.log"));
    intake::LoadContext ctx(log, lines, Options("b154r"));
    const DecodeOutcome out = DecodeLog(faulty, ctx);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(text::cp1251ToUtf8(out.message),
              "Фатальная ошибка загрузки лога.\r\nВозможно, лог не соответствует выбранному профилю.");
    EXPECT_EQ(text::cp1251ToUtf8(out.tabCaptions[4]), "Доп. парам. 1");
    EXPECT_FALSE(out.failureDetail.empty());
    EXPECT_EQ(log.rowCount(), 0);
    for (int g = 0; g < 4; ++g) {
      EXPECT_TRUE(log.ParamMinTable[g].empty());
      EXPECT_TRUE(log.FlagTextTable[g].rows[0].empty());
    }
    EXPECT_TRUE(log.GroupAgeTable.empty());
    EXPECT_EQ(ctx.GroupAge, (std::array<std::int32_t, 4>{}));
  }
}

TEST(DecodeLog, ProfileWithoutDecoderAndUnreadableFile) {
  intake::LoadedLog log;
  intake::LoadOptions o;
  o.ProfileCode = "160logan";
  const auto none = DecodeNormalisedLog(intake::normaliseLog(""), o, log);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, NoDecoderMessage());
  const auto missing = LoadLogFile(DataDir() / "vaz" / "no-such.log", Options("b154r"), log);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.message.empty());
}

// A file loads into the same tables as its lines decoded in memory, also when the log
// is megabytes long, and the frames counted by normalisation are those the first pass
// counts: with its lines in fresh memory, so that the lines already decoded are given
// back during the load (the text's head and whole 2 MB steps after it), in the memory
// kept from the load before, and in memory made ready ahead of the load.
TEST(DecodeLog, FileLoadEqualsDecodingTheLinesInMemory) {
  enum class LineMemory { Fresh, KeptFromTheLoadBefore, MadeReadyAhead };
  for (const char* key : {"b1797v", "b154r"}) {
    SCOPED_TRACE(key);
    const std::string fixture = ReadText(DataDir() / "vaz" / (std::string(key) + ".log"));
    std::string raw;
    while (raw.size() < 5'000'000) raw += fixture;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvanta_release_test_" + std::string(key) + ".log");
    std::ofstream(path, std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
    intake::NormalisedLog lines = intake::normaliseLog(raw);
    lines.answersCounted = false;  // the first pass counts the frames itself
    intake::LoadedLog inMemory;
    const DecodeOutcome b = DecodeNormalisedLog(lines, Options(key), inMemory);
    ASSERT_TRUE(b.ok);
    ASSERT_GT(inMemory.rowCount(), 1000);
    const std::string code = profiles::MakeProfileCode(key);
    const std::string expected = DumpLoadedLog(b, inMemory, code, ',');

    for (const LineMemory memory :
         {LineMemory::Fresh, LineMemory::KeptFromTheLoadBefore, LineMemory::MadeReadyAhead}) {
      SCOPED_TRACE(static_cast<int>(memory));
      if (memory == LineMemory::Fresh) intake::releaseKeptLineMemory();
      if (memory == LineMemory::MadeReadyAhead) {
        intake::releaseKeptLineMemory();
        intake::prepareLineMemoryAhead(raw.size());
      }
      intake::LoadedLog fromFile;
      const DecodeOutcome a = LoadLogFile(path, Options(key), fromFile);
      ASSERT_TRUE(a.ok);
      EXPECT_TRUE(DumpLoadedLog(a, fromFile, code, ',') == expected);
    }
    std::filesystem::remove(path);
  }
  intake::releaseKeptLineMemory();
}

// --- frame range and times --------------------------------------------------------

TEST(DecodeLog, FrameRangeKeepsTheTimesOfTheLog) {
  const Loaded all = LoadFixture("vaz", "b154r", Options("b154r"));
  intake::LoadOptions o = Options("b154r");
  o.LoadFromFrame = 2;
  o.LoadToFrame = 4;
  const Loaded part = LoadFixture("vaz", "b154r", o);
  ASSERT_EQ(part.rows(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(part.log->FrameValueTable[0].cell(r, 0), all.log->FrameValueTable[0].cell(r + 2, 0));
    EXPECT_EQ(part.log->FrameValueTable[0].cell(r, 1), all.log->FrameValueTable[0].cell(r + 2, 1));
  }
  // The first row of the range is a held one: nothing earlier was loaded.
  EXPECT_EQ(part.cell(0, 0, 2), "---");
}

TEST(DecodeLog, TimeColumnSpansSmallestToLargestTime) {
  // A total time that goes back: the maximum is the largest time, not the last.
  const std::string log =
      "send: 21 01\r\ntime: 0:00:05.000\r\nreceive: 61 03 01 02 03 04 05 06 07 08 09 10 11 12\r\n"
      "send: 21 01\r\ntime: 0:00:01.000\r\nreceive: 61 03 01 02 03 04 05 06 07 08 09 10 11 12\r\n";
  const Loaded l = DecodeText(log, Options("b154r"));
  ASSERT_EQ(l.rows(), 2);
  EXPECT_EQ(l.log->FrameValueTable[0].cell(1, 1), "1,0");
  for (int g : {0, 2}) {
    EXPECT_DOUBLE_EQ(l.log->ParamMinTable[g][1], 1.0);
    EXPECT_DOUBLE_EQ(l.log->ParamMaxTable[g][1], 5.0);
  }
  EXPECT_EQ(l.log->LogDurationText, "0:00:05,0");
}

// A log that makes no frame is no loaded log: the tables stay empty and the user is
// told so (the fatal-load message is for logs that make the decoder fail).
TEST(DecodeLog, NoAnswerLinesGiveNoFramesOutcome) {
  const Loaded l = DecodeText("Запрос: 21 01\r\nВремя обмена:\t100\r\n", Options("b1797v"));
  EXPECT_FALSE(l.outcome.ok);
  EXPECT_EQ(l.outcome.result, DecodeResult::NoFrames);
  EXPECT_EQ(text::cp1251ToUtf8(l.outcome.message),
            "В логе не найдено ни одного кадра для загрузки.\r\nПроверьте файл лога и диапазон кадров.");
  EXPECT_EQ(l.rows(), 0);
  EXPECT_TRUE(l.log->ParamMaxTable[0].empty());
}

}  // namespace
}  // namespace korvanta::decoders

namespace korvanta::decoders {
namespace {

// Group 2101's value fields of fresh row r read as the routine writes the field's window
// of the row's raw text: the count of fields checked, -1 after the first that does not.
template <typename Fields>
int ExpectValueFieldsAsTheRoutinesWrite(const Loaded& l, int r, const Fields& fields, char sep) {
  const std::string raw = l.cell(0, r, 0);
  int checked = 0;
  for (const FieldSpec& f : fields) {
    if (f.kind == FieldKind::Bit) continue;
    const auto offset = static_cast<std::size_t>(std::stoi(std::string(f.code.substr(4, 2)), nullptr, 16));
    const std::string window = raw.substr(std::min(raw.size(), 3 * offset + 6), 11);
    const std::string expected(intake::applyFormula(f.formula, window, f.byteOrder != 0, sep).view());
    if (l.cell(0, r, f.column) != expected) {
      // The first difference is enough: the rows after it repeat it.
      ADD_FAILURE() << "row " << r << " column " << f.column << " " << intake::formulaName(f.formula)
                    << ": \"" << l.cell(0, r, f.column) << "\" instead of \"" << expected << "\"";
      return -1;
    }
    ++checked;
  }
  return checked;
}

// Results kept between frames (per byte value, per field's last input, cells of inputs
// made into text when read) are the texts the plain routines give for the answer in
// hand: frames that repeat, change and break their bytes, in both byte orders, with
// both separators and one that reads as a digit, with bad frames kept and skipped. The extremes, made from
// the least and greatest inputs, are those of the rows shown: held rows leave no trace.
TEST(DecodeLog, KeptResultsAreThePlainRoutinesTexts) {
  // m11e2 reads two-state routines of one byte into two-state columns.
  for (const std::string_view key : {"b1797v", "b154r", "m11e2"}) {
    // A separator that reads as a digit keeps texts in the cells and reads the extremes
    // from them.
    for (const auto& [sep, skip] :
         {std::pair{',', false}, std::pair{'.', false}, std::pair{',', true}, std::pair{'5', false}}) {
      SCOPED_TRACE(std::string(key) + " " + sep + (skip ? " skipping bad frames" : ""));
      std::uint32_t seed = 7;
      auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
      std::vector<int> bytes(64, 0x11);
      std::vector<std::string> answers;
      for (int frame = 0; frame < 400; ++frame) {
        for (int& b : bytes) {
          const std::uint32_t pick = next() % 100;
          if (pick < 60 && b >= 0) continue;  // the value of the frame before
          static constexpr int kPool[] = {0x01, 0x7F, 0x80, 0xFF, 0x10, 0xFE};
          b = pick < 80 ? kPool[next() % 6] : pick < 96 ? static_cast<int>(1 + next() % 255) : -1;
        }
        answers.push_back(AnswerLine("61 01", bytes));
      }
      const Loaded l = DecodeText(LogOf(answers), Options(key, sep, skip));
      ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
      ASSERT_EQ(l.rows(), 400);
      const DecoderProfile* p = DecoderProfileForCode(profiles::MakeProfileCode(key));
      int checked = 0;
      for (int r = 0; r < l.rows(); ++r) {
        if (l.freshGroup(r) != 0) continue;
        const int fields = ExpectValueFieldsAsTheRoutinesWrite(l, r, p->groups[0].fields, sep);
        ASSERT_GE(fields, 0);
        checked += fields;
      }
      EXPECT_GT(checked, skip ? 500 : 5000);
      ExpectExtremesOfShownValues(l, sep, [p](int g, int c) {
        for (const FieldSpec& f : p->groups[g].fields)
          if (f.column == c) return f.kind != FieldKind::Value;
        return false;
      });
    }
  }
}

// Inputs of every kind (one byte unsigned and signed, two bytes in either order,
// unsigned and signed; four bytes of a scale) keep their texts and extremes through a
// table whose two-state column turns into full cells part way (a two-character text in
// it) and through rows held for a missing value.
TEST(DecodeLog, InputExtremesThroughALayoutChangeAndHeldRows) {
  static constexpr FieldSpec kFields[] = {Value(2, "21010000FI_1", Formula::PidU8Scale10),
                                          Value(3, "21010100FI_1", Formula::PidS8Scale01),
                                          Value(4, "21010200FI_1", Formula::PidU16Scale33),
                                          Value(5, "21010400FI_1", Formula::PidU16Scale31, 1),
                                          Value(6, "21010600FI_1", Formula::PidS16Scale10),
                                          Value(7, "21010800FI_1", Formula::PidS16Scale08, 1),
                                          FlagValue(8, "21010A00FI_1", Formula::PidInt05),
                                          Value(9, "21010B00FI_1", Formula::PidInt05),
                                          Bit(10, "21010908B8_1"),
                                          Value(11, "21010C00FI_1", Formula::PidU32Scale01)};
  static constexpr HeaderRule kHeaders[] = {Header(G2101, "61 01")};
  const DecoderProfile profile{
      .name = "DecodeLogTest", .groups = {{{12, kFields}, {2, {}}, {2, {}}, {2, {}}}}, .headers = kHeaders};
  std::uint32_t seed = 11;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  std::vector<std::string> answers;
  for (int frame = 0; frame < 600; ++frame) {
    std::vector<int> bytes(18);  // two past the last field: every field reads a whole window
    for (int& b : bytes) {
      static constexpr int kPool[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE};
      const std::uint32_t pick = next() % 100;
      // The edges only before the layout changes, so that the extremes come from rows
      // before it.
      b = frame >= 300 ? static_cast<int>(0x20 + next() % 0x40)
          : pick < 40  ? kPool[next() % 6]
                       : static_cast<int>(next() % 256);
    }
    bytes[10] = frame < 300 ? static_cast<int>(next() % 10) : 0x0C;  // one character until frame 300
    if (next() % 8 == 0 || frame == 301) bytes[11] = -1;             // "---": held when skipping bad frames
    if (next() % 16 == 0) bytes[9] = -1;                             // a bad bit byte: held
    answers.push_back(AnswerLine("61 01", bytes));
  }
  const auto lines = intake::normaliseLog(text::utf8ToCp1251(LogOf(answers)));
  for (const auto& [sep, skip] : {std::pair{',', true}, std::pair{'.', true}, std::pair{',', false}}) {
    SCOPED_TRACE(std::string(1, sep) + (skip ? " skipping bad frames" : ""));
    Loaded l;
    l.sep = sep;
    intake::LoadOptions options = Options("b1797v", sep, skip);
    intake::LoadContext ctx(*l.log, lines, options);
    l.outcome = DecodeLog(profile, ctx);
    ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
    EXPECT_FALSE(l.log->FrameValueTable[0].isOneByteColumn(8));
    int fresh = 0, held = 0;
    for (int r = 0; r < l.rows(); ++r) {
      if (l.freshGroup(r) != 0) {
        ++held;
        continue;
      }
      ++fresh;
      ASSERT_GE(ExpectValueFieldsAsTheRoutinesWrite(l, r, kFields, sep), 0);
    }
    EXPECT_GT(fresh, 400);
    EXPECT_GT(held, skip ? 80 : 20);
    for (int c : {2, 3, 4, 5, 6, 7, 9, 11}) {
      SCOPED_TRACE("column " + std::to_string(c));
      bool any = false;
      double lo = 0, hi = 0;
      for (int r = 0; r < l.rows(); ++r) {
        const auto v = Number(l.log->FrameValueTable[0].cell(r, c), sep);
        if (!v) continue;
        lo = any ? std::min(lo, *v) : *v;
        hi = any ? std::max(hi, *v) : *v;
        any = true;
      }
      EXPECT_DOUBLE_EQ(l.log->ParamMinTable[0][c], lo);
      EXPECT_DOUBLE_EQ(l.log->ParamMaxTable[0][c], hi);
    }
  }
}

// Bits in order into columns side by side are written together; a run that starts past
// the first byte of the row's last cell is written bit by bit, within the row (over
// more rows than a chunk of rows holds).
TEST(DecodeLog, BitsInRunsKeepToTheirColumns) {
  // One-byte columns 3..8 in one cell: a run at its first byte, one at its fourth.
  static constexpr FieldSpec kFields[] = {Value(2, "21010000FI_1", Formula::PidInt05),
                                          Bit(3, "21010108B8_1"),
                                          Bit(4, "21010109B8_1"),
                                          Bit(5, "2101010DB8_1"),
                                          Bit(6, "21010208B8_1"),
                                          Bit(7, "21010209B8_1"),
                                          Bit(8, "2101020AB8_1")};
  static constexpr HeaderRule kHeaders[] = {Header(G2101, "61 01")};
  const DecoderProfile profile{
      .name = "DecodeLogTest", .groups = {{{9, kFields}, {2, {}}, {2, {}}, {2, {}}}}, .headers = kHeaders};
  std::vector<std::string> answers;
  for (int frame = 0; frame < 700; ++frame)
    answers.push_back(
        AnswerLine("61 01", Bytes(12, {{0, frame & 255}, {1, (frame * 37) & 255}, {2, (frame * 11) & 255}})));
  const auto lines = intake::normaliseLog(text::utf8ToCp1251(LogOf(answers)));
  Loaded l;
  intake::LoadContext ctx(*l.log, lines, Options("b1797v"));
  l.outcome = DecodeLog(profile, ctx);
  ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
  ASSERT_EQ(l.rows(), 700);
  for (int r = 0; r < l.rows(); ++r) {
    const int b1 = (r * 37) & 255, b2 = (r * 11) & 255;
    auto bit = [](int b, int k) { return std::string(1, static_cast<char>('0' + ((b >> k) & 1))); };
    ASSERT_EQ(l.values(0, r), (std::vector<std::string>{std::to_string(r & 255), bit(b1, 0), bit(b1, 1),
                                                        bit(b1, 5), bit(b2, 0), bit(b2, 1), bit(b2, 2)}))
        << "row " << r;
  }
}

// The sample log of the README loads as a user would load it: every frame fresh for
// one of the four groups, no value missing once each group has answered.
TEST(DecodeLog, SampleLogLoadsCompletely) {
  const testing::Loaded l = testing::LoadFixture("sample", "me1797_sample", testing::Options("b1797v"));
  ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
  ASSERT_GT(l.rows(), 1000);
  for (int r = 0; r < l.rows(); ++r) {
    const auto& ages = l.log->GroupAgeTable[static_cast<std::size_t>(r)];
    ASSERT_EQ(std::count(ages.begin(), ages.end(), 0), 1) << "frame " << r << " is not fresh for one group";
  }
  const int last = l.rows() - 1;
  for (int g = 0; g < 4; ++g)
    for (int c = 2; c < l.log->GroupColCount[g]; ++c) EXPECT_NE(l.cell(g, last, c), "---") << g << " " << c;
  EXPECT_EQ(l.log->LogDurationText, "0:05:00,0");
}

}  // namespace
}  // namespace korvanta::decoders

namespace korvanta::decoders {
namespace {

TEST(DecodeLog, RowTimeNumberEqualsTheNumberReadFromItsText) {
  // The time number made from the tenths against the time text read back, for every
  // digit count up to the quick way's limit, both ends of each, and spread values
  // between; beyond the limit and with a digit as separator the quick way declines.
  std::vector<text::DecimalUnits> cases{0, 1, 5, 9};
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  for (text::DecimalUnits top = 10; top <= 1'000'000'000'000'000; top *= 10) {
    cases.insert(cases.end(), {top - 1, top, top + 1, top / 2, top / 3, top * 7 / 9});
    for (int i = 0; i < 2000; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      cases.push_back(static_cast<text::DecimalUnits>((seed >> 11) % static_cast<std::uint64_t>(top)));
    }
  }
  constexpr text::DecimalUnits kLimit = 1'000'000'000'000'000;
  for (const char sep : {',', '.', ' '}) {
    for (const text::DecimalUnits magnitude : cases) {
      for (const text::DecimalUnits tenths : {magnitude, -magnitude}) {
        const auto quick = detail::tenthsSeconds(tenths, sep);
        const bool covered = tenths > -kLimit && tenths < kLimit;
        ASSERT_EQ(quick.has_value(), covered) << static_cast<long long>(tenths);
        if (!covered) continue;
        const auto plain = detail::readValueNumber(text::tenthsText(tenths, sep), sep);
        ASSERT_TRUE(plain.has_value());
        ASSERT_EQ(*quick, *plain) << text::tenthsText(tenths, sep);
      }
    }
  }
  EXPECT_FALSE(detail::tenthsSeconds(12, '5').has_value());
  EXPECT_FALSE(detail::tenthsSeconds(12, '-').has_value());
}

TEST(DecodeLog, ValueCellsEqualTheRoutineOverTheFieldWindowForEveryLineLength) {
  // Every profile's header rules that need no request mode, each with an answer of
  // varied bytes (no zero byte, so no empty-answer run) cut at every length a header
  // still qualifies at: each value cell of the fresh row is the routine's text over
  // the field's window of that line. Long lines take the way without checks per
  // field, short ones the checked way.
  const std::string keyword = text::utf8ToCp1251("Ответ:\t");
  int checkedRows = 0, shortRows = 0;
  for (const auto& k : profiles::ModelKeys()) {
    const DecoderProfile* profile = FindDecoderProfile(k.decoder);
    if (profile == nullptr || !profile->memoryReads.empty()) continue;
    for (const HeaderRule& rule : profile->headers) {
      if (rule.mode >= 0 || rule.alsoFills != 0 || profile->groups[rule.group].columns <= 2) continue;
      std::string full = keyword + std::string(rule.header);
      std::uint32_t seed = 12345u + static_cast<std::uint32_t>(rule.group);
      for (int b = 0; b < 120; ++b) {
        seed = seed * 1103515245u + 12345u;
        const unsigned byte = 1 + (seed >> 16) % 255;
        const char hex[] = "0123456789ABCDEF";
        full += {' ', hex[byte >> 4], hex[byte & 15]};
      }
      const std::int32_t headerPos = static_cast<std::int32_t>(keyword.size()) + 1 + rule.shift;
      for (std::size_t size = full.size(); size >= keyword.size() + rule.header.size(); --size) {
        const std::string line = full.substr(0, size);
        if (line.back() == ' ') continue;
        SCOPED_TRACE(std::string(k.key) + " " + std::string(rule.header) + " length " + std::to_string(size));
        intake::LoadOptions o = Options(k.key, '.');
        Loaded l;
        l.outcome = DecodeNormalisedLog(intake::normaliseLog(line + "\r\n"), o, *l.log);
        if (l.rows() != 1 || l.freshGroup(0) != rule.group) continue;
        std::map<int, std::string> expected;
        for (const FieldSpec& f : profile->groups[rule.group].fields) {
          if (f.kind == FieldKind::Bit) continue;
          const int byteIndex = std::stoi(std::string(f.code.substr(4, 2)), nullptr, 16);
          const std::int32_t place = headerPos + 3 * byteIndex + 6;
          const std::string_view window =
              place >= 1 && static_cast<std::size_t>(place - 1) < line.size()
                  ? std::string_view(line).substr(static_cast<std::size_t>(place - 1), 11)
                  : std::string_view{};
          expected[f.column] = intake::applyFormula(f.formula, window, f.byteOrder != 0, '.').str();
        }
        for (const auto& [column, textOfRoutine] : expected)
          ASSERT_EQ(l.log->FrameValueTable[rule.group].cell(0, column), textOfRoutine) << "column " << column;
        ++checkedRows;
        shortRows += size + 40 < full.size();
      }
    }
  }
  EXPECT_GT(checkedRows, 1000);
  EXPECT_GT(shortRows, 500);
}

}  // namespace
}  // namespace korvanta::decoders
