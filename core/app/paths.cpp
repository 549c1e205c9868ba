#include "core/app/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/ini_file.h"
#include "core/app/settings.h"
#include "core/text/cp1251.h"
#include "core/text/hidden_letters.h"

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

// The fault of a walk that held nothing: a link refused, or why a folder on the way could
// not be opened.
void noteWalkFault(const HeldName& held, const fs::path& folder, SettingsFolderState& state) {
  switch (held.verdict) {
    case LinkVerdict::ForeignLink:
      state.fault = SettingsFolderFault::ForeignLink;
      state.faultAt = held.refusedLink;
      return;
    case LinkVerdict::SharedFolder:
      state.fault = SettingsFolderFault::LinkInOpenFolder;
      state.faultAt = held.refusedLink;
      return;
    case LinkVerdict::Loop:
      state.fault = SettingsFolderFault::LinkLoop;
      state.faultAt = held.refusedLink;
      return;
    case LinkVerdict::NotALink:
    case LinkVerdict::OwnLink:
      break;
  }
  state.fault = held.error == ENOTDIR ? SettingsFolderFault::NotAFolder : SettingsFolderFault::Unreachable;
  state.faultAt = folder;
}

// The fault, if any, of a folder that may hold or be made to hold the user's settings,
// for the open `fd` whose stat gave `st` and whose path the walk found is `at`: `above` is whether
// it is a folder above the per-user folder (the one it lies in, or one a missing folder
// would be made in), which needs only to be closed to others.
bool noteFolderFault(int fd, const struct stat& st, const fs::path& at, bool above,
                     SettingsFolderState& state) {
  const bool users = st.st_uid == ::geteuid();
  const auto acl = [fd] { return accessAclOf(fd); };
  if (above ? folderClosedToOthers(fd, st) : ownPrivateFolder(st, ::geteuid(), acl)) return false;
  state.faultAt = at;
  state.faultAtIsUsers = users;
  state.openByAccessAcl = othersMayWrite(st, acl) && !othersMayWrite(st, [] { return AccessAcl::ModeOnly; });
  if (above)
    state.fault = users || st.st_uid == 0 ? SettingsFolderFault::AboveOpenToOthers
                                          : SettingsFolderFault::AboveOwnedByAnother;
  else if (!users)
    state.fault = SettingsFolderFault::OwnedByAnother;
  else
    state.fault =
        othersMayWrite(st, acl) ? SettingsFolderFault::OpenToOthers : SettingsFolderFault::NotWritable;
  return true;
}

// The folder `folder` names, walked and held as holdFolder does; a folder missing on the
// way is made (rights for the user alone) inside its parent once the walk has judged and
// holds that parent and nobody else may write it, so no folder is made at the end of a
// link the walk refuses, nor where another user could swap it. When nothing is held,
// `state` says why.
HeldName holdOrMakeFolder(const fs::path& folder, SettingsFolderState& state) {
  HeldName held = holdFolder(folder);
  if (held.held()) return held;
  if (!held.followable() || held.error != ENOENT) {
    noteWalkFault(held, folder, state);
    return held;
  }
  fs::path normal = folder.lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // a trailing "/"
  const fs::path name = normal.filename(), parent = normal.parent_path();
  if (name.empty() || name == "." || name == ".." || parent.empty() || parent == normal) {
    noteWalkFault(held, folder, state);
    return held;
  }
  HeldName up = holdOrMakeFolder(parent, state);
  if (!up.held()) return up;
  // Nothing is made where another user could rename it away and put theirs in its place.
  struct stat upSt {};
  if (::fstat(up.folder.get(), &upSt) != 0) {
    noteWalkFault(up, parent, state);
    return held;
  }
  if (noteFolderFault(up.folder.get(), upSt, up.target, true, state)) {
    state.throughLink = up.verdict == LinkVerdict::OwnLink;
    return held;
  }
  if (::mkdirat(up.folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
    held.error = errno;
    noteWalkFault(held, folder, state);
    return held;
  }
  held = holdFolder(folder);
  if (!held.held()) noteWalkFault(held, folder, state);
  return held;
}

// Whether the held per-user folder may keep the user's settings: the user's own folder
// nobody else may write, in a folder that nobody but the user (or the superuser) may
// write, where nobody else can rename it away and put a folder of theirs in its place.
// When it may not, `state` says why.
bool perUserFolderIsSafe(const HeldName& held, SettingsFolderState& state) {
  state.throughLink = held.verdict == LinkVerdict::OwnLink;
  struct stat st {};
  if (::fstat(held.folder.get(), &st) != 0) {
    state.fault = SettingsFolderFault::Unreachable;
    state.faultAt = held.target;
    return false;
  }
  if (noteFolderFault(held.folder.get(), st, held.target, false, state)) return false;
  const UniqueFd parent(::openat(held.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent.valid() || ::fstat(parent.get(), &st) != 0) {
    state.fault = SettingsFolderFault::Unreachable;
    state.faultAt = held.target.parent_path();
    return false;
  }
  return !noteFolderFault(parent.get(), st, held.target.parent_path(), true, state);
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
  out.state.perUser = true;
  HeldName perUser = holdOrMakeFolder(out.path, out.state);
  if (perUser.held() && perUserFolderIsSafe(perUser, out.state)) out.folder = std::move(perUser.folder);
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

namespace {

// A path as one word of a shell command: quoted unless it holds only plain letters. A path
// holding a letter that shows nothing or turns the text around it, or a byte that is no
// UTF-8, is written in the shell's ANSI-C quotes with each byte of such a letter as "\xHH":
// the command then shows every letter it names, and still names the folder when copied.
// With `bytesOutsideAscii`, every letter outside ASCII is written so: the message shows
// the path marked (a name with a twin), and the command must not read as the twin's.
std::string shellWord(const std::string& text, bool bytesOutsideAscii) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
  });
  if (plain) return text;
  // The bytes of the letter at `i`, and whether they are written as escapes.
  const auto letterAt = [&text, bytesOutsideAscii](std::size_t i) {
    const text::Utf8Letter letter = text::Utf8LetterAt(text, i);
    return std::pair{
        letter.bytes == 0 ? std::size_t{1} : letter.bytes,
        letter.bytes == 0 || text::isHiddenLetter(letter.cp) || (bytesOutsideAscii && letter.cp > 0x7F)};
  };
  bool escaped = false;
  for (std::size_t i = 0; i < text.size() && !escaped;) {
    const auto [bytes, asEscapes] = letterAt(i);
    escaped = asEscapes;
    i += bytes;
  }
  if (!escaped) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string word = "$'";
  for (std::size_t i = 0; i < text.size();) {
    const auto [bytes, asEscapes] = letterAt(i);
    for (std::size_t k = i; k < i + bytes; ++k) {
      const auto b = static_cast<unsigned char>(text[k]);
      if (asEscapes) {
        word += "\\x";
        word += kDigits[b >> 4];
        word += kDigits[b & 0xF];
      } else {
        if (b == '\'' || b == '\\') word += '\\';
        word += static_cast<char>(b);
      }
    }
    i += bytes;
  }
  return word + "'";
}

constexpr std::string_view kOwnConfigFolderHint =
    "укажите в переменной окружения XDG_CONFIG_HOME свою папку, в которую не могут писать другие "
    "пользователи.";

// Why the per-user folder is not used, the folder or link concerned, and what the user can
// do about it.
std::string refusedPerUserFolderMessage(const fs::path& folder, const SettingsFolderState& state,
                                        const PathInMessage& named) {
  const std::string at = state.faultAt.string();
  const std::string atNamed = named(at);
  // Every "‹" a shown path holds begins a mark.
  const std::string atWord = shellWord(at, atNamed.find("‹") != std::string::npos);
  std::string cause, remedy;
  const auto closeToOthers = [&] {
    return "Запретите запись в неё другим пользователям, например командой:\r\nchmod go-w " + atWord;
  };
  switch (state.fault) {
    case SettingsFolderFault::OwnedByAnother:
      cause = "Папка принадлежит другому пользователю:";
      remedy =
          "Переименуйте или удалите её (если нужно, с помощью её владельца или администратора): "
          "программа создаст свою папку при следующем запуске.";
      break;
    case SettingsFolderFault::OpenToOthers:
      cause = state.openByAccessAcl ? "Список доступа (ACL) папки может давать право записи в неё другим "
                                      "пользователям:"
                                    : "В папку могут писать другие пользователи:";
      remedy = closeToOthers();
      break;
    case SettingsFolderFault::AboveOwnedByAnother:
      cause = "Папка над ней принадлежит другому пользователю:";
      remedy = "Вместо неё ";
      remedy += kOwnConfigFolderHint;
      break;
    case SettingsFolderFault::AboveOpenToOthers:
      cause = state.openByAccessAcl ? "Список доступа (ACL) папки над ней может давать право записи в неё "
                                      "другим пользователям:"
                                    : "В папку над ней могут писать другие пользователи:";
      if (state.faultAtIsUsers) {
        remedy = closeToOthers() + "\r\nили ";
      } else {
        remedy = "Вместо неё ";
      }
      remedy += kOwnConfigFolderHint;
      break;
    case SettingsFolderFault::ForeignLink:
      cause = "Путь к ней проходит через ссылку другого пользователя:";
      remedy = "Удалите эту ссылку или ";
      remedy += kOwnConfigFolderHint;
      break;
    case SettingsFolderFault::LinkInOpenFolder:
      cause = "Путь к ней проходит через ссылку в папке, в которую могут писать другие пользователи:";
      remedy = "Вместо этого пути ";
      remedy += kOwnConfigFolderHint;
      break;
    case SettingsFolderFault::LinkLoop:
      cause = "Путь к ней проходит через слишком длинную цепочку ссылок:";
      remedy = "Исправьте ссылки на этом пути или ";
      remedy += kOwnConfigFolderHint;
      break;
    case SettingsFolderFault::NotWritable:
      cause = "Нет прав на запись в папку:";
      remedy = "Разрешите себе запись в неё, например командой:\r\nchmod u+w " + atWord;
      break;
    case SettingsFolderFault::NotAFolder:
      cause = "На её месте или на пути к ней находится файл, а не папка:";
      remedy = "Переименуйте или удалите этот файл: программа создаст папку при следующем запуске.";
      break;
    case SettingsFolderFault::None:
    case SettingsFolderFault::Unreachable:
      cause = "Папку не удалось открыть или создать:";
      remedy = "Убедитесь в наличии прав для создания папки и доступа к ней и к папкам на пути к ней.";
      break;
  }
  std::string m = "Настройки не сохраняются: папка настроек не используется:\r\n";
  m += named(folder.string());
  m += "\r\n\r\n";
  m += cause;
  m += "\r\n";
  m += atNamed;
  if (state.throughLink) m += "\r\n(путь к папке настроек проходит через ссылку)";
  m += "\r\n\r\n";
  m += remedy;
  return m;
}

}  // namespace

std::string startSettingsMessage(const fs::path& settingsFolder, const SettingsFolderState& state,
                                 const fs::path& setAside, bool fileOpened, const PathInMessage& named) {
  const std::string link = setAside.string();
  if (fileOpened)
    return link.empty() ? std::string()
                        : settingsLinkSetAsideMessage(link, settingsFilePath(settingsFolder).string(), named);
  std::string m;
  if (state.fault != SettingsFolderFault::None) {
    m = refusedPerUserFolderMessage(settingsFolder, state, named);
  } else if (state.perUser) {
    m = "Убедитесь в наличии прав для создания и изменения файлов в папке настроек:\r\n";
    m += named(settingsFolder.string());
  } else {
    // The settings file beside the program: no link was set aside there.
    return settingsFileWarning(settingsFolder.string(), named);
  }
  if (!link.empty()) m += "\r\n\r\n" + settingsLinkSetAsideNotice(link, named);
  m += "\r\n\r\nПрограмма работает без файла настроек: изменения действуют до закрытия программы.";
  return m;
}

fs::path settingsFilePath(const fs::path& programFolder) {
  return programFolder / std::string(kSettingsFileName);
}

fs::path traceFilePath(const fs::path& programFolder) { return programFolder / "Bug" / "FileBug.log"; }

}  // namespace korvanta::app
