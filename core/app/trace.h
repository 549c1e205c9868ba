#pragma once
// The trace file: a small debugging aid switched on from the command line.
// With the first argument "UseFileBug" the file Bug/FileBug.log under the
// program folder is rewritten empty at start; lines are appended only when
// the second argument is "Yes". The folder "Bug" is never created. It is walked as the
// settings folder is (a symbolic link is followed only when it is the user's own in a
// folder nobody else may write), must be the user's own folder that nobody else may
// write, and is held for the run: every line goes to the file in that folder, even when
// the program folder is renamed or swapped for a link afterwards. The file is written
// only when it is the user's own regular file with no other hard link, never through a
// link; anything else there is left as it was. The file keeps its permission bits,
// never a set-id or sticky bit (modeForReplacing). Every failure is silent and leaves the
// program running as if tracing were off.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/file_safety.h"

namespace korvanta::app {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

using TraceClock = std::function<TimeOfDay()>;

// The local time of day now, to the millisecond.
TimeOfDay localTimeOfDay();

// One trace line: the time of day "H:mm:ss", ",", three-digit milliseconds,
// then TAB and each of the three texts (an empty text still gets its TAB),
// ended by CR LF. The texts are written byte for byte (Windows-1251).
std::string traceLine(const TimeOfDay& time, std::string_view first, std::string_view second,
                      std::string_view third);

class TraceFile {
 public:
  explicit TraceFile(TraceClock clock = localTimeOfDay);

  // The switch test at start. `args` are the command-line arguments after
  // the program's own name, compared trimmed and case-sensitively.
  void start(const std::vector<std::string>& args, const std::filesystem::path& programFolder);
  // The same in the program folder held open at start (`programFolderFd`); `programFolder`
  // is its name, for path() only.
  void start(const std::vector<std::string>& args, int programFolderFd,
             const std::filesystem::path& programFolder);

  bool enabled() const { return enabled_; }
  const std::filesystem::path& path() const { return path_; }

  // Appends one line when tracing is on and the second argument is "Yes".
  void write(std::string_view first, std::string_view second, std::string_view third);

  // The one line of a run: "ver", the version text and the frame edit's
  // text (trimmed) at that moment.
  void writeVersionLine(std::string_view frameEditText);

 private:
  TraceClock clock_;
  bool enabled_ = false;
  bool linesAllowed_ = false;
  std::filesystem::path path_;
  UniqueFd bugFolder_;  // the folder "Bug", held from start
};

}  // namespace korvanta::app
