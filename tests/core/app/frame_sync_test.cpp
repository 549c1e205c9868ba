// The frame exchange between running copies: the message, the receiving rule,
// the private folder and the socket that sends and receives without waiting.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app/frame_sync_channel.h"
#include "core/app/frame_sync_message.h"
#include "core/app/sync_folder.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

TEST(FrameSyncMessage, OnlyPlainDecimalFramesAreRead) {
  struct Case {
    const char* text;
    std::optional<int> frame;
  } cases[] = {
      {"0", 0},
      {"120", 120},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5\n", std::nullopt},
      {"12a", std::nullopt},
      {"abc", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"2147483648", std::nullopt},   // beyond int
      {"9999999999", std::nullopt},   // ten digits, beyond int
      {"00000000001", std::nullopt},  // eleven characters
  };
  for (const Case& c : cases) EXPECT_EQ(parseFrameMessage(c.text), c.frame) << '"' << c.text << '"';
  // A zero byte inside the text is no digit.
  EXPECT_EQ(parseFrameMessage(std::string_view("12\0"
                                               "3",
                                               4)),
            std::nullopt);

  EXPECT_EQ(formatFrameMessage(0), "0");
  EXPECT_EQ(formatFrameMessage(120), "120");
  EXPECT_EQ(formatFrameMessage(-3), "0");
  EXPECT_EQ(parseFrameMessage(formatFrameMessage(INT_MAX)), INT_MAX);
}

TEST(FrameSyncMessage, ReceiverFollowsOnlyWithSyncOnAndALogCutToItsLastFrame) {
  struct Case {
    const char* text;
    bool syncOn;
    int frameCount;
    std::optional<int> frame;
  } cases[] = {
      {"50", true, 80, 50},
      {"79", true, 80, 79},
      {"120", true, 80, 79},  // the shorter log shows its last frame
      {"2147483647", true, 3000, 2999},
      {"0", true, 1, 0},
      {"50", false, 80, std::nullopt},  // own button up
      {"50", true, 0, std::nullopt},    // no log loaded
      {"-1", true, 80, std::nullopt},
      {"x", true, 80, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(receivedFrameToShow(c.text, c.syncOn, c.frameCount), c.frame)
        << c.text << " on=" << c.syncOn << " count=" << c.frameCount;
}

TEST(SyncFolder, PathFromTheEnvironment) {
  EXPECT_EQ(syncFolderPath("/run/user/1000", "/var/tmp", 1000), fs::path("/run/user/1000/korvanta-sync"));
  // Unset or relative XDG_RUNTIME_DIR: a per-user folder in the temporary folder.
  EXPECT_EQ(syncFolderPath("", "/var/tmp", 1000), fs::path("/var/tmp/korvanta-sync-1000"));
  EXPECT_EQ(syncFolderPath("run/user", "", 42), fs::path("/tmp/korvanta-sync-42"));
  EXPECT_EQ(syncFolderPath("", "tmp", 42), fs::path("/tmp/korvanta-sync-42"));
}

TEST(SyncFolder, OnlyTheUsersOwnPrivateRealFolderPasses) {
  const uid_t me = 1000;
  auto st = [](mode_t mode, uid_t uid) {
    struct stat s {};
    s.st_mode = mode;
    s.st_uid = uid;
    return s;
  };
  struct Case {
    const char* what;
    struct stat st;
    SyncFolderVerdict verdict;
  } cases[] = {
      {"private", st(S_IFDIR | 0700, me), SyncFolderVerdict::Private},
      {"link to a private folder", st(S_IFLNK | 0777, me), SyncFolderVerdict::Link},
      {"file", st(S_IFREG | 0600, me), SyncFolderVerdict::NotADirectory},
      {"socket", st(S_IFSOCK | 0700, me), SyncFolderVerdict::NotADirectory},
      {"another user's", st(S_IFDIR | 0700, 1001), SyncFolderVerdict::ForeignOwner},
      {"root's", st(S_IFDIR | 0700, 0), SyncFolderVerdict::ForeignOwner},
      {"group may enter", st(S_IFDIR | 0710, me), SyncFolderVerdict::OpenToOthers},
      {"world readable", st(S_IFDIR | 0704, me), SyncFolderVerdict::OpenToOthers},
      {"sticky world writable", st(S_IFDIR | 01777, me), SyncFolderVerdict::OpenToOthers},
      {"owner cannot write", st(S_IFDIR | 0500, me), SyncFolderVerdict::OwnerLacksRights},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgeSyncFolder(c.st, me), c.verdict) << c.what;
    EXPECT_EQ(describeSyncFolderVerdict(c.verdict).empty(), c.verdict == SyncFolderVerdict::Private)
        << c.what;
  }
}

TEST(SyncFolder, TheUsersCacheFolderFollowsOnlyWithoutTheRuntimeFolder) {
  using P = std::vector<fs::path>;
  EXPECT_EQ(syncFolderCandidates("/run/user/7", "", "/c", "/home/u", 7), P{"/run/user/7/korvanta-sync"});
  EXPECT_EQ(syncFolderCandidates("", "", "", "/home/u", 7),
            (P{"/tmp/korvanta-sync-7", "/home/u/.cache/korvanta-sync"}));
  EXPECT_EQ(syncFolderCandidates("", "/var/tmp", "/c", "/home/u", 7),
            (P{"/var/tmp/korvanta-sync-7", "/c/korvanta-sync"}));
  EXPECT_EQ(syncFolderCandidates("", "", "rel", "/home/u", 7),
            (P{"/tmp/korvanta-sync-7", "/home/u/.cache/korvanta-sync"}));
  EXPECT_EQ(syncFolderCandidates("", "", "", "", 7), P{"/tmp/korvanta-sync-7"});
}

class SyncFolderTest : public TempFolderTest {
 protected:
  SyncFolderTest() : TempFolderTest("sync") {}
};

// Another user who takes the predictable name first does not switch the sync off: the
// copies meet in the user's cache folder instead.
TEST_F(SyncFolderTest, TakenNameFallsBackToTheUsersOwnFolder) {
  const fs::path cache = dir_ / "home" / ".cache" / "korvanta-sync";
  std::vector<fs::path> taken;
  fs::create_directory(dir_ / "open");
  fs::permissions(dir_ / "open", fs::perms::all);
  taken.push_back(dir_ / "open");
  writeFile(dir_ / "file", "");
  taken.push_back(dir_ / "file");
  if (::geteuid() == 0) {
    fs::create_directory(dir_ / "foreign", dir_);
    ::chmod((dir_ / "foreign").c_str(), 0700);
    ASSERT_EQ(::chown((dir_ / "foreign").c_str(), 65534, 65534), 0);
    taken.push_back(dir_ / "foreign");
  }
  for (const fs::path& first : taken) {
    const SyncFolder f = chooseSyncFolder({first, cache}, ::getuid());
    EXPECT_TRUE(f.usable()) << first << ": " << f.error;
    EXPECT_EQ(f.path, cache) << first;
  }
  // A free name is used as before; with no way out, the first refusal is told.
  EXPECT_EQ(chooseSyncFolder({dir_ / "free", cache}, ::getuid()).path, dir_ / "free");
  const SyncFolder none = chooseSyncFolder({dir_ / "open", dir_ / "file" / "x"}, ::getuid());
  EXPECT_FALSE(none.usable());
  EXPECT_EQ(none.verdict, SyncFolderVerdict::OpenToOthers);
}

TEST_F(SyncFolderTest, CreatedPrivateWhateverTheUmask) {
  for (mode_t mask : {mode_t(022), mode_t(0277), mode_t(0)}) {
    const fs::path folder = dir_ / ("f" + std::to_string(mask));
    const mode_t old = ::umask(mask);
    const SyncFolder f = openSyncFolder(folder, ::getuid());
    ::umask(old);
    EXPECT_TRUE(f.usable()) << f.error;
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "umask " << mask;
    // A second copy finds it as it is.
    EXPECT_TRUE(openSyncFolder(folder, ::getuid()).usable());
  }
  // No parent: refused with the reason.
  const SyncFolder missing = openSyncFolder(dir_ / "no" / "such", ::getuid());
  EXPECT_EQ(missing.verdict, SyncFolderVerdict::Missing);
  EXPECT_NE(missing.error.find("no/such"), std::string::npos);
  // The folder is named as every message names one: its hidden letters and stray bytes marked.
  const SyncFolder odd = openSyncFolder(dir_ / "no\xE2\x80\xAE" / "such\xFF", ::getuid());
  EXPECT_NE(odd.error.find("no‹U+202E›/such‹xFF›: "), std::string::npos) << odd.error;
}

TEST_F(SyncFolderTest, PlantedFoldersAreRefusedAndLeftAlone) {
  // A link to a perfectly private folder is still a link.
  fs::create_directory(dir_ / "real");
  fs::permissions(dir_ / "real", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  EXPECT_EQ(openSyncFolder(dir_ / "link", ::getuid()).verdict, SyncFolderVerdict::Link);

  fs::create_directory(dir_ / "open");
  fs::permissions(dir_ / "open", fs::perms::all, fs::perm_options::replace);
  EXPECT_EQ(openSyncFolder(dir_ / "open", ::getuid()).verdict, SyncFolderVerdict::OpenToOthers);
  EXPECT_EQ(fs::status(dir_ / "open").permissions(), fs::perms::all);  // not repaired

  writeFile(dir_ / "file", "x");
  EXPECT_EQ(openSyncFolder(dir_ / "file", ::getuid()).verdict, SyncFolderVerdict::NotADirectory);

  // The same folder judged for another user belongs to someone else.
  EXPECT_EQ(openSyncFolder(dir_ / "real", ::getuid() + 1).verdict, SyncFolderVerdict::ForeignOwner);
  if (::geteuid() == 0) {
    fs::create_directory(dir_ / "foreign");
    ASSERT_EQ(::chown((dir_ / "foreign").c_str(), 65534, 65534), 0);
    ::chmod((dir_ / "foreign").c_str(), 0700);
    EXPECT_EQ(openSyncFolder(dir_ / "foreign", ::getuid()).verdict, SyncFolderVerdict::ForeignOwner);
  }
}

class FrameSyncChannelTest : public TempFolderTest {
 protected:
  FrameSyncChannelTest() : TempFolderTest("chan") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    folder_ = dir_ / "sync";
    ASSERT_TRUE(openSyncFolder(folder_, ::getuid()).usable());
  }
  std::unique_ptr<FrameSyncChannel> open() {
    std::string error;
    auto ch = FrameSyncChannel::open(folder_, &error);
    EXPECT_TRUE(ch) << error;
    return ch;
  }
  // A bare datagram socket that sends raw bytes to `to`.
  static ssize_t sendRaw(const fs::path& to, std::string_view bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, to.c_str(), sizeof a.sun_path - 1);
    const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::close(fd);
    return n;
  }
  static int socketCount(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.is_socket();
    return n;
  }
  fs::path folder_;
};

TEST_F(FrameSyncChannelTest, EveryOtherCopyGetsTheFrameAndTheSenderDoesNot) {
  auto a = open(), b = open(), c = open();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->socketPath().parent_path(), folder_);
  EXPECT_EQ(socketCount(folder_), 3);

  const FrameSyncSendReport sent = a->sendToPeers("42");
  EXPECT_EQ(sent.delivered, 2);
  EXPECT_EQ(sent.dropped + sent.removed, 0);
  for (FrameSyncChannel* ch : {b.get(), c.get()}) {
    const FrameSyncReceipt r = ch->receive(64);
    EXPECT_EQ(r.read, 1);
    EXPECT_EQ(r.lastMessage, "42");
  }
  EXPECT_EQ(a->receive(64).read, 0);

  // Closing a copy removes its socket.
  c.reset();
  EXPECT_EQ(socketCount(folder_), 2);
}

// The folder removed while copies run and made again by someone else under the same
// name: the sockets there get nothing; the copies still reach each other in the folder
// they hold.
TEST_F(FrameSyncChannelTest, AFolderMadeAgainUnderTheNameGetsNothing) {
  auto a = open(), b = open();
  ASSERT_TRUE(a && b);
  fs::rename(folder_, dir_ / "moved-away");
  ASSERT_TRUE(openSyncFolder(folder_, ::getuid()).usable());
  const fs::path planted = folder_ / "1-0-1.sock";
  const int listener = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, planted.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

  EXPECT_EQ(a->sendToPeers("7").delivered, 1);
  a->sendToPeers("8", {"1-0-1.sock"});
  char buf[64];
  EXPECT_LT(::recv(listener, buf, sizeof buf, MSG_DONTWAIT), 0);
  EXPECT_EQ(b->receive(8).lastMessage, "7");
  ::close(listener);

  // Closing removes the socket from the folder it was made in.
  a.reset();
  EXPECT_EQ(socketCount(dir_ / "moved-away"), 1);
  EXPECT_TRUE(fs::exists(planted));
}

// A copy can tell when the other copies can no longer reach it: its folder removed, or
// its socket removed from the folder.
TEST_F(FrameSyncChannelTest, ACopyTellsWhenItsFolderOrSocketIsGone) {
  auto a = open(), b = open();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->stillInPlace());
  fs::remove(b->socketPath());
  EXPECT_FALSE(b->stillInPlace());
  EXPECT_TRUE(a->stillInPlace());
  fs::remove_all(folder_);
  EXPECT_FALSE(a->stillInPlace());
  // Made again under the name: not the folder held.
  ASSERT_TRUE(openSyncFolder(folder_, ::getuid()).usable());
  EXPECT_FALSE(a->stillInPlace());
}

TEST_F(FrameSyncChannelTest, SocketsOfCopiesThatAreGoneAreRemoved) {
  auto a = open(), b = open();
  ASSERT_TRUE(a && b);
  // A copy that died leaves its socket file with nobody bound to it.
  const fs::path stale = folder_ / "99999-0-1.sock";
  {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, stale.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  // Things that are no sockets of a copy are neither addressed nor removed.
  writeFile(folder_ / "note.sock", "x");
  fs::create_symlink(a->socketPath(), folder_ / "alias.sock");

  const FrameSyncSendReport r = b->sendToPeers("7");
  EXPECT_EQ(r.delivered, 1);
  EXPECT_EQ(r.removed, 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  EXPECT_TRUE(fs::exists(folder_ / "note.sock"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "alias.sock"));
  EXPECT_EQ(a->receive(64).read, 1);  // once, not again through the link
}

TEST_F(FrameSyncChannelTest, MalformedMessagesAreDroppedWithoutDisturbingTheQueue) {
  auto a = open();
  ASSERT_TRUE(a);
  const std::string overlong(64, '1');
  const std::string_view hostile[] = {"",
                                      "abc",
                                      "-5",
                                      "+5",
                                      "12a",
                                      "2147483648",
                                      "99999999999",
                                      overlong,
                                      std::string_view("4\0"
                                                       "2",
                                                       3)};
  for (std::string_view m : hostile) ASSERT_EQ(sendRaw(a->socketPath(), m), static_cast<ssize_t>(m.size()));
  FrameSyncReceipt r = a->receive(64);
  EXPECT_EQ(r.read, static_cast<int>(std::size(hostile)));
  EXPECT_EQ(r.rejected, r.read);
  EXPECT_FALSE(r.lastMessage);
  EXPECT_FALSE(r.more);

  // Good messages around a bad one: the last good one counts.
  for (std::string_view m : {"17", "junk", "18", "-1"}) sendRaw(a->socketPath(), m);
  r = a->receive(64);
  EXPECT_EQ(r.read, 4);
  EXPECT_EQ(r.rejected, 2);
  EXPECT_EQ(r.lastMessage, "18");
}

TEST_F(FrameSyncChannelTest, AFloodNeverBlocksTheSenderAndIsReadInBoundedBatches) {
  auto a = open(), b = open();
  ASSERT_TRUE(a && b);
  // b reads nothing while a sends 10,000 frames: its queue fills and the rest is
  // dropped at once instead of waiting.
  int delivered = 0, dropped = 0;
  std::vector<std::string> lastDropped;
  for (int i = 0; i < 10000; ++i) {
    const FrameSyncSendReport r = a->sendToPeers(formatFrameMessage(i));
    delivered += r.delivered;
    dropped += r.dropped;
    lastDropped = r.droppedPeers;
  }
  // The report names who lost the last frame.
  ASSERT_EQ(lastDropped, std::vector<std::string>{b->socketPath().filename().string()});
  EXPECT_EQ(delivered + dropped, 10000);
  EXPECT_GT(dropped, 0);
  EXPECT_GT(delivered, 0);

  int read = 0;
  std::optional<std::string> last;
  for (;;) {
    const FrameSyncReceipt r = b->receive(4);
    EXPECT_LE(r.read, 4);
    read += r.read;
    if (r.lastMessage) last = r.lastMessage;
    if (!r.more) break;
  }
  EXPECT_EQ(read, delivered);
  ASSERT_TRUE(last);
  // Once there is room again, the last frame can be offered to just those
  // peers; names that lead out of the folder or to the sender are skipped.
  auto c = open();
  ASSERT_TRUE(c);
  std::vector<std::string> names = lastDropped;
  names.push_back("../" + c->socketPath().filename().string());
  names.push_back(a->socketPath().filename().string());
  const FrameSyncSendReport again = a->sendToPeers("9999", names);
  EXPECT_EQ(again.delivered, 1);
  EXPECT_EQ(b->receive(64).lastMessage, "9999");
  EXPECT_EQ(c->receive(64).read, 0);
  EXPECT_EQ(a->receive(64).read, 0);
}

TEST_F(FrameSyncChannelTest, AnotherUserCanNeitherReachTheFolderNorBeHeard) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto a = open();
  ASSERT_TRUE(a);
  // Given a descriptor anyway (a socket pair stands for it), its datagrams are
  // rejected by their credentials.
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
  const int on = 1;
  ASSERT_EQ(::setsockopt(pair[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    // The 0700 folder keeps it away from the socket file.
    const bool reached = sendRaw(a->socketPath(), "5") >= 0;
    const bool refused = !reached && errno == EACCES;
    const bool sent = ::send(pair[1], "6", 1, 0) == 1;
    ::_exit(refused && sent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(a->receive(64).read, 0);
  const FrameSyncReceipt r = receiveFrameMessages(pair[0], ::getuid(), 64);
  EXPECT_EQ(r.read, 1);
  EXPECT_EQ(r.rejected, 1);
  EXPECT_FALSE(r.lastMessage);
  // The same datagram from this user passes.
  ASSERT_EQ(::send(pair[1], "6", 1, 0), 1);
  EXPECT_EQ(receiveFrameMessages(pair[0], ::getuid(), 64).lastMessage, "6");
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
