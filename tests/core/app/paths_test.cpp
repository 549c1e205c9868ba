#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app/paths.h"
#include "core/app/settings.h"
#include "tests/core/support/other_user.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

class PathsTest : public TempFolderTest {
 protected:
  PathsTest() : TempFolderTest("paths") {}
  void TearDown() override {
    restoreOwnerRights(dir_ / "bin");
    TempFolderTest::TearDown();
  }
};

}  // namespace

TEST_F(PathsTest, WritableExecutableFolderIsTheProgramFolder) {
  fs::create_directories(dir_ / "bin");
  fs::permissions(dir_ / "bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  const fs::path folder = programFolder(dir_ / "bin" / "korvanta", (dir_ / "xdg").string(), dir_.string());
  EXPECT_EQ(folder, dir_ / "bin");
  EXPECT_FALSE(fs::exists(dir_ / "xdg"));
  EXPECT_EQ(settingsFilePath(folder), dir_ / "bin" / "Korvanta.ini");
  EXPECT_EQ(traceFilePath(folder), dir_ / "bin" / "Bug" / "FileBug.log");
}

TEST_F(PathsTest, OtherwiseTheUsersConfigFolderIsCreated) {
  // A folder that does not exist cannot be written, even by root.
  const fs::path exe = dir_ / "missing" / "korvanta";
  EXPECT_EQ(programFolder(exe, (dir_ / "xdg").string(), dir_.string()), dir_ / "xdg" / "korvanta");
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "korvanta"));
  // Unset or relative XDG_CONFIG_HOME: ~/.config.
  EXPECT_EQ(programFolder(exe, "", dir_.string()), dir_ / ".config" / "korvanta");
  EXPECT_EQ(programFolder(exe, "relative/cfg", dir_.string()), dir_ / ".config" / "korvanta");
  EXPECT_TRUE(fs::is_directory(dir_ / ".config" / "korvanta"));
  EXPECT_EQ(programFolder({}, "", dir_.string()), dir_ / ".config" / "korvanta");
}

// The per-user folder and the folders on its way are made for the user alone, whatever
// the umask lets others have.
TEST_F(PathsTest, TheUsersConfigFolderIsMadePrivate) {
  const mode_t before = ::umask(002);
  const ProgramFolder start = holdProgramFolder(dir_ / "missing" / "korvanta", "", dir_.string());
  ::umask(before);
  EXPECT_TRUE(start.folder.valid());
  for (const fs::path& made : {dir_ / ".config", dir_ / ".config" / "korvanta"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
}

// Folder rights bind only a user other than root: CI runs this binary a second time as
// an unprivileged user (tests/support/run_unprivileged.sh), where this runs for real.
TEST_F(PathsTest, ReadOnlyExecutableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs in the unprivileged pass";
  fs::create_directories(dir_ / "bin");
  fs::permissions(dir_ / "bin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(programFolder(dir_ / "bin" / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
}

TEST(PermissionPass, RunsAsAnUnprivilegedUser) {
  if (std::getenv("KORVANTA_UNPRIVILEGED_PASS") == nullptr) GTEST_SKIP() << "the usual pass";
  EXPECT_NE(::geteuid(), 0u);
}

// A folder others may write (a copy unpacked in a shared folder), or one of another
// user, never holds the settings or the trace: someone could plant links there.
TEST(ProgramFolderRule, OnlyTheUsersOwnFolderNobodyElseWrites) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool used;
  };
  const Case cases[] = {
      {S_IFDIR | 0755, 1000, true},  {S_IFDIR | 0700, 1000, true},   {S_IFDIR | 0775, 1000, false},
      {S_IFDIR | 0757, 1000, false}, {S_IFDIR | 01777, 1000, false}, {S_IFDIR | 0755, 1001, false},
      {S_IFDIR | 0555, 1000, false}, {S_IFLNK | 0777, 1000, false},  {S_IFREG | 0644, 1000, false},
  };
  for (const Case& c : cases) {
    struct stat st {};
    st.st_mode = c.mode;
    st.st_uid = c.owner;
    EXPECT_EQ(ownPrivateFolder(st, 1000), c.used) << std::oct << c.mode << std::dec << " owner " << c.owner;
  }
}

TEST_F(PathsTest, SharedOrForeignExecutableFolderIsNotUsed) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  fs::permissions(bin, fs::perms::all);  // world-writable, as an unpacked shared copy may be
  EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  fs::permissions(bin, fs::perms::owner_all | fs::perms::group_all);
  EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  if (::geteuid() == 0) {
    fs::permissions(bin, fs::perms::owner_all);
    ASSERT_EQ(::chown(bin.c_str(), 65534, 65534), 0);
    EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  }
}

// The user's copy of the program in victools/, inside a folder others may write, and
// another user at work on the path: the settings file is made at start in the folder
// judged then, and every later read and write stays in that folder. The other user's
// folder (reached through their link) and its planted settings file stay byte for byte
// as they were, and no settings file the user's run writes is one others may write.
TEST_F(PathsTest, TheSettingsStayInTheFolderJudgedAtStart) {
  if (!HasSecondUser()) GTEST_SKIP() << "no second user in this run";
  const fs::path team = dir_ / "team", tools = team / "victools", trap = dir_ / "trap";
  const fs::path staging = dir_ / "staging", xdg = dir_ / "xdg";
  const std::string planted = "[Params]\r\nPlanted=1\r\n";
  struct Case {
    const char* what;
    mode_t team;                   // the rights of the folder that holds victools/
    bool linkAtStart;              // another user's link stands in place of victools/ from the start
    const char* link;              // that link, or the one swapped in after start; none when null
    bool ownSettingsLink = false;  // victools/Korvanta.ini is the user's own link into trap/
  };
  const Case cases[] = {
      {"the folder swapped for another user's link after start", 0777, false, "to-trap-1"},
      {"another user's link in the path at start", 0777, true, "to-trap-2"},
      {"a group-writable parent, the folder swapped after start", 0770, false, "to-trap-3"},
      {"a sticky parent, the folder swapped after start", 01777, false, "to-trap-4"},
      {"the user's own settings link into a folder others may write", 0755, false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {team, trap, staging, xdg}) fs::remove_all(p);
    fs::create_directory(team);
    ASSERT_EQ(::chmod(team.c_str(), c.team), 0);
    // The other user's folder, open to all, with a settings file of theirs in it.
    fs::create_directory(trap);
    ASSERT_EQ(::chmod(trap.c_str(), 0777), 0);
    writeFile(trap / "Korvanta.ini", planted);
    ASSERT_EQ(::chmod((trap / "Korvanta.ini").c_str(), 0666), 0);
    if (c.linkAtStart) {
      const fs::path link = ForeignLink(staging, c.link, "../trap");
      ASSERT_FALSE(link.empty());
      fs::rename(link, tools);
    } else {
      fs::create_directory(tools);
      ASSERT_EQ(::chmod(tools.c_str(), 0755), 0);
    }
    if (c.ownSettingsLink) fs::create_symlink("../../trap/Korvanta.ini", tools / "Korvanta.ini");
    const auto trapBefore = Snapshot(trap);

    // Start: the folder is judged and held, the settings file made in it.
    ProgramFolder start = holdProgramFolder(tools / "korvanta", xdg.string(), dir_.string());
    const fs::path judged = c.linkAtStart || c.ownSettingsLink ? xdg / "korvanta" : tools;
    EXPECT_EQ(start.path, judged);
    auto settings = openSettingsFile(std::move(start.folder), settingsFilePath(start.path));
    ASSERT_TRUE(settings);
    fs::path judgedNow = judged;
    if (!c.linkAtStart && c.link) {
      fs::rename(tools, team / "victools.old");
      const fs::path link = ForeignLink(staging, c.link, "../trap");
      ASSERT_FALSE(link.empty());
      fs::rename(link, tools);
      judgedNow = team / "victools.old";
    }

    // Two boxes ticked on the settings page: written in the folder judged at start.
    EXPECT_EQ(settings->readString("Params", "Planted", "none"), "none");
    EXPECT_TRUE(settings->writeBool("Params", "Param02", true));
    EXPECT_TRUE(settings->writeBool("Params", "Param13", true));
    EXPECT_EQ(settings->lastRefusal(), IniWriteRefusal::None);
    EXPECT_EQ(readFile(judgedNow / "Korvanta.ini"), "[Params]\r\nParam02=1\r\nParam13=1\r\n");
    EXPECT_EQ(Snapshot(judgedNow).size(), 1u);  // no temporary file left beside it
    EXPECT_EQ(Snapshot(trap), trapBefore);
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      if (e.is_symlink() || e.path().filename() != "Korvanta.ini" || e.path() == trap / "Korvanta.ini")
        continue;
      EXPECT_EQ(e.status().permissions() & fs::perms::others_write, fs::perms::none) << e.path();
    }
  }
}

TEST(Paths, ExecutableAndHome) {
  const fs::path exe = executablePath();
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "core_app_tests");
  EXPECT_TRUE(homeFolder().is_absolute());
  EXPECT_EQ(defaultLogFolder(), homeFolder());
}
