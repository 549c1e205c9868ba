#include "core/app/private_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/file_safety.h"
#include "tests/core/support/access_acl.h"
#include "tests/core/support/fake_accounts.h"

using namespace korvanta::app;

namespace {

constexpr uid_t kMe = 1000, kColleague = 1001;
constexpr gid_t kGroup = 1000, kElsewhere = 100;

// A group counts as the owner's own only when the owner is all it holds, counting the
// accounts whose primary group it is and the names its entry lists, each account once.
TEST(PrivateGroup, IsTheOwnerAloneCountedBothWays) {
  using Account = FakeAccounts::Account;
  using Group = FakeAccounts::Group;
  struct Case {
    const char* what;
    std::vector<Account> accounts;
    std::vector<Group> groups;
    uid_t owner;
    bool privateGroup;
  };
  const Case cases[] = {
      {"the owner's primary group, nobody listed", {{"me", kMe, kGroup}}, {{kGroup, {}}}, kMe, true},
      {"the owner listed alone, primary elsewhere", {{"me", kMe, kElsewhere}}, {{kGroup, {"me"}}}, kMe, true},
      {"the owner both ways, counted once", {{"me", kMe, kGroup}}, {{kGroup, {"me", "me"}}}, kMe, true},
      {"asked for another owner", {{"me", kMe, kGroup}}, {{kGroup, {}}}, kColleague, false},
      {"another account listed beside the owner",
       {{"me", kMe, kGroup}, {"colleague", kColleague, kElsewhere}},
       {{kGroup, {"colleague"}}},
       kMe,
       false},
      {"another account's primary group too",
       {{"me", kMe, kGroup}, {"colleague", kColleague, kGroup}},
       {{kGroup, {}}},
       kMe,
       false},
      {"another account's primary group, the owner listed",
       {{"me", kMe, kElsewhere}, {"colleague", kColleague, kGroup}},
       {{kGroup, {"me"}}},
       kMe,
       false},
      {"another account's alone", {{"colleague", kColleague, kGroup}}, {{kGroup, {}}}, kMe, false},
      {"a group nobody is in", {{"me", kMe, kElsewhere}}, {{kGroup, {}}}, kMe, false},
      {"a group the database does not know", {{"me", kMe, kGroup}}, {}, kMe, false},
      {"a listed name no account has", {{"me", kMe, kGroup}}, {{kGroup, {"ghost"}}}, kMe, false},
      {"the owner's name listed, no account of that name", {}, {{kGroup, {"me"}}}, kMe, false},
      // The database takes the first line of a number only for a look-up by number.
      {"a second entry of the number lists another account",
       {{"me", kMe, kGroup}, {"colleague", kColleague, kElsewhere}},
       {{kGroup, {}}, {kGroup, {"colleague"}}},
       kMe,
       false},
      {"a second entry of the number lists the owner again",
       {{"me", kMe, kGroup}},
       {{kGroup, {}}, {kGroup, {"me"}}},
       kMe,
       false},
  };
  for (const Case& c : cases) {
    const FakeAccounts accounts(c.accounts, c.groups);
    EXPECT_EQ(isPrivateGroupOf(kGroup, c.owner), c.privateGroup) << c.what;
  }
}

// The databases are asked once a run for each group, however many folders ask; a fake put
// in place drops what was kept, and so does its going.
TEST(PrivateGroup, EachGroupIsLookedUpOnce) {
  const FakeAccounts accounts({{"me", kMe, kGroup}}, {{kGroup, {}}, {kElsewhere, {}}});
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(isPrivateGroupOf(kGroup, kMe));
    EXPECT_FALSE(isPrivateGroupOf(kGroup, kColleague));
    EXPECT_FALSE(isPrivateGroupOf(kElsewhere, kMe));
  }
  EXPECT_EQ(accounts.lookups(), 2);
  {
    const FakeAccounts shared({{"me", kMe, kGroup}, {"colleague", kColleague, kGroup}}, {{kGroup, {}}});
    EXPECT_FALSE(isPrivateGroupOf(kGroup, kMe));
  }
  EXPECT_TRUE(isPrivateGroupOf(kGroup, kMe));
  EXPECT_EQ(accounts.lookups(), 3);
}

// A database that answers for one group only once let go, as a slow directory would: a
// lookup of that group, under way on another thread, holds no caller of another group,
// kept or not.
class SlowGroupAccounts : public AccountDatabase {
 public:
  explicit SlowGroupAccounts(gid_t slow) : slow_(slow), in_place_(*this) {}
  std::vector<std::vector<std::string>> groupEntries(gid_t group) const override {
    if (group == slow_) {
      entered_.count_down();
      letGo_.wait();
    }
    return {{}};
  }
  std::vector<uid_t> primaryMembers(gid_t group) const override { return {group}; }
  std::optional<uid_t> accountNamed(const std::string&) const override { return std::nullopt; }
  void waitUntilEntered() const { entered_.wait(); }
  void letGo() const { letGo_.count_down(); }

 private:
  const gid_t slow_;
  mutable std::latch entered_{1};
  mutable std::latch letGo_{1};
  AccountDatabaseOverride in_place_;
};

TEST(PrivateGroup, ASlowLookupHoldsNoCallerOfAnotherGroup) {
  const SlowGroupAccounts accounts(kElsewhere);
  EXPECT_TRUE(isPrivateGroupOf(kGroup, kGroup));  // kept
  std::thread slow([] { EXPECT_TRUE(isPrivateGroupOf(kElsewhere, kElsewhere)); });
  accounts.waitUntilEntered();
  EXPECT_TRUE(isPrivateGroupOf(kGroup, kGroup));
  EXPECT_FALSE(isPrivateGroupOf(kMe + 7, kMe));
  accounts.letGo();
  slow.join();
  EXPECT_TRUE(isPrivateGroupOf(kElsewhere, kElsewhere));
}

// The system's own databases, with what every Debian 12 system has: group 0 holds root
// alone; "nogroup" (65534) is the primary group of "nobody", "_apt" and "sync"; no group
// has the number 4000000000.
TEST(PrivateGroup, TheSystemsDatabases) {
  EXPECT_TRUE(isPrivateGroupOf(0, 0));
  EXPECT_FALSE(isPrivateGroupOf(0, 65534));
  EXPECT_FALSE(isPrivateGroupOf(65534, 65534));
  EXPECT_FALSE(isPrivateGroupOf(4000000000u, 0));
  EXPECT_EQ(systemAccounts().accountNamed("root"), std::optional<uid_t>(0));
  const std::vector<uid_t> nogroup = systemAccounts().primaryMembers(65534);
  EXPECT_NE(std::find(nogroup.begin(), nogroup.end(), 65534u), nogroup.end());
  EXPECT_GE(nogroup.size(), 2u);
}

// Who may write a folder by its rights and its access ACL, for every judgement of the
// user's folders: the group's right counts for the owner when the group is the owner's
// private group and no ACL makes it the mask of other accounts' rights (an ACL that
// cannot be read counts as such); the others' right always counts for others.
TEST(PrivateGroup, DecidesWhoMayWriteAFolder) {
  using Kind = FakeAccounts::FilesGroup;
  const uid_t me = ::geteuid();
  const gid_t group = ::getegid();
  // A folder of no ACL, whose descriptor stands for the folders of the table.
  std::string plain = (std::filesystem::temp_directory_path() / "korvanta-rights-XXXXXX").string();
  ASSERT_NE(::mkdtemp(plain.data()), nullptr);
  const UniqueFd plainFd(::open(plain.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(accessAclOf(plainFd.get()), AccessAcl::ModeOnly);
  struct Case {
    mode_t mode;
    Kind group;
    uid_t owner;
    bool othersMayWrite;  // with no ACL beyond the mode
    bool withAcl;         // with an ACL naming other accounts, or one that cannot be read
  };
  const Case cases[] = {
      {0775, Kind::UsersPrivate, me, false, true},
      {0770, Kind::UsersPrivate, me, false, true},
      {0755, Kind::UsersPrivate, me, false, false},
      {0777, Kind::UsersPrivate, me, true, true},
      {0757, Kind::UsersPrivate, me, true, true},
      {01777, Kind::UsersPrivate, me, true, true},
      {0775, Kind::SecondEntry, me, true, true},
      {0775, Kind::SharedWithAnother, me, true, true},
      {0755, Kind::SharedWithAnother, me, false, false},
      {0775, Kind::AnotherAccounts, me, true, true},
      {0775, Kind::Empty, me, true, true},
      {0775, Kind::Unknown, me, true, true},
      {0700, Kind::Unknown, me, false, false},
      // The user's private group on a folder another account owns: that owner is not in it.
      {0775, Kind::UsersPrivate, me + 1, true, true},
  };
  for (const Case& c : cases) {
    const FakeAccounts accounts(c.group);
    struct stat st {};
    st.st_mode = S_IFDIR | c.mode;
    st.st_uid = c.owner;
    st.st_gid = group;
    for (const AccessAcl acl : {AccessAcl::ModeOnly, AccessAcl::Extended, AccessAcl::Unknown}) {
      std::ostringstream out;
      out << "mode " << std::oct << c.mode << std::dec << " group kind " << static_cast<int>(c.group)
          << " owner " << c.owner << " acl " << static_cast<int>(acl);
      const std::string what = out.str();
      const bool expected = acl == AccessAcl::ModeOnly ? c.othersMayWrite : c.withAcl;
      const auto told = [acl] { return acl; };
      EXPECT_EQ(othersMayWrite(st, told), expected) << what;
      // The program's own folder, and a folder that may hold a followed link, judge alike.
      EXPECT_EQ(ownPrivateFolder(st, me, told), c.owner == me && !expected) << what;
      if (acl == AccessAcl::ModeOnly) {
        EXPECT_EQ(folderClosedToOthers(plainFd.get(), st), c.owner == me && !expected) << what;
      }
    }
  }
  std::filesystem::remove(plain);
}

// The access ACL is read through whatever descriptor the judgement holds: one opened to
// read, or one opened only to name the file (O_PATH), as the walks hold their folders; a
// descriptor that names nothing tells nothing.
TEST(PrivateGroup, ReadsTheAccessAclThroughAnyDescriptor) {
  std::string dir = (std::filesystem::temp_directory_path() / "korvanta-acl-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::filesystem::path folder = dir, file = folder / "file";
  { std::ofstream(file) << "x"; }
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  EXPECT_EQ(accessAclOf(-1), AccessAcl::Unknown);
  struct Case {
    const char* what;
    std::function<bool()> give;  // false with errno when the file system refuses
    AccessAcl expected;
  };
  const Case cases[] = {
      {"no ACL", [] { return true; }, AccessAcl::ModeOnly},
      {"another account named",
       [&] {
         return GiveAccessAcl(folder, 0775, ::geteuid() + 1, 7) &&
                GiveAccessAcl(file, 0664, ::geteuid() + 1, 6);
       },
       AccessAcl::Extended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.give()) {
      ASSERT_TRUE(AclsRefused(errno)) << std::strerror(errno);
      continue;
    }
    for (const std::filesystem::path& p : {folder, file}) {
      for (const int how : {O_PATH, O_RDONLY}) {
        const UniqueFd fd(::open(p.c_str(), how | O_CLOEXEC));
        ASSERT_TRUE(fd.valid());
        EXPECT_EQ(accessAclOf(fd.get()), c.expected) << p << (how == O_PATH ? " O_PATH" : " O_RDONLY");
      }
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
