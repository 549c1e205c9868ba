#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/out_of_memory.h"
#include "core/profiles/csv_import.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

std::string W(std::string_view utf8) { return text::utf8ToCp1251(utf8); }
std::string U(std::string_view cp) { return text::cp1251ToUtf8(cp); }

// Row r of group 2101 as UTF-8 texts, columns 1 (time) onward.
std::vector<std::string> Row(const intake::LoadedLog& log, int r) {
  std::vector<std::string> out;
  const auto& t = log.FrameValueTable[0];
  for (int c = 1; c < t.columnCount(); ++c) out.push_back(U(t.cell(r, c)));
  return out;
}

using Cells = std::vector<std::string>;

struct Imported {
  CsvImportResult result;
  intake::LoadedLog log;
};

void Import(Imported& im, std::string_view utf8, CsvImportOptions options = {}) {
  im.result = ImportCsvText(W(utf8), options, im.log);
}

// The header: separator vote, column names and entries, the time column.
TEST(CsvImport, HeaderCases) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> names;  // full names of the columns, in order
    int timeColumn;                  // table column, -1 none
  };
  const Case cases[] = {
      {"a;b;c\n1;2;3\n", ';', {"a", "b", "c"}, -1},
      {"a,b;c\n1,2\n", ',', {"a", "b;c"}, -1},              // comma wins the tie
      {"a\tb,c;d\n1\n", '\t', {"a", "b,c;d"}, -1},          // tab wins the tie
      {"just one name\n1\n", '\t', {"just one name"}, -1},  // no separator at all
      {"a$b;c~d\n1;2\n", ';', {"a_b", "c_d"}, -1},
      {"a;;b\n1;2;3\n", ';', {"a", "Неизвестный параметр", "b"}, -1},
      {"x;Время (сек)\n1;2\n", ';', {"x", "Время (сек)"}, 3},
      {"x;ВРЕМЯ;y\n1;2;3\n", ';', {"x", "ВРЕМЯ", "y"}, 3},              // the column before the last
      {"x;Время (секунды)\n1;2\n", ';', {"x", "Время (секунды)"}, -1},  // longer than 12
      {"A (hex);B (hех);C (hеx)\n1;2;3\n", ';', {"A (h)", "B (hex)", "C (hеx)"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Imported im;
    Import(im, c.text);
    ASSERT_EQ(im.result.outcome, CsvImportOutcome::Imported);
    EXPECT_EQ(im.result.separator, c.separator);
    // The raw line of a row is parted as the import parted it, whatever else it holds.
    EXPECT_EQ(im.log.FrameValueTable[0].rawSeparator(0), c.separator);
    EXPECT_EQ(im.result.timeColumn, c.timeColumn);
    EXPECT_EQ(im.result.LogTimesPresent, c.timeColumn != -1);
    EXPECT_EQ(im.log.GroupColCount, (std::array<int, 4>{static_cast<int>(c.names.size()) + 2, 0, 0, 0}));
    ASSERT_EQ(im.result.tabs[0].size(), c.names.size());
    for (std::size_t n = 0; n < c.names.size(); ++n) {
      EXPECT_EQ(U(im.result.tabs[0][n].fullName), c.names[n]);
      EXPECT_EQ(U(im.result.tabs[0][n].descriptor), "0" + std::string(n + 1 < 10 ? "00" : "0") +
                                                        std::to_string(n + 1) + c.names[n] + "$" +
                                                        std::to_string(n + 2) + "~");
      EXPECT_EQ(U(im.log.generalColumns.GridColHeaders[n]), c.names[n]);
    }
    EXPECT_EQ(im.log.generalColumns.columnCount(), static_cast<int>(c.names.size()) + 1);  // and the spacer
  }
}

// Data rows: values, missing values, short and long rows, flags and their texts.
TEST(CsvImport, RowCases) {
  struct Case {
    const char* text;
    std::vector<Cells> rows;                                     // per row: time, then the value columns
    std::vector<std::pair<std::string, std::string>> flagTexts;  // per column: "0"-text, "1"-text
    int twoState;
  };
  const Case cases[] = {
      {"a;b;c\n1.5;-2;\n", {{"0,3", "1,5", "-2", "---"}}, {{"", ""}, {"", ""}, {"", ""}}, 0},
      {"a;b;c\n1\n1;2;3;4;5\n",
       {{"0,3", "1", "", ""}, {"0,5", "1", "2", "3"}},
       {{"", ""}, {"", ""}, {"", ""}},
       0},
      {"a;b\n\n7;8\n", {{"0,3", "---", ""}, {"0,5", "7", "8"}}, {{"", ""}, {"", ""}}, 0},
      // "да" first, "нет" later: the off-word takes the "0"-text either way.
      {"a;f\n1;Да\n2;нет\n3;да\n",
       {{"0,3", "1", "1"}, {"0,5", "2", "0"}, {"0,8", "3", "1"}},
       {{"", ""}, {"нет", "да"}},
       1},
      {"f;a\nвыкл;1\nвкл;2\n", {{"0,3", "0", "1"}, {"0,5", "1", "2"}}, {{"выкл", "вкл"}, {"", ""}}, 1},
      // An exponent makes a text; other words fill "1" first in inner fields, "0" first in the last.
      {"a;b\n1e5;alpha\n7;beta\n",
       {{"0,3", "1", "0"}, {"0,5", "7", "1"}},
       {{"", "1e5"}, {"alpha", "beta"}},
       2},
      // A number in a two-state column stays as it is.
      {"f\nyes\n5\n", {{"0,3", "1"}, {"0,5", "5"}}, {{"", "yes"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Imported im;
    Import(im, c.text);
    ASSERT_EQ(im.result.outcome, CsvImportOutcome::Imported);
    ASSERT_EQ(im.log.rowCount(), static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(Row(im.log, static_cast<int>(r)), c.rows[r]) << r;
    EXPECT_EQ(im.result.twoStateColumns, c.twoState);
    for (std::size_t n = 0; n < c.flagTexts.size(); ++n) {
      EXPECT_EQ(U(im.log.FlagTextTable[0].rows[0][n + 2]), c.flagTexts[n].first) << n;
      EXPECT_EQ(U(im.log.FlagTextTable[0].rows[1][n + 2]), c.flagTexts[n].second) << n;
    }
    EXPECT_EQ(im.log.GroupAgeTable.size(), c.rows.size());
  }
}

// A two-state column's texts settle as rows are read: a second word of a state that
// comes late hands the first one to the other state, a text pushed out of the pair
// stays as written, and rows read before keep to the texts the column ends with.
TEST(CsvImport, TwoStateTextsThatChangeLate) {
  struct Case {
    const char* text;
    std::vector<Cells> rows;                        // per row: the value columns
    int flagColumn;                                 // table column of the two-state column
    std::pair<std::string, std::string> flagTexts;  // its "0"-text and "1"-text
  };
  const Case cases[] = {
      {"f\nнет\nнет\nвыкл\nвыкл\n", {{"1"}, {"1"}, {"0"}, {"0"}}, 2, {"выкл", "нет"}},
      // Rows 1 and 2 read alike ("0" and "1") until "y" leaves the pair.
      {"f;a\nx;1\ny;1\nz;1\n", {{"1", "1"}, {"y", "1"}, {"0", "1"}}, 2, {"z", "x"}},
      {"f;a\nx;1\ny;1\nz;1\nx;1\n", {{"0", "1"}, {"y", "1"}, {"z", "1"}, {"0", "1"}}, 2, {"x", "x"}},
      // A short row and "---" among them hold no state.
      {"a;f\n1;нет\n2\n3;---\n4;выкл\n",
       {{"1", "1"}, {"2", ""}, {"3", "---"}, {"4", "0"}},
       3,
       {"выкл", "нет"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Imported im;
    Import(im, c.text);
    ASSERT_EQ(im.result.outcome, CsvImportOutcome::Imported);
    ASSERT_EQ(im.log.rowCount(), static_cast<int>(c.rows.size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      Cells values = Row(im.log, static_cast<int>(r));
      values.erase(values.begin());
      EXPECT_EQ(values, c.rows[r]) << r;
    }
    EXPECT_EQ(U(im.log.FlagTextTable[0].rows[0][static_cast<std::size_t>(c.flagColumn)]), c.flagTexts.first);
    EXPECT_EQ(U(im.log.FlagTextTable[0].rows[1][static_cast<std::size_t>(c.flagColumn)]), c.flagTexts.second);
  }

  // A two-state time column: the times are read from its texts before they become "0"
  // and "1".
  Imported timed;
  Import(timed, "a;Время\n1;1e0\n2;2e0\n1;1e0\n");
  ASSERT_EQ(timed.result.outcome, CsvImportOutcome::Imported);
  EXPECT_EQ(timed.result.twoStateColumns, 1);
  EXPECT_EQ(Row(timed.log, 0), (Cells{"1,0", "1", "0"}));
  EXPECT_EQ(Row(timed.log, 1), (Cells{"2,0", "2", "2e0"}));
  EXPECT_EQ(Row(timed.log, 2), (Cells{"1,0", "1", "0"}));
}

TEST(CsvImport, TabListsExtremesAndFinishing) {
  Imported im;
  Import(im, "a;f;b;e\n5;on;---;\n-3;off;;\n12;on;;\n");
  ASSERT_EQ(im.result.outcome, CsvImportOutcome::Imported);
  const auto& tabs = im.result.tabs;
  EXPECT_EQ(tabs[0].size(), 3u);
  EXPECT_EQ(tabs[1].size(), 1u);
  EXPECT_EQ(tabs[2].size(), 4u);
  EXPECT_EQ(tabs[1][0].descriptor, "1002f$3~");
  EXPECT_EQ(tabs[2][1], tabs[1][0]);
  for (std::size_t t = 3; t < kTabCount; ++t) EXPECT_TRUE(tabs[t].empty());
  EXPECT_EQ(U(im.result.tabCaptions[0]), "Осн. парам. ЭБУ");
  EXPECT_EQ(U(im.result.tabCaptions[4]), "Доп. парам. 1");
  EXPECT_EQ(im.log.generalColumns.GridColKind, (std::vector<std::int16_t>{0, 1, 0, 0, 0}));

  const auto& mn = im.log.ParamMinTable[0];
  const auto& mx = im.log.ParamMaxTable[0];
  EXPECT_EQ(mn[2], -3);
  EXPECT_EQ(mx[2], 12);
  EXPECT_EQ(mn[3], 0);  // two-state
  EXPECT_EQ(mx[3], 1);
  EXPECT_EQ(mn[4], 0);  // never a number: reset by the finishing stage
  EXPECT_EQ(mx[4], 0);
  EXPECT_DOUBLE_EQ(mn[1], 0.3);  // the first frame time
  EXPECT_DOUBLE_EQ(mx[1], 0.8);  // the last one
  EXPECT_EQ(im.log.LastFrameText, "2");
  EXPECT_EQ(im.log.LogDurationText, "0:00:00,8");

  // Without a two-state column tab 2 stays empty and tab 0 is named for both.
  Imported plain;
  Import(plain, "a;b\n1;2\n");
  EXPECT_TRUE(plain.result.tabs[2].empty());
  EXPECT_EQ(U(plain.result.tabCaptions[0]), "Осн. парам. и Флаги ЭБУ");
}

TEST(CsvImport, FrameTimes) {
  // No time column, times from the file: 250 ms apart from 0.25 s.
  Imported steps;
  Import(steps, "a;Время в секундах\n1;1\n2;2\n");
  EXPECT_FALSE(steps.result.LogTimesPresent);
  EXPECT_EQ(U(steps.log.FrameValueTable[0].cell(0, 1)), "0,3");
  EXPECT_EQ(U(steps.log.FrameValueTable[0].cell(1, 1)), "0,5");

  // A time column gives each frame its time; the decimal separator is the one handed in.
  CsvImportOptions point;
  point.decimalSeparator = '.';
  Imported timed;
  Import(timed, "a;Время (сек)\n35,2;12,5\n1;3723.44\n", point);
  EXPECT_TRUE(timed.result.LogTimesPresent);
  EXPECT_EQ(timed.log.FrameValueTable[0].cell(0, 1), "12.5");
  EXPECT_EQ(timed.log.FrameValueTable[0].cell(0, 2), "35.2");
  EXPECT_EQ(timed.log.FrameValueTable[0].cell(1, 1), "3723.4");
  EXPECT_EQ(timed.log.LogDurationText, "1:02:03.4");

  // User-given times 00:00:10 to 00:00:20 over 20 frames: spread so the last frame
  // lands on the end time.
  std::string twenty = "a\n";
  for (int i = 0; i < 20; ++i) twenty += "1\n";
  CsvImportOptions user;
  user.TimeFromLog = false;
  user.DiagStartMs = 10000;
  user.DiagEndMs = 20000;
  Imported spread;
  Import(spread, twenty, user);
  ASSERT_EQ(spread.log.rowCount(), 20);
  EXPECT_EQ(U(spread.log.FrameValueTable[0].cell(0, 1)), "10,3");  // 10262.5 ms
  EXPECT_EQ(U(spread.log.FrameValueTable[0].cell(9, 1)), "14,9");  // 10000 + 2250 + 2625
  EXPECT_EQ(U(spread.log.FrameValueTable[0].cell(19, 1)), "20,0");

  // The same window with a time column: the file's spacing kept, first and last moved in.
  Imported spreadTimed;
  Import(spreadTimed, "a;Время\n1;100\n1;101\n1;104\n", user);
  EXPECT_EQ(Row(spreadTimed.log, 0)[0], "12,0");  // P = (10000 - 4000) / 3
  EXPECT_EQ(Row(spreadTimed.log, 1)[0], "15,0");
  EXPECT_EQ(Row(spreadTimed.log, 2)[0], "20,0");

  // The frame range counts data lines from 0.
  CsvImportOptions range;
  range.LoadFromFrame = 1;
  range.LoadToFrame = 2;
  Imported ranged;
  Import(ranged, "a\n10\n11\n12\n13\n", range);
  ASSERT_EQ(ranged.log.rowCount(), 2);
  EXPECT_EQ(Row(ranged.log, 0), (Cells{"0,3", "11"}));
  EXPECT_EQ(Row(ranged.log, 1), (Cells{"0,5", "12"}));
}

// An import takes a load's frame range, time source and window and decimal separator,
// each into its own field, and keeps its own bounds of work.
TEST(CsvImport, OptionsOfALoad) {
  intake::LoadOptions load;
  load.LoadFromFrame = 3;
  load.LoadToFrame = 17;
  load.TimeFromLog = false;
  load.SkipBadFrames = true;
  load.DiagStartMs = 4000;
  load.DiagEndMs = 9000;
  load.decimalSeparator = '.';
  const CsvImportOptions o = csvImportOptionsFrom(load);
  EXPECT_EQ(o.LoadFromFrame, 3);
  EXPECT_EQ(o.LoadToFrame, 17);
  EXPECT_FALSE(o.TimeFromLog);
  EXPECT_EQ(o.DiagStartMs, 4000);
  EXPECT_EQ(o.DiagEndMs, 9000);
  EXPECT_EQ(o.decimalSeparator, '.');
  EXPECT_EQ(o.maxBytes, kMaxCsvBytes);
  EXPECT_EQ(o.maxCells, kMaxCsvCells);
}

// Bad input: the messages and outcomes, and the tables left empty.
TEST(CsvImport, BadInput) {
  const std::string fatalLoad = "Фатальная ошибка загрузки лога.";
  struct Case {
    std::string text;  // Windows-1251 bytes
    CsvImportOutcome outcome;
    std::string message;  // UTF-8
    int rows;
  };
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) & 0xFF);
  std::string wide = "c0";
  for (int i = 1; i < 700; ++i) wide += ";c" + std::to_string(i);
  std::string tooWide = "c0";
  for (int i = 1; i < 1000; ++i) tooWide += ",c" + std::to_string(i);
  const Case cases[] = {
      {"", CsvImportOutcome::EmptyHeader,
       "В первой строке лога обязательно должны находиться\r\nнаименования параметров ЭБУ!", 0},
      {" \t \r\n1;2\r\n", CsvImportOutcome::EmptyHeader,
       "В первой строке лога обязательно должны находиться\r\nнаименования параметров ЭБУ!", 0},
      {"a;b", CsvImportOutcome::NoFrames,  // header only
       "В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.", 0},
      {"a;b\r\n", CsvImportOutcome::NoFrames,
       "В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.", 0},
      {W("a;Время\n1;2\n3;\n"), CsvImportOutcome::Failed, fatalLoad, 0},       // empty time cell
      {W("a;Время\n1;2\n3\n"), CsvImportOutcome::Failed, fatalLoad, 0},        // short row misses it
      {W("a;Время\n1;2\n3;12:30\n"), CsvImportOutcome::Failed, fatalLoad, 0},  // no number
      {W("a;Время\n1;2\n3;1,2,3\n"), CsvImportOutcome::Failed, fatalLoad, 0},
      {wide + "\n" + wide + "\n", CsvImportOutcome::Imported, "", 1},
      {tooWide + "\n1\n", CsvImportOutcome::TooManyColumns,
       "В первой строке файла больше 999 наименований параметров.\r\nТакой файл не может быть загружен.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    intake::LoadedLog log;
    log.FrameValueTable[0].setShape(3, 4);  // a previous load
    const CsvImportResult r = ImportCsvText(c.text, {}, log);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(U(r.message), c.message);
    EXPECT_EQ(log.rowCount(), c.rows);
    EXPECT_EQ(r.LogLoaded, c.outcome == CsvImportOutcome::Imported);
    if (c.outcome != CsvImportOutcome::Imported) {
      EXPECT_NE(U(r.MessageText).find("Фатальная ошибка"), std::string::npos);
      EXPECT_TRUE(r.tabs[0].empty());
    } else {
      EXPECT_EQ(r.MessageText, "");
    }
  }
  // 700 columns: the last one keeps its number and column.
  intake::LoadedLog log;
  const CsvImportResult r = ImportCsvText(wide + "\n" + wide + "\n", {}, log);
  ASSERT_EQ(r.tabs[1].size(), 700u);
  EXPECT_EQ(r.tabs[1][699].descriptor, "1700c699$701~");

  // Binary garbage: no crash, whatever it makes of it.
  intake::LoadedLog junk;
  ImportCsvText(binary, {}, junk);

  // A file that does not exist.
  intake::LoadedLog none;
  EXPECT_EQ(ImportCsvFile("/nonexistent/korvanta.csv", {}, none).outcome, CsvImportOutcome::Failed);
}

// Every line-end form gives the same tables.
TEST(CsvImport, LineEnds) {
  const std::string body = "a;b\n1;x\n\n2;y\n";
  std::vector<std::string> forms;
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string s;
    for (char ch : body) s += ch == '\n' ? std::string(eol) : std::string(1, ch);
    forms.push_back(s);
  }
  std::vector<std::vector<Cells>> tables;
  for (const std::string& f : forms) {
    intake::LoadedLog log;
    ASSERT_EQ(ImportCsvText(f, {}, log).outcome, CsvImportOutcome::Imported);
    std::vector<Cells> rows;
    for (int r = 0; r < log.rowCount(); ++r) rows.push_back(Row(log, r));
    tables.push_back(rows);
  }
  ASSERT_EQ(tables[0].size(), 3u);  // the empty line is a frame; the final line end opens none
  EXPECT_EQ(tables[0], tables[1]);
  EXPECT_EQ(tables[0], tables[2]);
}

// Files as the CSV export writes them (every separator), and hand-made ones.
TEST(CsvImport, ReadsBackExportedFiles) {
  const std::filesystem::path dir = std::filesystem::path(KORVANTA_TEST_DATA) / "csv";
  for (const char* name : {"export_semicolon.csv", "export_comma.txt", "export_tab.txt"}) {
    SCOPED_TRACE(name);
    intake::LoadedLog log;
    const CsvImportResult r = ImportCsvFile(dir / name, {}, log);
    ASSERT_EQ(r.outcome, CsvImportOutcome::Imported);
    EXPECT_TRUE(r.LogTimesPresent);
    EXPECT_EQ(r.columns, 5);
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_EQ(Row(log, 0), (Cells{"0,3", "920", "255", "1", "13,9", "0,3"}));
    EXPECT_EQ(Row(log, 1), (Cells{"0,5", "940", "255", "0", "---", "0,5"}));
    // A row that begins with an empty cell keeps every field in its column.
    EXPECT_EQ(Row(log, 2), (Cells{"12,5", "---", "255", "1", "14,1", "12,5"}));
    EXPECT_EQ(U(r.tabs[0][1].fullName), "Контрольная сумма ПЗУ (hex)");
    EXPECT_EQ(U(log.generalColumns.GridColHeaders[1]), "Контрольная сумма ПЗУ (hex)");
    EXPECT_EQ(U(log.FlagTextTable[0].rows[0][4]), "нет");
    EXPECT_EQ(U(log.FlagTextTable[0].rows[1][4]), "да");
  }
  for (const char* name : {"lf_only.csv", "cr_only.csv"}) {
    SCOPED_TRACE(name);
    intake::LoadedLog log;
    const CsvImportResult r = ImportCsvFile(dir / name, {}, log);
    ASSERT_EQ(r.outcome, CsvImportOutcome::Imported);
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(Row(log, 0), (Cells{"0,3", "800", "90,5", "1"}));
    EXPECT_EQ(Row(log, 1), (Cells{"0,5", "810", "91", "0"}));
    EXPECT_EQ(log.FlagTextTable[0].rows[0][4], "off");
    EXPECT_EQ(log.FlagTextTable[0].rows[1][4], "on");
  }
}

// An import that runs out of memory at any step (the read, the rows, the tables) says
// so and leaves no frame behind.
TEST(CsvImport, RunningOutOfMemoryAnywhereSaysSoAndLeavesNothing) {
  const std::filesystem::path file =
      std::filesystem::path(KORVANTA_TEST_DATA) / "csv" / "export_semicolon.csv";
  int failures = 0;
  bool imported = false;
  for (long successes = 0; successes < 100000 && !imported; ++successes) {
    intake::LoadedLog log;
    intake::failAllocateBlockAfter(successes);
    const CsvImportResult r = ImportCsvFile(file, {}, log);
    intake::failAllocateBlockAfter(-1);
    imported = r.outcome == CsvImportOutcome::Imported;
    if (imported) break;
    ++failures;
    EXPECT_EQ(r.outcome, CsvImportOutcome::OutOfMemory) << "after " << successes;
    EXPECT_EQ(r.message, intake::OutOfMemoryMessage()) << "after " << successes;
    EXPECT_EQ(log.rowCount(), 0) << "after " << successes;
  }
  EXPECT_TRUE(imported);
  EXPECT_GE(failures, 2);
}

TEST(CsvImport, ProfileCodeNamesNoCatalogueOrDecoder) {
  EXPECT_EQ(kCsvProfileCode, "000csv");
  EXPECT_EQ(DecoderForProfileCode(kCsvProfileCode), DecoderId::None);
}

}  // namespace
}  // namespace korvanta::profiles
