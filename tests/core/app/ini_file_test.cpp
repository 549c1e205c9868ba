#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/file_safety.h"
#include "core/app/ini_file.h"
#include "core/text/cp1251.h"
#include "tests/core/support/fake_accounts.h"
#include "tests/core/support/lock_holder.h"
#include "tests/core/support/other_user.h"
#include "tests/core/support/replaced_modes.h"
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
  // The change not written stays in force for the run, kept for a later write.
  EXPECT_FALSE(ini.readBool("Params", "Param02", true));
  EXPECT_TRUE(ini.hasPendingChanges());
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
      // A write that found no turn in time (the others' writes can take it for a second
      // on a loaded machine) keeps its change for the next one, and the close writes
      // what is left, as the program does.
      for (int k = 0; k < kKeys; ++k) mine.writeInteger("P" + std::to_string(p), "K" + std::to_string(k), k);
      const bool ok = mine.writePending();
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

// Another user who can read the settings folder can lock it, or the settings file, for as
// long as they like: a write waits for no such lock beyond its bound. It returns within
// two seconds, written or refused (and then said once, the file as it was, nothing left
// beside it).
TEST_F(IniFileTest, AnotherUsersLockNeverStallsAWrite) {
  if (!HasSecondUser()) GTEST_SKIP() << "no second user in this run";
  for (const bool onFile : {false, true}) {
    SCOPED_TRACE(onFile ? "a lock on the settings file" : "a lock on the settings folder");
    const ForeignLockHolder other(dir_, onFile);
    ASSERT_FALSE(other.folder().empty());
    ASSERT_TRUE(other.held());
    const fs::path file = other.folder() / "Korvanta.ini";
    IniFile ini(file);
    std::vector<korvanta::app::IniWriteRefusal> said;
    ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal why, const fs::path&) { said.push_back(why); });
    const std::uint64_t waitsBefore = korvanta::app::lockWaitsBegun();
    const bool written = ini.writeBool("Params", "Param02", true);
    // At most one wait, which the lock's wait bounds.
    EXPECT_LE(korvanta::app::lockWaitsBegun() - waitsBefore, 1u);
    if (written) {
      EXPECT_EQ(readFile(file), "[Params]\r\nParam02=1\r\n");
    } else {
      EXPECT_EQ(said, std::vector{korvanta::app::IniWriteRefusal::Busy});
      EXPECT_EQ(readFile(file), "[Params]\r\nParam02=0\r\n");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(other.folder()), fs::directory_iterator()), 1);
  }
}

TEST_F(IniFileTest, UnwritablePlaceReportsFailure) {
  // A "folder" that is a plain file: nothing can be created under it, even by root.
  put("[A]\nk=1\n");
  IniFile underFile(path_ / "Korvanta.ini");
  EXPECT_FALSE(underFile.writeString("A", "k", "2"));
  // The change is in force for the run, though the file was never reached.
  EXPECT_EQ(underFile.readString("A", "k", "def"), "2");
  EXPECT_EQ(underFile.readString("A", "j", "def"), "def");
  EXPECT_EQ(get(), "[A]\nk=1\n");
}

// Folder rights bind only a user other than root: CI runs this binary a second time
// as an unprivileged user (tests/run_unprivileged.sh), where these tests run for real.
TEST_F(IniFileTest, ReadOnlyFolderReportsFailureOnce) {
  put("[A]\nk=1\n");
  if (::geteuid() == 0) GTEST_SKIP() << "runs in the unprivileged pass";
  IniFile ini(path_);
  std::vector<korvanta::app::IniWriteRefusal> said;
  ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal why, const fs::path&) { said.push_back(why); });
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_FALSE(ini.writeString("A", "k", "3"));
  EXPECT_EQ(get(), "[A]\nk=1\n");
  EXPECT_EQ(ini.readString("A", "k", ""), "3");  // in force until the close
  EXPECT_EQ(said,
            std::vector<korvanta::app::IniWriteRefusal>{korvanta::app::IniWriteRefusal::ReadOnlyFolder});
}

TEST_F(IniFileTest, LinkIntoAReadOnlyFolderSaysSoOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs in the unprivileged pass";
  const fs::path shelf = dir_ / "shelf";
  fs::create_directories(shelf);
  writeFile(shelf / "real.ini", "[A]\nk=1\n");
  fs::create_symlink(shelf / "real.ini", path_);
  fs::permissions(shelf, fs::perms::owner_write, fs::perm_options::remove);
  IniFile ini(path_);
  int said = 0;
  fs::path where;
  ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal, const fs::path& place) {
    ++said;
    where = place;
  });
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_FALSE(ini.writeString("A", "j", "2"));
  restoreOwnerRights(shelf);
  EXPECT_EQ(said, 1);
  EXPECT_EQ(where, fs::canonical(shelf));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::ReadOnlyFolder);
  EXPECT_EQ(readFile(shelf / "real.ini"), "[A]\nk=1\n");
}

// A file the user made read-only keeps its content and its inode, whoever runs the
// program (the rule reads the mode, so root is bound too); the user hears it once.
TEST_F(IniFileTest, ReadOnlyFileIsNeverReplaced) {
  put("[A]\nk=1\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto readOnly = fs::status(path_).permissions();
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  IniFile ini(path_);
  int said = 0;
  ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal why, const fs::path& place) {
    ++said;
    EXPECT_EQ(why, korvanta::app::IniWriteRefusal::ReadOnlyFile);
    EXPECT_EQ(place, path_);
  });
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_FALSE(ini.writeBool("Params", "Param02", true));
  EXPECT_FALSE(ini.writeStrings("S", {{"N01", "x"}, {"B01", "001"}}));
  EXPECT_FALSE(ini.eraseSection("A"));
  EXPECT_EQ(said, 1);
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::status(path_).permissions(), readOnly);
  EXPECT_EQ(get(), "[A]\nk=1\n");
  EXPECT_EQ(strayFiles(), 0);
  // A rewritable file again: writes go through.
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(ini.writeString("A", "k", "2"));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::None);
}

// The new copy of the file keeps the rights of the user's own file it replaces; a new
// file, or one of another user's, takes the rights the program gives its settings file
// (0644 less the umask), never the other user's.
TEST_F(IniFileTest, TheNewCopyTakesTheUsersRightsNeverAnotherUsers) {
  const mode_t umask = ::umask(027);
  struct Case {
    const char* what;
    mode_t earlier;  // 0: no file yet
    bool foreign;    // the file is another user's, open to all
    mode_t final;
  } cases[] = {
      {"a private file of the user's", 0600, false, 0600},
      {"a file of the user's the group reads", 0640, false, 0640},
      {"no file yet", 0, false, 0640},
      {"another user's file anybody may write", 0666, true, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    if (c.foreign) {
      const fs::path planted = ForeignFile(dir_ / "staging", "planted.ini", "[Params]\r\nPlanted=1\r\n");
      if (planted.empty()) continue;  // a plain run as another user has no second user
      fs::rename(planted, path_);
    } else if (c.earlier != 0) {
      put("[Params]\r\n");
      ASSERT_EQ(::chmod(path_.c_str(), c.earlier), 0);
    }
    IniFile ini(path_);
    ASSERT_TRUE(ini.writeString("Params", "Param02", "1"));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.final);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
  ::umask(umask);
}

// The same rule over the table every writer that replaces a file is tried with: the
// user's own file keeps its permission bits, never a set-id or sticky bit; another
// user's gives none of them.
TEST_F(IniFileTest, AReplacedFileKeepsOnlyTheUsersOwnRights) {
  for (const ReplacedModeCase& c : kReplacedModeCases) {
    SCOPED_TRACE(c.what);
    if (!PlantReplacedFile(c, path_, dir_ / "staging", "settings")) {
      ASSERT_TRUE(c.foreign);
      continue;  // a plain run as another user has no second user
    }
    {
      const UmaskFor umask(c.umask);
      IniFile ini(path_);
      ASSERT_TRUE(ini.writeString("Params", "Param02", "1"));
    }
    EXPECT_EQ(readFile(path_), "[Params]\r\nPlanted=1\r\nParam02=1\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.final);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

// The rule itself, for any owner this run can name: the user's own file keeps its
// permission bits and nothing more; another user's, or a new file, takes the new file's
// rights less the umask.
TEST(ReplacedFileRights, OnlyTheUsersOwnFileKeepsItsBits) {
  using korvanta::app::modeForNewFile;
  using korvanta::app::modeForReplacing;
  const uid_t me = ::geteuid();
  struct Case {
    mode_t mode;
    uid_t owner;
    mode_t newFileMode;
    mode_t umask;
    mode_t final;
  };
  const Case cases[] = {
      {0640, me, 0666, 022, 0640},   {0600, me, 0666, 0, 0600},       {04755, me, 0666, 022, 0755},
      {07777, me, 0644, 077, 0777},  {0666, me + 1, 0666, 022, 0644}, {06777, me + 1, 0666, 077, 0600},
      {0600, me + 1, 0666, 0, 0666}, {0666, me + 1, 0644, 0, 0644},   {01777, me + 1, 07777, 0, 0777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << " of " << std::dec << c.owner << ", umask "
                                    << std::oct << c.umask);
    struct stat st {};
    st.st_mode = S_IFREG | c.mode;
    st.st_uid = c.owner;
    const UmaskFor umask(c.umask);
    EXPECT_EQ(modeForReplacing(st, c.newFileMode), c.final);
    if (c.owner != me) {
      EXPECT_EQ(modeForNewFile(c.newFileMode), c.final);
    }
    EXPECT_EQ(korvanta::app::currentUmask(), c.umask);
  }
}

TEST(IniWriteRights, ModeDecidesForEveryUser) {
  using korvanta::app::modeGrantsWrite;
  const std::vector<gid_t> groups{100, 20};
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
    uid_t uid;
    bool writes;
  };
  const Case cases[] = {
      {0644, 1000, 100, 1000, true},  {0444, 1000, 100, 1000, false}, {0444, 0, 0, 0, false},
      {0644, 0, 0, 0, true},          {0464, 1000, 20, 1001, true},   {0644, 1000, 20, 1001, false},
      {0446, 1000, 50, 1001, true},   {0066, 1000, 100, 1000, false},  // the owner's bits alone count
      {0606, 1000, 100, 1001, false},                                  // a member: the group's bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(modeGrantsWrite(c.mode, c.owner, c.group, c.uid, groups), c.writes)
        << std::oct << c.mode << " owner " << std::dec << c.owner << " uid " << c.uid;
}

// Replacing a file with a second hard link would leave the other name with the old
// content: the write is refused and both names stay one file.
TEST_F(IniFileTest, HardLinkedFileIsNotReplaced) {
  put("[A]\nk=1\n");
  fs::create_hard_link(path_, dir_ / "second.ini");
  IniFile ini(path_);
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::HardLinked);
  EXPECT_EQ(fs::hard_link_count(path_), 2u);
  EXPECT_EQ(readFile(dir_ / "second.ini"), "[A]\nk=1\n");
}

// A link another user planted may point at any of the user's files: it is not followed.
TEST_F(IniFileTest, ForeignLinkIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link of another user";
  const fs::path victim = dir_ / "victim.txt";
  writeFile(victim, "precious\n");
  fs::create_symlink(victim, path_);
  ASSERT_EQ(::lchown(path_.c_str(), 65534, 65534), 0);
  IniFile ini(path_);
  EXPECT_FALSE(ini.writeString("A", "k", "1"));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::ForeignLink);
  EXPECT_EQ(readFile(victim), "precious\n");
  EXPECT_TRUE(fs::is_symlink(path_));
}

// The settings writer and the export share one rule for links: the user's own link in a
// folder that others may write (a group folder, a sticky temporary folder) is refused
// too, since another user may have put it there in place of the user's.
TEST_F(IniFileTest, ALinkInAFolderOthersMayWriteIsNotFollowed) {
  // The group folder's group has another account in it.
  const FakeAccounts accounts(FakeAccounts::FilesGroup::SharedWithAnother);
  const fs::path victim = dir_ / "victim.txt";
  writeFile(victim, "precious\n");
  for (const mode_t mode : {mode_t{0770}, mode_t{01777}}) {
    const fs::path shared = dir_ / ("shared-" + std::to_string(mode));
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
    fs::create_symlink(victim, shared / "Korvanta.ini");
    IniFile ini(shared / "Korvanta.ini");
    fs::path refusedPlace;
    ini.setRefusalHandler(
        [&](korvanta::app::IniWriteRefusal, const fs::path& place) { refusedPlace = place; });
    EXPECT_FALSE(ini.writeString("A", "k", "1")) << mode;
    EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::ForeignLink) << mode;
    EXPECT_EQ(refusedPlace, shared / "Korvanta.ini");
  }
  EXPECT_EQ(readFile(victim), "precious\n");
}

// A byte order mark an editor put before the first section: the section reads, and a
// write changes its key in place with the mark kept, never adds a second section.
TEST_F(IniFileTest, AByteOrderMarkIsReadPast) {
  put("\xEF\xBB\xBF[Params]\r\nParam02=1\r\n");
  IniFile ini(path_);
  EXPECT_EQ(ini.readInteger("Params", "Param02", -1), 1);
  EXPECT_TRUE(ini.sectionExists("Params"));
  ASSERT_TRUE(ini.writeString("Params", "Param02", "0"));
  ASSERT_TRUE(ini.writeString("Params", "Param03", "/home"));
  EXPECT_EQ(get(), "\xEF\xBB\xBF[Params]\r\nParam02=0\r\nParam03=/home\r\n");
  // Past the first line those bytes are part of a name: a key that starts with them and
  // looks like a section behind them reads back as the key it is.
  const std::string key = "\xEF\xBB\xBF[A]rr;r1";
  ASSERT_TRUE(ini.writeString("B", key, "v"));
  EXPECT_EQ(IniFile(path_).readString("B", key, "def"), "v");
}

// A settings file over 64 MB is refused as too large, not as something other than a file.
TEST_F(IniFileTest, AFileOverTheLimitIsRefusedAsTooLarge) {
  put("[A]\nk=1\n");
  ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(korvanta::app::kMaxIniFileBytes) + 1), 0);
  IniFile ini(path_);
  EXPECT_EQ(ini.readString("A", "k", "def"), "def");
  EXPECT_FALSE(ini.writeString("A", "k", "2"));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::TooLarge);
  EXPECT_EQ(fs::file_size(path_), korvanta::app::kMaxIniFileBytes + 1);
}

// Reads never wait on a FIFO nor read a device without end; writes leave them alone.
TEST_F(IniFileTest, FifoAndEndlessDeviceReadAsNoFile) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  IniFile fifo(path_);
  EXPECT_EQ(fifo.readString("A", "k", "def"), "def");
  EXPECT_FALSE(fifo.writeString("A", "k", "1"));
  EXPECT_EQ(fifo.lastRefusal(), korvanta::app::IniWriteRefusal::NotAFile);
  EXPECT_TRUE(fs::is_fifo(path_));

  const fs::path zero = dir_ / "zero.ini";
  fs::create_symlink("/dev/zero", zero);
  IniFile endless(zero);
  EXPECT_EQ(endless.readString("A", "k", "def"), "def");
  EXPECT_FALSE(endless.sectionExists("A"));
  EXPECT_FALSE(endless.writeString("A", "k", "1"));
}

TEST_F(IniFileTest, SeveralKeysGoInOneReplace) {
  put("[S]\r\nN01=old\r\nB01=001\r\n");
  IniFile ini(path_);
  int replaces = 0;
  ini.setBeforeReplaceHook([&] { return ++replaces == 1; });
  ASSERT_TRUE(ini.writeStrings("S", {{"N01", "new"}, {"B01", "002003"}, {"N02", "added"}}));
  EXPECT_EQ(replaces, 1);
  EXPECT_EQ(get(), "[S]\r\nN01=new\r\nB01=002003\r\nN02=added\r\n");
  // One refused key refuses them all.
  EXPECT_FALSE(ini.writeStrings("S", {{"N01", "x"}, {"B=01", "y"}}));
  EXPECT_EQ(ini.readString("S", "N01", ""), "new");
}

// The index follows the file: a look-up after another writer's change, duplicate keys
// and repeated sections read as before.
TEST_F(IniFileTest, IndexFollowsChangesOfTheFile) {
  std::string big = "[Params]\n";
  for (int i = 0; i < 20000; ++i) big += "Key" + std::to_string(i) + "=" + std::to_string(i * 3) + "\n";
  big += "[params]\nKey5=shadowed\n";
  put(big);
  const IniFile ini(path_);
  for (int i : {0, 1, 9999, 19999})
    EXPECT_EQ(ini.readInteger("PARAMS", "key" + std::to_string(i), -1), i * 3);
  EXPECT_EQ(ini.readInteger("Params", "Key5", -1), 15);
  EXPECT_EQ(ini.sectionKeys("Params").size(), 20000u);
  IniFile other(path_);
  ASSERT_TRUE(other.writeString("Params", "Key7", "seven"));
  EXPECT_EQ(ini.readString("Params", "Key7", ""), "seven");
  EXPECT_EQ(ini.readString("Params", "Key20000", "none"), "none");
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

// Under a lock another process holds (another user's in the runs that have one), a run
// of writes waits for it once in all: the writes after the first refused one only look
// whether it is free. Every refused change is in force for the run, the user hears once,
// and the file stays as it was.
TEST_F(IniFileTest, ARunOfWritesUnderAHeldLockWaitsOnce) {
  struct Holder {
    const char* what;
    std::function<fs::path()> hold;  // the settings file of a folder whose lock is held
  };
  std::unique_ptr<LockHolder> own;
  std::unique_ptr<ForeignLockHolder> foreign;
  const Holder holders[] = {
      {"another process of the user",
       [&] {
         put("[Params]\r\nParam02=0\r\n");
         own = std::make_unique<LockHolder>(dir_);
         return path_;
       }},
      {"another user",
       [&] {
         if (!HasSecondUser()) return fs::path();
         foreign = std::make_unique<ForeignLockHolder>(dir_, false);
         return foreign->folder() / "Korvanta.ini";
       }},
  };
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.what);
    const fs::path file = h.hold();
    if (file.empty()) continue;
    IniFile ini(file);
    int said = 0;
    ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal why, const fs::path&) {
      EXPECT_EQ(why, korvanta::app::IniWriteRefusal::Busy);
      ++said;
    });
    const std::uint64_t waitsBefore = korvanta::app::lockWaitsBegun();
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(ini.writeInteger("Params", "Param22", k));
    for (const char* key : {"Param20", "Param21", "Param23", "Param24"})
      EXPECT_FALSE(ini.writeBool("Params", key, true));
    EXPECT_EQ(korvanta::app::lockWaitsBegun() - waitsBefore, 1u);
    EXPECT_EQ(said, 1);
    EXPECT_EQ(ini.readInteger("Params", "Param22", -1), 9);
    EXPECT_TRUE(ini.readBool("Params", "Param24", false));
    EXPECT_TRUE(ini.hasPendingChanges());
    EXPECT_EQ(readFile(file), "[Params]\r\nParam02=0\r\n");
  }
}

// Changes refused under a held lock are kept and written, over the file as it stands, by
// the first write that gets its turn, or by the last try at the close; a key another copy
// wrote in between stays as it wrote it, a key it wrote first of the two too (this copy
// reads its own value until its write), and a refusal after a written change is told again.
TEST_F(IniFileTest, RefusedChangesAreWrittenOnceTheLockIsFree) {
  for (const bool byTheClose : {false, true}) {
    SCOPED_TRACE(byTheClose ? "written at the close" : "written by the next write");
    put("[Params]\r\nParam02=0\r\n");
    IniFile ini(path_);
    int said = 0;
    ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal, const fs::path&) { ++said; });
    auto holder = std::make_unique<LockHolder>(dir_);
    ASSERT_TRUE(holder->held());
    for (const char* key : {"Param20", "Param21", "Param23", "Param24"})
      EXPECT_FALSE(ini.writeBool("Params", key, true));
    EXPECT_FALSE(ini.writeBool("Params", "Param02", true));
    holder.reset();
    // Another running copy writes its own key, and, before this copy writes, one this copy
    // changed too: its value stays, and this copy reads it once its own write has decided.
    IniFile other(path_);
    ASSERT_TRUE(other.writeBool("Params", "Param10", true));
    ASSERT_TRUE(other.writeBool("Params", "Param20", false));
    EXPECT_TRUE(ini.readBool("Params", "Param20", false));
    EXPECT_TRUE(ini.readBool("Params", "Param21", false));
    if (byTheClose) {
      EXPECT_TRUE(ini.writePending());
    } else {
      EXPECT_TRUE(ini.writeBool("Params", "Param25", true));
    }
    EXPECT_FALSE(ini.hasPendingChanges());
    EXPECT_EQ(get(), std::string("[Params]\r\nParam02=1\r\nParam10=1\r\nParam20=0\r\nParam21=1\r\n"
                                 "Param23=1\r\nParam24=1\r\n") +
                         (byTheClose ? "" : "Param25=1\r\n"));
    EXPECT_FALSE(ini.readBool("Params", "Param20", true));
    EXPECT_EQ(said, 1);
    // A new spell of refusals is told again.
    const LockHolder again(dir_);
    EXPECT_FALSE(ini.writeBool("Params", "Param26", false));
    EXPECT_EQ(said, 2);
    EXPECT_FALSE(ini.writePending());
    EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::Busy);
    EXPECT_EQ(said, 2);
  }
}

// A spell of refusals is told once per cause: a lock another program holds, then, the
// lock let go, the file made read-only, are each told once however many writes meet them
// (the last try at the close tells nothing itself), and are known as told until a write
// reaches the file.
TEST_F(IniFileTest, EachCauseOfASpellIsToldOnce) {
  using korvanta::app::IniWriteRefusal;
  put("[Params]\r\nParam02=0\r\n");
  IniFile ini(path_);
  std::vector<IniWriteRefusal> said;
  ini.setRefusalHandler([&](IniWriteRefusal why, const fs::path&) { said.push_back(why); });
  {
    const LockHolder other(dir_);
    EXPECT_FALSE(ini.writeBool("Params", "Param20", true));
    EXPECT_FALSE(ini.writeBool("Params", "Param21", true));
  }
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(ini.writeBool("Params", "Param23", true));
  EXPECT_FALSE(ini.writePending());
  EXPECT_FALSE(ini.writeBool("Params", "Param24", true));
  EXPECT_EQ(said, (std::vector{IniWriteRefusal::Busy, IniWriteRefusal::ReadOnlyFile}));
  EXPECT_EQ(ini.lastRefusal(), IniWriteRefusal::ReadOnlyFile);
  EXPECT_TRUE(ini.refusalTold(IniWriteRefusal::Busy));
  EXPECT_TRUE(ini.refusalTold(IniWriteRefusal::ReadOnlyFile));
  EXPECT_FALSE(ini.refusalTold(IniWriteRefusal::ReadOnlyFolder));
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(ini.writePending());
  EXPECT_FALSE(ini.refusalTold(IniWriteRefusal::Busy));
  EXPECT_FALSE(ini.refusalTold(IniWriteRefusal::ReadOnlyFile));
  EXPECT_EQ(get(), "[Params]\r\nParam02=0\r\nParam20=1\r\nParam21=1\r\nParam23=1\r\nParam24=1\r\n");
}

// A kept change remembers what the file held for each key it touches as this copy read
// it before the write was tried (a key the file did not hold included); another copy's
// change of such a key written first stays once this copy's kept changes are written,
// while the kept changes of keys nobody else changed are written; until then this copy
// reads its own changes. The keys that yielded are told once, at the write. The write
// that failed here is refused at its last step; the test above does the same under a
// held lock.
TEST_F(IniFileTest, AKeptChangeYieldsToALaterChangeOfAnotherCopy) {
  using Write = std::function<void(IniFile&)>;
  using Yields = std::vector<IniFile::Yield>;
  struct Case {
    const char* what;
    std::string before;
    Write kept;   // this copy's changes, refused and kept
    Write other;  // another copy's changes, written after them
    std::string after;
    Yields told;  // the keys whose kept change gave way, as the write tells them
  };
  const std::string params = "[Params]\r\nParam02=0\r\nParam22=10\r\n";
  const Case cases[] = {
      {"the same key: the other copy's value stays",
       params,
       [](IniFile& f) {
         f.writeInteger("Params", "Param22", 45);
         f.writeBool("Params", "Param20", true);
       },
       [](IniFile& f) { ASSERT_TRUE(f.writeInteger("Params", "Param22", 30)); },
       "[Params]\r\nParam02=0\r\nParam22=30\r\nParam20=1\r\n",
       {{"Params", "Param22", "45"}}},
      {"a key the file did not hold, which the other copy made",
       params,
       [](IniFile& f) { f.writeBool("Params", "Param20", true); },
       [](IniFile& f) { ASSERT_TRUE(f.writeBool("Params", "Param20", false)); },
       "[Params]\r\nParam02=0\r\nParam22=10\r\nParam20=0\r\n",
       {{"Params", "Param20", "1"}}},
      {"a key the other copy removed",
       params,
       [](IniFile& f) { f.writeInteger("Params", "Param22", 45); },
       [](IniFile& f) { ASSERT_TRUE(f.deleteKey("Params", "Param22")); },
       "[Params]\r\nParam02=0\r\n",
       {{"Params", "Param22", "45"}}},
      {"other keys of the other copy: every kept change is written",
       params,
       [](IniFile& f) {
         f.writeInteger("Params", "Param22", 45);
         f.deleteKey("Params", "Param02");
       },
       [](IniFile& f) { ASSERT_TRUE(f.writeBool("Params", "Param10", true)); },
       "[Params]\r\nParam22=45\r\nParam10=1\r\n",
       {}},
      {"keys written together yield together",
       "[Sets]\r\nN1=Old\r\nB1=001\r\n",
       [](IniFile& f) {
         f.writeStrings("Sets", {{"N1", "Mine"}, {"B1", "002"}});
         f.writeString("Sets", "N2", "Second");
       },
       [](IniFile& f) { ASSERT_TRUE(f.writeString("Sets", "N1", "Theirs")); },
       "[Sets]\r\nN1=Theirs\r\nB1=001\r\nN2=Second\r\n",
       {{"Sets", "N1", "Mine"}, {"Sets", "B1", "002"}}},
      {"a key removed that the other copy set since",
       params,
       [](IniFile& f) { f.deleteKey("Params", "Param22"); },
       [](IniFile& f) { ASSERT_TRUE(f.writeInteger("Params", "Param22", 30)); },
       "[Params]\r\nParam02=0\r\nParam22=30\r\n",
       {{"Params", "Param22", std::nullopt}}},
      {"a section erased: the keys the other copy changed or added stay",
       "[Sets]\r\nN1=One\r\nN2=Two\r\n[Params]\r\nParam02=0\r\n",
       [](IniFile& f) { f.eraseSection("Sets"); },
       [](IniFile& f) {
         ASSERT_TRUE(f.writeStrings("Sets", {{"N2", "Changed"}, {"N3", "Added"}}));
       },
       "[Sets]\r\nN2=Changed\r\nN3=Added\r\n[Params]\r\nParam02=0\r\n",
       {{"Sets", "N2", std::nullopt}, {"Sets", "N3", std::nullopt}}},
      {"a section erased that nobody else changed goes whole",
       "[Sets]\r\nN1=One\r\n; a comment\r\n[Params]\r\nParam02=0\r\n",
       [](IniFile& f) { f.eraseSection("Sets"); },
       [](IniFile& f) { ASSERT_TRUE(f.writeBool("Params", "Param02", true)); },
       "[Params]\r\nParam02=1\r\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(c.before);
    IniFile mine(path_);
    std::vector<Yields> told;
    mine.setYieldHandler([&](const Yields& y) { told.push_back(y); });
    bool refusing = true;
    mine.setBeforeReplaceHook([&] { return !refusing; });
    c.kept(mine);
    ASSERT_TRUE(mine.hasPendingChanges());
    EXPECT_EQ(get(), c.before);
    const std::vector<std::string> sections{"Params", "Sets"};
    const auto reads = [&sections](const IniFile& f) {
      std::vector<std::vector<std::string>> read;
      for (const std::string& s : sections)
        for (const std::string& key : f.sectionKeys(s)) read.push_back({s, key, f.readString(s, key, "")});
      return read;
    };
    // What this copy reads otherwise than the file: its own changes.
    std::vector<std::vector<std::string>> ownReads;
    const auto fileReads = reads(IniFile(path_));
    for (const auto& entry : reads(mine))
      if (std::find(fileReads.begin(), fileReads.end(), entry) == fileReads.end()) ownReads.push_back(entry);
    IniFile other(path_);
    c.other(other);
    refusing = false;
    // Until its write, this copy reads its own changes over the file.
    const auto readNow = reads(mine);
    for (const auto& entry : ownReads)
      EXPECT_NE(std::find(readNow.begin(), readNow.end(), entry), readNow.end()) << entry[1];
    ASSERT_TRUE(mine.writePending());
    EXPECT_EQ(get(), c.after);
    EXPECT_EQ(told, c.told.empty() ? std::vector<Yields>{} : std::vector<Yields>{c.told});
    // From then on, what this copy reads is what the file holds.
    std::vector<std::vector<std::string>> read = reads(mine);
    std::vector<std::vector<std::string>> written;
    const IniFile check(path_);
    for (const std::string& s : sections)
      for (const std::string& key : check.sectionKeys(s))
        written.push_back({s, key, check.readString(s, key, "")});
    EXPECT_EQ(read, written);
  }
}

// Kept changes of one key: each remembers the file as it stood before its write, so a
// change this copy made after the other copy's written one is written over it, under a
// lock taken, let go and taken again, and nothing is told: this copy's last change won.
TEST_F(IniFileTest, TheLatestChangeOfAKeyWinsAcrossCopies) {
  put("[Params]\r\nParam22=10\r\n");
  IniFile mine(path_);
  int told = 0;
  mine.setYieldHandler([&](const std::vector<IniFile::Yield>&) { ++told; });
  auto holder = std::make_unique<LockHolder>(dir_);
  EXPECT_FALSE(mine.writeInteger("Params", "Param22", 45));
  holder.reset();
  ASSERT_TRUE(IniFile(path_).writeInteger("Params", "Param22", 30));
  EXPECT_EQ(mine.readInteger("Params", "Param22", -1), 45);
  holder = std::make_unique<LockHolder>(dir_);
  EXPECT_FALSE(mine.writeInteger("Params", "Param22", 50));
  EXPECT_EQ(mine.readInteger("Params", "Param22", -1), 50);
  holder.reset();
  ASSERT_TRUE(mine.writePending());
  EXPECT_EQ(get(), "[Params]\r\nParam22=50\r\n");
  EXPECT_EQ(told, 0);
}

// Two running copies, A and B, keep a change of "Поправка для разных ОС" (Param22, 40 in the
// file) while another process holds the lock. Once it lets go, the copy that writes first
// wins, whichever kept its change first; the other copy's change gives way, and that copy
// alone is told, once, of the key, with what it had asked. A change written and changed
// back meanwhile leaves the file as it was remembered: the kept change is written, and
// nobody is told. Another copy's value equal to the one kept loses nothing: nobody is told.
// A key removed first wins too, and so does a key set before a kept removal. A change
// remembers the file as A read it before its write was tried: the holder of the lock,
// another copy, writing the key while A waits for its turn wrote first. A change kept while
// the file could not be read (no right to read it, over the size limit) remembers nothing:
// once the file can be read again it is written as the user's latest change, over another
// copy's too, and nobody is told.
TEST_F(IniFileTest, OfTwoCopiesKeepingAChangeOfOneKeyTheFirstToWriteWins) {
  using Yields = std::vector<IniFile::Yield>;
  using Act = std::function<void(IniFile & a, IniFile & b)>;
  // What refuses the kept changes until it ends.
  enum class Refusal {
    HeldLock,          // another process holds the lock
    HolderWrites,      // the holder, another copy, writes Param22=30 while the copies wait
    UnreadableFile,    // the file's rights are 0200: the user may not read it
    FileOverTheLimit,  // the file is longer than kMaxIniFileBytes
  };
  struct Case {
    const char* what;
    Act kept;     // while the file refuses them: refused and kept, in this order
    Act written;  // once it takes them again, in this order
    std::string after;
    Yields toldA, toldB;
    Refusal refusedBy = Refusal::HeldLock;
  };
  const auto keep = [](IniFile& f, int value) { EXPECT_FALSE(f.writeInteger("Params", "Param22", value)); };
  const auto write = [](IniFile& f) { EXPECT_TRUE(f.writePending()); };
  // A write of another key of its own that gets its turn writes the kept changes too.
  const auto writeWithOwnKey = [](IniFile& f) { EXPECT_TRUE(f.writeBool("Params", "Param05", true)); };
  const Yields asked45{{"Params", "Param22", "45"}}, asked30{{"Params", "Param22", "30"}};
  const Case cases[] = {
      {"B kept first, B writes first",
       [&](IniFile& a, IniFile& b) {
         keep(b, 30);
         keep(a, 45);
       },
       [&](IniFile& a, IniFile& b) {
         write(b);
         write(a);
       },
       "[Params]\r\nParam22=30\r\n",
       asked45,
       {}},
      {"B kept first, A writes first",
       [&](IniFile& a, IniFile& b) {
         keep(b, 30);
         keep(a, 45);
       },
       [&](IniFile& a, IniFile& b) {
         write(a);
         write(b);
       },
       "[Params]\r\nParam22=45\r\n",
       {},
       asked30},
      {"A kept first, A writes first",
       [&](IniFile& a, IniFile& b) {
         keep(a, 45);
         keep(b, 30);
       },
       [&](IniFile& a, IniFile& b) {
         write(a);
         write(b);
       },
       "[Params]\r\nParam22=45\r\n",
       {},
       asked30},
      {"A kept first, B writes first with a key of its own",
       [&](IniFile& a, IniFile& b) {
         keep(a, 45);
         keep(b, 30);
       },
       [&](IniFile& a, IniFile& b) {
         writeWithOwnKey(b);
         write(a);
       },
       "[Params]\r\nParam22=30\r\nParam05=1\r\n",
       asked45,
       {}},
      {"B writes its change and changes it back before A writes",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile& b) {
         EXPECT_TRUE(b.writeInteger("Params", "Param22", 30));
         EXPECT_TRUE(b.writeInteger("Params", "Param22", 40));
         writeWithOwnKey(a);
       },
       "[Params]\r\nParam22=45\r\nParam05=1\r\n",
       {},
       {}},
      {"both kept the same value",
       [&](IniFile& a, IniFile& b) {
         keep(b, 45);
         keep(a, 45);
       },
       [&](IniFile& a, IniFile& b) {
         write(b);
         write(a);
       },
       "[Params]\r\nParam22=45\r\n",
       {},
       {}},
      {"B removes the key before A writes",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile& b) {
         EXPECT_TRUE(b.deleteKey("Params", "Param22"));
         write(a);
       },
       "[Params]\r\n",
       asked45,
       {}},
      {"A kept the key's removal, B writes a value first",
       [&](IniFile& a, IniFile& b) {
         EXPECT_FALSE(a.deleteKey("Params", "Param22"));
         keep(b, 30);
       },
       [&](IniFile& a, IniFile& b) {
         write(b);
         write(a);
       },
       "[Params]\r\nParam22=30\r\n",
       {{"Params", "Param22", std::nullopt}},
       {}},
      {"the holder writes while A waits for its turn",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile&) { write(a); },
       "[Params]\r\nParam22=30\r\n",
       asked45,
       {},
       Refusal::HolderWrites},
      {"A kept its change while it could not read the file",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile&) { write(a); },
       "[Params]\r\nParam22=45\r\n",
       {},
       {},
       Refusal::UnreadableFile},
      {"A kept its change while the file was over the limit",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile&) { writeWithOwnKey(a); },
       "[Params]\r\nParam22=45\r\nParam05=1\r\n",
       {},
       {},
       Refusal::FileOverTheLimit},
      {"A kept its change while it could not read the file, B writes first once it can",
       [&](IniFile& a, IniFile&) { keep(a, 45); },
       [&](IniFile& a, IniFile& b) {
         EXPECT_TRUE(b.writeInteger("Params", "Param22", 30));
         write(a);
       },
       "[Params]\r\nParam22=45\r\n",
       {},
       {},
       Refusal::UnreadableFile},
  };
  const std::string before = "[Params]\r\nParam22=40\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Root reads a file whatever its rights: the unprivileged pass runs these rows.
    if (c.refusedBy == Refusal::UnreadableFile && ::geteuid() == 0) continue;
    put(before);
    IniFile a(path_), b(path_);
    std::vector<Yields> toldA, toldB;
    a.setYieldHandler([&](const Yields& y) { toldA.push_back(y); });
    b.setYieldHandler([&](const Yields& y) { toldB.push_back(y); });
    {
      std::unique_ptr<LockHolder> holder;
      std::function<void()> takeAgain = [] {};
      switch (c.refusedBy) {
        case Refusal::HeldLock:
          holder = std::make_unique<LockHolder>(dir_);
          break;
        case Refusal::HolderWrites:
          // Well into the copies' wait for their turn, as a copy writes: a new file renamed
          // over the old one.
          holder = std::make_unique<LockHolder>(dir_, [this] {
            std::this_thread::sleep_for(korvanta::app::kIniLockWait / 4);
            writeFile(dir_ / "Korvanta.ini.other", "[Params]\r\nParam22=30\r\n");
            fs::rename(dir_ / "Korvanta.ini.other", path_);
          });
          break;
        case Refusal::UnreadableFile:
          fs::permissions(path_, fs::perms::owner_write);
          takeAgain = [this] { fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write); };
          break;
        case Refusal::FileOverTheLimit:
          ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(korvanta::app::kMaxIniFileBytes) + 1), 0);
          takeAgain = [this, &before] {
            ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(before.size())), 0);
          };
          break;
      }
      if (holder) {
        ASSERT_TRUE(holder->held());
      }
      c.kept(a, b);
      holder.reset();
      takeAgain();
    }
    c.written(a, b);
    EXPECT_EQ(get(), c.after);
    const auto once = [](const Yields& y) {
      return y.empty() ? std::vector<Yields>{} : std::vector<Yields>{y};
    };
    EXPECT_EQ(toldA, once(c.toldA));
    EXPECT_EQ(toldB, once(c.toldB));
    // Each copy reads what the file holds, and neither keeps anything.
    for (const IniFile* copy : {&a, &b}) {
      EXPECT_FALSE(copy->hasPendingChanges());
      EXPECT_EQ(copy->value("Params", "Param22"), IniFile(path_).value("Params", "Param22"));
    }
  }
}

// A wait for a held lock is counted once, however often it looks again before its time
// runs out; a free lock, or no time to wait, is no wait.
TEST_F(IniFileTest, ALockWaitIsCountedOnceWhateverItsLooks) {
  const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::uint64_t before = korvanta::app::lockWaitsBegun();
  EXPECT_TRUE(korvanta::app::lockExclusiveWithin(fd, std::chrono::milliseconds(50)));
  EXPECT_EQ(korvanta::app::lockWaitsBegun() - before, 0u);
  ASSERT_EQ(::flock(fd, LOCK_UN), 0);
  {
    const LockHolder other(dir_);
    ASSERT_TRUE(other.held());
    before = korvanta::app::lockWaitsBegun();
    EXPECT_FALSE(korvanta::app::lockExclusiveWithin(fd, std::chrono::milliseconds(0)));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(korvanta::app::lockWaitsBegun() - before, 0u);
    EXPECT_FALSE(korvanta::app::lockExclusiveWithin(fd, std::chrono::milliseconds(30)));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(korvanta::app::lockWaitsBegun() - before, 1u);
  }
  ::close(fd);
}

// A write of what a read gives already (the file with the kept changes over it), or the
// removal of what is not there, needs no write: under another's lock it returns at once,
// written, with nothing kept and nothing told, and the file stays as it was. A real change
// then waits, is refused and told; writing its value again is nothing to wait for either.
TEST_F(IniFileTest, AWriteThatChangesNothingWaitsForNothing) {
  const std::string before = "[Params]\r\nParam02=1\r\nParam03=/home/user/logs\r\n[Sets]\r\nN1=One\r\n";
  put(before);
  IniFile ini(path_);
  int said = 0;
  ini.setRefusalHandler([&](korvanta::app::IniWriteRefusal, const fs::path&) { ++said; });
  const LockHolder other(dir_);
  ASSERT_TRUE(other.held());
  const std::pair<const char*, std::function<bool()>> nothingToDo[] = {
      {"the stored text", [&] { return ini.writeString("Params", "Param03", "/home/user/logs"); }},
      {"the stored flag, the key spelt otherwise", [&] { return ini.writeBool("params", "PARAM02", true); }},
      {"several stored keys",
       [&] {
         return ini.writeStrings("Params", {{"Param02", "1"}, {"Param03", "/home/user/logs"}});
       }},
      {"a missing key removed", [&] { return ini.deleteKey("Params", "Param99"); }},
      {"a key of a missing section removed", [&] { return ini.deleteKey("Nowhere", "Param02"); }},
      {"a missing section erased", [&] { return ini.eraseSection("Nowhere"); }},
  };
  const auto atOnce = [&](const char* what, const std::function<bool()>& write) {
    SCOPED_TRACE(what);
    const std::uint64_t waitsBefore = korvanta::app::lockWaitsBegun();
    EXPECT_TRUE(write());
    EXPECT_EQ(korvanta::app::lockWaitsBegun() - waitsBefore, 0u);
    EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::None);
  };
  for (const auto& [what, write] : nothingToDo) atOnce(what, write);
  EXPECT_FALSE(ini.hasPendingChanges());
  EXPECT_FALSE(ini.lockFoundHeld());
  EXPECT_EQ(said, 0);

  EXPECT_FALSE(ini.writeInteger("Params", "Param22", 55));
  EXPECT_EQ(ini.lastRefusal(), korvanta::app::IniWriteRefusal::Busy);
  EXPECT_EQ(said, 1);
  atOnce("the kept value again", [&] { return ini.writeInteger("Params", "Param22", 55); });
  for (const auto& [what, write] : nothingToDo) atOnce(what, write);
  EXPECT_EQ(said, 1);
  EXPECT_EQ(ini.readInteger("Params", "Param22", -1), 55);
  EXPECT_TRUE(ini.hasPendingChanges());
  EXPECT_EQ(get(), before);
}

// A change the program notes of its own accord is dropped when the file refuses it: not in
// force, not kept, not told, and the spell of refusals stays as it was (the user's next
// refused change is told). Changes kept before stay kept, and a dropped-mode write that
// gets its turn writes them with its own.
TEST_F(IniFileTest, ADroppedChangeIsNeitherKeptNorTold) {
  using korvanta::app::IniWriteRefusal;
  using Refused = IniFile::RefusedChange;
  std::unique_ptr<LockHolder> holder;
  const struct {
    const char* what;
    IniWriteRefusal why;
    std::function<void()> refuse;
    std::function<void()> allow;
  } causes[] = {
      {"a read-only file", IniWriteRefusal::ReadOnlyFile,
       [&] {
         fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       [&] { fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write); }},
      {"a lock another process holds", IniWriteRefusal::Busy,
       [&] { holder = std::make_unique<LockHolder>(dir_); }, [&] { holder.reset(); }},
  };
  for (const auto& c : causes) {
    SCOPED_TRACE(c.what);
    put("[Params]\r\nParam13=1\r\n");
    IniFile ini(path_);
    std::vector<IniWriteRefusal> said;
    ini.setRefusalHandler([&](IniWriteRefusal why, const fs::path&) { said.push_back(why); });
    c.refuse();
    ini.setRefusedChanges(Refused::Dropped);
    EXPECT_FALSE(ini.writeInteger("Params", "Param14", 100));
    EXPECT_EQ(ini.lastRefusal(), c.why);
    EXPECT_FALSE(ini.writeInteger("Params", "Param15", 50));
    EXPECT_FALSE(ini.hasPendingChanges());
    EXPECT_FALSE(ini.valueExists("Params", "Param14"));
    EXPECT_TRUE(said.empty());
    // The user's own change is kept and told: the spell had not been told.
    ini.setRefusedChanges(Refused::Kept);
    EXPECT_FALSE(ini.writeBool("Params", "Param05", true));
    EXPECT_EQ(said, std::vector{c.why});
    ini.setRefusedChanges(Refused::Dropped);
    EXPECT_FALSE(ini.writeInteger("Params", "Param16", 600));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(ini.hasPendingChanges());
    EXPECT_TRUE(ini.readBool("Params", "Param05", false));
    EXPECT_FALSE(ini.valueExists("Params", "Param16"));
    EXPECT_EQ(get(), "[Params]\r\nParam13=1\r\n");
    c.allow();
    EXPECT_TRUE(ini.writeInteger("Params", "Param14", 100));
    EXPECT_FALSE(ini.hasPendingChanges());
    EXPECT_EQ(get(), "[Params]\r\nParam13=1\r\nParam05=1\r\nParam14=100\r\n");
  }
}

// Another program's edit that keeps the file's size and puts its modification time back
// (here a time past 2262, which a signed count of nanoseconds cannot hold) is read all the
// same: the kernel moves the change time on every write, and no time is turned into one
// number.
TEST_F(IniFileTest, AnEditThatKeepsTheSizeAndPutsTheTimeBackIsRead) {
  const auto dateTo2400 = [this] {
    const timespec times[2] = {{13569465600, 0}, {13569465600, 0}};  // 2400-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  };
  put("[Params]\r\nParam02=1\r\n");
  dateTo2400();
  IniFile ini(path_);
  EXPECT_EQ(ini.readString("Params", "Param02", "none"), "1");
  // Read again once the change time's grain has passed, so that the reading is kept.
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  const auto nanoseconds = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
  const long long kept = nanoseconds(st.st_ctim) + (st.st_ctim.tv_nsec == 0 ? 2'000'000'000LL : 10'000'000LL);
  for (timespec now{}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && nanoseconds(now) <= kept;)
    std::this_thread::yield();
  EXPECT_EQ(ini.readString("Params", "Param02", "none"), "1");
  put("[Params]\r\nParam02=7\r\n");
  dateTo2400();
  EXPECT_EQ(ini.readString("Params", "Param02", "none"), "7");
}
