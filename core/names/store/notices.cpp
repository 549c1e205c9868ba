/*
 * Keeps the inotify watches of folders, shared by counted uses, and turns the kernel's events into
 * counts a use can be checked against. take drains the non-blocking queue: every event raises
 * count_, an overflow raises overflow_, and each watch keeps its last notice count and a bounded
 * list of the names its notices carried. A watch's placing runs between beginPlacing and placed,
 * whose token tells whether the descriptor was given up meanwhile. release drops a use, and the
 * last use of a standing watch queues the descriptor for takeRemovals.
 */
#include "core/names/store/notices.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace korvanta::names::store {

const std::uint32_t Notices::kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Where inotify_init1 fails, fd_ is -1: take does nothing and mayPlace is false.
Notices::Notices() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

Notices::~Notices() {
  if (fd_ >= 0) ::close(fd_);
}

void Notices::take() {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    // A name's bytes follow its header and e.len counts them, padding included, so `at` passes
    // both before the name is read back at `buffer + at - e.len`.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event e{};
      std::memcpy(&e, buffer + at, sizeof e);
      at += static_cast<ssize_t>(sizeof e + e.len);
      // The overflow event names no watch; every use begun before this count is then noticed.
      if (e.mask & IN_Q_OVERFLOW) {
        overflow_ = ++count_;
        continue;
      }
      // A file's own attributes change nothing of its folder's names.
      if (e.len > 0 && (e.mask & ~(IN_ATTRIB | IN_ISDIR)) == 0) continue;
      const auto it = watched_.find(e.wd);
      if (it == watched_.end()) continue;
      Watched& w = it->second;
      w.lastNotice = ++count_;
      // The kernel removed the watch: namesSince then refuses it, and placed refuses its
      // descriptor until the entry is erased.
      if (e.mask & IN_IGNORED) w.standing = false;
      const std::uint32_t named = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
      // A notice of the folder itself, one with no name change, or one past the list's bound makes
      // every use begun before it read the folder again.
      if (e.len == 0 || (e.mask & named) == 0 || w.names.size() >= kMostNameChanges) {
        w.wholeNotice = w.lastNotice;
        w.names.clear();
        continue;
      }
      const char* name = buffer + at - e.len;
      // strnlen drops the NUL padding the kernel adds up to e.len.
      w.names.push_back({w.lastNotice, std::string(name, ::strnlen(name, e.len)),
                         (e.mask & (IN_CREATE | IN_MOVED_TO)) != 0, (e.mask & IN_ISDIR) != 0});
    }
  }
}

// Placings still in flight count against the bound too.
bool Notices::mayPlace() const { return fd_ >= 0 && watched_.size() + placing_ < kMostWatches; }

std::uint64_t Notices::beginPlacing() {
  ++placing_;
  return removals_;
}

Watch Notices::placed(int wd, std::uint64_t token, bool trusted) {
  Watch w;
  const auto removed = removedWhilePlacing_.find(wd);
  // The kernel gave the watch of another reading of the folder that was given up since:
  // it is on its way out.
  const bool leaving = removed != removedWhilePlacing_.end() && removed->second > token;
  if (--placing_ == 0) removedWhilePlacing_.clear();
  if (wd < 0 || leaving) return w;
  // Draining first lets a pending IN_IGNORED mark the old entry before its descriptor is taken as
  // new.
  take();
  const auto [it, added] = watched_.try_emplace(wd);
  // A descriptor the kernel gave again while a notice of its end is still awaited: unused.
  if (!it->second.standing) return w;
  if (added) it->second.lastNotice = ++count_;
  ++it->second.uses;
  w.wd = wd;
  // `since` comes after the new entry's lastNotice, e.g. 5 then 6, so a fresh use starts
  // unnoticed.
  w.since = ++count_;
  w.trusted = trusted;
  return w;
}

bool Notices::release(Watch& w) {
  if (w.wd < 0) return false;
  const auto it = watched_.find(w.wd);
  w.wd = -1;
  if (it == watched_.end() || --it->second.uses > 0) return false;
  const bool standing = it->second.standing;
  if (standing) {
    // With beginPlacing having returned 3, this stores 4, and placed(wd, 3) sees 4 > 3: leaving.
    if (placing_ > 0) removedWhilePlacing_[it->first] = ++removals_;
    unwatched_.push_back(it->first);
  }
  watched_.erase(it);
  return standing;
}

std::vector<int> Notices::takeRemovals() {
  std::vector<int> out;
  out.swap(unwatched_);
  return out;
}

bool Notices::noticed(const Watch& w) const {
  if (w.wd < 0) return false;
  const auto it = watched_.find(w.wd);
  // An entry no longer kept counts as noticed.
  return it == watched_.end() || it->second.lastNotice > w.since || overflow_ > w.since;
}

bool Notices::noticedAfter(const Watch& w, std::uint64_t count) const {
  if (w.wd < 0) return false;
  const auto it = watched_.find(w.wd);
  const std::uint64_t last = std::max(it == watched_.end() ? count_ : it->second.lastNotice, overflow_);
  return noticed(w) && last > count;
}

bool Notices::namesSince(const Watch& w, std::vector<NameChange>& changes, Watch& from) {
  if (w.wd < 0 || overflow_ > w.since) return false;
  const auto it = watched_.find(w.wd);
  if (it == watched_.end() || !it->second.standing || it->second.wholeNotice > w.since) return false;
  Watched& watched = it->second;
  // What no other use of the watch needs any more.
  if (watched.uses == 1)
    while (!watched.names.empty() && watched.names.front().count <= w.since) watched.names.pop_front();
  changes.clear();
  for (const NameChange& c : watched.names)
    if (c.count > w.since) changes.push_back(c);
  if (changes.empty()) return false;
  ++watched.uses;
  // The new use starts at the current count, so only names after it are handed over next time.
  from = {w.wd, count_, w.trusted};
  return true;
}

}  // namespace korvanta::names::store
