#include "core/app/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/settings.h"

namespace korvanta::app {

namespace fs = std::filesystem;

std::string_view environmentText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

fs::path executablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p;
}

fs::path homeFolder() {
  const std::string_view home = environmentText("HOME");
  if (!home.empty()) return fs::path(std::string(home));
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] != '\0')
    return fs::path(found->pw_dir);
  return fs::path("/");
}

bool ownPrivateFolder(const struct stat& st, uid_t uid) {
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
         (st.st_mode & S_IWUSR) != 0;
}

fs::path programFolder(const fs::path& executable, std::string_view xdgConfigHome, std::string_view home) {
  if (!executable.empty()) {
    const fs::path folder = executable.parent_path();
    struct stat st {};
    if (!folder.empty() && ::lstat(folder.c_str(), &st) == 0 && ownPrivateFolder(st, ::geteuid()) &&
        ::access(folder.c_str(), W_OK) == 0)
      return folder;
  }
  fs::path config;
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
    config = fs::path(std::string(xdgConfigHome));
  else
    config = (home.empty() ? homeFolder() : fs::path(std::string(home))) / ".config";
  const fs::path folder = config / "korvanta";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

fs::path programFolder(const fs::path& executable) {
  return programFolder(executable, environmentText("XDG_CONFIG_HOME"), environmentText("HOME"));
}

fs::path settingsFilePath(const fs::path& programFolder) {
  return programFolder / std::string(kSettingsFileName);
}

fs::path traceFilePath(const fs::path& programFolder) { return programFolder / "Bug" / "FileBug.log"; }

}  // namespace korvanta::app
