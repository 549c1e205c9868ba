#include "core/names/store/reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>

namespace korvanta::names::store {

Reading Reader::updated(const std::string& key, Update& u, bool followsEveryLink) {
  Reading r;
  r.key = key;
  r.watch = u.watch;
  r.trust = {true, u.base->changeTimeKept()};
  r.followsEveryLink = followsEveryLink;
  const FolderStamp stamp = system_->stamp(key);
  const Judgement& base = *u.base;
  if (!stamp.known || stamp.device != base.stamp().device || stamp.inode != base.stamp().inode) return r;
  // The last change of each name decides whether it is there, and an added name's kind.
  std::unordered_map<std::string_view, const NameChange*> last;
  for (const NameChange& c : u.changes) last[c.name] = &c;
  // Each name changed is found among the base's names by its keys: no walk of the names.
  std::vector<std::uint32_t> gone;
  std::vector<std::pair<std::size_t, bool>> madeAgain;  // a base name added again, its kind now
  std::vector<std::pair<const NameChange*, bool>> added;
  std::vector<NameKeys> addedKeys;
  for (const NameChange& c : u.changes) {
    if (last[c.name] != &c) continue;
    const NameKeys keys = keysOf(c.name);
    const std::size_t at = base.indexOf(c.name, keys);
    if (!c.added) {
      if (at < base.size()) gone.push_back(static_cast<std::uint32_t>(at));
      continue;
    }
    bool folder = false;
    if (!lookAt(key, -1, c.name, c.folder ? DT_DIR : DT_UNKNOWN, followsEveryLink, folder)) return r;
    if (at < base.size()) {
      madeAgain.emplace_back(at, folder);
    } else {
      added.emplace_back(&c, folder);
      addedKeys.push_back(keys);
    }
  }
  std::sort(gone.begin(), gone.end());
  auto j = std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, changeClockNs(),
                                       base.changeTimeKept());
  std::size_t addedBytes = 0;
  for (const auto& [c, folder] : added) addedBytes += c->name.size();
  j->addNamesOf(base, gone, added.size(), addedBytes);
  for (const auto& [at, folder] : madeAgain)
    j->setFolder(at - static_cast<std::size_t>(std::lower_bound(gone.begin(), gone.end(), at) - gone.begin()),
                 folder);
  for (const auto& [c, folder] : added) j->add(c->name, folder);
  j->judgeAsUpdateOf(base, gone, addedKeys, last.size());
  r.judgement = std::move(j);
  return r;
}

bool Reader::lookAt(const std::string& key, int fd, const std::string& name, unsigned char type,
                    bool followsEveryLink, bool& folder) {
  folder = type == DT_DIR;
  if (type != DT_LNK && type != DT_UNKNOWN) return true;
  if (type == DT_UNKNOWN) {
    struct stat st {};
    const bool seen = fd >= 0
                          ? ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                          : ::fstatat(AT_FDCWD, (key + "/" + name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // Gone since: a later notice tells of it.
    if (!seen) return true;
    folder = S_ISDIR(st.st_mode);
    if (!S_ISLNK(st.st_mode)) return true;
  }
  // A link to a folder is a folder too; following it is a call on where it leads.
  if (!followsEveryLink && system_->mayWait(key + "/" + name)) return false;
  folder = system_->leadsToFolder(key, fd, name);
  return true;
}

Reading Reader::begin(const std::string& key, const FolderStamp& asked, bool watchFirst) {
  Reading r;
  r.key = key;
  const int fd = system_->open(key);
  if (fd < 0) {
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR;
    // Gone, or no right to read it: the folder's lasting state, judged again once its
    // stamps change. Any other cause (too many open files, an I/O error) passes.
    r.failed = !missing && error != EACCES && error != EPERM;
    // With no descriptor, the file system's trust is that of the path's mount: a failure
    // kept on a file system whose change time a user sets would never be read again.
    const bool changeTimeKept = !missing && !r.failed && trustOf(system_->fileSystemType(key, -1)).changeTime;
    r.judgement = std::make_unique<Judgement>(
        missing ? FolderJudgement::Listing::Missing : FolderJudgement::Listing::Unlistable,
        missing || r.failed ? FolderStamp{} : asked, changeClockNs(), changeTimeKept);
    return r;
  }
  r.trust = trustOf(system_->fileSystemType(key, fd));
  r.trust.notices = r.trust.notices && trustNotices_;
  if (watchFirst) r.watch = watch_(key, fd, r.trust.notices);
  r.dir = ::fdopendir(fd);
  if (!r.dir) {
    ::close(fd);
    r.failed = true;
    r.judgement = std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, FolderStamp{},
                                              changeClockNs(), r.trust.changeTime);
    return r;
  }
  r.judgement = judgementBegun(r);
  return r;
}

void Reader::restart(Reading& r) {
  if (r.watch.wd < 0) r.watch = watch_(r.key, ::dirfd(r.dir), r.trust.notices);
  ::rewinddir(r.dir);
  r.failed = false;
  r.judgement = judgementBegun(r);
}

bool Reader::watchAfter(Reading& r) {
  r.watch = watch_(r.key, ::dirfd(r.dir), r.trust.notices);
  // Where the change time is not the file system's own, the judgement never holds by its
  // stamps: the watch only tells of a change the kernel made.
  if (r.watch.wd < 0 || !r.trust.changeTime) return true;
  const Judgement& j = *r.judgement;
  return judgementStillHolds(j.stamp(), j.beganNs(), system_->stamp(r.key, ::dirfd(r.dir)));
}

void Reader::close(Reading& r) {
  if (r.dir) ::closedir(r.dir);
  r.dir = nullptr;
}

bool Reader::readOn(Reading& r, std::size_t names, std::size_t bytes, bool stoppable) {
  Judgement& j = *r.judgement;
  while (j.size() < names && j.bytesHeld() < bytes) {
    if (stoppable && stopping_.load(std::memory_order_relaxed)) {
      r.cut = true;
      return false;
    }
    errno = 0;
    const dirent* e = ::readdir(r.dir);
    if (!e) {
      r.failed = errno != 0;
      return true;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool folder = false;
    if (!lookAt(r.key, ::dirfd(r.dir), e->d_name, e->d_type, r.followsEveryLink, folder)) return false;
    j.add(name, folder);
  }
  return false;
}

std::unique_ptr<Judgement> Reader::judgementBegun(Reading& r) {
  const std::int64_t began = changeClockNs();
  const FolderStamp stamp = system_->stamp(r.key, ::dirfd(r.dir));
  return std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, began, r.trust.changeTime);
}

}  // namespace korvanta::names::store
