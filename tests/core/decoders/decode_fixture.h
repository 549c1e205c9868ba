#pragma once
// Helpers of the decoding tests: fixture logs with their expected cells, inline logs
// built from answer bytes, the checks of held rows and extremes, and the check of a
// decoder table against its catalogue list.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/decoders/decoder_registry.h"
#include "core/decoders/load_log.h"
#include "core/intake/load_context.h"
#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::decoders::testing {

// ---- files -------------------------------------------------------------------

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

// A dump equals its golden text; when not, the first line that differs is named rather
// than printing two whole tables.
inline void ExpectSameDump(const std::string& dump, const std::string& golden) {
  if (dump == golden) return;
  std::size_t line = 1, i = 0;
  while (i < dump.size() && i < golden.size() && dump[i] == golden[i]) line += dump[i++] == '\n';
  const auto lineAt = [](const std::string& s, std::size_t from) {
    const std::size_t b = s.rfind('\n', from == 0 ? 0 : from - 1);
    const std::size_t start = b == std::string::npos ? 0 : b + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  ADD_FAILURE() << "line " << line << "\n got:      " << lineAt(dump, i)
                << "\n expected: " << lineAt(golden, i);
}

// ---- loading -----------------------------------------------------------------

struct Loaded {
  std::unique_ptr<intake::LoadedLog> log = std::make_unique<intake::LoadedLog>();
  DecodeOutcome outcome;
  char sep = ',';

  int rows() const { return log->rowCount(); }
  // Cell text in UTF-8.
  std::string cell(int group, int row, int column) const {
    return text::cp1251ToUtf8(log->FrameValueTable[group].cell(row, column));
  }
  // Columns first..last of one row.
  std::vector<std::string> cells(int group, int row, int first, int last) const {
    std::vector<std::string> out;
    for (int c = first; c <= last; ++c) out.push_back(cell(group, row, c));
    return out;
  }
  // Columns 2.. of a row.
  std::vector<std::string> values(int group, int row) const {
    return cells(group, row, 2, log->GroupColCount[group] - 1);
  }
  // Row whose raw answer text is `raw`, -1 when none.
  int rowOf(std::string_view raw) const {
    for (int r = 0; r < rows(); ++r)
      if (log->FrameValueTable[0].cell(r, 0) == raw) return r;
    return -1;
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

inline intake::LoadOptions Options(std::string_view key, char sep = ',', bool skipBad = false) {
  intake::LoadOptions o;
  o.ProfileCode = profiles::MakeProfileCode(key);
  o.decimalSeparator = sep;
  o.SkipBadFrames = skipBad;
  return o;
}

// `folder`/`key`.log, loaded as the program's load command loads a file.
inline Loaded LoadFixture(std::string_view folder, std::string_view key, intake::LoadOptions options) {
  Loaded l;
  l.sep = options.decimalSeparator;
  l.outcome = LoadLogFile(DataDir() / folder / (std::string(key) + ".log"), options, *l.log);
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

// An expected text written with "." in the given separator.
inline std::string WithSep(std::string s, char sep) {
  std::replace(s.begin(), s.end(), '.', sep);
  return s;
}

// ---- inline logs -------------------------------------------------------------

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

// `count` zero bytes from data byte `from`, to set with Bytes.
inline std::vector<std::pair<int, int>> ZerosAt(int from, int count) {
  std::vector<std::pair<int, int>> z;
  for (int i = from; i < from + count; ++i) z.push_back({i, 0});
  return z;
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

// ---- held rows ---------------------------------------------------------------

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

// Every group of row r is one frame older than in row r - 1 (age 1 on the first row).
inline void ExpectAgesGrewByOne(const Loaded& l, int r) {
  const auto& ages = l.log->GroupAgeTable;
  for (int g = 0; g < intake::kGroupCount; ++g)
    EXPECT_EQ(ages[r][g], r == 0 ? 1 : ages[r - 1][g] + 1) << "row " << r << " group " << g;
}

// Row r is held: every age grew by one and every active group repeats the row before.
inline void ExpectHeld(const Loaded& l, int r) {
  ExpectAgesGrewByOne(l, r);
  ExpectRepeatsRowBefore(l, r);
}

// ---- fixture logs and their expected cells ------------------------------------

// Expected cells of a fixture: per line frame, kind ("2101".."2107", "held",
// "held-if-skip") and, for a group, the texts of columns 2.. with "." as separator.
struct Expectation {
  int frame = 0;
  std::string kind;
  std::vector<std::string> cells;
};

inline std::vector<Expectation> ReadCells(std::string_view folder, std::string_view key) {
  std::vector<Expectation> out;
  std::istringstream in(ReadText(DataDir() / folder / (std::string(key) + ".cells")));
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

// A case of a fixture suite: profile key, decimal separator, bad frames skipped.
using FixtureCase = std::tuple<const char*, char, bool>;

// Every key with both separators, with and without skipping bad frames.
template <std::size_t N>
auto EveryFixtureCase(const char* const (&keys)[N]) {
  return ::testing::Combine(::testing::ValuesIn(keys), ::testing::Values(',', '.'), ::testing::Bool());
}

// Names the cases KEY_comma, KEY_point_skip, ...; `prefix` goes first where a key may
// start with a digit, which a test name may not.
inline auto FixtureCaseName(std::string prefix = {}) {
  return [prefix](const ::testing::TestParamInfo<FixtureCase>& info) {
    const auto& [key, sep, skip] = info.param;
    return prefix + key + (sep == ',' ? "_comma" : "_point") + (skip ? "_skip" : "");
  };
}

// A loaded fixture against its expected cells: every fresh row cell by cell at age and
// time 0, every held row repeating the row before with every group one frame older.
// A held-if-skip frame also carries its cells; with skipping on they are not shown.
// `sharedAge`: one answer fills every group, so a hold after the fresh group 2101 ages
// from that fresh answer.
inline void ExpectFixtureRows(const Loaded& l, const std::vector<Expectation>& expected, char sep, bool skip,
                              bool sharedAge = false) {
  const auto& log = *l.log;
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(l.rows(), expected.back().frame + 1);
  auto heldAt = [&](int frame) {
    return std::any_of(expected.begin(), expected.end(), [&](const Expectation& x) {
      return x.frame == frame && (x.kind == "held" || (x.kind == "held-if-skip" && skip));
    });
  };
  for (const Expectation& e : expected) {
    SCOPED_TRACE("frame " + std::to_string(e.frame) + " " + e.kind);
    const int r = e.frame;
    ASSERT_LT(r, l.rows());
    if (heldAt(r)) {
      if (e.kind == "held" || e.kind == "held-if-skip") {
        ExpectRepeatsRowBefore(l, r);
        if (sharedAge && e.kind == "held-if-skip") {
          for (int g = 0; g < intake::kGroupCount; ++g)
            EXPECT_EQ(log.GroupAgeTable[r][g], log.GroupAgeTable[r][0]) << "group " << g;
        } else {
          ExpectAgesGrewByOne(l, r);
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
}

// The extremes of every active column are those of what the tables show: a held frame
// leaves no trace, the time column spans the smallest to the largest time, and a
// two-state column (as `twoState` tells by group and column) stays 0..1.
inline void ExpectExtremesOfShownValues(const Loaded& l, char sep,
                                        const std::function<bool(int, int)>& twoState) {
  const auto& log = *l.log;
  for (int g = 0; g < intake::kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    for (int c = 1; c < log.GroupColCount[g]; ++c) {
      SCOPED_TRACE("group " + std::to_string(g) + " column " + std::to_string(c));
      if (twoState(g, c)) {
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

// Loads `folder`/`key` and checks it against its expected cells and extremes; the units
// of these folders mark every two-state column with the texts "нет" and "да".
inline void CheckFixture(std::string_view folder, std::string_view key, char sep, bool skip,
                         bool sharedAge = false) {
  SCOPED_TRACE(std::string(key));
  const Loaded l = LoadFixture(folder, key, Options(key, sep, skip));
  ASSERT_TRUE(l.outcome.ok) << l.outcome.failureDetail;
  ASSERT_NO_FATAL_FAILURE(ExpectFixtureRows(l, ReadCells(folder, key), sep, skip, sharedAge));
  const auto& log = *l.log;
  auto hasTexts = [&](int g, int c) {
    const auto& texts = log.FlagTextTable[g].rows;
    return static_cast<std::size_t>(c) < texts[0].size() && !texts[0][c].empty();
  };
  static const std::string kNo = text::utf8ToCp1251("нет"), kYes = text::utf8ToCp1251("да");
  for (int g = 0; g < intake::kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    for (int c = 1; c < log.GroupColCount[g]; ++c) {
      if (!hasTexts(g, c)) continue;
      EXPECT_EQ(log.FlagTextTable[g].rows[0][c], kNo) << "group " << g << " column " << c;
      EXPECT_EQ(log.FlagTextTable[g].rows[1][c], kYes) << "group " << g << " column " << c;
    }
  }
  ExpectExtremesOfShownValues(l, sep, hasTexts);
}

// ---- decoder tables against their catalogue lists ------------------------------

// The columns a table decodes, per group, with the catalogue's kind mark: '0' for a
// value, '1' for a two-state column.
using ColumnKinds = std::map<int, std::map<int, char>>;

inline ColumnKinds KindsOfTable(const DecoderProfile& p) {
  ColumnKinds kinds;
  for (int g = 0; g < kGroupCount; ++g) {
    for (const FieldSpec& f : p.groups[g].fields) {
      const char kind = f.kind == FieldKind::Value ? '0' : '1';
      EXPECT_TRUE(kinds[g].emplace(f.column, kind).second) << "column twice: " << f.column;
    }
  }
  return kinds;
}

// The profile code of `key` dispatches to decoder `id`, whose table is registered, and
// the catalogue of `maker` lists `entries` entries for that code.
inline void ExpectListedDecoder(std::string_view maker, std::string_view key, profiles::DecoderId id,
                                std::size_t entries) {
  const std::string code = profiles::MakeProfileCode(key);
  ASSERT_EQ(profiles::DecoderForProfileCode(code), id);
  ASSERT_NE(FindDecoderProfile(id), nullptr);
  ASSERT_EQ(profiles::CatalogSize(maker, code), entries);
}

// Called for every catalogue entry with its index, fields, group and column.
using EntryCheck = std::function<void(std::size_t, const profiles::ParamDescriptorFields&, int, int)>;

// The catalogue list of `key` names the table's columns: the entries of one group, in
// list order, describe that group's columns 2, 3, ... with the kind `kinds` gives
// them, and every column of the table is described once. `eachEntry` adds a family's
// own checks of an entry.
inline void ExpectListNamesColumns(std::string_view maker, std::string_view key, const DecoderProfile& p,
                                   const ColumnKinds& kinds, const EntryCheck& eachEntry = {}) {
  const std::string code = profiles::MakeProfileCode(key);
  const std::size_t entries = profiles::CatalogSize(maker, code);
  std::map<int, int> nextColumn;
  for (std::size_t i = 0; i < entries; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const auto d = profiles::ParseParamDescriptor(profiles::CatalogLookup(maker, code, i));
    const int g = profiles::GroupIndexOfCode(d.groupCode);
    ASSERT_GE(g, 0);
    const int column = nextColumn.try_emplace(g, 2).first->second++;
    ASSERT_TRUE(d.column.has_value());
    EXPECT_EQ(*d.column, column);
    const auto group = kinds.find(g);
    const bool decoded = group != kinds.end() && group->second.count(column) != 0;
    ASSERT_TRUE(decoded) << "group " << g << " column " << column << " not decoded";
    EXPECT_EQ(d.kind, group->second.at(column)) << "group " << g << " column " << column;
    if (eachEntry) {
      eachEntry(i, d, g, column);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  for (int g = 0; g < kGroupCount; ++g) {
    const int described = nextColumn.count(g) ? nextColumn[g] - 2 : 0;
    const auto group = kinds.find(g);
    const std::size_t decoded = group == kinds.end() ? 0 : group->second.size();
    EXPECT_EQ(described + 2, p.groups[g].columns) << "group " << g;
    EXPECT_EQ(static_cast<std::size_t>(described), decoded) << "group " << g;
  }
}

}  // namespace korvanta::decoders::testing
