#pragma once
// Whether a group that may write a file or folder is in truth its owner alone. Systems
// that give each user a group of their own make the user's folders group-writable (umask
// 002, rights 0775); that group has nobody but the user in it, so such a folder is as
// closed to others as one of rights 0755. Any group with another account in it, or one
// that cannot be told, stays open to others. The group database is read as the user's
// account can read it: members listed only in the group shadow file (/etc/gshadow), and
// whoever knows a password set there for the group (newgrp), cannot be seen, so such a
// group still counts as its owner's alone; a folder its group may not write (chmod g-w)
// does not ask.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvanta::app {

// The account and group databases, as far as the judgement of a group needs them.
class AccountDatabase {
 public:
  virtual ~AccountDatabase() = default;
  // Every entry the group database has for the number `group`, in its order, each as the
  // names it lists as members: one for a usual group, more when several lines (or sources)
  // give that number; none when no such group is known (or the database cannot be read).
  virtual std::vector<std::vector<std::string>> groupEntries(gid_t group) const = 0;
  // Every account whose primary group is `group`.
  virtual std::vector<uid_t> primaryMembers(gid_t group) const = 0;
  // The account a name stands for; nothing when there is none.
  virtual std::optional<uid_t> accountNamed(const std::string& name) const = 0;
};

// The system's own databases, through the name service (local files or a directory).
const AccountDatabase& systemAccounts();

// Whether `group` is the private group of the account `owner`: the group database has one
// entry of that number, and its members, the accounts whose primary group it is and the
// accounts its entry lists, are `owner` alone. A group with no member, one with any other
// account in it, one that lists a name no account has, a number that several entries give
// (whatever they list), and one the database does not know, is not. Each group is looked
// up once a run and the answer kept; safe from any thread. A lookup under way (a slow
// directory) holds no caller of a group already looked up, nor one of another group
// asked of a database that can answer it meanwhile; the system's own walks over its
// databases go one at a time.
bool isPrivateGroupOf(gid_t group, uid_t owner);

// While it lives, isPrivateGroupOf asks `accounts` in place of the system's databases;
// the answers kept are dropped when it starts and when it ends, and an answer of a
// database no longer in place is not kept. For tests, which cannot make groups of their
// own; it outlives every lookup begun while it lives.
class AccountDatabaseOverride {
 public:
  explicit AccountDatabaseOverride(const AccountDatabase& accounts);
  ~AccountDatabaseOverride();
  AccountDatabaseOverride(const AccountDatabaseOverride&) = delete;
  AccountDatabaseOverride& operator=(const AccountDatabaseOverride&) = delete;

 private:
  const AccountDatabase* before_;
};

}  // namespace korvanta::app
