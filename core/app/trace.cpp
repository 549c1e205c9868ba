#include "core/app/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "core/app/paths.h"
#include "core/app/version.h"
#include "core/text/cp1251.h"
#include "core/text/time_text.h"

namespace korvanta::app {

namespace {

constexpr std::string_view kSwitchArgument = "UseFileBug";
constexpr std::string_view kLinesArgument = "Yes";

std::string twoOrMoreDigits(int v, std::uint16_t width) {
  std::string d;
  unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
  do {
    d.insert(d.begin(), static_cast<char>('0' + u % 10));
    u /= 10;
  } while (u != 0);
  return text::padLeft(d, width, '0');
}

// The trace file in the held folder "Bug" for writing, or -1. The file is not reached
// through a symbolic link, nothing waits on a FIFO, and only the user's own regular file
// with no other name is written: another user's file, or a hard link planted there, must
// not make the program truncate or fill another file. Opening for writing changes nothing.
int openTrace(int bugFolderFd, int flags) {
  if (bugFolderFd < 0) return -1;
  const int fd =
      ::openat(bugFolderFd, "FileBug.log", O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Gives the open trace file the rights every rewritten file gets, judged by the same
// descriptor; false when they cannot be given.
bool giveRewrittenRights(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const mode_t mode = modeForReplacing(st);
  return (st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

// The folder "Bug" in the program folder, walked as the settings folder is (the user's own
// link in a folder nobody else may write is followed) and held, when it is the user's own
// folder nobody else may write; otherwise none.
UniqueFd holdBugFolder(int programFolderFd, const std::filesystem::path& programFolder) {
  if (programFolderFd < 0) return {};
  HeldName held = holdFolder(programFolderFd, programFolder, "Bug");
  if (!ownPrivateFolder(held.folder.get())) return {};
  return std::move(held.folder);
}

}  // namespace

TimeOfDay localTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return {};
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

std::string traceLine(const TimeOfDay& time, std::string_view first, std::string_view second,
                      std::string_view third) {
  std::string line = twoOrMoreDigits(time.hour, 1) + ":" + twoOrMoreDigits(time.minute, 2) + ":" +
                     twoOrMoreDigits(time.second, 2) + "," + twoOrMoreDigits(time.millisecond, 3);
  for (const std::string_view field : {first, second, third}) {
    line += '\t';
    line += field;
  }
  line += "\r\n";
  return line;
}

TraceFile::TraceFile(TraceClock clock) : clock_(std::move(clock)) {}

void TraceFile::start(const std::vector<std::string>& args, const std::filesystem::path& programFolder) {
  const HeldName folder = holdFolder(programFolder);
  start(args, folder.folder.get(), programFolder);
}

void TraceFile::start(const std::vector<std::string>& args, int programFolderFd,
                      const std::filesystem::path& programFolder) {
  enabled_ = false;
  bugFolder_.reset();
  if (args.empty() || text::trim1251(args[0]) != kSwitchArgument) return;
  linesAllowed_ = args.size() > 1 && text::trim1251(args[1]) == kLinesArgument;
  path_ = traceFilePath(programFolder);
  bugFolder_ = holdBugFolder(programFolderFd, programFolder);
  // Each run starts a new trace; no folder "Bug" means no trace. The earlier run's file,
  // the user's own, keeps its permission bits but never a set-id or sticky bit.
  const UniqueFd fd(openTrace(bugFolder_.get(), O_CREAT));
  enabled_ = fd.valid() && ::ftruncate(fd.get(), 0) == 0 && giveRewrittenRights(fd.get());
  if (!enabled_) bugFolder_.reset();
}

void TraceFile::write(std::string_view first, std::string_view second, std::string_view third) {
  if (!enabled_ || !linesAllowed_) return;
  const TimeOfDay now = clock_ ? clock_() : TimeOfDay{};
  const std::string line = traceLine(now, first, second, third);
  // Opened and closed around each line, so the file can be read between lines.
  const int fd = openTrace(bugFolder_.get(), O_APPEND);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;  // the line is lost; tracing stays on
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void TraceFile::writeVersionLine(std::string_view frameEditText) {
  write("ver", text::utf8ToCp1251(kVersionText), text::trim1251(frameEditText));
}

}  // namespace korvanta::app
