// A file with NUL bytes chosen as a CSV file is refused with a message, whatever else it
// holds; text without them (Windows-1251 letters, control characters) is imported.
#include "core/profiles/csv_text_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/text/cp1251.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::profiles {
namespace {

using namespace std::string_literals;

std::string randomBytes(std::size_t n) {
  std::mt19937 gen(31);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

TEST(CsvTextCheck, FilesWithNulBytesAreRefused) {
  const std::string refusal = text::utf8ToCp1251(
      "Это не текстовый файл: в нём есть нулевые байты.\r\nТакой файл не может быть загружен как CSV.");
  struct Case {
    const char* name;
    std::string bytes;
    bool text;
  } cases[] = {
      {"a table", "a;b\n1;2\n", true},
      {"letters and control characters", text::utf8ToCp1251("имя;б\n1;я\n") + "2;\x01\x7f\n", true},
      {"a NUL first", "\0a;b\n1;2\n"s, false},
      {"a NUL in a cell", "a;b\n1;\0\n"s, false},
      {"a NUL last", "a;b\n1;2\n\0"s, false},
      {"only a NUL", "\0"s, false},
      {"2 MB of random bytes", randomBytes(2'000'000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoldsNulBytes(c.bytes), !c.text);
    intake::LoadedLog log;
    const CsvImportResult r = ImportCsvText(c.bytes, {}, log);
    if (c.text) {
      EXPECT_EQ(r.outcome, CsvImportOutcome::Imported);
      EXPECT_GT(log.rowCount(), 0);
      continue;
    }
    EXPECT_EQ(r.outcome, CsvImportOutcome::NotText);
    EXPECT_EQ(r.message, refusal);
    EXPECT_EQ(r.MessageText, text::utf8ToCp1251("Фатальная ошибка"));
    EXPECT_FALSE(r.LogLoaded);
    EXPECT_EQ(log.rowCount(), 0);
  }
}

class CsvTextFile : public TempFolderTest {
 protected:
  CsvTextFile() : TempFolderTest("csv-text") {}
};

// A binary file read from disk is refused the same way, and the tables a load before left
// are emptied as by any failed import.
TEST_F(CsvTextFile, ABinaryFileIsRefusedAndLeavesNoFrames) {
  const auto path = dir_ / "data.csv";
  intake::LoadedLog log;
  writeFile(path, "a;b\n1;2\n3;4\n");
  ASSERT_EQ(ImportCsvFile(path, {}, log).outcome, CsvImportOutcome::Imported);
  ASSERT_EQ(log.rowCount(), 2);
  writeFile(path, randomBytes(100'000));
  const CsvImportResult r = ImportCsvFile(path, {}, log);
  EXPECT_EQ(r.outcome, CsvImportOutcome::NotText);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(log.rowCount(), 0);
}

}  // namespace
}  // namespace korvanta::profiles
