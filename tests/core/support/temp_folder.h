#pragma once
// A folder of its own for each test under the system's temporary folder, removed after
// the test, and whole-file reads and writes for what the code under test keeps there;
// and the same with a settings file "Korvanta.ini" named in it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

class TempFolderTest : public ::testing::Test {
 protected:
  // The folder is named korvanta-`name`-XXXXXX.
  explicit TempFolderTest(std::string name) : name_(std::move(name)) {}

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("korvanta-" + name_ + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Gives the owner every right on `p` again, for a test that took some away, so that
  // the folder can be removed.
  static void restoreOwnerRights(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  }
  static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;

 private:
  std::string name_;
};

class SettingsFileTest : public TempFolderTest {
 protected:
  explicit SettingsFileTest(std::string name) : TempFolderTest(std::move(name)) {}

  void SetUp() override {
    TempFolderTest::SetUp();
    path_ = dir_ / "Korvanta.ini";
  }
  // A test may have taken rights away from the folder.
  void TearDown() override {
    restoreOwnerRights(dir_);
    TempFolderTest::TearDown();
  }

  void put(const std::string& bytes) const { writeFile(path_, bytes); }
  std::string get() const { return readFile(path_); }

  std::filesystem::path path_;
};
