// Folders on a file system whose calls may wait on a server or a daemon (a network share,
// FUSE, an automount point): told from the kernel's mount table with no call on them, and
// never read for a caller that must not wait.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/intake/file_names.h"
#include "core/intake/folder_names.h"
#include "core/intake/names/waiting_mounts.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::intake {
namespace {

namespace fs = std::filesystem;
using names::leadsOnto;
using names::waitingMountPointsOf;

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
      "47 22 0:42 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
      "a broken line\n";
  EXPECT_EQ(waitingMountPointsOf(table),
            (std::vector<std::string>{"/home/kv/phone", "/mnt/my share", "/mnt/nfs", "/media/auto",
                                      "/mnt/ntfs", "/run/user/1000/doc"}));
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

// The system's own calls, but for a folder said to lie on a share; every call on it counted.
class ShareFolderSystem : public FolderSystem {
 public:
  explicit ShareFolderSystem(std::string share) : share_(std::move(share)) {}
  bool mayWait(const std::string& path) override { return path.rfind(share_, 0) == 0; }
  int open(const std::string& path) override {
    count(path);
    return FolderSystem::open(path);
  }
  FolderStamp stamp(const std::string& path) override {
    count(path);
    return FolderSystem::stamp(path);
  }
  std::atomic<int> callsOnShare{0};

 private:
  void count(const std::string& path) {
    if (path.rfind(share_, 0) == 0) ++callsOnShare;
  }
  std::string share_;
};

// A caller that does not wait (the window's thread) is told a folder on a share is not
// judged, with no call made on it, on every road: the store, a shown path (a name outside
// printable ASCII raw) and a read-back. A caller that waits reads it, and a local folder is
// judged where it is asked for as ever.
TEST_F(WaitingMountsTest, AFolderOnAShareIsReadOnlyForACallerThatWaits) {
  const fs::path share = dir_ / "share";
  const fs::path local = dir_ / "local";
  fs::create_directories(share);
  fs::create_directories(local);
  writeFile(share / "Отче\u0308т.csv", "nfd");
  writeFile(local / "Отчёт.csv", "local");
  auto system = std::make_shared<ShareFolderSystem>(share.string());
  FolderNames::Limits limits;
  limits.system = system;
  FolderNames store(limits);

  EXPECT_EQ(store.of(share.string(), FolderNames::Wait::No), nullptr);
  FolderNames::Budget budget = store.inlineBudget();
  EXPECT_EQ(store.of(share.string(), budget), nullptr);
  EXPECT_EQ(shownPathOf((share / "plain.csv").string(), store), (share / "plain.csv").string());
  EXPECT_EQ(shownPathOf((share / "Отче\u0308т.csv").string(), store),
            share.string() + "/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›.csv");
  const ReadBack notYet = readBack((share / "Отчёт.csv").string(), FolderNames::Wait::No, store);
  EXPECT_FALSE(notYet.judged);
  EXPECT_EQ(notYet.path, share / "Отчёт.csv");
  EXPECT_EQ(system->callsOnShare.load(), 0);
  const std::uint64_t reads = store.readsBegun();  // the local folders along the path
  store.settle();
  EXPECT_EQ(store.readsBegun(), reads);  // nothing queued for the share either
  EXPECT_EQ(system->callsOnShare.load(), 0);

  EXPECT_EQ(shownPathOf((local / "Отчёт.csv").string(), store), (local / "Отчёт.csv").string());
  EXPECT_EQ(readBack((share / "Отчёт.csv").string(), FolderNames::Wait::Yes, store).path,
            share / "Отче\u0308т.csv");
  EXPECT_GT(system->callsOnShare.load(), 0);
}

}  // namespace
}  // namespace korvanta::intake
