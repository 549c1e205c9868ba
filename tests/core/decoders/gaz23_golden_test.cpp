// The fixture logs of the six later GAZ units, loaded through the program's load entry
// (file read, normalisation, dispatch by profile code) and dumped as korvanta_decode
// prints them, against their golden outputs. After a deliberate change, regenerate with
//   korvanta_decode --profile KEY [OPTIONS] tests/data/gaz23/KEY.log > tests/data/gaz23/golden/NAME.tsv
// and read the difference before committing it.
#include <gtest/gtest.h>

#include <string>

#include "core/decoders/load_dump.h"
#include "tests/core/decoders/decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

struct Golden {
  const char* key;
  const char* file;
  char sep = ',';
  bool skipBadFrames = false;
};

const Golden kGoldens[] = {
    {"m11e2", "m11e2.tsv"},
    {"m11e2", "m11e2.skip-bad-frames.tsv", ',', true},
    {"m11e3mt", "m11e3mt.tsv"},
    {"m11e3", "m11e3.tsv"},
    {"m12z405", "m12z405.tsv"},
    {"m12_409", "m12_409.tsv"},  // the send/receive keyword style
    {"mik123", "mik123.tsv"},
    {"mik123", "mik123.point.tsv", '.'},
};

TEST(Gaz23Golden, FixtureLogsLoadAsRecorded) {
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.file);
    const intake::LoadOptions options = Options(g.key, g.sep, g.skipBadFrames);
    const Loaded l = LoadFixture("gaz23", g.key, options);
    ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
    const std::string expected = ReadText(DataDir() / "gaz23" / "golden" / g.file);
    ASSERT_FALSE(expected.empty()) << "golden file missing";
    ExpectSameDump(DumpLoadedLog(l.outcome, *l.log, options.ProfileCode, g.sep), expected);
  }
}

// Each fixture exercises every group its unit decodes: every active group has a fresh
// row, and some row is fresh for no group.
TEST(Gaz23Golden, FixturesCoverEveryActiveGroup) {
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
