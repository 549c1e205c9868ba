/*
 * Gives the Reader its steps for taking in a folder's names. begin either ends at once with a
 * Missing or Unlistable judgement, or returns a Reading that holds the open folder and an empty
 * Listed judgement. readOn fills that judgement within a budget, restart starts it again,
 * watchAfter places the watch once reading has ended, and close releases the folder. updated
 * builds a new judgement from a kept one and the changes its notices carried, and reads no names
 * from the folder.
 */
#include "core/intake/names/reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace korvanta::intake::names {

Reading Reader::updated(const std::string& key, Update& u) {
  Reading r;
  r.key = key;
  r.watch = u.watch;
  r.trust = {true, u.base->changeTimeKept()};
  const FolderStamp stamp = system_->stamp(key);
  const Judgement& base = *u.base;
  // A device or inode other than the base's means the folder was replaced: the Reading is returned
  // with no judgement.
  if (!stamp.known || stamp.device != base.stamp().device || stamp.inode != base.stamp().inode) return r;
  // The last change of each name decides whether it is there.
  std::unordered_map<std::string_view, const NameChange*> last;
  // A later change overwrites an earlier one, so "a" removed and then added ends as added. The
  // pointers and views kept here point into u.changes, which must stay unchanged while they are
  // used.
  for (const NameChange& c : u.changes) last[c.name] = &c;
  auto j = std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, changeClockNs(),
                                       base.changeTimeKept());
  const std::vector<NameKeys> keys = base.keys();
  std::unordered_set<std::string_view> had;
  for (std::size_t k = 0; k < base.size(); ++k) {
    const std::string_view name = base.name(k);
    had.insert(name);
    // A name whose last change is a removal is dropped. Any other name keeps the keys it had in
    // the base.
    if (const auto it = last.find(name); it != last.end() && !it->second->added) continue;
    j->add(name, base.isFolder(k), keys[k]);
  }
  for (const NameChange& c : u.changes) {
    // Only the last change of a name is added, only when that change is an add, and only when the
    // base did not already list the name.
    if (last[c.name] != &c || !c.added || had.contains(c.name)) continue;
    bool folder = c.folder;
    if (!folder) {
      // A link to a folder is a folder too.
      struct stat st {};
      // stat follows links, and a failed stat counts as not a folder.
      folder = ::stat((key + "/" + c.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    j->add(c.name, folder);
  }
  r.judgement = std::move(j);
  return r;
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
    r.judgement = std::make_unique<Judgement>(
        missing ? FolderJudgement::Listing::Missing : FolderJudgement::Listing::Unlistable,
        missing || r.failed ? FolderStamp{} : asked, changeClockNs());
    return r;
  }
  r.trust = trustOf(system_->fileSystemType(key, fd));
  r.trust.notices = r.trust.notices && trustNotices_;
  if (watchFirst) r.watch = watch_(key, fd, r.trust.notices);
  r.dir = ::fdopendir(fd);
  if (!r.dir) {
    ::close(fd);
    r.failed = true;
    r.judgement =
        std::make_unique<Judgement>(FolderJudgement::Listing::Unlistable, FolderStamp{}, changeClockNs());
    return r;
  }
  r.judgement = judgementBegun(r);
  return r;
}

void Reader::restart(Reading& r) {
  // The watch is placed before rewinding, so a change made during the new read is noticed.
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
  // The loop stops when either limit is reached. With names = 100, it returns false after the
  // 100th add, even if the folder has more names.
  while (j.size() < names && j.bytesHeld() < bytes) {
    if (stoppable && stopping_.load(std::memory_order_relaxed)) {
      r.cut = true;
      return false;
    }
    // errno is cleared so that the folder's end (null with errno 0) can be told apart from a read
    // error.
    errno = 0;
    const dirent* e = ::readdir(r.dir);
    if (!e) {
      r.failed = errno != 0;
      return true;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool folder = e->d_type == DT_DIR;
    // With no usable d_type, fstatat with flags 0 follows the link to decide whether it is a
    // folder.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      folder = ::fstatat(::dirfd(r.dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    j.add(name, folder);
  }
  return false;
}

std::unique_ptr<Judgement> Reader::judgementBegun(Reading& r) {
  const std::int64_t began = changeClockNs();
  const FolderStamp stamp = system_->stamp(r.key, ::dirfd(r.dir));
  return std::make_unique<Judgement>(FolderJudgement::Listing::Listed, stamp, began, r.trust.changeTime);
}

}  // namespace korvanta::intake::names
