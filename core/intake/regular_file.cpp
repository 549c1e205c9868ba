/*
 * Opens a path without waiting and keeps it only when the opened descriptor is a regular file,
 * then reads either that descriptor or bytes held in memory by readAhead. read, hasMore and rewind
 * check held_ first: when it is set they serve the buffer and report a read error only where the
 * buffer ends.
 */
#include "core/intake/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/text/cp1251.h"

namespace korvanta::intake {

PathKind pathKindOf(const std::filesystem::path& path) {
  struct stat st {};
  // Any stat failure, whether nothing is there or it may not be looked at, counts as Missing; stat
  // follows links.
  if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::NotRegularFile;
}

// Never destroyed: a lookup the program's end does not wait for may still read it.
const std::string& notRegularFileText() {
  static const std::string* const text = new std::string(
      text::utf8ToCp1251("Это не обычный файл: папку, канал или устройство загрузить нельзя."));
  return *text;
}

RegularFile::RegularFile(const std::filesystem::path& path) {
  // Without waiting: opening a pipe for reading waits for a writer otherwise.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  // The type is checked on the opened descriptor itself, so what is read is what was checked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    state_ = State::NotRegular;
    return;
  }
  // A regular file never makes a read wait; the flag goes all the same, so that the
  // reads are plain ones.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  state_ = State::Open;
  size_ = st.st_size > 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::NotOpened)),
      size_(other.size_),
      failed_(other.failed_),
      device_(other.device_),
      inode_(other.inode_),
      held_(std::move(other.held_)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this guard the close below would shut the descriptor that is about to be kept.
  if (this == &other) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = std::exchange(other.fd_, -1);
  state_ = std::exchange(other.state_, State::NotOpened);
  size_ = other.size_;
  failed_ = other.failed_;
  device_ = other.device_;
  inode_ = other.inode_;
  held_ = std::move(other.held_);
  return *this;
}

RegularFile RegularFile::readAhead(const std::filesystem::path& path, std::size_t maxBytes) {
  RegularFile file(path);
  if (!file.isOpen()) return file;
  auto held = std::make_unique<ReadAhead>();
  // Sized by the file, so that a small file costs little; a file that grew since it was
  // opened is read on up to the limit.
  std::size_t room = file.size() < maxBytes ? static_cast<std::size_t>(file.size()) + 1 : maxBytes;
  held->bytes = std::make_unique<char[]>(std::max<std::size_t>(room, 1));
  for (;;) {
    held->size += file.read(held->bytes.get() + held->size, room - held->size);
    if (file.failed() || held->size < room || room == maxBytes) break;
    const std::size_t wider = std::min(maxBytes, room * 2);
    auto bytes = std::make_unique<char[]>(wider);
    std::memcpy(bytes.get(), held->bytes.get(), held->size);
    held->bytes = std::move(bytes);
    room = wider;
  }
  // Kept so that readHeld reports the error only once the held bytes run out; the descriptor is
  // then closed and failed_ cleared.
  held->failedAtEnd = file.failed();
  ::close(std::exchange(file.fd_, -1));
  file.failed_ = false;
  file.held_ = std::move(held);
  return file;
}

std::size_t RegularFile::readHeld(char* into, std::size_t n) {
  ReadAhead& held = *held_;
  const std::size_t got = std::min(n, held.size - held.at);
  if (got > 0) std::memcpy(into, held.bytes.get() + held.at, got);
  held.at += got;
  // A short answer sets failed_ only when an error followed the held bytes; otherwise it is just
  // the file's end.
  if (got < n && held.failedAtEnd) failed_ = true;
  return got;
}

std::size_t RegularFile::read(char* into, std::size_t n) {
  if (held_) return failed_ ? 0 : readHeld(into, n);
  std::size_t got = 0;
  while (fd_ >= 0 && !failed_ && got < n) {
    const ::ssize_t k = ::read(fd_, into + got, n - got);
    if (k > 0) {
      got += static_cast<std::size_t>(k);
    } else if (k == 0) {
      break;
    } else if (errno != EINTR) {
      // Any error but EINTR stops the loop; an interrupted read is simply retried.
      failed_ = true;
    }
  }
  return got;
}

bool RegularFile::hasMore() {
  char byte;
  // The byte read is dropped, so the read position moves past it.
  return read(&byte, 1) == 1;
}

bool RegularFile::rewind() {
  if (held_) {
    held_->at = 0;
    failed_ = false;
    return true;
  }
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  failed_ = false;
  return true;
}

}  // namespace korvanta::intake
