// The test tool's output for the fixture logs, checked in under tests/data/vaz/golden
// (made with tools/korvanta_decode and the arguments below). The dump is made here with
// the same load and the same printer, so any change in what a load leaves shows up.

#include <gtest/gtest.h>

#include "core/decoders/load_dump.h"
#include "decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

struct GoldenCase {
  const char* golden;  // file in tests/data/vaz/golden
  const char* log;     // fixture in tests/data/vaz
  const char* profile;
  char sep = ',';
  bool skipBad = false;
  int from = 0, to = intake::kOpenEndFrame;
  int startMs = -1, endMs = -1;
};

const GoldenCase kCases[] = {
    {"b154r.tsv", "b154r", "b154r"},
    {"b154e2.tsv", "b154e2", "b154e2"},
    {"mp7e2.tsv", "mp7e2", "mp7e2"},
    {"mp7e3.tsv", "mp7e3", "mp7e3"},
    {"b797e2.tsv", "b797e2", "b797e2"},
    {"b797.tsv", "b797", "b797"},
    {"b1797v.tsv", "b1797v", "b1797v"},
    {"m74can.tsv", "m74can", "m74can"},
    // --skip-bad-frames
    {"mp7e2.skip-bad-frames.tsv", "mp7e2", "mp7e2", ',', true},
    // --sep . --from 2 --to 9
    {"b1797v.point.from2to9.tsv", "b1797v", "b1797v", '.', false, 2, 9},
    // --start 10:00:00 --end 10:00:10
    {"b154r.user-times.tsv", "b154r", "b154r", ',', false, 0, intake::kOpenEndFrame, 36000000, 36010000},
    // a K-line log with the CAN profile
    {"b154r.as-m74can.tsv", "b154r", "m74can"},
};

TEST(GoldenDump, ToolOutputOfTheFixtures) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.golden);
    intake::LoadOptions o = Options(c.profile, c.sep, c.skipBad);
    o.LoadFromFrame = c.from;
    o.LoadToFrame = c.to;
    if (c.startMs >= 0) {
      o.TimeFromLog = false;
      o.DiagStartMs = c.startMs;
      o.DiagEndMs = c.endMs;
    }
    const Loaded l = LoadFixture("vaz", c.log, o);
    const std::string dump = DumpLoadedLog(l.outcome, *l.log, o.ProfileCode, c.sep);
    const std::string golden = ReadText(DataDir() / "vaz" / "golden" / c.golden);
    ASSERT_FALSE(golden.empty());
    ExpectSameDump(dump, golden);
  }
}

}  // namespace
}  // namespace korvanta::decoders
