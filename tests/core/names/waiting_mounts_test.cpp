// Folders on a file system whose calls may wait on a server or a daemon (a network share,
// FUSE, an automount point, an overlay on one): told from the kernel's mount table with no
// call on them, and read for a caller that must not wait beside it, on threads of their own.
#include <gtest/gtest.h>

#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/names/store/stamps.h"
#include "core/names/store/waiting_mounts.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::names {
namespace {

namespace fs = std::filesystem;
using store::leadsOnto;
using store::waitingMountPointsOf;

TEST(WaitingMounts, AreTheNetworkFuseAndAutomountPointsOfTheTable) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:35 / /home/kv/phone rw,nosuid shared:20 - fuse.jmtpfs jmtpfs rw,user_id=1000\n"
      "41 22 0:36 / /mnt/my\\040share rw - cifs //server/share rw,vers=3.1.1\n"
      "42 22 0:37 /export /mnt/nfs rw shared:2 master:3 - nfs4 server:/export rw\n"
      "43 22 0:38 / /media/auto rw - autofs systemd-1 rw\n"
      "44 22 0:39 / /tmp rw - tmpfs tmpfs rw\n"
      "45 22 0:40 / /mnt/ntfs rw - fuseblk /dev/sdb1 rw\n"
      "46 22 0:41 / /run/user/1000/doc rw - fuse.portal portal rw\n"
      "47 22 0:42 / /var/lib/docker/overlay2/x/merged rw - overlay overlay "
      "rw,lowerdir=/var/lib/docker/l1:/var/"
      "lib/docker/l2,upperdir=/var/lib/docker/x/diff,workdir=/var/lib/docker/x/work\n"
      "48 22 0:43 / /srv/over-fuse rw - overlay overlay "
      "rw,lowerdir=/mnt/local:/home/kv/phone/photos,upperdir="
      "/srv/up,workdir=/srv/work\n"
      "49 22 0:44 / /srv/upper-on-nfs rw - overlay overlay rw,lowerdir=/srv/lower,upperdir=/mnt/nfs/up,"
      "workdir=/mnt/nfs/work\n"
      "50 22 0:45 / /srv/over-over rw - overlay overlay rw,lowerdir=/srv/over-fuse/a,upperdir=/srv/u2,"
      "workdir=/srv/w2\n"
      "51 22 0:46 / /srv/relative rw - overlay overlay "
      "rw,lowerdir=l/ABC:l/DEF,upperdir=/srv/u3,workdir=/srv/w3\n"
      "52 22 0:47 / /srv/escaped rw - overlay overlay rw,lowerdir=/mnt/my\\040share/a\\:b,upperdir=/srv/u4,"
      "workdir=/srv/w4\n"
      "53 22 0:48 / /srv/plain\\054name rw - overlay overlay rw,lowerdir=/mnt/nfs-like/a,upperdir=/srv/u5,"
      "workdir=/srv/w5\n"
      "54 22 0:5 / /proc rw - proc proc rw\n"
      "a broken line\n";
  // An overlay waits where a layer lies on a waiting mount (by its text, through another
  // overlay, or given relative to nothing known); fuseblk is a local disk.
  EXPECT_EQ(waitingMountPointsOf(table),
            (std::vector<std::string>{"/home/kv/phone", "/mnt/my share", "/mnt/nfs", "/media/auto",
                                      "/run/user/1000/doc", "/srv/over-fuse", "/srv/upper-on-nfs",
                                      "/srv/over-over", "/srv/relative", "/srv/escaped"}));
  EXPECT_EQ(store::mountTableOf(table).procs, std::vector<std::string>{"/proc"});
  EXPECT_EQ(store::mountTableOf(table).localFuseDisks, std::unordered_set<std::uint64_t>{makedev(0, 40)});
  EXPECT_FALSE(store::typeMayWait("fuseblk"));
  EXPECT_TRUE(store::typeMayWait("fuse.sshfs"));
  EXPECT_TRUE(store::typeMayWait("fuse"));
}

class WaitingMountsTest : public TempFolderTest {
 protected:
  WaitingMountsTest() : TempFolderTest("waiting-mounts") {}
};

// A path is resolved as the kernel resolves it, links and ".." after them included, and
// no call is made on a point: the test's "share" is a folder that stat would answer at
// once, and a path leading onto it is told without looking into it.
TEST_F(WaitingMountsTest, APathLeadsOntoAPointByItsPartsAndLinks) {
  const fs::path share = dir_ / "share";
  const fs::path local = dir_ / "local";
  fs::create_directories(share / "logs");
  fs::create_directories(local / "deep");
  fs::create_directory_symlink(share, local / "to-share");
  fs::create_directory_symlink("../../share/logs", local / "deep" / "relative");
  fs::create_directory_symlink("deep", local / "to-deep");
  const std::vector<std::string> points{share.string()};
  struct Case {
    fs::path path;
    bool leads;
  };
  for (const Case& c : std::vector<Case>{
           {share, true},
           {share / "logs" / "Отчёт.log", true},
           {local / "to-share" / "x.log", true},
           {local / "deep" / "relative" / "x.log", true},
           {local / "to-deep" / ".." / "to-share", true},
           {local / "deep" / ".." / ".." / "share" / "x", true},
           {local / "deep" / "x.log", false},
           {local / "to-deep" / "..", false},
           {dir_ / "shared", false},                        // a name beginning as the point's is another name
           {local / "missing" / ".." / "to-share", false},  // names nothing from "missing" on
       }) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(leadsOnto(c.path.string(), points), c.leads);
  }
  EXPECT_TRUE(leadsOnto("/anything", {"/"}));
  EXPECT_FALSE(leadsOnto(local.string(), {}));

  // A relative path, from the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(local);
  EXPECT_TRUE(leadsOnto("to-share/x.log", points));
  EXPECT_FALSE(leadsOnto("deep", points));
  fs::current_path(share);
  EXPECT_TRUE(leadsOnto("x.log", points));
  fs::current_path(before);

  // A chain of links that never ends names nothing.
  fs::create_directory_symlink("loop-b", local / "loop-a");
  fs::create_directory_symlink("loop-a", local / "loop-b");
  EXPECT_FALSE(leadsOnto((local / "loop-a" / "x").string(), points));
}

// What cannot be told with no call that may wait is taken as leading onto a share: a path
// through another process's root or working folder (another mount namespace, maybe), a
// working folder outside the tree (as a lazily unmounted share leaves it), links whose
// expansion passes 4,096 bytes, and any path where no mount table could be read. This
// process's own root and working folder are followed as they are.
TEST_F(WaitingMountsTest, WhatCannotBeToldIsTakenAsLeadingOntoAShare) {
  const fs::path share = dir_ / "share";
  const fs::path local = dir_ / "local";
  fs::create_directories(share);
  fs::create_directories(local);
  store::MountTable table;
  table.waiting.insert(share.string());
  table.procs.push_back("/proc");
  store::PathCalls calls;

  // Each target under the kernel's bound, their expansion beyond it.
  std::string steps;
  for (std::size_t k = 0; k < 1020; ++k) steps += "./";
  fs::create_directory_symlink(steps, local / "steps");
  fs::create_directory_symlink("steps/" + steps, local / "more-steps");
  fs::create_directory_symlink(steps.substr(0, 200), local / "few-steps");

  const std::string other = "/proc/" + std::to_string(::getppid());
  struct Case {
    std::string path;
    bool leads;
  };
  for (const Case& c : std::vector<Case>{
           {other + "/root" + local.string(), true},
           {other + "/cwd/x.log", true},
           {other + "/task/" + std::to_string(::getppid()) + "/root/tmp", true},
           {"/proc/self/fd/0/x", true},
           {"/proc/self/root" + local.string(), false},
           {"/proc/self/root" + share.string() + "/x.log", true},
           {"/proc/thread-self/root" + share.string(), true},
           {"/proc/self/cwd/x.log", false},  // the test's working folder is local
           {"/proc/self/status", false},
           {(local / "more-steps" / "x").string(), true},
           {(local / "few-steps" / "x").string(), false},
       }) {
    SCOPED_TRACE(c.path.substr(0, 120));
    EXPECT_EQ(store::leadsOnto(c.path, table, calls), c.leads);
  }

  // A working folder that is no longer in the tree: where it lay cannot be told.
  const fs::path before = fs::current_path();
  fs::create_directory(dir_ / "gone");
  fs::current_path(dir_ / "gone");
  fs::remove(dir_ / "gone");
  EXPECT_TRUE(store::leadsOnto("x.log", table, calls));
  EXPECT_TRUE(store::leadsOnto("/proc/self/cwd/x.log", table, calls));
  EXPECT_FALSE(store::leadsOnto((local / "x.log").string(), table, calls));
  fs::current_path(before);

  store::MountTable unknown;
  unknown.known = false;
  EXPECT_TRUE(store::leadsOnto(local.string(), unknown, calls));
  EXPECT_FALSE(store::mayWait(local.string()));
  EXPECT_TRUE(store::mayWait(other + "/root" + local.string()));
}

// The system's calls, the parts each looks up counted.
class CountingPathCalls : public store::PathCalls {
 public:
  int openWithoutLinks(const char* path) override {
    count(path);
    return PathCalls::openWithoutLinks(path);
  }
  int openFolder(int at, const char* name) override {
    count(name);
    return PathCalls::openFolder(at, name);
  }
  int statusOf(int at, const char* name, struct stat& st) override {
    count(name);
    return PathCalls::statusOf(at, name, st);
  }
  ssize_t linkTextOf(int at, const char* name, char* buffer, std::size_t size) override {
    count(name);
    return PathCalls::linkTextOf(at, name, buffer, size);
  }
  int lookups = 0;

 private:
  void count(std::string_view path) {
    lookups += path == "/" ? 1 : static_cast<int>(std::count(path.begin(), path.end(), '/')) + 1;
  }
};

// A path 100 folders deep, with a share mounted elsewhere, is resolved in about one lookup
// per part: a lookup per part of each prefix would be over 5,000.
TEST_F(WaitingMountsTest, ADeepPathIsLookedUpOncePerPart) {
  fs::path deep = dir_ / "local";
  for (int k = 0; k < 100; ++k) deep /= "d" + std::to_string(k);
  fs::create_directories(deep);
  fs::create_directories(dir_ / "share");
  fs::create_directory_symlink(dir_ / "share", deep / "to-share");
  store::MountTable table;
  table.waiting.insert((dir_ / "share").string());

  const int parts = static_cast<int>(std::distance(deep.begin(), deep.end()));  // with the root
  CountingPathCalls calls;
  EXPECT_FALSE(store::leadsOnto((deep / "x.log").string(), table, calls));
  EXPECT_LE(calls.lookups, parts + 1);

  // A link on the way: the path is walked again one part at a time, the link's target too.
  calls.lookups = 0;
  EXPECT_TRUE(store::leadsOnto((deep / "to-share" / "x.log").string(), table, calls));
  const int targetParts = static_cast<int>(std::distance(dir_.begin(), dir_.end())) + 1;
  EXPECT_LE(calls.lookups, 2 * (parts + 2) + 3 + targetParts);
  EXPECT_GT(calls.lookups, parts);
}

// The system's own calls, the file system's type given.
class TypedFolderSystem : public FolderSystem {
 public:
  explicit TypedFolderSystem(std::uint64_t type) : type_(type) {}
  std::uint64_t fileSystemType(const std::string&, int) override { return type_; }
  bool mayWait(const std::string&) override { return false; }

 private:
  std::uint64_t type_;
};

// A local disk driven through FUSE (fuseblk: NTFS, exFAT) is a local disk: the kernel makes
// each change there and its notices come, so a caller that does not wait is answered, and a
// twin planted there is raw at the next ask, judged by the name its notice carries; a FUSE
// mount of a server's files is answered to no such caller (a user sets its change time, no
// notice comes).
TEST_F(WaitingMountsTest, ALocalDiskDrivenThroughFuseIsJudgedAsALocalDisk) {
  struct Case {
    std::uint64_t type;
    bool judged;
  };
  int k = 0;
  for (const Case& c : {Case{0x65735546, false}, Case{store::kLocalFuseDiskType, true}}) {
    SCOPED_TRACE(c.type);
    const fs::path folder = dir_ / std::to_string(k++);
    fs::create_directories(folder);
    writeFile(folder / "Отчёт.csv", "nfc");
    FolderNames::Limits limits;
    limits.system = std::make_shared<TypedFolderSystem>(c.type);
    FolderNames store(limits);
    const auto judged = store.of(folder.string(), FolderNames::Wait::No);
    EXPECT_EQ(judged != nullptr, c.judged);
    const std::uint64_t reads = store.readsBegun();
    writeFile(folder / "Отче\u0308т.csv", "nfd");
    const auto again = store.of(folder.string(), FolderNames::Wait::No);
    ASSERT_EQ(again != nullptr, c.judged);
    if (again) {
      EXPECT_TRUE(again->showsRaw("Отчёт.csv"));
      EXPECT_EQ(store.readsBegun(), reads);  // judged by the name its notice carried
    }
  }
}

// The system's own calls, but for the folders under `share`, said to lie on a share: every
// call there counted, those of the thread that made the system (the test's, standing for
// the window's) apart, and the opening of a folder held where the test holds it, as on a
// share that does not answer.
class ShareFolderSystem : public FolderSystem {
 public:
  explicit ShareFolderSystem(std::string share)
      : share_(std::move(share)), caller_(std::this_thread::get_id()) {}
  bool mayWait(const std::string& path) override { return onShare(path); }
  int open(const std::string& path) override {
    count(path);
    std::unique_lock lock(mutex_);
    ++opening_[path];
    changed_.notify_all();
    changed_.wait(lock, [this, &path] { return !held_.contains(path); });
    lock.unlock();
    return FolderSystem::open(path);
  }
  FolderStamp stamp(const std::string& path) override {
    count(path);
    return FolderSystem::stamp(path);
  }
  FolderStamp stamp(const std::string& path, int fd) override {
    count(path);
    return FolderSystem::stamp(path, fd);
  }
  std::uint64_t fileSystemType(const std::string& path, int fd) override {
    count(path);
    return FolderSystem::fileSystemType(path, fd);
  }

  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
  }
  void letGo(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.erase(path);
    changed_.notify_all();
  }
  // How many times the folder was begun to be opened.
  int opensOf(const std::string& path) {
    std::lock_guard lock(mutex_);
    return opening_[path];
  }
  // Waits until the folder was begun to be opened `times` times (a minute at most: a test
  // that would hang fails).
  bool waitOpening(const std::string& path, int times = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return opening_[path] >= times; });
  }
  // The threads that made a call on the share.
  std::size_t threadsOnShare() {
    std::lock_guard lock(mutex_);
    return threads_.size();
  }

  std::atomic<int> callsOnShare{0};
  std::atomic<int> callerCallsOnShare{0};

 private:
  bool onShare(const std::string& path) const { return path.rfind(share_, 0) == 0; }
  void count(const std::string& path) {
    if (!onShare(path)) return;
    ++callsOnShare;
    if (std::this_thread::get_id() == caller_) ++callerCallsOnShare;
    std::lock_guard lock(mutex_);
    threads_.insert(std::this_thread::get_id());
  }
  std::string share_;
  std::thread::id caller_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> held_;
  std::map<std::string, int> opening_;
  std::set<std::thread::id> threads_;
};

// The folders the store's listeners heard of, and how often.
class Heard {
 public:
  explicit Heard(FolderNames& store)
      : store_(store), id_(store.listen([this](const std::string& key) {
          std::lock_guard lock(mutex_);
          ++times_[key];
          changed_.notify_all();
        })) {}
  ~Heard() { store_.unlisten(id_); }
  // Waits until the folder was heard of `times` times in all (a minute at most).
  bool waitFor(const std::string& key, int times) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return times_[key] >= times; });
  }
  int of(const std::string& key) {
    std::lock_guard lock(mutex_);
    return times_[key];
  }

 private:
  FolderNames& store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> times_;
  int id_;
};

class ShareReadingTest : public WaitingMountsTest {
 protected:
  void SetUp() override {
    WaitingMountsTest::SetUp();
    share_ = (dir_ / "share").string();
    fs::create_directories(share_);
    system_ = std::make_shared<ShareFolderSystem>(share_);
    limits_.system = system_;
    limits_.clock = [this] { return clock_.load(); };
  }
  std::string share_;
  std::shared_ptr<ShareFolderSystem> system_;
  std::atomic<std::int64_t> clock_{0};
  FolderNames::Limits limits_;
};

constexpr std::int64_t kSecond = 1'000'000'000;

// A caller that does not wait (the window's thread) makes no call on a share on any road:
// a folder there is read beside it. Until the first reading comes it is not judged (a name
// outside printable ASCII raw; a read-back, which would look the path up there, says it is
// not judged), and the store's settle() waits for no share reading. Once read, its names
// show as themselves. A caller that waits reads the share itself.
TEST_F(ShareReadingTest, AFolderOnAShareIsReadBesideACallerThatDoesNotWait) {
  const fs::path share = share_;
  fs::create_directories(dir_ / "local");
  writeFile(share / "Отче\u0308т.csv", "nfd");
  writeFile(dir_ / "local" / "Отчёт.csv", "local");
  FolderNames store(limits_);
  Heard heard(store);

  system_->hold(share_);
  EXPECT_EQ(store.of(share_, FolderNames::Wait::No), nullptr);
  FolderNames::Budget budget = store.inlineBudget();
  EXPECT_EQ(store.of(share_, budget), nullptr);
  EXPECT_EQ(shownPathOf((share / "plain.csv").string(), store), (share / "plain.csv").string());
  EXPECT_EQ(shownPathOf((share / "Отче\u0308т.csv").string(), store),
            share_ + "/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›.csv");
  const ReadBack notYet = readBack((share / "Отчёт.csv").string(), FolderNames::Wait::No, store);
  EXPECT_FALSE(notYet.judged);
  EXPECT_EQ(notYet.path, share / "Отчёт.csv");
  ASSERT_TRUE(system_->waitOpening(share_));
  store.settle();
  EXPECT_EQ(system_->opensOf(share_), 1);  // one reading at a time, however often asked
  EXPECT_EQ(shownPathOf((dir_ / "local" / "Отчёт.csv").string(), store),
            (dir_ / "local" / "Отчёт.csv").string());

  system_->letGo(share_);
  ASSERT_TRUE(heard.waitFor(share_, 1));
  const auto judged = store.of(share_, FolderNames::Wait::No);
  ASSERT_NE(judged, nullptr);
  EXPECT_EQ(judged->listing(), FolderJudgement::Listing::Listed);
  EXPECT_EQ(shownPathOf((share / "Отче\u0308т.csv").string(), store), (share / "Отче\u0308т.csv").string());
  EXPECT_FALSE(readBack((share / "Отчёт.csv").string(), FolderNames::Wait::No, store).judged);
  EXPECT_EQ(system_->callerCallsOnShare.load(), 0);
  EXPECT_GT(system_->callsOnShare.load(), 0);

  EXPECT_EQ(readBack((share / "Отчёт.csv").string(), FolderNames::Wait::Yes, store).path,
            share / "Отче\u0308т.csv");
  EXPECT_GT(system_->callerCallsOnShare.load(), 0);
}

// A share's folder is read again 2 s (by the store's clock) after its last reading began
// while it is still asked for: a twin planted after a reading shows raw once the next
// reading comes, and the reading before answers until then.
TEST_F(ShareReadingTest, ATwinPlantedOnAShareShowsRawAfterTheNextReading) {
  const fs::path share = share_;
  writeFile(share / "Отчёт.csv", "nfc");
  FolderNames store(limits_);
  Heard heard(store);
  const std::string name = (share / "Отчёт.csv").string();

  EXPECT_EQ(store.of(share_, FolderNames::Wait::No), nullptr);
  ASSERT_TRUE(heard.waitFor(share_, 1));
  const auto first = store.of(share_, FolderNames::Wait::No);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shownPathOf(name, store), name);

  writeFile(share / "Отче\u0308т.csv", "nfd");
  clock_ += 2 * kSecond - 1;
  EXPECT_EQ(store.of(share_, FolderNames::Wait::No), first);
  EXPECT_EQ(shownPathOf(name, store), name);
  EXPECT_EQ(system_->opensOf(share_), 1);

  clock_ += 1;
  store.of(share_, FolderNames::Wait::No);
  ASSERT_TRUE(heard.waitFor(share_, 2));
  EXPECT_EQ(shownPathOf(name, store), share_ + "/‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›.csv");
  EXPECT_TRUE(store.of(share_, FolderNames::Wait::No)->showsRaw("Отчёт.csv"));
  EXPECT_EQ(system_->opensOf(share_), 2);

  // A reading that finds the folder as the one before is not heard of.
  clock_ += 2 * kSecond;
  store.of(share_, FolderNames::Wait::No);
  ASSERT_TRUE(system_->waitOpening(share_, 3));
  store.stop();
  EXPECT_EQ(heard.of(share_), 2);
  EXPECT_EQ(system_->callerCallsOnShare.load(), 0);
}

// A share's folder whose reading hangs holds its own thread only, and is not read again
// until that reading ends, however often it is asked for and whatever the time: the other
// folders are read on other threads, at most as many at once as the limit says (beyond it
// they wait for a thread), and settle() and stop() wait for no hung reading.
TEST_F(ShareReadingTest, AHungReadingHoldsOnlyItsOwnThread) {
  limits_.shareThreads = 2;
  std::vector<std::string> folders;
  for (const char* name : {"a", "b", "c", "d"}) {
    folders.push_back(share_ + "/" + name);
    fs::create_directories(folders.back());
    writeFile(fs::path(folders.back()) / "Отчёт.csv", "x");
  }
  const std::string &a = folders[0], &b = folders[1], &c = folders[2], &d = folders[3];
  {
    FolderNames store(limits_);
    Heard heard(store);
    system_->hold(a);
    system_->hold(b);
    EXPECT_EQ(store.of(a, FolderNames::Wait::No), nullptr);
    EXPECT_EQ(store.of(b, FolderNames::Wait::No), nullptr);
    ASSERT_TRUE(system_->waitOpening(a));
    ASSERT_TRUE(system_->waitOpening(b));
    EXPECT_EQ(store.of(c, FolderNames::Wait::No), nullptr);
    EXPECT_EQ(store.of(d, FolderNames::Wait::No), nullptr);
    clock_ += 10 * kSecond;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(store.of(a, FolderNames::Wait::No), nullptr);
    store.settle();
    EXPECT_EQ(system_->opensOf(a), 1);

    system_->letGo(a);
    ASSERT_TRUE(heard.waitFor(a, 1));
    ASSERT_TRUE(heard.waitFor(c, 1));
    ASSERT_TRUE(heard.waitFor(d, 1));
    EXPECT_NE(store.of(c, FolderNames::Wait::No), nullptr);
    EXPECT_EQ(store.of(b, FolderNames::Wait::No), nullptr);
    EXPECT_EQ(heard.of(b), 0);
    EXPECT_EQ(system_->opensOf(b), 1);
    EXPECT_LE(system_->threadsOnShare(), 2u);
    EXPECT_EQ(system_->callerCallsOnShare.load(), 0);
    store.stop();
  }
  // The store is gone; its hung reading ends after it, touching nothing of it.
  system_->letGo(b);
  ASSERT_TRUE(system_->waitOpening(b));
}

}  // namespace
}  // namespace korvanta::names
