#pragma once
// Where the program's own files live on Linux.
//
// "The program folder" (where the settings file and the trace folder sit) is the
// executable's folder when it is the user's own folder, which the user can write and
// nobody else can (no write right for others, nor for a group with anybody else in it),
// so a copy unpacked in the user's place keeps its settings beside it; in a shared
// folder another user could plant links there in place of these files. Otherwise (an
// installed copy) it is $XDG_CONFIG_HOME/korvanta, by default ~/.config/korvanta,
// created when needed.
//
// The folder is judged along its whole path, once, at start: every symbolic link on
// the way is judged as the CSV export judges one (app::holdFolder), and the folder the
// walk ends in is the one judged and opened. It is held open for the run, so that the
// settings file is read and written in the folder judged even when a folder of the
// path is renamed or swapped for a link afterwards. A settings file that is the user's
// own link counts only when it leads into a folder of the user's own that nobody else
// may write; otherwise the settings go to the per-user folder and the link is set aside
// (the user is told at start), while the trace stays in the executable's folder: the
// trace is judged by the program folder alone.
//
// The per-user folder is judged as the executable's folder is: the user's own folder
// that nobody else may write, inside a folder nobody but the user (or the superuser)
// may write, so nobody can put a folder of theirs in its place. A folder only its owner's
// private group may write besides its owner, with no access ACL beyond the owner, group
// and others entries, counts as nobody else's (othersMayWrite).
// Missing folders on its way are made with rights for the user alone. One that fails the
// judgement is not used: the run has no settings, and the user is told why and what to
// do (startSettingsMessage).
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/file_safety.h"

namespace korvanta::app {

// The text of an environment variable; empty when it is unset.
std::string_view environmentText(const char* name);

// The running program's file (/proc/self/exe); empty when it cannot be told.
std::filesystem::path executablePath();

// Why the per-user folder keeps no settings.
enum class SettingsFolderFault {
  None,                 // it is used (or the executable's folder is)
  OwnedByAnother,       // another user owns the folder
  OpenToOthers,         // others may write the folder
  AboveOwnedByAnother,  // another user owns a folder above it: the one it lies in or would be made in
  AboveOpenToOthers,    // others may write a folder above it: the one it lies in or would be made in
  ForeignLink,          // its path leads through another user's link
  LinkInOpenFolder,     // its path leads through a link in a folder others may write
  LinkLoop,             // its path leads through too many links in a row
  NotWritable,          // the user's own folder, without the right to write in it
  NotAFolder,           // a file stands in its place or on its path
  Unreachable,          // it could be neither opened nor made
};

// What the start found of the settings folder, for what it tells the user; copied freely.
struct SettingsFolderState {
  bool perUser = false;  // the settings go, or would go, to the per-user folder
  SettingsFolderFault fault = SettingsFolderFault::None;
  // The folder or link the fault is about, as the walk found it (links on the way
  // followed): the per-user folder, the folder above it, or the link refused.
  std::filesystem::path faultAt;
  bool faultAtIsUsers = false;  // `faultAt` is a folder of the user's own
  // Others may write `faultAt` only by its access ACL: its mode alone would keep them out
  // (an ACL beyond the owner, group and others entries under a mask that lets write, or
  // one that cannot be read).
  bool openByAccessAcl = false;
  bool throughLink = false;  // the per-user path leads to `faultAt` through the user's own link
};

// The folders judged at start, each held open.
struct ProgramFolder {
  // The settings folder: the executable's folder, or the per-user folder.
  std::filesystem::path path;
  UniqueFd folder;  // invalid when no folder could be held (a link refused on the way, none made)
  // The folder the trace's "Bug" is looked for in: the executable's folder whenever it is
  // judged the user's own, whatever the settings file there is; else the per-user folder.
  std::filesystem::path tracePath;
  UniqueFd traceFolder;  // invalid when there is none
  // The settings file of the executable's folder when it is a link that was not
  // followed (the settings are kept in the per-user folder instead); empty otherwise.
  std::filesystem::path setAsideSettings;
  // Which folder keeps the settings and, for a refused per-user folder, why.
  SettingsFolderState state;
};
ProgramFolder holdProgramFolder(const std::filesystem::path& executable, std::string_view xdgConfigHome,
                                std::string_view home);
// The same from the environment.
ProgramFolder holdProgramFolder(const std::filesystem::path& executable);

// The one message at start about the settings file (UTF-8); empty when there is nothing
// to say. `fileOpened` tells whether the settings file in `settingsFolder` is in use. A
// refused per-user folder is told with its cause, the folder concerned and what the user
// can do; a settings file in the per-user folder that could not be made asks for the rights
// in that folder; one in the executable's folder, in the program's folder. A settings link
// beside the program that was set aside (`setAside`, empty when none) is named in the same
// message, whether or not the settings file is in use. Each path is named as `named`
// shows it; a shell command that names a path shown raw there (a name with a twin in its
// folder) writes each of its letters outside ASCII as bytes ("\xHH"), so that the
// command never reads as another folder's name and still names this one when copied.
std::string startSettingsMessage(const std::filesystem::path& settingsFolder,
                                 const SettingsFolderState& state, const std::filesystem::path& setAside,
                                 bool fileOpened, const PathInMessage& named);

// The program folder for the given executable, from the environment.
std::filesystem::path programFolder(const std::filesystem::path& executable);
// The same with the environment given: xdgConfigHome and home as the
// variables XDG_CONFIG_HOME and HOME hold them (empty when unset). A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules say. The per-user folder is
// created (with its parents, rights 0700) when missing, each inside its parent once the
// walk has judged and holds that parent; a failure there, a link the walk refuses or a
// folder that fails the judgement above, is left to the settings file's own warning.
std::filesystem::path programFolder(const std::filesystem::path& executable, std::string_view xdgConfigHome,
                                    std::string_view home);

// The user's home folder ($HOME, else the password database's entry; "/" when
// neither gives one). It is the default log folder: the settings file names none
// until the user picks one.
std::filesystem::path homeFolder();
inline std::filesystem::path defaultLogFolder() { return homeFolder(); }

// "Korvanta.ini" in the program folder.
std::filesystem::path settingsFilePath(const std::filesystem::path& programFolder);
// "Bug/FileBug.log" in the program folder (the folder "Bug" is never created).
std::filesystem::path traceFilePath(const std::filesystem::path& programFolder);

}  // namespace korvanta::app
