#include <gtest/gtest.h>
#include <unistd.h>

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

TEST_F(PathsTest, ReadOnlyExecutableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(dir_ / "bin");
  fs::permissions(dir_ / "bin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(programFolder(dir_ / "bin" / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
}

TEST(Paths, ExecutableAndHome) {
  const fs::path exe = executablePath();
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "core_app_tests");
  EXPECT_TRUE(homeFolder().is_absolute());
  EXPECT_EQ(defaultLogFolder(), homeFolder());
}
