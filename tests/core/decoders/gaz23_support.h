#pragma once
// Helpers of the gaz11 and gaz12 decoder tests: answer lines made from a header and a few
// placed bytes, and logs written as UTF-8 lines loaded through the same core entry as
// the program's load command.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/intake/load_context.h"
#include "tests/core/decoders/decode_fixture.h"

namespace korvanta::decoders::testing {

// Bytes placed into an answer: the hex byte text `bytes` ("00 04") from data byte `at`.
struct Placed {
  int at;
  std::string_view bytes;
};

// The hex byte text of an answer: header + `dataBytes` data bytes. Unplaced bytes are
// 11, so that no run of zero bytes turns the answer into an empty one.
inline std::string AnswerBytes(std::string_view header, int dataBytes, std::vector<Placed> placed = {}) {
  std::vector<std::string> data(static_cast<std::size_t>(dataBytes), "11");
  for (const Placed& p : placed) {
    for (std::size_t i = 0; 3 * i < p.bytes.size(); ++i) {
      const auto at = static_cast<std::size_t>(p.at) + i;
      if (at < data.size()) data[at] = std::string(p.bytes.substr(3 * i, 2));
    }
  }
  std::string line(header);
  for (const auto& b : data) line += " " + b;
  return line;
}

// The answer line "Ответ:\t" + AnswerBytes.
inline std::string Answer(std::string_view header, int dataBytes, std::vector<Placed> placed = {}) {
  return "Ответ:\t" + AnswerBytes(header, dataBytes, std::move(placed));
}

inline std::string Request(std::string_view bytes) { return "Запрос:\t" + std::string(bytes); }
inline std::string Exchange(std::string_view ms) { return "Время обмена:\t" + std::string(ms); }

// Definition requests of mik123 (40 characters and more).
inline const std::string kMainRequest = Request("80 10 f1 ff 2c f0 01 02 03 04 05");
inline const std::string kHourRequest = Request("80 10 f1 3f 2c f0 01 02 03 04 05");

// What a test of a gaz11 or gaz12 log sets beyond the profile.
struct LinesOptions {
  bool skipBadFrames = false;
  std::int32_t from = 0;
  std::int32_t to = intake::kOpenEndFrame;
};

// Loads UTF-8 log lines with the profile of a model key ("m11e2"), "." as the decimal
// separator, through the program's load entry.
inline Loaded Load(std::string_view modelKey, const std::vector<std::string>& utf8Lines,
                   LinesOptions o = {}) {
  std::string raw;
  for (const auto& l : utf8Lines) raw += l + "\r\n";
  intake::LoadOptions options = Options(modelKey, '.', o.skipBadFrames);
  options.LoadFromFrame = o.from;
  options.LoadToFrame = o.to;
  return DecodeText(raw, options);
}

}  // namespace korvanta::decoders::testing
