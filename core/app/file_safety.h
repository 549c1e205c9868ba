#pragma once
// Rules shared by every writer of the user's files (the settings file, the CSV export):
// who may write a file by its mode, which file a name stands for, and temporary files
// beside a target that a killed writer cannot leave behind for good.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {

// How a message names a path (its bytes), in UTF-8. The window names it as the judged
// folders along it show it (a name that has a twin in its folder raw), so that a box
// never shows a name as a title later would not.
using PathInMessage = std::function<std::string(std::string_view pathBytes)>;

// Whether the permission bits give `uid` (member of `groups`) the right to write: the
// owner's bits for the owner, the group's for a member, the others' for anyone else.
// The superuser gets no exception: a file its user made read-only stays unwritten.
bool modeGrantsWrite(mode_t mode, uid_t owner, gid_t group, uid_t uid, const std::vector<gid_t>& groups);
// The same for this process (effective user, its groups).
bool modeGrantsWrite(const struct stat& st);

// A file as the system knows it, whatever name reaches it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity identityOf(const struct stat& st);
// The identity of the file `path` names, following links; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// An open descriptor, closed when its owner goes; moved, never copied.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A new empty temporary file in the open folder `folderFd` named `prefix` + six random
// letters + `suffix`, created without following links (O_EXCL) with `mode` under the
// process's umask, and locked (flock) for as long as the descriptor stays open. Returns
// the descriptor (close-on-exec) and sets `name`; -1 with errno on failure. A cleaner
// that took the file in the moment between its creation and its lock has removed it:
// the lock is taken on a file whose name is gone, and another name is made.
int createLockedTemporary(int folderFd, std::string_view prefix, std::string_view suffix, mode_t mode,
                          std::string& name);
// What lies behind a name that may be a symbolic link, for a writer that replaces the file
// the name leads to. A link is followed only when it is the user's own and the folder
// that holds it is the user's (or the superuser's) and nobody else may write in it: a
// link another user made, or one that another user could have put in place of the
// user's own (a shared folder, a group folder, a sticky temporary folder), may point at
// any file of the user's. Every link of a chain is judged so (holdFolderOf below).
enum class LinkVerdict {
  NotALink,      // the name is no link (or names nothing): it is the file itself
  OwnLink,       // links of the user's own in folders of the user's: `target` is written
  ForeignLink,   // `refusedLink` belongs to another user
  SharedFolder,  // `refusedLink` lies in a folder others may write
  Loop,          // too many links in a row
};
// What the access ACL of a file or folder adds to its mode. With any entry beyond the
// owner, group and others (a named user or group, a mask) the group bits of the mode are
// the mask: the most any named entry or the owning group may do, not what the owning
// group may.
enum class AccessAcl {
  ModeOnly,  // no entry beyond the owner, group and others (or a file system without ACLs)
  Extended,  // any entry beyond them: a named user or group, a mask, whoever it names
  Unknown,   // the ACL could not be read or made sense of
};
// The access ACL of the open file or folder `fd`; any descriptor serves, one opened with
// O_PATH included. Read from the extended attribute the kernel keeps it in, which it
// drops for an ACL the mode says in full.
AccessAcl accessAclOf(int fd);

// Whether the rights of a file or folder let anyone but its owner write it, as far as the
// program can tell: the others' right does, and so does the group's, unless the group is
// the owner's private group (isPrivateGroupOf: nobody but the owner is in it, as the
// user's account can see the group database) and the access ACL is ModeOnly. Under any
// other ACL (Extended or Unknown) the group's right is the ACL's mask, and its entries
// are not judged: it counts as others' right even when the entries name only the owner,
// root or a group of the owner alone, or the ACL is a mask alone. Without the group's
// write right (`chmod g-w`, which under an ACL takes it from the mask; the start message
// tells `chmod go-w`) no entry of an ACL may write, and the ACL is not asked: `acl` is
// asked only when that is all that is left to tell. Every judgement of who may write a
// folder of the user's goes through this one rule.
bool othersMayWrite(const struct stat& st, const std::function<AccessAcl()>& acl);
// The same for the open file or folder `fd` whose stat gave `st`.
bool othersMayWrite(int fd, const struct stat& st);
// Whether a folder (the open `fd`, whose stat gave `folder`) is the user's or the
// superuser's and gives no one else the right to write in it.
bool folderClosedToOthers(int fd, const struct stat& folder);
// Whether a folder whose stat gave `st` may hold the program's own files for the user
// `uid`: a real folder owned by `uid`, writable by its owner and by no one else (`acl`
// as for othersMayWrite).
bool ownPrivateFolder(const struct stat& st, uid_t uid, const std::function<AccessAcl()>& acl);
// The same for the open folder `folder` and this process's user.
bool ownPrivateFolder(int folder);

// The folder that holds a name, opened part by part from the root (or the working
// folder) and kept open, for a writer that must write in the folder it judged whatever
// is renamed or linked along the path afterwards: every later look at the name, the
// temporary file and the rename go through `folder`, never through the path again.
// Every symbolic link on the way, in the folders as in the last part, is judged so:
// followed only when it is the user's own (or the superuser's in a folder of the
// superuser's, which nobody else can have made) and its folder is closed to others; the
// first link refused ends the walk.
// Whether a walk that failed with `error` could not be made at all (a descriptor
// shortage, an I/O error, a folder closed to the user), as against a path that leads
// nowhere or elsewhere: any error but "no such file", "not a folder" and "a link".
inline bool walkCouldNotBeMade(int error) {
  return error != 0 && error != ENOENT && error != ENOTDIR && error != ELOOP;
}

struct HeldName {
  LinkVerdict verdict = LinkVerdict::NotALink;  // OwnLink when any link was followed
  UniqueFd folder;                              // the folder holding `leaf` (O_PATH), while held()
  std::string leaf;                             // the last part, a name no link stands for any more
  std::filesystem::path target;                 // the folder's path without links, and `leaf`
  bool leafWasLink = false;                     // the last part of the path given was a link followed
  std::filesystem::path refusedLink;            // the link judged unsafe, as the walk reached it
  int error = 0;                                // why a folder on the way could not be opened
  bool followable() const { return verdict == LinkVerdict::NotALink || verdict == LinkVerdict::OwnLink; }
  bool held() const { return folder.valid(); }
  bool walkFailed() const { return walkCouldNotBeMade(error); }
};
HeldName holdFolderOf(const std::filesystem::path& path);
// The same for a relative `path` walked from the open folder `from` (whose path is
// `fromPath`, for the names the walk gives back) rather than the working folder.
HeldName holdFolderOf(int from, const std::filesystem::path& fromPath, const std::filesystem::path& path);
// The folder `folder` names, walked as holdFolderOf walks and then opened itself
// (O_PATH) and held, for a writer that keeps writing in it: `folder` is that folder,
// `leaf` is empty and `target` its path without links. A missing folder or something
// other than a folder at its end leaves nothing held, with the error.
HeldName holdFolder(const std::filesystem::path& folder);
// The same for a relative `folder` walked from the open folder `from` (whose path is
// `fromPath`).
HeldName holdFolder(int from, const std::filesystem::path& fromPath, const std::filesystem::path& folder);

// Takes the exclusive lock (flock) of `fd`, waiting at most `limit` for whoever holds it.
// A lock on a name others can open (a folder others may read, a file others may read) can
// be taken by them too, for as long as they like: nothing waits on it without a bound.
// False with errno (EWOULDBLOCK when the time ran out).
bool lockExclusiveWithin(int fd, std::chrono::milliseconds limit);
// How many waits for a held lock lockExclusiveWithin has begun in this process: calls with
// a limit above zero that found the lock held at their first look (a call waits once,
// however often it looks again). What a caller that may wait at most once is checked by.
std::uint64_t lockWaitsBegun();

// A file's new content, written beside it and put in its place only once it is whole:
// a temporary file made in an open folder (createLockedTemporary, readable by the user
// alone while it is written), given its mode and its bytes put on the disk, and only
// then renamed over the name in that same folder, never through a path. The temporary file
// is removed when the writer goes without having replaced the name.
class ReplacementWriter {
 public:
  ReplacementWriter() = default;
  ReplacementWriter(const ReplacementWriter&) = delete;
  ReplacementWriter& operator=(const ReplacementWriter&) = delete;
  ~ReplacementWriter() { abandon(); }

  // Makes the temporary file `prefix` + six letters + `suffix` in `folder`, which the
  // caller holds open for the writer's life. False with errno.
  bool open(int folder, std::string_view prefix, std::string_view suffix);
  // Appends bytes. False with errno.
  bool write(std::string_view bytes);
  // Gives the file `mode` and puts every byte on the disk: a crash from here on leaves
  // the old file or the new. False with errno.
  bool finish(mode_t mode);
  // Renames the file over `leaf` in the folder, lets its lock go with the descriptor
  // only then (a cleaner never sees it unlocked while it has its temporary name) and
  // puts the new name on the disk. False with errno when the rename failed (the
  // temporary file stays until abandon()) or, after it, the file could not be closed.
  bool replace(const std::string& leaf);
  bool replaced() const { return replaced_; }
  // Removes the temporary file, unless it has replaced the name.
  void abandon();

 private:
  int folder_ = -1;
  UniqueFd file_;
  std::string name_;
  bool replaced_ = false;
};

// The process's umask, left as it is.
mode_t currentUmask();

// The rights every writer gives a file it writes, so that another user's rights never
// pass to the user's data and no written file is set-user-id, set-group-id or sticky.
// A new file gets `newFileMode` less the umask. A file written in place of an existing
// one (`old`, the stat the writer judged that file by: from its descriptor, or from the
// folder the writer holds) keeps its permission bits only when it was the user's own
// (owned by the effective user); another user's gives none of them and the new file
// gets the rights of a new one.
mode_t modeForNewFile(mode_t newFileMode = 0666);
mode_t modeForReplacing(const struct stat& old, mode_t newFileMode = 0666);

// Whether `name` is one createLockedTemporary made with `prefix` and `suffix`.
bool isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix);
// Removes from `folder` the temporary files of this pattern that a writer left behind
// when it was killed: regular files of this user that no writer holds locked, whatever
// their age. The kernel drops a writer's lock when the writer ends, killed or not, so a
// file nobody holds is nobody's. The folder is reached by the walk of holdFolder and left
// alone when the walk refuses a link on its path: a link another user put there may lead
// into any folder of the user's. Returns how many were removed.
int removeAbandonedTemporaries(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix);
// The same in an open folder.
int removeAbandonedTemporaries(int folderFd, std::string_view prefix, std::string_view suffix);

// Lets a write beyond the process's file-size limit (ulimit -f) fail with EFBIG, which a
// writer reports and cleans up after, in place of the signal that ends the program.
// Called once at start, before any file is written.
void ignoreFileSizeSignal();

}  // namespace korvanta::app
