// Every profile's decoder over small versions of hostile log shapes: one very long line
// without a line end, request lines only, a great many tiny answers, in both keyword
// styles. Each load ends with the frames the shape holds (or the no-frames outcome) and
// nothing else. Their speed at full size is measured by bench_hostile.
#include <gtest/gtest.h>

#include <string>

#include "core/profiles/profile_codes.h"
#include "tests/core/decoders/decode_fixture.h"

namespace korvanta::decoders {
namespace {

using namespace testing;

struct Shape {
  const char* name;
  std::string log;  // Windows-1251
  int frames;
};

std::vector<Shape> Shapes() {
  const std::string answer = text::utf8ToCp1251("Ответ:\t");
  const std::string request = text::utf8ToCp1251("Запрос:\t21 01\r\n");
  std::vector<Shape> shapes;
  std::string longLine = answer + "61 01";
  while (longLine.size() < 100'000) longLine += " 11";
  shapes.push_back({"one long answer without a line end", longLine, 1});
  std::string longGarbage(100'000, 'G');
  shapes.push_back({"one long line of no kind", longGarbage, 0});
  std::string requests;
  for (int i = 0; i < 5'000; ++i) requests += request;
  shapes.push_back({"request lines only", requests, 0});
  std::string tiny;
  for (int i = 0; i < 5'000; ++i) tiny += answer + "61\r\n";
  shapes.push_back({"many tiny answers", tiny, 5'000});
  std::string sendReceive;
  for (int i = 0; i < 5'000; ++i) sendReceive += "send: 21 01\r\ntime: 0:00:01.000\r\nreceive: 61\r\n";
  shapes.push_back({"many tiny answers, send/receive style", sendReceive, 5'000});
  return shapes;
}

TEST(HostileShapes, EveryProfileLoadsEachShape) {
  const std::vector<Shape> shapes = Shapes();
  int profiles = 0;
  for (const auto& k : profiles::ModelKeys()) {
    if (k.decoder == profiles::DecoderId::None) continue;
    ++profiles;
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(k.key) + ": " + s.name);
      intake::LoadOptions o = Options(k.key, ',');
      Loaded l;
      const intake::NormalisedLog lines = intake::normaliseLog(s.log);
      l.outcome = DecodeNormalisedLog(lines, o, *l.log);
      EXPECT_EQ(l.rows(), s.frames);
      EXPECT_EQ(l.outcome.result, s.frames > 0 ? DecodeResult::Loaded : DecodeResult::NoFrames);
    }
  }
  EXPECT_EQ(profiles, 26);
}

}  // namespace
}  // namespace korvanta::decoders
