#pragma once
// Account and group databases of the tests' own, put in place of the system's for as long
// as a FakeAccounts object lives: the tests cannot make groups, yet the rule of the user's
// private group needs groups of every kind. The group a test's own files get is this
// process's effective group, so the kinds below describe that group.
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/private_group.h"

class FakeAccounts : public korvanta::app::AccountDatabase {
 public:
  struct Account {
    std::string name;
    uid_t uid;
    gid_t primary;
  };
  struct Group {
    gid_t gid;
    std::vector<std::string> listed;
  };

  FakeAccounts(std::vector<Account> accounts, std::vector<Group> groups)
      : accounts_(std::move(accounts)), groups_(std::move(groups)), in_place_(*this) {}

  // What the group of this process's files may be.
  enum class FilesGroup {
    UsersPrivate,       // the user's own, nobody else in it
    SecondEntry,        // the user's own, and a second entry of its number listing another account
    SharedWithAnother,  // the user's primary group, and another account listed in it
    AnotherAccounts,    // another account's primary group, the user not in it
    Empty,              // nobody in it
    Unknown,            // not in the database
  };
  static std::vector<Account> accountsFor(FilesGroup kind) {
    const uid_t me = ::geteuid();
    const gid_t group = ::getegid();
    const gid_t elsewhere = group + 1000;  // a group no file of the tests has
    switch (kind) {
      case FilesGroup::UsersPrivate:
        return {{"me", me, group}};
      case FilesGroup::SecondEntry:
      case FilesGroup::SharedWithAnother:
        return {{"me", me, group}, {"colleague", me + 1, elsewhere}};
      case FilesGroup::AnotherAccounts:
        return {{"me", me, elsewhere}, {"colleague", me + 1, group}};
      case FilesGroup::Empty:
      case FilesGroup::Unknown:
        break;
    }
    return {{"me", me, elsewhere}};
  }
  static std::vector<Group> groupsFor(FilesGroup kind) {
    const gid_t group = ::getegid();
    switch (kind) {
      case FilesGroup::SharedWithAnother:
        return {{group, {"colleague"}}};
      case FilesGroup::SecondEntry:
        return {{group, {}}, {group, {"colleague"}}};
      case FilesGroup::Unknown:
        return {};
      case FilesGroup::UsersPrivate:
      case FilesGroup::AnotherAccounts:
      case FilesGroup::Empty:
        break;
    }
    return {{group, {}}};
  }
  explicit FakeAccounts(FilesGroup kind) : FakeAccounts(accountsFor(kind), groupsFor(kind)) {}

  // A number given by several groups is several lines of the database.
  std::vector<std::vector<std::string>> groupEntries(gid_t group) const override {
    ++lookups_;
    std::vector<std::vector<std::string>> entries;
    for (const Group& g : groups_)
      if (g.gid == group) entries.push_back(g.listed);
    return entries;
  }
  std::vector<uid_t> primaryMembers(gid_t group) const override {
    std::vector<uid_t> out;
    for (const Account& a : accounts_)
      if (a.primary == group) out.push_back(a.uid);
    return out;
  }
  std::optional<uid_t> accountNamed(const std::string& name) const override {
    for (const Account& a : accounts_)
      if (a.name == name) return a.uid;
    return std::nullopt;
  }

  // How many times the judgement asked for a group's entry.
  int lookups() const { return lookups_; }

 private:
  std::vector<Account> accounts_;
  std::vector<Group> groups_;
  mutable int lookups_ = 0;
  korvanta::app::AccountDatabaseOverride in_place_;
};
