// A file with NUL or other control bytes chosen as a CSV file is refused with a message,
// whatever else it holds; text (Windows-1251 letters, TAB, CR, LF, a trailing end-of-file
// mark) is imported.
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

// Random bytes with every NUL taken out: still full of control bytes.
std::string randomBytesWithoutNul(std::size_t n) {
  std::string s = randomBytes(n);
  for (char& c : s)
    if (c == '\0') c = 'x';
  return s;
}

TEST(CsvTextCheck, FilesWithNulOrControlBytesAreRefused) {
  const std::string refusal = text::utf8ToCp1251(
      "Это не текстовый файл: в нём есть нулевые или управляющие байты.\r\n"
      "Такой файл не может быть загружен как CSV.");
  struct Case {
    const char* name;
    std::string bytes;
    bool text;
  } cases[] = {
      {"a table", "a;b\n1;2\n", true},
      {"Windows-1251 letters and the bytes 0x80 to 0xFF",
       text::utf8ToCp1251("имя;б\n1;я\n") + "2;\x80\x98\xA0\xFF\n", true},
      {"tabs and CR LF line ends", "a\tb\r\n1\t2\r\n", true},
      {"CR line ends only", "a;b\r1;2\r", true},
      {"a trailing end-of-file mark", "a;b\n1;2\n\x1A", true},
      {"several end-of-file marks at the end", "a;b\n1;2\x1A\x1A", true},
      {"a NUL first", "\0a;b\n1;2\n"s, false},
      {"a NUL in a cell", "a;b\n1;\0\n"s, false},
      {"a NUL last", "a;b\n1;2\n\0"s, false},
      {"only a NUL", "\0"s, false},
      {"0x01 in a cell", "a;b\n1;\x01\n", false},
      {"an escape byte", "a;b\n1;\x1B[0m\n", false},
      {"a form feed",
       "a;b\n\x0C"
       "1;2\n",
       false},
      {"a vertical tab", "a;b\n1\x0B;2\n", false},
      {"0x1F", "a;b\n1;2\x1F\n", false},
      {"DEL (0x7F)", "a;b\n1;\x7F\n", false},
      {"an end-of-file mark before the end", "a;b\n1;2\x1A\n3;4\n", false},
      {"2 MB of random bytes", randomBytes(2'000'000), false},
      {"random bytes without a NUL", randomBytesWithoutNul(100'000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HoldsNonTextBytes(c.bytes), !c.text);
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

// The end-of-file mark is no part of the last cell.
TEST(CsvTextCheck, ATrailingEndOfFileMarkIsNoPartOfTheTable) {
  intake::LoadedLog log;
  ASSERT_EQ(ImportCsvText("a;b\n1;2\n3;4\x1A", {}, log).outcome, CsvImportOutcome::Imported);
  ASSERT_EQ(log.rowCount(), 2);
  EXPECT_EQ(log.FrameValueTable[0].cell(1, 3), "4");
}

// The fast check (32 bytes at a time) against its byte-by-byte twin: texts of every length
// around the 32-byte steps, at every alignment, with each control byte, DEL, the
// end-of-file mark, TAB, CR and LF put at every place, and runs of end-of-file marks at
// the end.
TEST(CsvTextCheckOracle, TheFastCheckAgreesWithThePlainOneOnGeneratedTexts) {
  std::mt19937 rng(1251);
  const std::string alphabet = "a;,0. \t\r\n\x80\xC0\xFF\x7E\x20"s;
  std::string placed;  // every byte that is no text, and the allowed ones around them
  for (int b = 0; b <= 0x20; ++b) placed += static_cast<char>(b);
  placed += "\x7F\x7E\x80\xFF"s;
  std::string buffer(256, 'x');
  std::size_t checks = 0;
  for (std::size_t size = 0; size <= 100; ++size) {
    std::string t(size, 'x');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    for (std::size_t marks = 0; marks <= 2; ++marks) {
      const std::string base = t + std::string(marks, '\x1A');
      for (std::size_t at = 0; at <= base.size(); ++at) {
        for (char b : placed) {
          std::string v = base;
          if (at < v.size()) v[at] = b;
          // A different alignment for every case: the 32-byte steps start at every offset.
          const std::size_t shift = (at + static_cast<unsigned char>(b)) % 32;
          buffer.replace(shift, v.size(), v);
          const std::string_view view(buffer.data() + shift, v.size());
          ASSERT_EQ(HoldsNonTextBytes(view), portable::HoldsNonTextBytes(view))
              << "size " << v.size() << " at " << at << " byte " << static_cast<int>(b) << " shift " << shift;
          ++checks;
          if (at == v.size()) break;  // nothing placed: once is enough
        }
      }
    }
  }
  EXPECT_GT(checks, 100'000u);
  // Long texts: a single byte of no text far in, and none.
  std::string longText(100'000, ';');
  EXPECT_FALSE(HoldsNonTextBytes(longText));
  for (std::size_t at :
       {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{65'537}, longText.size() - 1}) {
    std::string v = longText;
    v[at] = '\x01';
    EXPECT_TRUE(HoldsNonTextBytes(v)) << at;
    EXPECT_EQ(HoldsNonTextBytes(v), portable::HoldsNonTextBytes(v)) << at;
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
  writeFile(path, randomBytesWithoutNul(100'000));
  const CsvImportResult r = ImportCsvFile(path, {}, log);
  EXPECT_EQ(r.outcome, CsvImportOutcome::NotText);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(log.rowCount(), 0);
}

}  // namespace
}  // namespace korvanta::profiles
