// A load leaves the same tables whether its large blocks ask for huge pages or not: a
// system with huge pages off (or "never") loads the same log, only slower.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoders/load_dump.h"
#include "core/decoders/load_log.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "tests/core/decoders/decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

// The dump of `logPath` loaded with `args` (the test tool's options), huge pages asked
// for or not; the switch is put back after.
std::string dumpWithHugePages(bool wanted, const std::string& logPath, std::vector<std::string_view> args) {
  const bool before = intake::hugePagesWanted();
  // Blocks kept from a load made the other way would keep their pages.
  intake::releaseKeptBlocks();
  intake::setHugePagesWanted(wanted);
  args.push_back(logPath);
  std::string error;
  const auto request = ParseDumpArguments(args, error);
  EXPECT_TRUE(request.has_value()) << error;
  std::string dump;
  if (request) {
    intake::LoadedLog log;
    const DecodeOutcome outcome = LoadLogFile(request->logPath, request->options, log);
    EXPECT_TRUE(outcome.ok) << outcome.failureDetail;
    dump = DumpLoadedLog(outcome, log, request->options.ProfileCode, request->options.decimalSeparator);
  }
  intake::releaseKeptBlocks();
  intake::setHugePagesWanted(before);
  return dump;
}

struct RepeatedLog {
  const char* log;  // under tests/data
  std::vector<std::string_view> args;
};

// Fixture logs repeated to a few megabytes, so that the cell chunks and the row tables
// lie in large blocks, loaded both ways.
TEST(HugePagesLoad, TablesAreTheSameWithAndWithoutHugePages) {
  const std::vector<RepeatedLog> cases{
      {"vaz/b1797v.log", {"--profile", "b1797v"}},
      {"gaz23/m11e3.log", {"--profile", "m11e3", "--sep", "."}},
      {"dop/panas.log", {"--profile", "panas"}},
  };
  for (const RepeatedLog& c : cases) {
    SCOPED_TRACE(c.log);
    const std::string once = ReadText(DataDir() / c.log);
    ASSERT_FALSE(once.empty());
    std::string text;
    while (text.size() < 3'000'000) text += once;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvanta_huge_pages_" + std::to_string(getpid()) + "_" +
                                                  std::filesystem::path(c.log).filename().string());
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    const std::string with = dumpWithHugePages(true, path.string(), c.args);
    const std::string without = dumpWithHugePages(false, path.string(), c.args);
    std::filesystem::remove(path);
    EXPECT_GT(with.size(), 1'000'000u);
    ExpectSameDump(with, without);
  }
}

}  // namespace
}  // namespace korvanta::decoders
