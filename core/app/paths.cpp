#include "core/app/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/ini_file.h"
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

namespace {

// The folder `folder` names, walked and held as holdFolder does; a folder missing on the
// way is made (rights 0777 less the umask) inside its parent once the walk has judged and
// holds that parent, so no folder is made at the end of a link the walk refuses.
HeldName holdOrMakeFolder(const fs::path& folder) {
  HeldName held = holdFolder(folder);
  if (held.held() || !held.followable() || held.error != ENOENT) return held;
  fs::path normal = folder.lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // a trailing "/"
  const fs::path name = normal.filename(), parent = normal.parent_path();
  if (name.empty() || name == "." || name == ".." || parent.empty() || parent == normal) return held;
  HeldName up = holdOrMakeFolder(parent);
  if (!up.held()) return up;
  if (::mkdirat(up.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return held;
  return holdFolder(folder);
}

}  // namespace

ProgramFolder holdProgramFolder(const fs::path& executable, std::string_view xdgConfigHome,
                                std::string_view home) {
  ProgramFolder out;
  if (!executable.empty() && executable.has_parent_path()) {
    const fs::path folder = executable.parent_path();
    // What is judged is the folder the walk opened, not a name looked up again.
    HeldName held = holdFolder(folder);
    // A settings file kept elsewhere through the user's own link counts only when the
    // folder it leads into is judged as this one is.
    if (ownPrivateFolder(held.folder.get()) && ::faccessat(held.folder.get(), ".", W_OK, 0) == 0 &&
        settingsNameIsSafe(held.folder.get(), folder, std::string(kSettingsFileName))) {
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
  out.folder = std::move(holdOrMakeFolder(out.path).folder);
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
