// Golden outputs of the test tool for the fixture logs of the power-steering,
// heater/climate and first-family GAZ units. Each fixture loads through the same core
// entry as the program's load command; the dump must equal what korvanta_decode printed
// when the golden file was made:
//   korvanta_decode --profile KEY tests/data/dop/KEY.log > tests/data/dop/KEY.golden
//   korvanta_decode --profile KEY --skip-bad-frames ... > .../KEY.skip.golden
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/decoders/load_dump.h"
#include "dop_gaz1_support.h"

namespace korvanta::decoders::dopgaz1 {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(DopGaz1Golden, ToolOutputOfEveryFixture) {
  int checked = 0;
  for (const char* folder : {"dop", "gaz1"}) {
    for (const auto& entry : std::filesystem::directory_iterator(DataDir() / folder)) {
      const std::filesystem::path golden = entry.path();
      if (golden.extension() != ".golden") continue;
      std::string stem = golden.stem().string();  // KEY or KEY.skip
      const bool skip = stem.ends_with(".skip");
      if (skip) stem.resize(stem.size() - 5);
      SCOPED_TRACE(golden.filename().string());

      const intake::LoadOptions options = Options(stem, ',', skip);
      intake::LoadedLog log;
      const DecodeOutcome out = LoadLogFile(DataDir() / folder / (stem + ".log"), options, log);
      EXPECT_TRUE(out.ok) << out.failureDetail;
      const std::vector<std::string> actual = Lines(DumpLoadedLog(out, log, options.ProfileCode, ','));
      const std::vector<std::string> expected = Lines(ReadFile(golden));
      for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] != expected[i]) {
          ADD_FAILURE() << "line " << i + 1 << "\n  expected: " << expected[i] << "\n  actual:   " << actual[i];
          break;
        }
      }
      EXPECT_EQ(actual.size(), expected.size());
      ++checked;
    }
  }
  // One fixture per profile, and the skip variant of the single-answer unit.
  EXPECT_EQ(checked, 13);
}

}  // namespace
}  // namespace korvanta::decoders::dopgaz1
