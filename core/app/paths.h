#pragma once
// Where the program's own files live on Linux.
//
// "The program folder" (where the settings file and the trace folder sit) is the
// executable's folder when that folder is writable, so a copy unpacked anywhere
// keeps its settings beside it; otherwise (an installed copy) it is
// $XDG_CONFIG_HOME/korvanta, by default ~/.config/korvanta, created when needed.
#include <filesystem>
#include <string_view>

namespace korvanta::app {

// The text of an environment variable; empty when it is unset.
std::string_view environmentText(const char* name);

// The running program's file (/proc/self/exe); empty when it cannot be told.
std::filesystem::path executablePath();

// The program folder for the given executable, from the environment.
std::filesystem::path programFolder(const std::filesystem::path& executable);
// The same with the environment given: xdgConfigHome and home as the
// variables XDG_CONFIG_HOME and HOME hold them (empty when unset). A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules say. The per-user folder is
// created (with its parents) when missing; a failure there is left to the
// settings file's own warning.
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
