// A kept judgement brought to its folder's new state by the names its notices carried:
// it equals a fresh reading after any sequence of changes, costs the names changed, takes
// a name's kind from what the name is now, and follows on the caller's thread no link that
// leads onto a file system that may wait. And a folder that could not be opened, on a file
// system whose change time a user sets, is read again at the next ask.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/names/folder_names.h"
#include "tests/core/names/user_timed_share.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::names {
namespace {

namespace fs = std::filesystem;
using Wait = FolderNames::Wait;

// The system's own calls, on a file system whose every change sends its notice (ext4), so
// that a kept judgement is brought up to date by the names its notices carry wherever the
// test's folder lies.
class LocalFolderSystem : public FolderSystem {
 public:
  std::uint64_t fileSystemType(const std::string&, int) override { return 0xEF53; }
};

// What a folder holds, by name: whether it is a folder (a link followed), and a twin.
struct Seen {
  bool folder = false;
  bool twin = false;
  bool operator==(const Seen&) const = default;
};
using Names = std::map<std::string, Seen>;

Names namesOf(const FolderJudgement& j) {
  Names out;
  for (std::size_t k = 0; k < j.size(); ++k) out[std::string(j.name(k))] = {j.isFolder(k), j.isTwin(k)};
  return out;
}

// The plain reading the store is compared with: every name listed, its kind by stat (a link
// followed), its twins by the rule alone.
Names freshNamesOf(const fs::path& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  const std::vector<bool> twins = name_rule::twinsAmong({names.begin(), names.end()});
  Names out;
  for (std::size_t k = 0; k < names.size(); ++k) {
    struct stat st {};
    out[names[k]] = {::stat((folder / names[k]).c_str(), &st) == 0 && S_ISDIR(st.st_mode), twins[k]};
  }
  return out;
}

std::string describe(const Names& names) {
  std::string out;
  for (const auto& [name, seen] : names)
    out += name + (seen.folder ? "/" : "") + (seen.twin ? "(twin)" : "") + " ";
  return out;
}

class FolderChangesTest : public TempFolderTest {
 public:
  FolderChangesTest() : TempFolderTest("folder-changes") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    folder_ = dir_ / "d";
    fs::create_directory(folder_);
    fs::create_directory(dir_ / "target");
  }
  FolderNames::Limits local(std::size_t inlineNames = 2048) const {
    FolderNames::Limits limits;
    limits.system = std::make_shared<LocalFolderSystem>();
    limits.inlineNames = inlineNames;
    return limits;
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void touch(const std::string& name) const { ::close(::open(path(name).c_str(), O_CREAT | O_WRONLY, 0644)); }
  // A link to the folder beside `d`, put in place of whatever `name` is (a file, a link).
  void linkToFolder(const std::string& name) const {
    const std::string made = path(".made");
    ::symlink("../target", made.c_str());
    if (::rename(made.c_str(), path(name).c_str()) != 0) ::unlink(made.c_str());
  }

  fs::path folder_;
};

// A name made again as the other kind is of its new kind, whether the caller waits or not:
// a folder made a file, a file made a folder, a file moved over by a link to a folder, a
// link to a folder put in place of a file, and a link to a folder made a file.
TEST_F(FolderChangesTest, ANameMadeAgainIsOfItsNewKind) {
  struct Case {
    const char* what;
    void (*before)(const FolderChangesTest&);
    void (*change)(const FolderChangesTest&);
    bool folder;
  };
  const Case cases[] = {
      {"folder made a file", [](const FolderChangesTest& t) { ::mkdir(t.path("x").c_str(), 0755); },
       [](const FolderChangesTest& t) {
         ::rmdir(t.path("x").c_str());
         t.touch("x");
       },
       false},
      {"file made a folder", [](const FolderChangesTest& t) { t.touch("x"); },
       [](const FolderChangesTest& t) {
         ::unlink(t.path("x").c_str());
         ::mkdir(t.path("x").c_str(), 0755);
       },
       true},
      {"file moved over by a link to a folder",
       [](const FolderChangesTest& t) {
         t.touch("x");
         ::symlink("../target", t.path("ln").c_str());
       },
       [](const FolderChangesTest& t) { ::rename(t.path("ln").c_str(), t.path("x").c_str()); }, true},
      {"link to a folder in place of a file", [](const FolderChangesTest& t) { t.touch("x"); },
       [](const FolderChangesTest& t) { t.linkToFolder("x"); }, true},
      {"link to a folder made a file", [](const FolderChangesTest& t) { t.linkToFolder("x"); },
       [](const FolderChangesTest& t) {
         ::unlink(t.path("x").c_str());
         t.touch("x");
       },
       false},
  };
  for (const Case& c : cases) {
    for (const Wait wait : {Wait::Yes, Wait::No}) {
      SCOPED_TRACE(std::string(c.what) + (wait == Wait::Yes ? ", waiting" : ", not waiting"));
      fs::remove_all(folder_);
      fs::create_directory(folder_);
      c.before(*this);
      FolderNames store(local());
      ASSERT_NE(store.of(folder_.string(), wait), nullptr);
      c.change(*this);
      const auto j = store.of(folder_.string(), wait);
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(describe(namesOf(*j)), describe(freshNamesOf(folder_)));
      const Names names = namesOf(*j);
      ASSERT_TRUE(names.contains("x"));
      EXPECT_EQ(names.at("x").folder, c.folder);
    }
  }
}

// Random sequences of changes (files and folders made and removed, names moved over each
// other, links to a folder made and put in place of a file, bursts past the names a notice
// queue keeps), each step followed by the store's judgement, kept and brought up to date,
// compared with a fresh reading: by a caller that waits, one that does not (a small folder
// brought up to date where it is asked for), and one whose folder is large for its budget
// (brought up to date by a worker). Seeded: the same steps at every run.
TEST_F(FolderChangesTest, AKeptJudgementEqualsAFreshOneAfterAnyChanges) {
  // Twins among them: Latin and Cyrillic "o" and "c", and "é" composed and decomposed.
  const std::vector<std::string> pool = {"x1", "y1", "o", "\u043E", "c", "\u0441", "\u00E9", "e\u0301", "ln"};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    std::mt19937 random(seed);
    const auto any = [&random, &pool] { return pool[random() % pool.size()]; };
    FolderNames waiting(local()), notWaiting(local()), small(local(4));
    bool burst = false;
    for (int step = 0; step < 40; ++step) {
      const unsigned op = random() % 9;
      const std::string a = any(), b = any();
      switch (op) {
        case 0:
          touch(a);
          break;
        case 1:
          ::mkdir(path(a).c_str(), 0755);
          break;
        case 2:
          ::rmdir(path(a).c_str());
          break;
        case 3:
          ::unlink(path(a).c_str());
          break;
        case 4:
          ::rename(path(a).c_str(), path(b).c_str());
          break;
        case 5:
          linkToFolder(a);
          break;
        case 6:
          ::symlink("../nowhere", path(a).c_str());
          break;
        default:
          // More names than the notices keep: the folder is read again whole.
          for (int k = 0; k < 300; ++k) {
            const std::string name = "b" + std::to_string(k);
            if (burst)
              ::unlink(path(name).c_str());
            else
              touch(name);
          }
          burst = !burst;
      }
      SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " " + a + " " + b);
      const std::string fresh = describe(freshNamesOf(folder_));
      EXPECT_EQ(describe(namesOf(*waiting.of(folder_.string(), Wait::Yes))), fresh);
      if (const auto j = notWaiting.of(folder_.string(), Wait::No)) {
        EXPECT_EQ(describe(namesOf(*j)), fresh);
      }
      small.of(folder_.string(), Wait::No);
      small.settle();
      const auto j = small.of(folder_.string(), Wait::No);
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(describe(namesOf(*j)), fresh);
    }
  }
}

// One name added to or taken from a folder of 10^4 names costs that name's keys, not the
// folder's: the key indexes are brought up to date in place. The twin it makes, and the
// twin it leaves, are judged all the same.
TEST_F(FolderChangesTest, ANameChangedInALargeFolderCostsOneNamesKeys) {
  for (int k = 0; k < 10'000; ++k) touch("o" + std::to_string(k) + ".csv");
  FolderNames store(local());
  const auto first = store.of(folder_.string(), Wait::Yes);
  ASSERT_EQ(first->size(), 10'000u);
  EXPECT_FALSE(first->showsRaw("o7.csv"));
  const std::uint64_t judged = store.keysWorked();
  EXPECT_GE(judged, 10'000u);

  touch("\u043E7.csv");  // a Cyrillic "о": a twin of "o7.csv"
  const auto added = store.of(folder_.string(), Wait::Yes);
  ASSERT_EQ(added->size(), 10'001u);
  EXPECT_TRUE(added->showsRaw("o7.csv"));
  EXPECT_TRUE(added->showsRaw("\u043E7.csv"));
  EXPECT_FALSE(added->showsRaw("o8.csv"));
  // Its keys worked out once, and placed into each of the two indexes.
  EXPECT_LE(store.keysWorked() - judged, 3u);

  const std::uint64_t before = store.keysWorked();
  ::unlink(path("o7.csv").c_str());
  const auto removed = store.of(folder_.string(), Wait::Yes);
  ASSERT_EQ(removed->size(), 10'000u);
  EXPECT_FALSE(removed->showsRaw("\u043E7.csv"));
  std::size_t twins = 0;
  for (std::size_t k = 0; k < removed->size(); ++k) twins += removed->isTwin(k);
  EXPECT_EQ(twins, 0u);
  EXPECT_LE(store.keysWorked() - before, 3u);
  EXPECT_EQ(store.readsBegun(), 1u);
}

// A file system whose change time a user sets (FUSE), asked through its path only: the
// folder's first open fails for want of the right, and its stamps never change.
class DeniedOnceOnAShareFolderSystem : public testing::UserTimedShareSystem {
 public:
  explicit DeniedOnceOnAShareFolderSystem(std::string folder) : folder_(std::move(folder)) {}
  int open(const std::string& path) override {
    if (path == folder_ && !denied_.exchange(true)) {
      errno = EACCES;
      return -1;
    }
    return FolderSystem::open(path);
  }

 private:
  std::string folder_;
  std::atomic<bool> denied_{false};
};

// A folder that could not be opened takes its trust from its path's file system: on one
// whose change time a user sets, the failure is not kept for good. The rights given back,
// a caller that waits reads the folder again at once, and one that does not is told it is
// not judged, never answered the failure again.
TEST_F(FolderChangesTest, AFailureOnAShareWhoseChangeTimeAUserSetsIsReadAgain) {
  touch("\u00E9.csv");
  touch("e\u0301.csv");
  for (const Wait wait : {Wait::Yes, Wait::No}) {
    SCOPED_TRACE(wait == Wait::Yes ? "waiting" : "not waiting");
    FolderNames::Limits limits;
    limits.system = std::make_shared<DeniedOnceOnAShareFolderSystem>(folder_.string());
    FolderNames store(limits);
    // A caller that waits is the one that reads on a share: a caller that does not is told
    // at once where the mount may wait, and this folder lies on none.
    const auto denied = store.of(folder_.string(), Wait::Yes);
    EXPECT_EQ(denied->listing(), FolderJudgement::Listing::Unlistable);
    const auto next = store.of(folder_.string(), wait);
    if (wait == Wait::No) {
      EXPECT_EQ(next, nullptr);
      continue;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->listing(), FolderJudgement::Listing::Listed);
    EXPECT_EQ(next->size(), 2u);
    EXPECT_TRUE(next->showsRaw("\u00E9.csv"));
    EXPECT_EQ(store.readsBegun(), 2u);
  }
}

// A local folder (ext4) whose links named `waiting` lead onto a file system that may wait;
// every following of a link is counted by the thread it runs on.
class WaitingLinksFolderSystem : public LocalFolderSystem {
 public:
  WaitingLinksFolderSystem(std::string folder, std::vector<std::string> waiting)
      : folder_(std::move(folder)), waiting_(std::move(waiting)) {}
  bool mayWait(const std::string& path) override {
    for (const std::string& name : waiting_)
      if (path == folder_ + "/" + name) return true;
    return FolderSystem::mayWait(path);
  }
  // The links followed on the caller's thread that lead onto a file system that may wait,
  // the others followed there, and those followed beside it.
  struct Follows {
    int waitingByCaller = 0;
    int byCaller = 0;
    int beside = 0;
  };
  bool leadsToFolder(const std::string& path, int fd, const std::string& name) override {
    {
      std::lock_guard lock(mutex_);
      const bool waits = std::find(waiting_.begin(), waiting_.end(), name) != waiting_.end();
      if (std::this_thread::get_id() != caller_)
        ++follows_.beside;
      else if (waits)
        ++follows_.waitingByCaller;
      else
        ++follows_.byCaller;
    }
    return FolderSystem::leadsToFolder(path, fd, name);
  }
  Follows follows() {
    std::lock_guard lock(mutex_);
    return follows_;
  }

 private:
  std::string folder_;
  std::vector<std::string> waiting_;
  const std::thread::id caller_ = std::this_thread::get_id();
  std::mutex mutex_;
  Follows follows_;
};

// A caller that does not wait follows no link that leads onto a file system that may wait:
// the folder holding one, read whole or brought up to date by a new such link, is read by a
// worker (the caller told it is not judged meanwhile), and the link is a folder once it is.
TEST_F(FolderChangesTest, TheCallerFollowsNoLinkOntoAFileSystemThatMayWait) {
  touch("plain.csv");
  ::symlink("../target", path("far").c_str());
  auto system =
      std::make_shared<WaitingLinksFolderSystem>(folder_.string(), std::vector<std::string>{"far", "far2"});
  FolderNames::Limits limits = local();
  limits.system = system;
  FolderNames store(limits);
  // Not judged where it is asked for, then judged as it stands by a worker, no link that
  // leads onto a file system that may wait followed on the caller's thread.
  const auto judgedBeside = [this, &store, &system] {
    const int beside = system->follows().beside;
    EXPECT_EQ(store.of(folder_.string(), Wait::No), nullptr);
    store.settle();
    const auto j = store.of(folder_.string(), Wait::No);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(describe(namesOf(*j)), describe(freshNamesOf(folder_)));
    EXPECT_EQ(system->follows().waitingByCaller, 0);
    EXPECT_GT(system->follows().beside, beside);
  };
  judgedBeside();

  // A link that leads nowhere that may wait is followed where it is asked for.
  ::symlink("../target", path("near").c_str());
  const auto near = store.of(folder_.string(), Wait::No);
  ASSERT_NE(near, nullptr);
  EXPECT_EQ(describe(namesOf(*near)), describe(freshNamesOf(folder_)));
  EXPECT_EQ(system->follows().byCaller, 1);

  // Brought up to date by a new such link.
  ::symlink("../target", path("far2").c_str());
  judgedBeside();
}

}  // namespace
}  // namespace korvanta::names
