#pragma once
// The rights of a file written in place of an earlier one, as one table every writer
// that replaces a file is tried over: the user's own file keeps its permission bits,
// another user's gives none of them (the file gets the rights of a new one, 0666 less
// the umask), and no file written is set-user-id, set-group-id or sticky.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/support/other_user.h"

struct ReplacedModeCase {
  const char* what;
  mode_t earlier;  // the earlier file's rights
  bool foreign;    // the earlier file is another user's
  mode_t umask;    // the umask while the writer writes
  mode_t final;    // the rights of the file written
};

inline constexpr ReplacedModeCase kReplacedModeCases[] = {
    {"the user's own file the group reads", 0640, false, 022, 0640},
    {"the user's own file the group reads, under umask 077", 0640, false, 077, 0640},
    {"the user's own set-user-id file", 04755, false, 022, 0755},
    {"the user's own file with every bit, under umask 077", 07777, false, 077, 0777},
    {"another user's file anybody may write", 0666, true, 022, 0644},
    {"another user's file anybody may write, under umask 077", 0666, true, 077, 0600},
    {"another user's set-id file anybody may write", 06777, true, 022, 0644},
    {"another user's set-id file anybody may write, under umask 077", 06777, true, 077, 0600},
};

// What the earlier file holds, for every writer: a settings file with a key of its own.
inline constexpr char kReplacedFileBytes[] = "[Params]\r\nPlanted=1\r\n";

// The name of another user's file planted for the writer `writer` (export, settings,
// trace) and the case `c`: each can be moved into place once per run, so the
// unprivileged pass (tests/support/run_unprivileged.sh) plants one of each.
inline std::string ForeignReplacedName(const std::string& writer, const ReplacedModeCase& c) {
  char name[64];
  std::snprintf(name, sizeof name, "their-%04o-%s-%03o", static_cast<unsigned>(c.earlier), writer.c_str(),
                static_cast<unsigned>(c.umask));
  return name;
}

// Puts the earlier file of `c` at `path`: the user's own file written there with its
// rights, or another user's (made in `staging` as root) moved there. False when it could
// not be made: for another user's file, when this run has no second user to own it.
inline bool PlantReplacedFile(const ReplacedModeCase& c, const std::filesystem::path& path,
                              const std::filesystem::path& staging, const std::string& writer) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove(path, ec);
  if (c.foreign) {
    const fs::path planted =
        ForeignFile(staging, ForeignReplacedName(writer, c), kReplacedFileBytes, c.earlier);
    if (planted.empty()) return false;
    fs::rename(planted, path);
    return true;
  }
  std::ofstream(path, std::ios::binary) << kReplacedFileBytes;
  struct stat st {};
  return ::chmod(path.c_str(), c.earlier) == 0 && ::stat(path.c_str(), &st) == 0 &&
         (st.st_mode & 07777) == c.earlier;
}

// Sets the umask for as long as it lives, and the earlier one back after.
class UmaskFor {
 public:
  explicit UmaskFor(mode_t m) : earlier_(::umask(m)) {}
  ~UmaskFor() { ::umask(earlier_); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;

 private:
  mode_t earlier_;
};
