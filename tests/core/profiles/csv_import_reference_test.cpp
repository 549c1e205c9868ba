// The CSV import held against a plain reference importer over thousands of generated
// files: the reference reads a file the simple way, line by line and field by field,
// and learns a two-state column's texts from every row before it maps any cell, so the
// import's row scan (pieces of the kept text, cells shared with the row before, texts
// mapped as they come and mapped again when the pair changes) must leave the same
// cells, kinds, flag texts and extremes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/saturating.h"

namespace korvanta::profiles {
namespace {

std::string W(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

// --- The reference importer ---

// Bytes up to the blank trimmed at both ends, except `keep` (the tab of a tab-separated
// line, whose leading empty field stays a field).
std::string_view TrimExcept(std::string_view s, char keep) {
  auto blank = [keep](char c) { return static_cast<unsigned char>(c) <= 0x20 && c != keep; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) { return TrimExcept(s, '\x7F'); }

// A value is numeric when it is not empty and every character lies in "," .. "9".
bool IsNumericText(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < ',' || c > '9') return false;
  return true;
}

// Every "." and "," made the decimal separator, trimmed.
std::string ToDecimalSeparator(std::string_view t, char decimal) {
  std::string out(t);
  for (char& c : out)
    if (c == '.' || c == ',') c = decimal;
  return std::string(Trim(out));
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t e = at;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
    lines.push_back(text.substr(at, e - at));
    if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
    at = e + 1;
  }
  return lines;
}

std::vector<std::string_view> Split(std::string_view line, char sep) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = line.find(sep);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

bool ContainsAny(std::string_view value, std::initializer_list<const char*> utf8Words) {
  for (const char* w : utf8Words)
    if (value.find(W(w)) != std::string_view::npos) return true;
  return false;
}

struct RefColumn {
  bool twoState = false;
  std::string zeroText, oneText;
  // The extremes start where a load's do and keep to them: a column whose numbers all
  // lie below -10000000 keeps that greatest, which the finished load reads as 0.
  double least = intake::kMinUntouched, greatest = intake::kMaxUntouched;
};

// The word rules, one value at a time.
void LearnWord(RefColumn& col, const std::string& value, bool lastField) {
  if (ContainsAny(value, {"нет", "вык", "отк", "no", "off"})) {
    if (col.zeroText.empty()) {
      col.zeroText = value;
    } else if (Trim(col.zeroText) != value) {
      col.oneText = std::string(Trim(col.zeroText));
      col.zeroText = value;
    }
  } else if (ContainsAny(value, {"да", "вкл", "есть", "yes", "on"})) {
    if (col.oneText.empty()) {
      col.oneText = value;
    } else if (Trim(col.oneText) != value) {
      col.zeroText = std::string(Trim(col.oneText));
      col.oneText = value;
    }
  } else if (!lastField) {
    (col.oneText.empty() ? col.oneText : col.zeroText) = value;
  } else {
    (col.zeroText.empty() ? col.zeroText : col.oneText) = value;
  }
}

struct RefImport {
  char separator = '\t';
  std::vector<RefColumn> columns;
  std::vector<std::string> raw;                 // per row: the kept line
  std::vector<std::vector<std::string>> cells;  // per row: a text per value column
};

RefImport ReferenceImport(std::string_view file, char decimal, int firstRow, int lastRow) {
  RefImport ref;
  const std::vector<std::string_view> lines = Lines(file);
  const std::string_view header = Trim(lines.at(0));
  int tabs = 0, commas = 0, semicolons = 0;
  for (char c : header) tabs += c == '\t', commas += c == ',', semicolons += c == ';';
  ref.separator = tabs >= commas && tabs >= semicolons ? '\t' : commas >= semicolons ? ',' : ';';
  ref.columns.resize(Split(header, ref.separator).size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) - 1;
    if (lineNo < firstRow || lineNo > lastRow) continue;
    const std::string line = text::lowerCase1251(TrimExcept(lines[i], ref.separator));
    ref.raw.push_back(line);
    const std::vector<std::string_view> fields = Split(line, ref.separator);
    std::vector<std::string>& row = ref.cells.emplace_back(ref.columns.size());
    for (std::size_t c = 0; c < ref.columns.size() && c < fields.size(); ++c) {
      RefColumn& col = ref.columns[c];
      const std::string value(Trim(fields[c]));
      if (value.empty() || value == "---") {
        row[c] = "---";
      } else if (IsNumericText(value)) {
        row[c] = ToDecimalSeparator(value, decimal);
        if (const auto x = text::parseReal(row[c], decimal)) {
          const double d = text::saturatingCast<double>(*x);
          if (d < col.least) col.least = d;
          if (d > col.greatest) col.greatest = d;
        }
      } else {
        row[c] = value;
        col.twoState = true;
        LearnWord(col, value, c + 1 == fields.size());
      }
    }
  }
  // Two-state cells by the pair the column ends with.
  for (std::size_t c = 0; c < ref.columns.size(); ++c) {
    const RefColumn& col = ref.columns[c];
    if (!col.twoState) continue;
    for (auto& row : ref.cells) {
      std::string& cell = row[c];
      if (cell.empty() || cell == "---" || IsNumericText(cell)) continue;
      if (cell == Trim(col.zeroText))
        cell = "0";
      else if (cell == Trim(col.oneText))
        cell = "1";
    }
  }
  return ref;
}

// --- Generated files ---

struct Generator {
  std::mt19937 rng;
  explicit Generator(std::uint32_t seed) : rng(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool chance(int percent) { return below(100) < percent; }

  std::string number() {
    std::string s;
    if (chance(30)) s += '-';
    const int digits = 1 + (chance(10) ? below(20) : below(6));
    for (int i = 0; i < digits; ++i) s += static_cast<char>('0' + below(10));
    if (chance(50)) {
      s += chance(50) ? ',' : '.';
      const int decimals = chance(10) ? below(6) : below(4);
      for (int i = 0; i < decimals; ++i) s += static_cast<char>('0' + below(10));
    }
    if (chance(3)) s += chance(50) ? "/2" : ".5";  // numeric characters that read as no number
    if (chance(2)) s = chance(50) ? "-" : "0";
    return s;
  }
  std::string word() {
    static const std::array<const char*, 16> words = {"да", "нет", "вкл", "вык",  "отк", "есть", "yes", "no",
                                                      "on", "off", "ДА",  "Откр", "abc", "x1",   "1e5", "ok"};
    std::string w = W(words[static_cast<std::size_t>(below(static_cast<int>(words.size())))]);
    if (chance(10)) w += W(" ") + W(words[static_cast<std::size_t>(below(4))]);
    return w;
  }
};

// One column's way of filling its fields.
enum class Fill { Numbers, TwoWords, WordsChangingLate, Mixed };

struct GeneratedFile {
  std::string text;
  char decimal = ',';
  int firstRow = 0, lastRow = intake::kOpenEndFrame;
};

GeneratedFile Generate(Generator& g) {
  GeneratedFile f;
  f.decimal = g.chance(50) ? ',' : '.';
  static const char kSeparators[] = {';', ',', '\t'};
  const char sep = kSeparators[g.below(3)];
  const int columns = 1 + g.below(8);
  const int rows = 1 + g.below(g.chance(20) ? 60 : 12);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  const char* const end = ends[g.below(3)];

  std::vector<Fill> fills;
  std::vector<std::array<std::string, 2>> pairs;  // each column's two words, and later ones
  std::vector<int> changeAt;
  for (int c = 0; c < columns; ++c) {
    if (c > 0) f.text += sep;
    f.text += "p" + std::to_string(c);
    fills.push_back(static_cast<Fill>(g.below(4)));
    pairs.push_back({g.word(), g.word()});
    changeAt.push_back(g.below(rows + 1));
  }
  f.text += end;
  for (int r = 0; r < rows; ++r) {
    if (g.chance(4)) {  // an empty line, or blanks only
      f.text += g.chance(50) ? "" : "  ";
      f.text += end;
      continue;
    }
    if (g.chance(10)) f.text += ' ';
    int fields = columns;
    if (g.chance(15)) fields = 1 + g.below(columns);     // a short row
    if (g.chance(5)) fields = columns + 1 + g.below(2);  // fields beyond the header
    for (int c = 0; c < fields; ++c) {
      if (c > 0) f.text += sep;
      std::string v;
      const int k = c < columns ? c : 0;
      if (g.chance(5)) {
        v = g.chance(50) ? "" : "---";
      } else if (c >= columns) {
        v = g.number();
      } else {
        switch (fills[static_cast<std::size_t>(k)]) {
          case Fill::Numbers:
            v = g.number();
            break;
          case Fill::TwoWords:
            v = pairs[static_cast<std::size_t>(k)][static_cast<std::size_t>(g.below(2))];
            break;
          case Fill::WordsChangingLate:
            if (r == changeAt[static_cast<std::size_t>(k)])
              pairs[static_cast<std::size_t>(k)][g.below(2)] = g.word();
            v = pairs[static_cast<std::size_t>(k)][static_cast<std::size_t>(g.below(2))];
            break;
          case Fill::Mixed:
            v = g.chance(70) ? g.number() : g.word();
            break;
        }
      }
      if (v.find(sep) != std::string::npos) v = "---";  // a value never holds the separator
      if (g.chance(10)) v = " " + v + (g.chance(50) ? " " : "");
      f.text += v;
    }
    if (g.chance(5)) f.text += ' ';
    if (r + 1 < rows || g.chance(70)) f.text += end;
  }
  if (g.chance(15)) {
    f.firstRow = g.below(rows);
    f.lastRow = f.firstRow + g.below(rows);
  }
  return f;
}

TEST(CsvImportOracle, EveryGeneratedFileImportsAsThePlainReferenceReadsIt) {
  Generator g(20261213);
  for (int n = 0; n < 4000; ++n) {
    const GeneratedFile f = Generate(g);
    CsvImportOptions options;
    options.decimalSeparator = f.decimal;
    options.LoadFromFrame = f.firstRow;
    options.LoadToFrame = f.lastRow;
    intake::LoadedLog log;
    const CsvImportResult result = ImportCsvText(f.text, options, log);
    const RefImport ref = ReferenceImport(f.text, f.decimal, f.firstRow, f.lastRow);
    SCOPED_TRACE("case " + std::to_string(n) + ":\n" + text::cp1251ToUtf8(f.text));
    if (ref.cells.empty()) {
      ASSERT_EQ(result.outcome, CsvImportOutcome::NoFrames);
      continue;
    }
    ASSERT_EQ(result.outcome, CsvImportOutcome::Imported);
    ASSERT_EQ(result.separator, ref.separator);
    ASSERT_EQ(result.columns, static_cast<int>(ref.columns.size()));
    const intake::FrameValueTable& table = log.FrameValueTable[0];
    ASSERT_EQ(table.rowCount(), static_cast<int>(ref.cells.size()));
    int twoState = 0;
    for (std::size_t c = 0; c < ref.columns.size(); ++c) {
      const RefColumn& col = ref.columns[c];
      const int tc = static_cast<int>(c) + 2;
      SCOPED_TRACE("column " + std::to_string(c));
      twoState += col.twoState;
      ASSERT_EQ(log.generalColumns.GridColKind[c], col.twoState ? 1 : 0);
      for (std::size_t r = 0; r < ref.cells.size(); ++r) {
        ASSERT_EQ(table.cell(static_cast<int>(r), 0), ref.raw[r]) << "row " << r;
        ASSERT_EQ(table.cell(static_cast<int>(r), tc), ref.cells[r][c]) << "row " << r;
      }
      ASSERT_EQ(log.FlagTextTable[0].rows[0][static_cast<std::size_t>(tc)], col.twoState ? col.zeroText : "");
      ASSERT_EQ(log.FlagTextTable[0].rows[1][static_cast<std::size_t>(tc)], col.twoState ? col.oneText : "");
      const double least = col.twoState ? 0 : col.least == intake::kMinUntouched ? 0 : col.least;
      const double greatest = col.twoState ? 1 : col.greatest == intake::kMaxUntouched ? 0 : col.greatest;
      ASSERT_EQ(log.ParamMinTable[0][static_cast<std::size_t>(tc)], least);
      ASSERT_EQ(log.ParamMaxTable[0][static_cast<std::size_t>(tc)], greatest);
    }
    ASSERT_EQ(result.twoStateColumns, twoState);
  }
}

// The reference's own small rules, where a fault would hide behind the comparison.
TEST(CsvImportOracle, ReferenceValueRules) {
  for (const char* t : {"12", "-1,5", "1.5", "1/2", "---", ",-./"}) EXPECT_TRUE(IsNumericText(t)) << t;
  for (const char* t : {"", "1e5", "+1", "12 3", "0x1f", "да"}) EXPECT_FALSE(IsNumericText(W(t))) << t;
  EXPECT_EQ(ToDecimalSeparator(" 1.5,2 ", ','), "1,5,2");
  EXPECT_EQ(ToDecimalSeparator("35,2", '.'), "35.2");
  EXPECT_EQ(Split("a;;b", ';'), (std::vector<std::string_view>{"a", "", "b"}));
  EXPECT_EQ(Lines("a\r\nb\rc\n\nd"), (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  RefColumn col;  // "x" takes the empty "1", "да" moves it to "0", "нет" moves it back
  for (const char* w : {"x", "да", "нет"}) LearnWord(col, W(w), false);
  EXPECT_EQ(col.zeroText, W("нет"));
  EXPECT_EQ(col.oneText, "x");
}

}  // namespace
}  // namespace korvanta::profiles
