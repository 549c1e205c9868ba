// What a successful load has to tell the user besides its frames: a log cut at the read
// limit, and a profile none of whose group headers the answers carry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/decoders/load_log.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/out_of_memory.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;
namespace fs = std::filesystem;

class LoadNoticesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  // The b797 fixture repeated into a file of exactly `bytes` bytes.
  const fs::path& writeLog(std::size_t bytes) {
    const std::string fixture = ReadText(DataDir() / "vaz" / "b797.log");
    std::string raw;
    raw.reserve(bytes + fixture.size());
    while (raw.size() < bytes) raw += fixture;
    raw.resize(bytes);
    std::ofstream(path_, std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
    return path_;
  }
  fs::path path_ =
      fs::temp_directory_path() / ("korvanta_notice_test_" + std::to_string(::getpid()) + ".log");
};

// A load that runs out of memory at any step (the read, the lines, the tables) says so,
// never that the log may not fit the profile, and leaves no frame behind.
TEST_F(LoadNoticesTest, RunningOutOfMemoryAnywhereSaysSoAndLeavesNothing) {
  int failures = 0;
  bool loaded = false;
  for (long successes = 0; successes < 100000 && !loaded; ++successes) {
    intake::LoadedLog log;
    intake::failAllocateBlockAfter(successes);
    const DecodeOutcome out = LoadLogFile(DataDir() / "vaz" / "b797.log", Options("b797"), log);
    intake::failAllocateBlockAfter(-1);
    loaded = out.ok;
    if (loaded) break;
    ++failures;
    EXPECT_EQ(out.message, intake::OutOfMemoryMessage()) << "after " << successes;
    EXPECT_EQ(log.rowCount(), 0) << "after " << successes;
  }
  EXPECT_TRUE(loaded);
  EXPECT_GE(failures, 3);
  EXPECT_EQ(
      text::cp1251ToUtf8(intake::OutOfMemoryMessage()).rfind("Недостаточно памяти для загрузки лога.", 0),
      0u);
}

TEST_F(LoadNoticesTest, ALogOverTheLimitLoadsItsHeadAndSaysHowMuch) {
  intake::LoadedLog whole, cut;
  const DecodeOutcome atLimit = LoadLogFile(writeLog(intake::kMaxLogBytes), Options("b797"), whole);
  ASSERT_TRUE(atLimit.ok);
  EXPECT_TRUE(atLimit.notices.empty());

  const DecodeOutcome over = LoadLogFile(writeLog(10'500'000), Options("b797"), cut);
  ASSERT_TRUE(over.ok);
  // The same frames as the file cut at the limit: the rest is not read.
  EXPECT_EQ(cut.rowCount(), whole.rowCount());
  ASSERT_EQ(over.notices.size(), 1u);
  EXPECT_EQ(over.notices[0], LogCutNotice(intake::kMaxLogBytes, 10'500'000));
  EXPECT_EQ(text::cp1251ToUtf8(over.notices[0]),
            "Файл лога больше 10000000 байт: загружены только его первые 10000000 байт из 10500000.\r\n"
            "Кадры из остальной части файла не загружены.");
}

TEST_F(LoadNoticesTest, NoAnswerOfTheProfileKeepsTheFramesAndSaysSo) {
  intake::LoadedLog right, wrong;
  const DecodeOutcome good = LoadLogFile(DataDir() / "vaz" / "b797.log", Options("b797"), right);
  ASSERT_TRUE(good.ok);
  EXPECT_GT(good.answeredFrameCount, 0);
  EXPECT_TRUE(good.notices.empty());

  // An engine log read as a power-steering unit's: every answer is a frame, none is its.
  const DecodeOutcome bad = LoadLogFile(DataDir() / "vaz" / "b797.log", Options("mando"), wrong);
  ASSERT_TRUE(bad.ok);
  EXPECT_EQ(wrong.rowCount(), right.rowCount());
  EXPECT_EQ(bad.answeredFrameCount, 0);
  ASSERT_EQ(bad.notices.size(), 1u);
  EXPECT_EQ(bad.notices[0], NoProfileAnswerNotice());
}

TEST(LoadNotices, ReadsSayWhetherTheFileWasCut) {
  // Both ways through the file: a request/answer log is normalised step by step, a
  // send/receive log is read whole first.
  const fs::path path =
      fs::temp_directory_path() / ("korvanta_cut_test_" + std::to_string(::getpid()) + ".log");
  for (const std::string& line :
       {text::utf8ToCp1251("Ответ: 61 01 02 03\r\n"), std::string("receive: 61 01\r\n")}) {
    std::string raw;
    while (raw.size() < 4000) raw += line;
    std::ofstream(path, std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
    for (std::size_t limit : {raw.size() - 1, raw.size(), raw.size() + 1}) {
      SCOPED_TRACE(line + std::to_string(limit));
      const intake::NormalisedLogRead r = intake::readNormalisedLog(path, limit, 256);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.cut, limit < raw.size());
      EXPECT_EQ(r.bytesRead, std::min(limit, raw.size()));
      EXPECT_EQ(r.fileBytes, raw.size());
    }
  }
  fs::remove(path);
}

}  // namespace
}  // namespace korvanta::decoders
