// Golden files of every decoder family: what korvanta_decode printed for the fixture logs.
//
// The one table of cases is tests/data/goldens.txt (GOLDEN  LOG  ARGUMENTS per line).
// Each case is read with the tool's own argument parser, loaded through the program's
// load entry (file read, normalisation, dispatch by profile code) and dumped with the
// tool's printer; the dump must equal the golden file byte for byte. After a deliberate
// change in what a load leaves, regenerate every golden file with
//   scripts/regenerate_goldens.sh [BUILD-DIR]     (default build/dev)
// and read the difference (git diff tests/data) before committing it. A new case is one
// line in goldens.txt and a run of the script.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/decoders/load_dump.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

struct GoldenCase {
  std::string golden;             // path under tests/data
  std::string log;                // path under tests/data
  std::vector<std::string> args;  // korvanta_decode's options
};

std::vector<GoldenCase> ReadCases() {
  std::vector<GoldenCase> cases;
  std::istringstream in(ReadText(DataDir() / "goldens.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    GoldenCase c;
    if (!(words >> c.golden) || c.golden.starts_with('#')) continue;
    words >> c.log;
    for (std::string w; words >> w;) c.args.push_back(w);
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(Golden, EveryCaseLoadsAsRecorded) {
  const std::vector<GoldenCase> cases = ReadCases();
  ASSERT_EQ(cases.size(), 33u);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string logPath = (DataDir() / c.log).string();
    std::vector<std::string_view> args(c.args.begin(), c.args.end());
    args.push_back(logPath);
    std::string error;
    const auto request = ParseDumpArguments(args, error);
    ASSERT_TRUE(request.has_value()) << error;
    const intake::LoadOptions& options = request->options;

    intake::LoadedLog log;
    const DecodeOutcome outcome = LoadLogFile(request->logPath, options, log);
    EXPECT_TRUE(outcome.ok) << outcome.failureDetail;
    const std::string golden = ReadText(DataDir() / c.golden);
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    ExpectSameDump(DumpLoadedLog(outcome, log, options.ProfileCode, options.decimalSeparator), golden);
  }
}

// No golden file lies beside the table unchecked: every tests/data/*/golden/*.tsv is a
// case, and every case names a log that exists.
TEST(Golden, TableListsEveryGoldenFile) {
  std::set<std::string> listed;
  for (const GoldenCase& c : ReadCases()) {
    EXPECT_TRUE(listed.insert(c.golden).second) << "listed twice: " << c.golden;
    EXPECT_TRUE(std::filesystem::is_regular_file(DataDir() / c.log)) << c.log;
  }
  std::set<std::string> onDisk;
  for (const auto& folder : std::filesystem::directory_iterator(DataDir())) {
    const std::filesystem::path golden = folder.path() / "golden";
    if (!std::filesystem::is_directory(golden)) continue;
    for (const auto& f : std::filesystem::directory_iterator(golden))
      onDisk.insert(std::filesystem::relative(f.path(), DataDir()).generic_string());
  }
  EXPECT_EQ(onDisk, listed);
}

// The arguments a case can carry, read as the tool reads them, and the ones it refuses.
TEST(Golden, ArgumentsReadAsTheToolReadsThem) {
  std::string error;
  const std::vector<std::string_view> args = {"--profile",
                                              "b154r",
                                              "--sep",
                                              ".",
                                              "--from",
                                              "2",
                                              "--to",
                                              "9",
                                              "--start",
                                              "10:00:00",
                                              "--end",
                                              "10:00:10",
                                              "--skip-bad-frames",
                                              "x.log"};
  const auto r = ParseDumpArguments(args, error);
  ASSERT_TRUE(r.has_value()) << error;
  EXPECT_EQ(r->logPath, "x.log");
  EXPECT_EQ(r->options.ProfileCode, profiles::MakeProfileCode("b154r"));
  EXPECT_EQ(r->options.decimalSeparator, '.');
  EXPECT_EQ(r->options.LoadFromFrame, 2);
  EXPECT_EQ(r->options.LoadToFrame, 9);
  EXPECT_TRUE(r->options.SkipBadFrames);
  EXPECT_FALSE(r->options.TimeFromLog);
  EXPECT_EQ(r->options.DiagStartMs, 36000000);
  EXPECT_EQ(r->options.DiagEndMs, 36010000);

  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } refused[] = {
      {{"x.log"}, "no --profile"},
      {{"--profile", "b154r"}, "no log file"},
      {{"--profile", "b154r", "a.log", "b.log"}, "more than one log file"},
      {{"--profile", "b154r", "--sep", ";", "x.log"}, "--sep takes ',' or '.'"},
      {{"--profile", "b154r", "--from", "5", "--to", "4", "x.log"}, "--to is below --from"},
      {{"--profile", "b154r", "--from", "-1", "x.log"}, "--from takes a frame number"},
      {{"--profile", "b154r", "--start", "10:00:00", "x.log"}, "--start and --end go together"},
      {{"--profile", "b154r", "--start", "10:00:10", "--end", "10:00:00", "x.log"},
       "--start must be before --end"},
      {{"--profile", "b154r", "--end", "1:00:00", "x.log"}, "--end takes HH:MM:SS"},
      {{"--profile", "b154r", "--frames", "x.log"}, "unknown option --frames"},
      {{"--profile"}, "--profile needs a value"},
  };
  for (const auto& c : refused) {
    error.clear();
    EXPECT_FALSE(ParseDumpArguments(c.args, error).has_value()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Each gaz11/gaz12 fixture exercises every group its unit decodes: every active group has
// a fresh row, and some row is fresh for no group.
TEST(Golden, Gaz23FixturesCoverEveryActiveGroup) {
  for (const char* key : {"m11e2", "m11e3mt", "m11e3", "m12z405", "m12_409", "mik123"}) {
    SCOPED_TRACE(key);
    const Loaded l = LoadFixture("gaz23", key, Options(key));
    ASSERT_TRUE(l.outcome.ok);
    const intake::LoadedLog& log = *l.log;
    std::array<bool, intake::kGroupCount> fresh{};
    bool held = false;
    for (const auto& ages : log.GroupAgeTable) {
      bool any = false;
      for (int g = 0; g < intake::kGroupCount; ++g) {
        if (ages[static_cast<std::size_t>(g)] == 0) fresh[static_cast<std::size_t>(g)] = any = true;
      }
      held |= !any;
    }
    for (int g = 0; g < intake::kGroupCount; ++g)
      EXPECT_EQ(fresh[static_cast<std::size_t>(g)], log.groupActive(g)) << "group " << g;
    EXPECT_TRUE(held);
  }
}

}  // namespace
}  // namespace korvanta::decoders
