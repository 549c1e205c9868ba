#pragma once
// What another user leaves in the tests' way: symbolic links and files of a second user,
// which a test moves into the paths it attacks (a rename keeps a file's owner), and a
// record of a folder's contents to show that nothing in it changed.
//
// Run as root, a test makes them itself and gives them to user 65534. Run
// unprivileged (tests/support/run_unprivileged.sh), it takes the ones that script made
// as root before giving root up, in the folder $KORVANTA_FOREIGN_LINKS; each can be
// moved away once per run. A plain run as another user has no second user: the helpers
// give an empty path.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "tests/core/support/lock_holder.h"

// Whether this run has a second user to act as.
inline bool HasSecondUser() { return ::geteuid() == 0 || std::getenv("KORVANTA_FOREIGN_LINKS") != nullptr; }

// Another user's symbolic link `name` with the relative text `text`, ready in `staging`
// (as root) or in the unprivileged pass's folder.
inline std::filesystem::path ForeignLink(const std::filesystem::path& staging, const std::string& name,
                                         const std::string& text) {
  namespace fs = std::filesystem;
  if (::geteuid() == 0) {
    fs::create_directories(staging);
    fs::create_symlink(text, staging / name);
    if (::lchown((staging / name).c_str(), 65534, 65534) != 0) return {};
    return staging / name;
  }
  if (const char* ready = std::getenv("KORVANTA_FOREIGN_LINKS")) {
    std::error_code ec;
    const fs::path link = fs::path(ready) / name;
    if (fs::read_symlink(link, ec) == fs::path(text)) return link;
  }
  return {};
}

// Another user's file `name` holding `bytes`, with the rights `mode` (by default anybody
// may write it: 0666).
inline std::filesystem::path ForeignFile(const std::filesystem::path& staging, const std::string& name,
                                         const std::string& bytes, mode_t mode = 0666) {
  namespace fs = std::filesystem;
  if (::geteuid() == 0) {
    fs::create_directories(staging);
    std::ofstream(staging / name, std::ios::binary) << bytes;
    // The rights after the owner: a change of owner takes the set-id bits away.
    if (::chown((staging / name).c_str(), 65534, 65534) != 0 || ::chmod((staging / name).c_str(), mode) != 0)
      return {};
    return staging / name;
  }
  if (const char* ready = std::getenv("KORVANTA_FOREIGN_LINKS")) {
    const fs::path file = fs::path(ready) / name;
    std::ostringstream held;
    held << std::ifstream(file, std::ios::binary).rdbuf();
    struct stat st {};
    if (held.str() == bytes && ::lstat(file.c_str(), &st) == 0 && st.st_uid != ::geteuid() &&
        (st.st_mode & 07777) == mode)
      return file;
  }
  return {};
}

// Every file, folder and link under `root`: a file's rights and bytes, a link's text.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_symlink()) {
      out[name] = "link " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      out[name] = "folder";
    } else {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      std::ostringstream bytes;
      bytes << std::ifstream(e.path(), std::ios::binary).rdbuf();
      out[name] = "file " + std::to_string(st.st_mode & 07777) + " " + bytes.str();
    }
  }
  return out;
}

// A settings folder of the user's own (0755, holding "Korvanta.ini" with "Param02=0")
// whose lock another user holds for as long as this object lives: the lock of the folder
// itself, or with `onFile` that of the settings file. Run as root, the folder is made in
// `root` (the test's own folder, opened to all) and a child process of user 65534 takes
// the lock; run unprivileged, the folders $KORVANTA_FOREIGN_LOCKS/folder-locked
// and file-locked, whose locks a process of root's holds for the whole run. folder() is
// empty when there is no second user.
class ForeignLockHolder {
 public:
  ForeignLockHolder(const std::filesystem::path& root, bool onFile) {
    namespace fs = std::filesystem;
    const std::string name = onFile ? "file-locked" : "folder-locked";
    if (::geteuid() != 0) {
      if (const char* ready = std::getenv("KORVANTA_FOREIGN_LOCKS")) folder_ = fs::path(ready) / name;
      locked_ = onFile ? folder_ / "Korvanta.ini" : folder_;
      return;
    }
    // The other user must reach the folder: the test's own folder opens to all.
    folder_ = root / name;
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Korvanta.ini", std::ios::binary) << "[Params]\r\nParam02=0\r\n";
    ::chmod(root.c_str(), 0755);
    ::chmod(folder_.c_str(), 0755);
    ::chmod((folder_ / "Korvanta.ini").c_str(), 0644);
    locked_ = onFile ? folder_ / "Korvanta.ini" : folder_;
    holder_ = std::make_unique<LockHolder>(locked_, 65534);
  }

  const std::filesystem::path& folder() const { return folder_; }
  // Whether somebody holds the lock now: this process cannot take it.
  bool held() const { return !folder_.empty() && LockHeldByAnother(locked_); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path locked_;
  std::unique_ptr<LockHolder> holder_;  // the other user's process, when this run is root's
};
