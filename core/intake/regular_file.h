#pragma once
// Reading a file the user named (a log, a CSV file) only when it is a regular file. The
// file is opened once, without waiting, and the opened file itself is checked: a pipe or
// a device put in the file's place after any check by name would otherwise hold the
// open or the reads (a pipe until someone writes into it, /dev/zero for ever).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace korvanta::intake {

// What a path names, links followed.
enum class PathKind : std::uint8_t {
  Missing,         // nothing, or nothing the user may look at
  RegularFile,     // a file of bytes
  NotRegularFile,  // a folder, a pipe, a device, a socket
};
PathKind pathKindOf(const std::filesystem::path& path);

// The message for a path that names no regular file (Windows-1251).
const std::string& notRegularFileText();

class RegularFile {
 public:
  enum class State : std::uint8_t {
    Open,        // a regular file, ready to be read from its first byte
    NotOpened,   // missing, or not to be opened (permissions, ...)
    NotRegular,  // opened, but a folder, a pipe, a device or a socket: closed again
  };
  explicit RegularFile(const std::filesystem::path& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  State state() const { return state_; }
  bool isOpen() const { return state_ == State::Open; }
  // The size the file had when it was opened.
  std::uintmax_t size() const { return size_; }
  // Reads up to `n` bytes into `into`; fewer only at the file's end or on a read error
  // (failed() then says which).
  std::size_t read(char* into, std::size_t n);
  // True once a read failed.
  bool failed() const { return failed_; }
  // True when at least one byte follows what was read (it is read and dropped).
  bool hasMore();
  // Back to the first byte; false when the file cannot be read again.
  bool rewind();

 private:
  int fd_ = -1;
  State state_ = State::NotOpened;
  std::uintmax_t size_ = 0;
  bool failed_ = false;
};

}  // namespace korvanta::intake
