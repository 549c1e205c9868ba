// Golden outputs of the test tool for the fixture logs of the power-steering,
// heater/climate and first-family GAZ units. Each fixture loads through the same core
// entry as the program's load command; the dump must equal what korvanta_decode printed
// when the golden file was made:
//   korvanta_decode --profile KEY tests/data/dop/KEY.log > tests/data/dop/KEY.golden
//   korvanta_decode --profile KEY --skip-bad-frames ... > .../KEY.skip.golden
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/decoders/load_dump.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

TEST(DopGaz1Golden, ToolOutputOfEveryFixture) {
  int checked = 0;
  for (const char* folder : {"dop", "gaz1"}) {
    for (const auto& entry : std::filesystem::directory_iterator(DataDir() / folder)) {
      const std::filesystem::path path = entry.path();
      if (path.extension() != ".golden") continue;
      std::string stem = path.stem().string();  // KEY or KEY.skip
      const bool skip = stem.ends_with(".skip");
      if (skip) stem.resize(stem.size() - 5);
      SCOPED_TRACE(path.filename().string());

      const intake::LoadOptions options = Options(stem, ',', skip);
      const Loaded l = LoadFixture(folder, stem, options);
      EXPECT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
      ExpectSameDump(DumpLoadedLog(l.outcome, *l.log, options.ProfileCode, ','), ReadText(path));
      ++checked;
    }
  }
  // One fixture per profile, and the skip variant of the single-answer unit.
  EXPECT_EQ(checked, 13);
}

}  // namespace
}  // namespace korvanta::decoders
