// Logs whose file names are not UTF-8 (Windows-1251 bytes from an old archive): shown
// by their Windows-1251 reading, and reached again from that reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/intake/file_names.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::intake {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, Utf8IsToldFromOtherBytes) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("trip.log"));
  EXPECT_TRUE(isUtf8("Проба.log"));
  EXPECT_TRUE(isUtf8("\xF0\x9F\x9A\x97"));
  EXPECT_FALSE(isUtf8("\xCF\xF0\xEE\xE1\xE0.log"));  // "Проба" in Windows-1251
  EXPECT_FALSE(isUtf8("\xC0\xAF"));                  // an overlong "/"
  EXPECT_FALSE(isUtf8("\xED\xA0\x80"));              // a surrogate
  EXPECT_FALSE(isUtf8("ab\xD0"));                    // cut short
  EXPECT_EQ(readableFileName("\xCF\xF0\xEE\xE1\xE0.log"), "Проба.log");
  EXPECT_EQ(readableFileName("Проба.log"), "Проба.log");
}

class FileNamesTest : public TempFolderTest {
 protected:
  FileNamesTest() : TempFolderTest("file-names") {}
};

TEST_F(FileNamesTest, APathReadAsWindows1251LeadsToTheFile) {
  const std::string rawFolder = "\xC0\xF0\xF5\xE8\xE2";   // "Архив"
  const std::string rawLog = "\xCF\xF0\xEE\xE1\xE0.log";  // "Проба.log"
  fs::create_directory(dir_ / rawFolder);
  writeFile(dir_ / rawFolder / rawLog, "log bytes");
  writeFile(dir_ / "plain.log", "plain");

  const fs::path found = pathFromReadable((dir_ / "Архив" / "Проба.log").string());
  EXPECT_EQ(found, dir_ / rawFolder / rawLog);
  EXPECT_EQ(readFile(found), "log bytes");
  // Names that exist as typed, and names that lead nowhere, stay as they are.
  EXPECT_EQ(pathFromReadable((dir_ / "plain.log").string()), dir_ / "plain.log");
  EXPECT_EQ(pathFromReadable((dir_ / "Архив" / "none.log").string()), dir_ / rawFolder / "none.log");
  EXPECT_EQ(pathFromReadable("relative/none.log"), fs::path("relative/none.log"));
  EXPECT_EQ(readableNamesIn(dir_.string()), (std::vector<std::string>{"plain.log", "Архив/"}));
  EXPECT_EQ(readableNamesIn((dir_ / "Архив").string()), std::vector<std::string>{"Проба.log"});
  // A UTF-8 name that reads the same is the file itself.
  writeFile(dir_ / "Проба.log", "utf-8 named");
  EXPECT_EQ(pathFromReadable((dir_ / "Проба.log").string()), dir_ / "Проба.log");
}

}  // namespace
}  // namespace korvanta::intake
