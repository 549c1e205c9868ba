#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>

#include "core/app/paths.h"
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

TEST(Paths, ExecutableAndHome) {
  const fs::path exe = executablePath();
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "core_app_tests");
  EXPECT_TRUE(homeFolder().is_absolute());
  EXPECT_EQ(defaultLogFolder(), homeFolder());
}
