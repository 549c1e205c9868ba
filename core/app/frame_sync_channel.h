#pragma once
// The socket by which one running copy of the program sends its current frame
// to the other copies of the same user and hears theirs.
//
// Each copy binds a Unix datagram socket "<pid>-<n>-<random>.sock" in the
// private sync folder (see sync_folder.h), which it holds open from then on and
// reaches through its descriptor: a folder removed and made again by another
// user under the same name gets nothing. Sending walks the folder and sends
// the message to every other socket there with MSG_DONTWAIT: a peer whose
// queue is full loses the message (EAGAIN), a socket nobody is bound to any
// more (ECONNREFUSED) is a copy that is gone and is removed. Nothing waits, so
// a slow or vanished peer never holds up the sender. The report names the
// peers that lost the message, so the caller may offer them the latest frame
// again a little later.
//
// Receiving asks the kernel for the sender's credentials (SO_PASSCRED) and
// drops every datagram that does not come from this user, on top of the
// folder being the user's alone.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {

struct FrameSyncSendReport {
  int delivered = 0;                      // peers whose queue took the message
  int dropped = 0;                        // peers that could not take it now (full queue, other errors)
  int removed = 0;                        // sockets of copies that are gone, removed from the folder
  std::vector<std::string> droppedPeers;  // socket names of the dropped ones
};

struct FrameSyncReceipt {
  int read = 0;                            // datagrams taken from the queue
  int rejected = 0;                        // of those: from another user, without credentials, or no frame
  std::optional<std::string> lastMessage;  // the last accepted message text
  bool more = false;                       // the limit was reached with datagrams still waiting
};

// Reads at most `limit` waiting datagrams from the non-blocking socket `fd`
// and keeps the text of the last one that came from `uid` and parses as a
// frame message; everything else is counted as rejected. `fd` must have
// SO_PASSCRED set. Never waits.
FrameSyncReceipt receiveFrameMessages(int fd, uid_t uid, int limit);

class FrameSyncChannel {
 public:
  // Opens `folder` (no link), checks that it is the user's private folder, and
  // binds this copy's socket there. Returns nullptr and sets `error` when that fails.
  static std::unique_ptr<FrameSyncChannel> open(const std::filesystem::path& folder, std::string* error);
  ~FrameSyncChannel();
  FrameSyncChannel(const FrameSyncChannel&) = delete;
  FrameSyncChannel& operator=(const FrameSyncChannel&) = delete;

  // The receiving socket: readable while messages wait.
  int receiveFd() const { return recvFd_; }
  const std::filesystem::path& socketPath() const { return socketPath_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Sends `message` to every other socket in the folder; never waits.
  FrameSyncSendReport sendToPeers(std::string_view message);
  // Sends `message` to the named sockets of the folder only (names as
  // droppedPeers gives them); never waits.
  FrameSyncSendReport sendToPeers(std::string_view message, const std::vector<std::string>& names);
  // Whether the other copies can still reach this one: the folder's name still leads to
  // the folder held, and this copy's socket is still in it. A folder removed (by hand,
  // by a cleaner of temporary folders, at the end of a session) takes the sockets with
  // it; the copy must then make the folder again and bind anew.
  bool stillInPlace() const;
  // Reads waiting messages, see receiveFrameMessages.
  FrameSyncReceipt receive(int limit) { return receiveFrameMessages(recvFd_, uid_, limit); }

 private:
  FrameSyncChannel() = default;
  void sendTo(const std::string& name, std::string_view message, FrameSyncSendReport& report);
  // Whether sockets addressed through addressBase_ land in the folder opened.
  bool heldFolderStands() const;

  std::filesystem::path folder_;
  std::filesystem::path socketPath_;
  std::string ownName_;
  uid_t uid_ = 0;
  int recvFd_ = -1;
  int sendFd_ = -1;
  int dirFd_ = -1;    // the folder, held from open on
  dev_t device_ = 0;  // and its identity
  ino_t inode_ = 0;
  std::string addressBase_;  // "/proc/self/fd/<dirFd_>", or the folder's path without /proc
};

}  // namespace korvanta::app
