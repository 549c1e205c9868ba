// The load's memory taken either way: plain blocks of the allocator, or pooled blocks
// into fresh memory, into memory kept from a longer load of another profile (its bytes
// overwritten with garbage first) or into memory made ready ahead. The tables are those
// of a plain load of the same bytes every time, a failed load leaves none, and the memory
// made ready ahead holds what a load of a 10 MB log of every family takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/log_generator.h"
#include "core/decoders/load_dump.h"
#include "core/decoders/load_log.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/profiles/csv_import.h"
#include "tests/core/decoders/decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

// Sets the block switch for one scope and puts it back after, nothing kept either side.
class BlockWayScope {
 public:
  explicit BlockWayScope(bool pooled) : before_(intake::largeBlocksWanted()) {
    letGoOfKeptMemory();
    intake::setLargeBlocksWanted(pooled);
  }
  ~BlockWayScope() {
    letGoOfKeptMemory();
    intake::setLargeBlocksWanted(before_);
  }
  static void letGoOfKeptMemory() {
    intake::releaseKeptLineMemory();
    intake::releaseKeptBlocks();
  }

 private:
  bool before_;
};

// A file of this test in the temporary folder, removed with it.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("korvanta_load_memory_" + std::to_string(getpid()) + "_" + name)) {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `once` repeated to at least `bytes` bytes; a CSV file keeps its header line once.
std::string repeated(const std::string& once, std::size_t bytes, bool csv) {
  const std::size_t headerEnd = csv ? once.find('\n') + 1 : 0;
  const std::string_view rows = std::string_view(once).substr(headerEnd);
  std::string text = once.substr(0, headerEnd);
  while (text.size() < bytes) text += rows;
  return text;
}

struct Source {
  const char* name;
  const char* fixture;  // under tests/data
  const char* profileKey;
  char separator;
  bool csv;
};

// The dump of a load of `path`, as a log with its profile or as a CSV file.
std::string loadDump(const Source& s, const std::filesystem::path& path) {
  intake::LoadedLog log;
  if (s.csv) {
    profiles::CsvImportOptions o;
    o.decimalSeparator = s.separator;
    const profiles::CsvImportResult r = profiles::ImportCsvFile(path, o, log);
    EXPECT_EQ(r.outcome, profiles::CsvImportOutcome::Imported) << text::cp1251ToUtf8(r.message);
    DecodeOutcome shown;
    shown.ok = r.LogLoaded;
    shown.result = r.LogLoaded ? DecodeResult::Loaded : DecodeResult::Failed;
    return DumpLoadedLog(shown, log, "", s.separator);
  }
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(s.profileKey);
  o.decimalSeparator = s.separator;
  const DecodeOutcome out = LoadLogFile(path, o, log);
  EXPECT_TRUE(out.ok) << out.failureDetail;
  return DumpLoadedLog(out, log, o.ProfileCode, s.separator);
}

// Overwrites every kept byte, lines and blocks, with garbage: a load that read anything
// of what the memory held before would show it.
void fillKeptMemoryWithGarbage() {
  intake::NormalisedLog kept;
  kept.useMemory(intake::takeKeptLineMemory());
  kept.text.resize(kept.text.capacity(), '\xA5');
  while (kept.lineIndex.size() < kept.lineIndex.capacity())
    kept.lineIndex.emplace_back(kept.text.size() / 3, 77, intake::LineKind::Answer);
  intake::keepLineMemory(kept.takeMemory());
  const std::size_t step = intake::kLargeBlockBytes - intake::kBlockGapBytes;
  std::vector<void*> blocks;
  while (intake::keptBlockBytes() > 0) {
    blocks.push_back(intake::allocateBlock(step));
    std::memset(blocks.back(), 0x5A, step);
  }
  for (void* b : blocks) intake::freeBlock(b, step);
}

enum class Lines { Fresh, KeptAfterALongerLoad, MadeReadyAhead };

// Every decoder family and a CSV file, repeated past a 2 MB step (the lines given back
// while decoding, the cells and row tables in large and shared blocks), loaded with
// plain and pooled blocks into fresh memory, into the memory of a longer log of another
// profile, and into memory made ready ahead: the tables equal a plain load's.
TEST(LoadMemoryWays, EveryTableEqualsAPlainLoad) {
  const std::vector<Source> sources{
      {"vaz", "vaz/b1797v.log", "b1797v", ',', false},
      {"gaz_first", "gaz1/b1797g.log", "b1797g", ',', false},
      {"gaz_second_third", "gaz23/m11e3.log", "m11e3", '.', false},
      {"steering_climate", "dop/panas.log", "panas", ',', false},
      {"csv", "csv/export_semicolon.csv", "", ',', true},
  };
  // The longer log of another profile loaded before: a different family each time.
  const auto otherOf = [&](std::size_t i) { return sources[(i + 1) % 4]; };
  constexpr std::size_t kBytes = 2'600'000;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    SCOPED_TRACE(s.name);
    const std::string once = ReadText(DataDir() / s.fixture);
    ASSERT_FALSE(once.empty());
    const TempFile file(std::string(s.name) + (s.csv ? ".csv" : ".log"), repeated(once, kBytes, s.csv));
    const Source other = otherOf(i);
    const TempFile longer(std::string("longer_") + other.name + ".log",
                          repeated(ReadText(DataDir() / other.fixture), kBytes + 1'000'000, false));
    std::string plain;
    {
      const BlockWayScope scope(false);
      plain = loadDump(s, file.path());
    }
    ASSERT_GT(plain.size(), 500'000u);
    for (const bool pooled : {false, true}) {
      for (const Lines lines : {Lines::Fresh, Lines::KeptAfterALongerLoad, Lines::MadeReadyAhead}) {
        SCOPED_TRACE(std::string(pooled ? "pooled" : "plain") + " blocks, lines " +
                     std::to_string(static_cast<int>(lines)));
        const BlockWayScope scope(pooled);
        if (lines == Lines::KeptAfterALongerLoad) {
          loadDump(other, longer.path());
          fillKeptMemoryWithGarbage();
        }
        if (lines == Lines::MadeReadyAhead) intake::prepareLoadMemoryAhead();
        ExpectSameDump(loadDump(s, file.path()), plain);
      }
    }
  }
}

// A load that fails, whatever fails, leaves no table of the log loaded before it.
TEST(LoadMemoryWays, AFailedLoadLeavesEmptyTables) {
  const std::filesystem::path data = DataDir();
  const TempFile nul("nul.csv", std::string("a;b\n1;2\n\0\n", 10));
  const TempFile noFrames("no_frames.log", text::utf8ToCp1251("Запрос:\t21 01\r\n"));
  const TempFile noHeader("no_header.csv", "\n1;2\n");
  const std::string b154r = profiles::MakeProfileCode("b154r");
  struct Failure {
    const char* name;
    bool csv;
    std::filesystem::path path;
    std::string profileCode;
  };
  const std::vector<Failure> failures{
      {"missing log", false, data / "vaz" / "no-such.log", b154r},
      {"folder as log", false, data / "vaz", b154r},
      {"log without frames", false, noFrames.path(), b154r},
      {"profile without decoder", false, data / "vaz" / "b154r.log", "160logan"},
      {"missing CSV file", true, data / "csv" / "no-such.csv", ""},
      {"CSV file with NUL bytes", true, nul.path(), ""},
      {"CSV file without header", true, noHeader.path(), ""},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    intake::LoadedLog log;
    intake::LoadOptions first;
    first.ProfileCode = b154r;
    ASSERT_TRUE(LoadLogFile(data / "vaz" / "b154r.log", first, log).ok);
    ASSERT_GT(log.rowCount(), 0);
    if (f.csv) {
      EXPECT_FALSE(profiles::ImportCsvFile(f.path, profiles::CsvImportOptions{}, log).LogLoaded);
    } else {
      intake::LoadOptions o;
      o.ProfileCode = f.profileCode;
      EXPECT_FALSE(LoadLogFile(f.path, o, log).ok);
    }
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_EQ(log.rowHeads.rowCount(), 0);
    EXPECT_TRUE(log.GroupAgeTable.empty());
    EXPECT_TRUE(log.GroupTimeTable.empty());
    for (int g = 0; g < intake::kGroupCount; ++g) {
      EXPECT_EQ(log.FrameValueTable[g].rowCount(), 0);
      EXPECT_TRUE(log.ParamMinTable[g].empty());
      EXPECT_TRUE(log.ParamMaxTable[g].empty());
    }
  }
}

// The memory made ready ahead holds what a load of the 10 MB benchmark log of every
// family takes, every page of it resident: the load maps no area of its own and faults
// in none of its blocks, and the blocks it holds at most stay within kBlocksOfALargeLog.
TEST(LoadMemoryAhead, HoldsWhatALoadOfA10MBLogOfEveryFamilyTakes) {
  struct Family {
    const char* name;
    const char* profileKey;
    bench::LogLayout (*layout)();
  };
  const Family families[] = {
      {"vaz_me1797", "b1797v", bench::me1797Layout},
      {"vaz_kline_m154", "b154r", bench::m154Layout},
      {"climate_panas", "panas", bench::climatePanasLayout},
      {"gaz_m11e3", "m11e3", bench::gazM11e3Layout},
  };
  const BlockWayScope scope(true);
  for (const Family& f : families) {
    SCOPED_TRACE(f.name);
    const TempFile file(std::string(f.name) + ".log", bench::generateLog(f.layout(), intake::kMaxLogBytes));
    BlockWayScope::letGoOfKeptMemory();
    intake::prepareLoadMemoryAhead();
    EXPECT_EQ(intake::keptBlockResidentBytes(), intake::keptBlockBytes());
    const intake::BlockFigures before = intake::blockFigures();
    intake::resetBlockPeak();
    {
      intake::LoadedLog log;
      intake::LoadOptions o;
      o.ProfileCode = profiles::MakeProfileCode(f.profileKey);
      ASSERT_TRUE(LoadLogFile(file.path(), o, log).ok);
    }
    const intake::BlockFigures after = intake::blockFigures();
    RecordProperty(std::string(f.name) + "_peak_bytes",
                   std::to_string(after.peakBytesInUse - before.bytesInUse));
    std::printf("%s: the load held %.1f MB of blocks at most, %zu areas mapped\n", f.name,
                static_cast<double>(after.peakBytesInUse - before.bytesInUse) / (1 << 20),
                after.mappedAreas - before.mappedAreas);
    EXPECT_EQ(after.mappedAreas, before.mappedAreas);
    EXPECT_LE(after.peakBytesInUse - before.bytesInUse, intake::kBlocksOfALargeLog);
  }
}

}  // namespace
}  // namespace korvanta::decoders
