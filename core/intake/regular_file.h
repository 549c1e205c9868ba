#pragma once
// Reading a file the user named (a log, a CSV file) only when it is a regular file. The
// file is opened once, without waiting, and the opened file itself is checked: a pipe or
// a device put in the file's place after any check by name would otherwise hold the
// open or the reads (a pipe until someone writes into it, /dev/zero for ever).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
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
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;

  // The file opened as the constructor opens it, its first `maxBytes` bytes read at once
  // (fewer at its end or up to a read error) and the file closed again: every later read,
  // rewind and hasMore answers from those bytes in memory, as the open file would have
  // answered (a read error comes back where it came, and past `maxBytes` the file ends).
  // A caller that must not wait on the file system has this done beside it and reads the
  // file afterwards with no call that can wait. A reader that must tell a file longer than
  // its limit asks for one byte more than the limit.
  static RegularFile readAhead(const std::filesystem::path& path, std::size_t maxBytes);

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
  // The device and inode of the file opened (0 while not open).
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }

 private:
  RegularFile() = default;
  // The bytes read ahead, and where a read of them stands.
  struct ReadAhead {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t at = 0;
    bool failedAtEnd = false;  // a read error came after the bytes held
  };
  std::size_t readHeld(char* into, std::size_t n);

  int fd_ = -1;
  State state_ = State::NotOpened;
  std::uintmax_t size_ = 0;
  bool failed_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::unique_ptr<ReadAhead> held_;  // set for a file read ahead
};

}  // namespace korvanta::intake
