#pragma once
// Helpers of the later-GAZ decoder tests: answer lines made from a header and a few
// placed bytes, logs written as UTF-8 lines and loaded through the same core entry as
// the program's load command, and the decoded cells read back as UTF-8.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::decoders::gaz23test {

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

struct Loaded {
  DecodeOutcome outcome;
  std::unique_ptr<intake::LoadedLog> log = std::make_unique<intake::LoadedLog>();

  int rows() const { return log->rowCount(); }
  std::string cell(int group, int row, int column) const {
    return text::cp1251ToUtf8(log->FrameValueTable[group].cell(row, column));
  }
  // Columns first..last of one row.
  std::vector<std::string> cells(int group, int row, int first, int last) const {
    std::vector<std::string> out;
    for (int c = first; c <= last; ++c) out.push_back(cell(group, row, c));
    return out;
  }
  std::array<std::int32_t, intake::kGroupCount> ages(int row) const {
    return log->GroupAgeTable[static_cast<std::size_t>(row)];
  }
  // The group whose answer row `row` carries fresh, or -1 for a held row.
  int freshGroup(int row) const {
    const auto a = ages(row);
    for (int g = 0; g < intake::kGroupCount; ++g)
      if (a[static_cast<std::size_t>(g)] == 0) return g;
    return -1;
  }
};

struct Options {
  bool skipBadFrames = false;
  std::int32_t from = 0;
  std::int32_t to = intake::kOpenEndFrame;
};

// Loads UTF-8 log lines with the profile of a model key ("m11e2"), "." as the decimal
// separator, through the program's load entry.
inline Loaded Load(std::string_view modelKey, const std::vector<std::string>& utf8Lines,
                   Options o = {}) {
  std::string raw;
  for (const auto& l : utf8Lines) raw += l + "\r\n";
  const intake::NormalisedLog lines = intake::normaliseLog(text::utf8ToCp1251(raw));
  intake::LoadOptions options;
  options.ProfileCode = profiles::MakeProfileCode(modelKey);
  options.decimalSeparator = '.';
  options.SkipBadFrames = o.skipBadFrames;
  options.LoadFromFrame = o.from;
  options.LoadToFrame = o.to;
  Loaded out;
  out.outcome = DecodeNormalisedLog(lines, options, *out.log);
  return out;
}

}  // namespace korvanta::decoders::gaz23test
