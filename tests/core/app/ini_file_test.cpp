#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/ini_file.h"
#include "core/text/cp1251.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using korvanta::app::IniFile;
using korvanta::text::utf8ToCp1251;

namespace {

class IniFileTest : public SettingsFileTest {
 protected:
  IniFileTest() : SettingsFileTest("ini") {}

  // Files in the folder other than the settings file (a lock file included).
  int strayFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "Korvanta.ini") ++n;
    return n;
  }
};

// Cyrillic text as the file holds it.
std::string cp(const char* utf8) { return utf8ToCp1251(utf8); }

}  // namespace

TEST_F(IniFileTest, RoundTripKeepsForeignSectionsCommentsAndCyrillic) {
  const std::string before =
      "; Korvanta settings\r\n"
      "orphan=before any section\r\n"
      "[Params]\r\n"
      "Param02=1\r\n"
      "  Param03 =  /home/user/" +
      cp("Логи") +
      "/  \r\n"
      "this line is garbage\r\n"
      "\r\n"
      "[" +
      cp("Наборы") +
      "]\r\n"
      "N01=" +
      cp("Прогрев двигателя") +
      "\r\n"
      "; a comment in the middle\r\n"
      "B01=005012031\r\n";
  put(before);
  IniFile ini(path_);

  EXPECT_EQ(ini.readString("params", "PARAM03", "x"), "/home/user/" + cp("Логи") + "/");
  EXPECT_EQ(ini.readString(cp("НАБОРЫ"), "n01", ""), cp("Прогрев двигателя"));
  EXPECT_TRUE(ini.readBool("PARAMS", "param02", false));
  EXPECT_EQ(ini.readString("Params", "orphan", "none"), "none");
  EXPECT_EQ(ini.readString("Params", "this line is garbage", "none"), "none");

  ASSERT_TRUE(ini.writeBool("PARAMS", "param02", false));   // existing key, its spelling kept
  ASSERT_TRUE(ini.writeInteger("Params", "Param22", -40));  // new key: after the last non-blank line
  ASSERT_TRUE(ini.writeString(cp("наборы"), "N02", cp("Ёмкость ёлки")));  // Cyrillic section, other case
  ASSERT_TRUE(ini.writeString("vaz~b797", "B11", "001"));                 // new section at the end

  const std::string after =
      "; Korvanta settings\r\n"
      "orphan=before any section\r\n"
      "[Params]\r\n"
      "Param02=0\r\n"
      "  Param03 =  /home/user/" +
      cp("Логи") +
      "/  \r\n"
      "this line is garbage\r\n"
      "Param22=-40\r\n"
      "\r\n"
      "[" +
      cp("Наборы") +
      "]\r\n"
      "N01=" +
      cp("Прогрев двигателя") +
      "\r\n"
      "; a comment in the middle\r\n"
      "B01=005012031\r\n"
      "N02=" +
      cp("Ёмкость ёлки") +
      "\r\n"
      "[vaz~b797]\r\n"
      "B11=001\r\n";
  EXPECT_EQ(get(), after);

  // A fresh object (the next run) reads the same.
  const IniFile again(path_);
  EXPECT_EQ(again.readInteger("params", "param22", 0), -40);
  EXPECT_EQ(again.readString(cp("НАБОРЫ"), "n02", ""), cp("Ёмкость ёлки"));
  EXPECT_EQ(strayFiles(), 0);
}

TEST_F(IniFileTest, ReadingRules) {
  put("[A]\n"
      "int=  12  \n"
      "hex=0x1F\n"
      "dollar=$10\n"
      "text=abc\n"
      "empty=\n"
      "big=2147483648\n"
      "two=2\n"
      "zero=0\n"
      "dup=first\n"
      "DUP=second\n"
      "[Empty]\n"
      "; only a comment\n"
      "[a]\n"
      "other=in the second copy\n");
  const IniFile ini(path_);
  struct Case {
    const char* key;
    int def;
    int expected;
  };
  const Case ints[] = {
      {"int", 7, 12},  {"hex", 7, 31}, {"dollar", 7, 16}, {"text", 7, 7},
      {"empty", 7, 7}, {"big", 7, 7},  {"missing", 7, 7},
  };
  for (const auto& c : ints) EXPECT_EQ(ini.readInteger("A", c.key, c.def), c.expected) << c.key;
  EXPECT_TRUE(ini.readBool("A", "two", false));
  EXPECT_FALSE(ini.readBool("A", "zero", true));
  EXPECT_TRUE(ini.readBool("A", "text", true));
  EXPECT_FALSE(ini.readBool("A", "text", false));
  EXPECT_EQ(ini.readString("A", "empty", "def"), "");  // present but empty is not missing
  EXPECT_EQ(ini.readString("A", "dup", ""), "first");
  EXPECT_EQ(ini.readString("A", "other", "none"), "none");  // a repeated section is not read
  EXPECT_TRUE(ini.sectionExists("a"));
  EXPECT_FALSE(ini.sectionExists("Empty"));  // no keys: no section
  EXPECT_FALSE(ini.sectionExists("Nope"));
  EXPECT_TRUE(ini.valueExists("A", "EMPTY"));
  EXPECT_FALSE(ini.valueExists("A", "missing"));
  EXPECT_EQ(ini.sectionKeys("A"),
            (std::vector<std::string>{"int", "hex", "dollar", "text", "empty", "big", "two", "zero", "dup"}));
}

TEST_F(IniFileTest, EraseAndDeleteKeepTheRest) {
  put("[Keep]\nk=1\n\n[Gone]\nx=1\n; its comment\n[Keep2]\nk=2\n[gone]\ny=2\n");
  IniFile ini(path_);
  ASSERT_TRUE(ini.eraseSection("GONE"));
  EXPECT_EQ(get(), "[Keep]\nk=1\n\n[Keep2]\nk=2\n");
  ASSERT_TRUE(ini.deleteKey("keep", "K"));
  EXPECT_EQ(get(), "[Keep]\n\n[Keep2]\nk=2\n");
  EXPECT_TRUE(ini.deleteKey("Keep", "absent"));  // nothing to do is no failure
  EXPECT_EQ(ini.readString("Keep2", "k", ""), "2");
}

TEST_F(IniFileTest, LineEndsFollowTheFile) {
  put("[A]\nk=1");  // LF file whose last line has no line end
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeString("A", "j", "2"));
  ASSERT_TRUE(ini.writeString("B", "m", "3"));
  EXPECT_EQ(get(), "[A]\nk=1\nj=2\n[B]\nm=3\n");

  fs::remove(path_);  // missing file: reads are empty, the first write creates it
  EXPECT_EQ(ini.readString("A", "k", "gone"), "gone");
  ASSERT_TRUE(ini.writeBool("Params", "Param04", true));
  EXPECT_EQ(get(), "[Params]\r\nParam04=1\r\n");
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheLines) {
  put("[A]\nk=1\n");
  IniFile ini(path_);
  EXPECT_FALSE(ini.writeString("A", "k", "1\r\n[Params]\r\nParam02=1"));
  EXPECT_FALSE(ini.writeString("A", "k=v", "1"));
  EXPECT_FALSE(ini.writeString("A", "[k", "1"));
  EXPECT_FALSE(ini.writeString("A", ";k", "1"));
  EXPECT_FALSE(ini.writeString("A", "  ", "1"));
  EXPECT_FALSE(ini.writeString("", "k", "1"));
  EXPECT_FALSE(ini.writeString("A\nB", "k", "1"));
  EXPECT_FALSE(ini.writeString("a]b", "k", "1"));  // would be read back as section "a"
  EXPECT_FALSE(ini.writeString("A]", "k", "1"));
  EXPECT_FALSE(ini.writeString("A", "k", std::string("a\0b", 3)));
  EXPECT_EQ(get(), "[A]\nk=1\n");
  EXPECT_TRUE(ini.writeString("A", "name", "x = y ; z"));  // '=' and ';' are fine inside a value
  EXPECT_EQ(ini.readString("A", "name", ""), "x = y ; z");
}

TEST_F(IniFileTest, AbandonedWriteLeavesTheOldFileWhole) {
  const std::string before = "[Params]\r\nParam02=1\r\n[Other]\r\nk=" + cp("значение") + "\r\n";
  put(before);
  IniFile ini(path_);
  ini.setBeforeReplaceHook([] { return false; });
  EXPECT_FALSE(ini.writeBool("Params", "Param02", false));
  EXPECT_EQ(get(), before);
  EXPECT_EQ(strayFiles(), 0);
  EXPECT_TRUE(ini.readBool("Params", "Param02", false));
}

TEST_F(IniFileTest, CrashBeforeRenameLeavesTheOldFileWhole) {
  const std::string before = "[Params]\r\nParam02=1\r\n; keep me\r\n";
  put(before);
  EXPECT_EXIT(
      {
        IniFile ini(path_);
        ini.setBeforeReplaceHook([]() -> bool { ::_exit(7); });
        ini.writeBool("Params", "Param02", false);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(get(), before);
  // The crashed copy's temporary file does not disturb the next writer.
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeBool("Params", "Param02", false));
  EXPECT_EQ(get(), "[Params]\r\nParam02=0\r\n; keep me\r\n");
}

TEST_F(IniFileTest, TwoCopiesInterleaveWithoutLosingWrites) {
  put("[Params]\r\n");
  IniFile first(path_);
  IniFile second(path_);
  EXPECT_EQ(first.readString("Params", "Param02", "none"), "none");  // fills first's cache
  ASSERT_TRUE(second.writeBool("Params", "Param02", true));
  ASSERT_TRUE(first.writeBool("Params", "Param04", false));  // re-reads, keeps Param02
  EXPECT_EQ(first.readString("Params", "Param02", "none"), "1");
  EXPECT_EQ(get(), "[Params]\r\nParam02=1\r\nParam04=0\r\n");

  // Several processes writing at once: every key arrives.
  constexpr int kProcs = 4, kKeys = 25;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      IniFile mine(path_);
      bool ok = true;
      for (int k = 0; k < kKeys; ++k)
        ok = mine.writeInteger("P" + std::to_string(p), "K" + std::to_string(k), k) && ok;
      ::_exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (const pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const IniFile check(path_);
  for (int p = 0; p < kProcs; ++p)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(check.readInteger("P" + std::to_string(p), "K" + std::to_string(k), -1), k);
  EXPECT_EQ(check.readString("Params", "Param02", ""), "1");
  EXPECT_EQ(strayFiles(), 0);
}

TEST_F(IniFileTest, UnwritablePlaceReportsFailure) {
  // A "folder" that is a plain file: nothing can be created under it, even by root.
  put("[A]\nk=1\n");
  IniFile underFile(path_ / "Korvanta.ini");
  EXPECT_FALSE(underFile.writeString("A", "k", "2"));
  EXPECT_EQ(underFile.readString("A", "k", "def"), "def");
  EXPECT_FALSE(underFile.sectionExists("A"));
  EXPECT_EQ(get(), "[A]\nk=1\n");
}

TEST_F(IniFileTest, ReadOnlyFolderReportsFailure) {
  put("[A]\nk=1\n");
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  IniFile ini(path_);
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_EQ(get(), "[A]\nk=1\n");
  EXPECT_EQ(ini.readString("A", "k", ""), "1");
}

TEST_F(IniFileTest, SymlinkedFileStaysALink) {
  const fs::path real = dir_ / "elsewhere.ini";
  std::ofstream(real, std::ios::binary) << "[A]\nk=1\n";
  fs::create_symlink(real, path_);
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeString("A", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(IniFile(real).readString("A", "k", ""), "2");
}
