#pragma once
// Helpers of the tests of the power-steering, heater/climate and first-family GAZ
// decoders: fixture logs with their expected cells, inline logs built from answer bytes,
// and the check of a held row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::decoders::dopgaz1 {

inline std::filesystem::path DataDir() {
  if (const char* env = std::getenv("KORVANTA_TEST_DATA")) return env;
  return KORVANTA_TEST_DATA;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline intake::LoadOptions Options(std::string_view key, char sep = ',', bool skipBad = false) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(key);
  o.decimalSeparator = sep;
  o.SkipBadFrames = skipBad;
  return o;
}

struct Loaded {
  std::unique_ptr<intake::LoadedLog> log = std::make_unique<intake::LoadedLog>();
  DecodeOutcome outcome;

  int rows() const { return log->rowCount(); }
  // Cell text in UTF-8.
  std::string cell(int group, int row, int column) const {
    return text::cp1251ToUtf8(log->FrameValueTable[group].cell(row, column));
  }
  // Columns 2.. of a row, UTF-8.
  std::vector<std::string> values(int group, int row) const {
    std::vector<std::string> out;
    for (int c = 2; c < log->GroupColCount[group]; ++c) out.push_back(cell(group, row, c));
    return out;
  }
};

// `folder`/`key`.log, loaded as the program's load command loads a file.
inline Loaded LoadFixture(std::string_view folder, std::string_view key, intake::LoadOptions options) {
  Loaded l;
  l.outcome = LoadLogFile(DataDir() / folder / (std::string(key) + ".log"), options, *l.log);
  return l;
}

// `utf8Log`: the lines of an exchange log in UTF-8.
inline Loaded DecodeText(std::string_view utf8Log, intake::LoadOptions options) {
  Loaded l;
  const intake::NormalisedLog lines = intake::normaliseLog(text::utf8ToCp1251(utf8Log));
  l.outcome = DecodeNormalisedLog(lines, options, *l.log);
  return l;
}

// One answer line: "Ответ: ", the header (with any bytes before it) and the data bytes;
// a negative byte is written "G1" (no hexadecimal number).
inline std::string AnswerLine(std::string_view header, const std::vector<int>& data) {
  std::string line = "Ответ: " + std::string(header);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int v : data) {
    if (v < 0) {
      line += " G1";
      continue;
    }
    line += ' ';
    line += kHex[(v >> 4) & 15];
    line += kHex[v & 15];
  }
  return line;
}

// `n` data bytes of `fill`, with the given bytes set.
inline std::vector<int> Bytes(int n, std::vector<std::pair<int, int>> set = {}, int fill = 0x11) {
  std::vector<int> d(static_cast<std::size_t>(n), fill);
  for (auto [i, v] : set) d[static_cast<std::size_t>(i)] = v;
  return d;
}

// A log of answers, each after its request and followed by an exchange time.
inline std::string LogOf(const std::vector<std::string>& answers) {
  std::string log;
  int ms = 100;
  for (const auto& a : answers) {
    log += "Запрос: 21 01\r\n" + a + "\r\nВремя обмена:\t" + std::to_string(ms) + "\r\n";
    ms += 10;
  }
  return log;
}

inline std::string WithSep(std::string s, char sep) {
  std::replace(s.begin(), s.end(), '.', sep);
  return s;
}

inline std::optional<double> Number(std::string_view s, char sep) {
  const auto v = text::parseReal(s, sep);
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

// Row r repeats row r - 1 ("---" on the first row) in every active group.
inline void ExpectRepeatsRowBefore(const Loaded& l, int r) {
  const auto& log = *l.log;
  for (int g = 0; g < intake::kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    for (int c = 2; c < log.GroupColCount[g]; ++c)
      EXPECT_EQ(l.cell(g, r, c), r == 0 ? "---" : l.cell(g, r - 1, c))
          << "row " << r << " group " << g << " column " << c;
  }
}

// Expected cells of a fixture: per line frame, kind ("2101".."2107", "held",
// "held-if-skip") and, for a group, the texts of columns 2.. with "." as separator.
struct Expectation {
  int frame = 0;
  std::string kind;
  std::vector<std::string> cells;
};

inline std::vector<Expectation> ReadCells(std::string_view folder, std::string_view key) {
  std::vector<Expectation> out;
  std::istringstream in(ReadFile(DataDir() / folder / (std::string(key) + ".cells")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t p = 0;
    while (true) {
      const std::size_t t = line.find('\t', p);
      f.push_back(line.substr(p, t == std::string::npos ? std::string::npos : t - p));
      if (t == std::string::npos) break;
      p = t + 1;
    }
    Expectation e;
    e.frame = std::stoi(f[0]);
    e.kind = f[1];
    e.cells.assign(f.begin() + 2, f.end());
    out.push_back(std::move(e));
  }
  return out;
}

inline int GroupOfCode(std::string_view code) {
  for (int g = 0; g < intake::kGroupCount; ++g)
    if (intake::kGroupCodes[g] == code) return g;
  return -1;
}

// Loads a fixture and checks it against its expected cells: every fresh row cell by
// cell, every held row repeating the row before with every group one frame older, and
// extremes that are those of the texts the tables show.
inline void CheckFixture(std::string_view folder, std::string_view key, char sep, bool skip,
                         bool sharedAge = false) {
  const Loaded l = LoadFixture(folder, key, Options(key, sep, skip));
  ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
  const auto& log = *l.log;
  const std::vector<Expectation> expected = ReadCells(folder, key);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(l.rows(), expected.back().frame + 1);
  auto heldAt = [&](int frame) {
    return std::any_of(expected.begin(), expected.end(), [&](const Expectation& x) {
      return x.frame == frame && (x.kind == "held" || (x.kind == "held-if-skip" && skip));
    });
  };
  for (const Expectation& e : expected) {
    SCOPED_TRACE(std::string(key) + " frame " + std::to_string(e.frame) + " " + e.kind);
    const int r = e.frame;
    if (heldAt(r)) {
      if (e.kind == "held" || e.kind == "held-if-skip") {
        ExpectRepeatsRowBefore(l, r);
        // With one answer for all groups a hold after the fresh group 2101 ages from
        // that fresh answer; the Gaz1 tests check that case.
        const bool afterFresh = sharedAge && e.kind == "held-if-skip";
        for (int g = 0; g < intake::kGroupCount; ++g) {
          if (afterFresh)
            EXPECT_EQ(log.GroupAgeTable[r][g], log.GroupAgeTable[r][0]) << "group " << g;
          else
            EXPECT_EQ(log.GroupAgeTable[r][g], r == 0 ? 1 : log.GroupAgeTable[r - 1][g] + 1) << "group " << g;
        }
      }
      continue;
    }
    if (e.kind == "held-if-skip") continue;
    const int g = GroupOfCode(e.kind);
    ASSERT_GE(g, 0);
    EXPECT_EQ(log.GroupAgeTable[r][g], 0);
    EXPECT_EQ(log.GroupTimeTable[r][g], 0);
    ASSERT_EQ(static_cast<int>(e.cells.size()) + 2, log.GroupColCount[g]);
    for (std::size_t i = 0; i < e.cells.size(); ++i)
      EXPECT_EQ(l.cell(g, r, static_cast<int>(i) + 2), WithSep(e.cells[i], sep)) << "column " << i + 2;
  }
  // Extremes.
  static const std::string kNo = text::utf8ToCp1251("нет"), kYes = text::utf8ToCp1251("да");
  for (int g = 0; g < intake::kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    for (int c = 1; c < log.GroupColCount[g]; ++c) {
      SCOPED_TRACE(std::string(key) + " group " + std::to_string(g) + " column " + std::to_string(c));
      const auto& texts = log.FlagTextTable[g].rows;
      if (static_cast<std::size_t>(c) < texts[0].size() && !texts[0][c].empty()) {
        EXPECT_EQ(texts[0][c], kNo);
        EXPECT_EQ(texts[1][c], kYes);
        EXPECT_EQ(log.ParamMinTable[g][c], 0);
        EXPECT_EQ(log.ParamMaxTable[g][c], 1);
        continue;
      }
      bool any = false;
      double lo = 0, hi = 0;
      for (int r = 0; r < l.rows(); ++r) {
        const auto v = Number(log.FrameValueTable[g].cell(r, c), sep);
        if (!v) continue;
        lo = any ? std::min(lo, *v) : *v;
        hi = any ? std::max(hi, *v) : *v;
        any = true;
      }
      EXPECT_DOUBLE_EQ(log.ParamMinTable[g][c], lo);
      EXPECT_DOUBLE_EQ(log.ParamMaxTable[g][c], hi);
    }
  }
}

}  // namespace korvanta::decoders::dopgaz1
