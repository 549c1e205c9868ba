#pragma once
// Helpers of the decoding tests: load a fixture log or an inline log with a profile.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::decoders::testing {

inline std::filesystem::path DataDir() {
  if (const char* env = std::getenv("KORVANTA_TEST_DATA")) return env;
  return KORVANTA_TEST_DATA;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Loaded {
  std::unique_ptr<intake::LoadedLog> log = std::make_unique<intake::LoadedLog>();
  DecodeOutcome outcome;
  char sep = ',';

  // Cell text in UTF-8.
  std::string cell(int group, int row, int column) const {
    return text::cp1251ToUtf8(log->FrameValueTable[group].cell(row, column));
  }
  int rows() const { return log->rowCount(); }
  // Row whose raw answer text is `raw`, -1 when none.
  int rowOf(std::string_view raw) const {
    for (int r = 0; r < rows(); ++r)
      if (log->FrameValueTable[0].cell(r, 0) == raw) return r;
    return -1;
  }
};

inline intake::LoadOptions Options(std::string_view key, char sep = ',', bool skipBad = false) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(key);
  o.decimalSeparator = sep;
  o.SkipBadFrames = skipBad;
  return o;
}

inline Loaded LoadFixture(std::string_view key, intake::LoadOptions options) {
  Loaded l;
  l.sep = options.decimalSeparator;
  l.outcome = LoadLogFile(DataDir() / "vaz" / (std::string(key) + ".log"), options, *l.log);
  return l;
}

// `utf8Log`: the lines of an exchange log in UTF-8 (converted to the log's code page).
inline Loaded DecodeText(std::string_view utf8Log, intake::LoadOptions options) {
  Loaded l;
  l.sep = options.decimalSeparator;
  const intake::NormalisedLog lines = intake::normaliseLog(text::utf8ToCp1251(utf8Log));
  l.outcome = DecodeNormalisedLog(lines, options, *l.log);
  return l;
}

inline std::optional<double> Number(std::string_view s, char sep) {
  const auto v = text::parseReal(s, sep);
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

}  // namespace korvanta::decoders::testing
