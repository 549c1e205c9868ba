#include "core/app/paths.h"

#include <fcntl.h>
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
// way is made (rights for the user alone) inside its parent once the walk has judged and
// holds that parent and nobody else may write it, so no folder is made at the end of a
// link the walk refuses, nor where another user could swap it.
HeldName holdOrMakeFolder(const fs::path& folder) {
  HeldName held = holdFolder(folder);
  if (held.held() || !held.followable() || held.error != ENOENT) return held;
  fs::path normal = folder.lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // a trailing "/"
  const fs::path name = normal.filename(), parent = normal.parent_path();
  if (name.empty() || name == "." || name == ".." || parent.empty() || parent == normal) return held;
  HeldName up = holdOrMakeFolder(parent);
  if (!up.held()) return up;
  // Nothing is made where another user could rename it away and put theirs in its place.
  struct stat upSt {};
  if (::fstat(up.folder.get(), &upSt) != 0 || !folderClosedToOthers(upSt)) return held;
  if (::mkdirat(up.folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) return held;
  return holdFolder(folder);
}

// Whether the held per-user folder may keep the user's settings: the user's own folder
// nobody else may write, in a folder that nobody but the user (or the superuser) may
// write, where nobody else can rename it away and put a folder of theirs in its place.
bool perUserFolderIsSafe(int folder) {
  if (!ownPrivateFolder(folder)) return false;
  const UniqueFd parent(::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  return parent.valid() && ::fstat(parent.get(), &st) == 0 && folderClosedToOthers(st);
}

// A second descriptor of a held folder, for a second holder.
UniqueFd sameFolder(const UniqueFd& folder) {
  return UniqueFd(folder.valid() ? ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0) : -1);
}

}  // namespace

ProgramFolder holdProgramFolder(const fs::path& executable, std::string_view xdgConfigHome,
                                std::string_view home) {
  ProgramFolder out;
  if (!executable.empty() && executable.has_parent_path()) {
    const fs::path folder = executable.parent_path();
    // What is judged is the folder the walk opened, not a name looked up again.
    HeldName held = holdFolder(folder);
    if (ownPrivateFolder(held.folder.get()) && ::faccessat(held.folder.get(), ".", W_OK, 0) == 0) {
      // The trace is judged by the program folder alone.
      out.tracePath = folder;
      out.traceFolder = sameFolder(held.folder);
      // A settings file kept elsewhere through the user's own link counts only when the
      // folder it leads into is judged as this one is; otherwise it is set aside.
      const std::string leaf(kSettingsFileName);
      if (settingsNameIsSafe(held.folder.get(), folder, leaf)) {
        out.path = folder;
        out.folder = std::move(held.folder);
        return out;
      }
      out.setAsideSettings = folder / leaf;
    }
  }
  fs::path config;
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
    config = fs::path(std::string(xdgConfigHome));
  else
    config = (home.empty() ? homeFolder() : fs::path(std::string(home))) / ".config";
  out.path = config / "korvanta";
  UniqueFd perUser = std::move(holdOrMakeFolder(out.path).folder);
  if (perUserFolderIsSafe(perUser.get())) out.folder = std::move(perUser);
  if (!out.traceFolder.valid() && out.folder.valid()) {
    out.tracePath = out.path;
    out.traceFolder = sameFolder(out.folder);
  }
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
