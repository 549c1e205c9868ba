// Whom the store tells of a folder's new judgement: the listeners hear of a caller's
// judgement that differs from the one kept, and of a folder of the path being shown judged
// again for its change notice with no caller asking, a burst of notices judged once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/text/cp1251.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::names {
namespace {

namespace fs = std::filesystem;
using Wait = FolderNames::Wait;

// Long enough for any machine: a test waits this long only where the store fails it.
constexpr auto kGenerous = std::chrono::seconds(60);

// The system's own calls, on a file system whose every change sends its notice (ext4),
// wherever the test's folder lies.
class LocalFolderSystem : public FolderSystem {
 public:
  std::uint64_t fileSystemType(const std::string&, int) override { return 0xEF53; }
};

// What the listeners heard: the calls for each folder, and on which thread.
class Heard {
 public:
  explicit Heard(FolderNames& store) : store_(store) {
    id_ = store.listen([this](const std::string& folder) {
      std::lock_guard lock(m_);
      ++calls_[folder];
      threads_.push_back(std::this_thread::get_id());
      cv_.notify_all();
    });
  }
  ~Heard() { store_.unlisten(id_); }
  int calls(const fs::path& folder) {
    std::lock_guard lock(m_);
    return calls_[folder.string()];
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(m_);
    return threads_;
  }
  // Whether the folder was heard of, waiting for it where it was not yet.
  bool waitFor(const fs::path& folder) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, kGenerous, [&] { return calls_[folder.string()] > 0; });
  }

 private:
  FolderNames& store_;
  int id_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  std::map<std::string, int> calls_;
  std::vector<std::thread::id> threads_;
};

class FolderNewsTest : public TempFolderTest {
 protected:
  FolderNewsTest() : TempFolderTest("folder-news") {}

  // A folder of its own holding "Отчет.csv" and `more` other files.
  fs::path folderOf(int more) {
    const fs::path folder = dir_ / std::to_string(folders_++);
    fs::create_directory(folder);
    writeFile(folder / "Отчет.csv", "x");
    for (int k = 0; k < more; ++k) writeFile(folder / ("name" + std::to_string(k) + ".csv"), "x");
    return folder;
  }
  static FolderNames::Limits local(std::size_t inlineNames = 2048) {
    FolderNames::Limits limits;
    limits.system = std::make_shared<LocalFolderSystem>();
    limits.inlineNames = inlineNames;
    return limits;
  }
  // The same letters as "Отчет.csv", in Windows-1251: its twin.
  static void plantTwin(const fs::path& folder) {
    writeFile(folder / text::utf8ToCp1251("Отчет.csv"), "the user's own");
  }

 private:
  int folders_ = 0;
};

// A caller that waits, or one that judges a small folder where it asks, and replaces the
// kept judgement with one that differs has the listeners told, on its own thread before
// its answer: every view of the folder follows, not only the caller's. A judgement made
// again that holds the same names, kinds and twins (the folder's rights changed) is heard
// of by no one, nor is a folder's first judgement, which replaces none.
TEST_F(FolderNewsTest, ACallersJudgementIsHeardWhereItDiffersFromTheKeptOne) {
  struct Case {
    const char* why;
    Wait wait;
    bool twinPlanted;  // else only the folder's rights change
  };
  for (const Case c : {Case{"a caller that waits, a twin planted", Wait::Yes, true},
                       Case{"a caller that waits, the rights changed", Wait::Yes, false},
                       Case{"a small folder judged where asked, a twin planted", Wait::No, true},
                       Case{"a small folder judged where asked, the rights changed", Wait::No, false}}) {
    SCOPED_TRACE(c.why);
    const fs::path folder = folderOf(5);
    FolderNames store(local());
    Heard heard(store);
    const auto first = store.of(folder.string(), c.wait);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(heard.calls(folder), 0);
    const std::uint64_t reads = store.readsBegun();
    if (c.twinPlanted)
      plantTwin(folder);
    else
      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);
    const auto next = store.of(folder.string(), c.wait);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);  // judged again, not answered by the kept one
    EXPECT_EQ(next->showsRaw("Отчет.csv"), c.twinPlanted);
    EXPECT_EQ(heard.calls(folder), c.twinPlanted ? 1 : 0);
    if (c.twinPlanted) {
      EXPECT_EQ(heard.threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    } else {
      EXPECT_EQ(store.readsBegun(), reads + 1);
    }
  }
}

// A twin copied into a folder of the path being shown is judged beside the callers with no
// caller asking: the listeners hear of that folder once, and its kept judgement shows the
// name raw, answered with no reading. A folder that is kept but not shown, changed as well,
// is not judged again until it is asked for. A small folder and one past the inline budget.
TEST_F(FolderNewsTest, AChangeToAShownFolderIsJudgedAndHeardWithNoAsk) {
  for (const std::size_t inlineNames : {std::size_t{2048}, std::size_t{8}}) {
    SCOPED_TRACE(inlineNames);
    const fs::path shown = folderOf(20);
    const fs::path notShown = folderOf(3);
    FolderNames store(local(inlineNames));
    const std::string path = (shown / "Отчет.csv").string();
    shownPathOf(path, store);
    store.of(notShown.string(), Wait::Yes);
    store.settle();
    ASSERT_EQ(shownPathOf(path, store), path);
    Heard heard(store);

    plantTwin(notShown);
    plantTwin(shown);
    ASSERT_TRUE(heard.waitFor(shown));
    store.settle();
    EXPECT_EQ(heard.calls(shown), 1);
    EXPECT_EQ(heard.calls(notShown), 0);
    const std::uint64_t reads = store.readsBegun();
    const auto kept = store.of(shown.string(), Wait::No);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->showsRaw("Отчет.csv"));
    EXPECT_EQ(kept->size(), 22u);
    EXPECT_EQ(store.readsBegun(), reads);
  }
}

// The system's own calls on a local disk, where a worker's first look at one folder (its
// stamp, the first call of a worker's job) is held until released; every such look is counted.
class HeldStampFolderSystem : public LocalFolderSystem {
 public:
  explicit HeldStampFolderSystem(std::string folder) : folder_(std::move(folder)) {}

  FolderStamp stamp(const std::string& path) override {
    if (path == folder_ && std::this_thread::get_id() != asker_) {
      std::unique_lock lock(m_);
      ++looks_;
      held_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return released_; });
    }
    return FolderSystem::stamp(path);
  }
  using LocalFolderSystem::stamp;
  bool waitUntilHeld() {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, kGenerous, [this] { return held_; });
  }
  void release() {
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
  }
  int looks() {
    std::lock_guard lock(m_);
    return looks_;
  }

 private:
  const std::string folder_;
  const std::thread::id asker_ = std::this_thread::get_id();  // the test's own asks are not held
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  bool released_ = false;
  int looks_ = 0;
};

// 300 files made at once in a folder of the path being shown (more names than a notice
// queue keeps for an update) are judged once: the notices that come while the folder's job
// waits are taken up by it: one worker's look, one reading, the keys of one judgement of the
// folder, and one call of the listeners.
TEST_F(FolderNewsTest, ABurstOfChangesToAShownFolderIsJudgedOnce) {
  const fs::path folder = folderOf(20);
  std::vector<std::string> burst;
  for (int k = 0; k < 300; ++k) burst.push_back("burst" + std::to_string(k) + ".csv");
  auto system = std::make_shared<HeldStampFolderSystem>(folder.string());
  FolderNames::Limits limits = local();
  limits.system = system;
  FolderNames store(limits);
  const std::string path = (folder / "Отчет.csv").string();
  ASSERT_EQ(shownPathOf(path, store), path);
  store.settle();
  Heard heard(store);
  const std::uint64_t reads = store.readsBegun();
  const std::uint64_t keys = store.keysWorked();

  for (const std::string& name : burst) writeFile(folder / name, "x");
  ASSERT_TRUE(system->waitUntilHeld());
  system->release();
  ASSERT_TRUE(heard.waitFor(folder));
  store.settle();
  EXPECT_EQ(system->looks(), 1);
  EXPECT_EQ(store.readsBegun(), reads + 1);
  EXPECT_EQ(heard.calls(folder), 1);

  FolderNames fresh(local());
  const auto j = fresh.of(folder.string(), Wait::Yes);
  ASSERT_EQ(j->size(), 321u);
  // Less than two judgements' keys (another folder of the path, such as the shared temporary
  // folder, may change meanwhile and cost a few).
  EXPECT_LT(store.keysWorked() - keys, 2 * fresh.keysWorked());
  const auto kept = store.of(folder.string(), Wait::No);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->size(), 321u);
}

}  // namespace
}  // namespace korvanta::names
