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

ProgramFolder holdProgramFolder(const fs::path& executable, std::string_view xdgConfigHome,
                                std::string_view home) {
  ProgramFolder out;
  if (!executable.empty() && executable.has_parent_path()) {
    const fs::path folder = executable.parent_path();
    // What is judged is the folder the walk opened, not a name looked up again.
    HeldName held = holdFolder(folder);
    struct stat st {};
    if (held.held() && ::fstat(held.folder.get(), &st) == 0 && ownPrivateFolder(st, ::geteuid()) &&
        ::faccessat(held.folder.get(), ".", W_OK, 0) == 0) {
      out.path = folder;
      out.folder = std::move(held.folder);
      return out;
    }
  }
  fs::path config;
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
    config = fs::path(std::string(xdgConfigHome));
  else
    config = (home.empty() ? homeFolder() : fs::path(std::string(home))) / ".config";
  out.path = config / "korvanta";
  std::error_code ec;
  fs::create_directories(out.path, ec);
  out.folder = std::move(holdFolder(out.path).folder);
  return out;
}

ProgramFolder holdProgramFolder(const fs::path& executable) {
  return holdProgramFolder(executable, environmentText("XDG_CONFIG_HOME"), environmentText("HOME"));
}

fs::path programFolder(const fs::path& executable, std::string_view xdgConfigHome, std::string_view home) {
  return holdProgramFolder(executable, xdgConfigHome, home).path;
}

fs::path programFolder(const fs::path& executable) {
  return programFolder(executable, environmentText("XDG_CONFIG_HOME"), environmentText("HOME"));
}

fs::path settingsFilePath(const fs::path& programFolder) {
  return programFolder / std::string(kSettingsFileName);
}

fs::path traceFilePath(const fs::path& programFolder) { return programFolder / "Bug" / "FileBug.log"; }

}  // namespace korvanta::app
