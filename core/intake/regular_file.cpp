#include "core/intake/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/text/cp1251.h"

namespace korvanta::intake {

PathKind pathKindOf(const std::filesystem::path& path) {
  struct stat st {};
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
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t RegularFile::read(char* into, std::size_t n) {
  std::size_t got = 0;
  while (fd_ >= 0 && !failed_ && got < n) {
    const ::ssize_t k = ::read(fd_, into + got, n - got);
    if (k > 0) {
      got += static_cast<std::size_t>(k);
    } else if (k == 0) {
      break;
    } else if (errno != EINTR) {
      failed_ = true;
    }
  }
  return got;
}

bool RegularFile::hasMore() {
  char byte;
  return read(&byte, 1) == 1;
}

bool RegularFile::rewind() {
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  failed_ = false;
  return true;
}

}  // namespace korvanta::intake
