#include "core/app/private_group.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/file_safety.h"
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

// Who may write a folder by its rights, for every judgement of the user's folders: the
// group's right counts for the owner when the group is the owner's private group; the
// others' right always counts for others.
TEST(PrivateGroup, DecidesWhoMayWriteAFolder) {
  using Kind = FakeAccounts::FilesGroup;
  const uid_t me = ::geteuid();
  const gid_t group = ::getegid();
  struct Case {
    mode_t mode;
    Kind group;
    uid_t owner;
    bool othersMayWrite;
  };
  const Case cases[] = {
      {0775, Kind::UsersPrivate, me, false},
      {0770, Kind::UsersPrivate, me, false},
      {0755, Kind::UsersPrivate, me, false},
      {0777, Kind::UsersPrivate, me, true},
      {0757, Kind::UsersPrivate, me, true},
      {01777, Kind::UsersPrivate, me, true},
      {0775, Kind::SharedWithAnother, me, true},
      {0755, Kind::SharedWithAnother, me, false},
      {0775, Kind::AnotherAccounts, me, true},
      {0775, Kind::Empty, me, true},
      {0775, Kind::Unknown, me, true},
      {0700, Kind::Unknown, me, false},
      // The user's private group on a folder another account owns: that owner is not in it.
      {0775, Kind::UsersPrivate, me + 1, true},
  };
  for (const Case& c : cases) {
    const FakeAccounts accounts(c.group);
    struct stat st {};
    st.st_mode = S_IFDIR | c.mode;
    st.st_uid = c.owner;
    st.st_gid = group;
    std::ostringstream out;
    out << "mode " << std::oct << c.mode << std::dec << " group kind " << static_cast<int>(c.group)
        << " owner " << c.owner;
    const std::string what = out.str();
    EXPECT_EQ(othersMayWrite(st), c.othersMayWrite) << what;
    // The program's own folder, and a folder that may hold a followed link, judge alike.
    EXPECT_EQ(ownPrivateFolder(st, me), c.owner == me && !c.othersMayWrite) << what;
    EXPECT_EQ(folderClosedToOthers(st), c.owner == me && !c.othersMayWrite) << what;
  }
}

}  // namespace
