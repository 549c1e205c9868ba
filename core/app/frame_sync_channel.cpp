#include "core/app/frame_sync_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "core/app/frame_sync_message.h"
#include "core/app/sync_folder.h"
#include "core/text/hidden_letters.h"

namespace korvanta::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSocketSuffix = ".sock";

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The address of `path`, or false when it does not fit sun_path with its end zero.
bool makeAddress(const std::string& path, sockaddr_un& addr, socklen_t& len) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

// The path is shown as every message shows one, its hidden letters marked.
std::string errorText(const fs::path& p, const char* what) {
  const int error = errno;
  return text::shownNameUtf8(p.string()) + ": " + what + ": " + std::strerror(error);
}

}  // namespace

FrameSyncReceipt receiveFrameMessages(int fd, uid_t uid, int limit) {
  FrameSyncReceipt out;
  // One byte more than a message may have, so that MSG_TRUNC or the length
  // tells an overlong datagram.
  char buf[kFrameMessageMaxLength + 2];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  while (out.read < limit) {
    iovec iov{buf, sizeof buf};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0) {
      if (errno == EINTR) continue;
      return out;  // EAGAIN: the queue is empty
    }
    ++out.read;
    bool fromUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
          c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
        ucred cred{};
        std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
        fromUser = cred.uid == uid;
      } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
        // Nobody sends descriptors here; close any that came along.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
          int passed = -1;
          std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof passed);
          ::close(passed);
        }
      }
    }
    const std::string_view text(
        buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf);
    if (!fromUser || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || !parseFrameMessage(text)) {
      ++out.rejected;
      continue;
    }
    out.lastMessage = std::string(text);
  }
  out.more = true;
  return out;
}

std::unique_ptr<FrameSyncChannel> FrameSyncChannel::open(const fs::path& folder, std::string* error) {
  std::unique_ptr<FrameSyncChannel> ch(new FrameSyncChannel);
  ch->folder_ = folder;
  ch->uid_ = ::getuid();
  // The folder is held by its descriptor from here on: removed and made again by
  // someone else, the new folder under the same name is never written to.
  ch->dirFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (ch->dirFd_ < 0 || ::fstat(ch->dirFd_, &st) != 0) {
    if (error) *error = errorText(folder, "open");
    return nullptr;
  }
  if (judgeSyncFolder(st, ch->uid_) != SyncFolderVerdict::Private) {
    if (error)
      *error = text::shownNameUtf8(folder.string()) + ": " +
               describeSyncFolderVerdict(judgeSyncFolder(st, ch->uid_));
    return nullptr;
  }
  ch->device_ = st.st_dev;
  ch->inode_ = st.st_ino;
  // Socket addresses are paths; the descriptor's own path in /proc reaches the held
  // folder whatever happens to its name. Without /proc the name is checked before
  // every send instead.
  const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(ch->dirFd_);
  struct stat via {};
  ch->addressBase_ =
      (::stat(viaDescriptor.c_str(), &via) == 0 && via.st_dev == st.st_dev && via.st_ino == st.st_ino)
          ? viaDescriptor
          : folder.string();
  ch->recvFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ch->sendFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (ch->recvFd_ < 0 || ch->sendFd_ < 0) {
    if (error) *error = errorText(folder, "socket");
    return nullptr;
  }
  const int on = 1;
  if (::setsockopt(ch->recvFd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    if (error) *error = errorText(folder, "SO_PASSCRED");
    return nullptr;
  }
  // Several channels may live in one process (tests, benchmarks): the serial
  // keeps their names apart, the random number keeps a reused pid from meeting
  // a file left behind by a copy that died.
  static std::atomic<unsigned> serial{0};
  std::random_device rd;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                             std::to_string(rd() & 0xffffff) + std::string(kSocketSuffix);
    sockaddr_un addr{};
    socklen_t len = 0;
    if (!ch->heldFolderStands() || !makeAddress(ch->addressBase_ + "/" + name, addr, len)) {
      if (error)
        *error = text::shownNameUtf8((folder / name).string()) +
                 ": the socket path is too long or the folder changed";
      return nullptr;
    }
    if (::bind(ch->recvFd_, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
      ch->socketPath_ = folder / name;
      ch->ownName_ = name;
      return ch;
    }
    if (errno != EADDRINUSE) break;
  }
  if (error) *error = errorText(folder, "bind");
  return nullptr;
}

FrameSyncChannel::~FrameSyncChannel() {
  if (!ownName_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, ownName_.c_str(), 0);
  if (recvFd_ >= 0) ::close(recvFd_);
  if (sendFd_ >= 0) ::close(sendFd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

bool FrameSyncChannel::heldFolderStands() const {
  if (addressBase_ != folder_.string()) return true;  // addressed through the descriptor
  struct stat st {};
  return ::lstat(folder_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_ &&
         judgeSyncFolder(st, uid_) == SyncFolderVerdict::Private;
}

bool FrameSyncChannel::stillInPlace() const {
  struct stat held {};
  struct stat named {};
  struct stat own {};
  return ::fstat(dirFd_, &held) == 0 && held.st_nlink > 0 && ::lstat(folder_.c_str(), &named) == 0 &&
         named.st_dev == device_ && named.st_ino == inode_ &&
         ::fstatat(dirFd_, ownName_.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(own.st_mode);
}

FrameSyncSendReport FrameSyncChannel::sendToPeers(std::string_view message) {
  FrameSyncSendReport report;
  const int listFd = ::dup(dirFd_);
  if (listFd < 0) return report;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return report;
  }
  ::rewinddir(dir);
  std::string name;
  while (const dirent* e = ::readdir(dir)) {
    name = e->d_name;
    if (!endsWith(name, kSocketSuffix) || name == ownName_) continue;
    if (e->d_type != DT_SOCK) {
      if (e->d_type != DT_UNKNOWN) continue;
      struct stat st {};
      if (::fstatat(dirFd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode)) continue;
    }
    sendTo(name, message, report);
  }
  ::closedir(dir);
  return report;
}

FrameSyncSendReport FrameSyncChannel::sendToPeers(std::string_view message,
                                                  const std::vector<std::string>& names) {
  FrameSyncSendReport report;
  for (const std::string& name : names) {
    // Only plain names of other sockets in the folder, never a path elsewhere.
    if (name.find('/') != std::string::npos || !endsWith(name, kSocketSuffix) || name == ownName_) continue;
    struct stat st {};
    if (::fstatat(dirFd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sendTo(name, message, report);
  }
  return report;
}

void FrameSyncChannel::sendTo(const std::string& name, std::string_view message,
                              FrameSyncSendReport& report) {
  sockaddr_un addr{};
  socklen_t len = 0;
  if (!heldFolderStands() || !makeAddress(addressBase_ + "/" + name, addr, len)) return;
  const ssize_t sent = ::sendto(sendFd_, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&addr), len);
  if (sent >= 0) {
    ++report.delivered;
  } else if (errno == ECONNREFUSED) {
    // Nobody is bound to it: the copy that made it is gone.
    if (::unlinkat(dirFd_, name.c_str(), 0) == 0) ++report.removed;
  } else if (errno != ENOENT) {
    // EAGAIN: the peer's queue is full.
    ++report.dropped;
    report.droppedPeers.push_back(name);
  }
}

}  // namespace korvanta::app
