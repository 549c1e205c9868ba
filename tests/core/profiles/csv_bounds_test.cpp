// What a CSV import does with files that are too large, too wide for their rows, or
// cannot be read: a clear message, empty tables, and never an abort.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

std::string U(std::string_view cp) { return text::cp1251ToUtf8(cp); }

// A log left by an earlier load, which a refused import must not leave half-replaced.
void FillPrevious(intake::LoadedLog& log) {
  log.GroupColCount = {4, 2, 2, 2};
  log.FrameValueTable[0].setShape(3, 4);
  log.FrameValueTable[0].setCell(0, 2, "1");
  log.ParamMinTable[0].assign(4, 0);
}

void ExpectNothingLoaded(const CsvImportResult& r, const intake::LoadedLog& log) {
  EXPECT_FALSE(r.LogLoaded);
  EXPECT_NE(U(r.MessageText).find("Фатальная ошибка"), std::string::npos);
  EXPECT_EQ(log.rowCount(), 0);
  EXPECT_TRUE(log.ParamMinTable[0].empty());
  for (const auto& tab : r.tabs) EXPECT_TRUE(tab.empty());
}

// Rows x columns past the cap is refused before any table is made; at the cap it loads.
// The hostile shape is a wide header over many rows of one short cell each.
TEST(CsvBounds, CellCapRefusesWideHeadersOverManyShortRows) {
  std::string header = "c0";
  for (int i = 1; i < 100; ++i) header += ";c" + std::to_string(i);  // 100 columns: 102 cells a row
  constexpr std::int64_t kRow = 102 + kCsvRowOverheadCells;
  struct Case {
    const char* name;
    int rows;
    std::int64_t cap;
    CsvImportOutcome outcome;
  } cases[] = {
      {"at the cap", 10, 10 * kRow, CsvImportOutcome::Imported},
      {"one row past", 11, 10 * kRow, CsvImportOutcome::TooLarge},
      {"many short rows", 5000, 10 * kRow, CsvImportOutcome::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string csv = header + "\n";
    for (int r = 0; r < c.rows; ++r) csv += "1\n";
    CsvImportOptions o;
    o.maxCells = c.cap;
    intake::LoadedLog log;
    FillPrevious(log);
    const CsvImportResult r = ImportCsvText(csv, o, log);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == CsvImportOutcome::Imported) {
      EXPECT_EQ(log.rowCount(), c.rows);
      continue;
    }
    EXPECT_EQ(U(r.message),
              "В файле слишком много строк и столбцов для загрузки.\r\nТакой файл не может быть загружен.");
    ExpectNothingLoaded(r, log);
  }
  // The frame range counts, not the file: the same file loads when the range is small.
  std::string csv = header + "\n";
  for (int r = 0; r < 5000; ++r) csv += "1\n";
  CsvImportOptions o;
  o.maxCells = 10 * kRow;
  o.LoadFromFrame = 100;
  o.LoadToFrame = 109;
  intake::LoadedLog log;
  EXPECT_EQ(ImportCsvText(csv, o, log).outcome, CsvImportOutcome::Imported);
  EXPECT_EQ(log.rowCount(), 10);
}

class CsvFileBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvanta-csv-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir_;
};

// A file larger than the byte limit is refused unread; one at the limit loads.
TEST_F(CsvFileBounds, ByteLimit) {
  const std::string csv = "a;b\n1;2\n3;4\n";  // 12 bytes
  const auto path = write("small.csv", csv);
  for (std::size_t limit : {csv.size(), csv.size() - 1}) {
    SCOPED_TRACE(limit);
    CsvImportOptions o;
    o.maxBytes = limit;
    intake::LoadedLog log;
    FillPrevious(log);
    const CsvImportResult r = ImportCsvFile(path, o, log);
    if (limit == csv.size()) {
      EXPECT_EQ(r.outcome, CsvImportOutcome::Imported);
      EXPECT_EQ(log.rowCount(), 2);
      continue;
    }
    EXPECT_EQ(r.outcome, CsvImportOutcome::TooLarge);
    EXPECT_EQ(U(r.message), "Файл больше 11 байт.\r\nТакой файл не может быть загружен.");
    ExpectNothingLoaded(r, log);
  }
}

// A file that opens but cannot be read (memory that is not mapped at offset 0) ends with
// the log's read-error message, one that cannot be opened with the log's open-error
// message, a folder or a device with the message that it is no regular file; the
// previous tables are emptied, nothing throws.
TEST_F(CsvFileBounds, UnreadableFilesGiveTheLogMessages) {
  struct Case {
    std::filesystem::path path;
    const char* message;
  } cases[] = {
      {dir_, "Это не обычный файл: папку, канал или устройство загрузить нельзя."},
      {"/dev/zero", "Это не обычный файл: папку, канал или устройство загрузить нельзя."},
      {"/proc/self/mem", "Ошибка чтения файла лога."},
      {dir_ / "missing.csv", "Не удалось открыть файл лога."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    intake::LoadedLog log;
    FillPrevious(log);
    CsvImportResult r;
    ASSERT_NO_THROW(r = ImportCsvFile(c.path, {}, log));
    EXPECT_EQ(r.outcome, CsvImportOutcome::Failed);
    EXPECT_EQ(U(r.message), c.message);
    ExpectNothingLoaded(r, log);
  }
}

// A file of megabytes is read into memory the tables keep as their raw text: imported
// from the file (twice into one log, the second time into the memory the first gave
// back) it gives the tables the same text gives, raw texts included.
TEST_F(CsvFileBounds, AFileOfMegabytesImportsAsItsText) {
  std::string csv = "T;Обороты;Время\r\n";
  for (int i = 0; csv.size() < (std::size_t{5} << 20); ++i)
    csv += std::to_string(i % 977) + ";" + std::to_string(i * 7) + ";" + std::to_string(i / 10) + "," +
           std::to_string(i % 10) + "\r\n";
  csv = text::utf8ToCp1251(csv);
  const auto path = write("large.csv", csv);
  intake::LoadedLog fromText;
  ASSERT_EQ(ImportCsvText(csv, {}, fromText).outcome, CsvImportOutcome::Imported);
  intake::LoadedLog fromFile;
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_EQ(ImportCsvFile(path, {}, fromFile).outcome, CsvImportOutcome::Imported);
    const intake::FrameValueTable& a = fromText.FrameValueTable[0];
    const intake::FrameValueTable& b = fromFile.FrameValueTable[0];
    ASSERT_EQ(b.rowCount(), a.rowCount());
    ASSERT_EQ(b.columnCount(), a.columnCount());
    for (int r : {0, 1, a.rowCount() / 2, a.rowCount() - 1})
      for (int c = 0; c < a.columnCount(); ++c) EXPECT_EQ(b.cell(r, c), a.cell(r, c)) << r << ' ' << c;
  }
}

}  // namespace
}  // namespace korvanta::profiles
