#include "core/app/private_group.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace korvanta::app {

namespace {

std::vector<std::string> membersOf(const struct group& entry) {
  std::vector<std::string> names;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
    names.emplace_back(*member);
  return names;
}

class SystemAccounts final : public AccountDatabase {
 public:
  std::vector<std::vector<std::string>> groupEntries(gid_t group) const override {
    // The walk over every entry finds each line that gives the number; it is not
    // reentrant: one walk at a time, and nothing else in the program walks the groups.
    std::vector<std::vector<std::string>> entries;
    {
      const std::lock_guard<std::mutex> walking(walk_);
      ::setgrent();
      while (const struct group* entry = ::getgrent())
        if (entry->gr_gid == group) entries.push_back(membersOf(*entry));
      ::endgrent();
    }
    if (!entries.empty()) return entries;
    // A directory that lists no groups on a walk still answers for one number.
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    int error = 0;
    // A group with many members needs more room than the usual entry.
    while ((error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t{1} << 24))
      buffer.resize(buffer.size() * 2);
    if (error == 0 && found != nullptr) entries.push_back(membersOf(entry));
    return entries;
  }

  std::vector<uid_t> primaryMembers(gid_t group) const override {
    // The walk over every account is not reentrant: one walk at a time, and nothing else
    // in the program walks the accounts.
    std::vector<uid_t> members;
    const std::lock_guard<std::mutex> walking(walk_);
    ::setpwent();
    while (const struct passwd* account = ::getpwent())
      if (account->pw_gid == group) members.push_back(account->pw_uid);
    ::endpwent();
    return members;
  }

  std::optional<uid_t> accountNamed(const std::string& name) const override {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
      return std::nullopt;
    return entry.pw_uid;
  }

 private:
  // The walks over the databases, one at a time (the system's walk keeps one place).
  mutable std::mutex walk_;
};

// The only account in `group`, when it has exactly one; nothing for an unknown group,
// an empty one, one of several accounts, one listing a name no account has, or a number
// that more than one entry gives: whoever made the second entry meant somebody else.
std::optional<uid_t> onlyMember(const AccountDatabase& accounts, gid_t group) {
  const std::vector<std::vector<std::string>> entries = accounts.groupEntries(group);
  if (entries.size() != 1) return std::nullopt;
  const std::vector<std::string>& listed = entries.front();
  std::optional<uid_t> only;
  // One account may be in the group both ways: it counts once.
  const auto count = [&only](uid_t account) {
    if (only && *only != account) return false;
    only = account;
    return true;
  };
  for (const uid_t account : accounts.primaryMembers(group))
    if (!count(account)) return std::nullopt;
  for (const std::string& name : listed) {
    const std::optional<uid_t> account = accounts.accountNamed(name);
    if (!account || !count(*account)) return std::nullopt;
  }
  return only;
}

// The answers, under a lock held only to read and keep them: a lookup (a walk over a
// directory that may be slow) runs without it, so that it holds no caller of another group.
struct KeptAnswers {
  std::mutex lock;
  std::condition_variable answered;
  const AccountDatabase* accounts = nullptr;  // the system's when null
  std::uint64_t databases = 0;                // databases put in place so far
  std::map<gid_t, std::optional<uid_t>> onlyMembers;
  std::set<gid_t> lookingUp;  // groups looked up now, on some thread
};

KeptAnswers& kept() {
  static KeptAnswers answers;
  return answers;
}

}  // namespace

const AccountDatabase& systemAccounts() {
  static const SystemAccounts accounts;
  return accounts;
}

bool isPrivateGroupOf(gid_t group, uid_t owner) {
  KeptAnswers& answers = kept();
  std::unique_lock<std::mutex> hold(answers.lock);
  // A group looked up on another thread is waited for: it is looked up once.
  for (;;) {
    const auto at = answers.onlyMembers.find(group);
    if (at != answers.onlyMembers.end()) return at->second == owner;
    if (!answers.lookingUp.contains(group)) break;
    answers.answered.wait(hold);
  }
  answers.lookingUp.insert(group);
  const AccountDatabase& accounts = answers.accounts ? *answers.accounts : systemAccounts();
  const std::uint64_t database = answers.databases;
  hold.unlock();
  const std::optional<uid_t> only = onlyMember(accounts, group);
  hold.lock();
  answers.lookingUp.erase(group);
  // An answer of a database no longer in place is not kept.
  if (answers.databases == database) answers.onlyMembers.emplace(group, only);
  answers.answered.notify_all();
  return only == owner;
}

AccountDatabaseOverride::AccountDatabaseOverride(const AccountDatabase& accounts) {
  KeptAnswers& answers = kept();
  const std::lock_guard<std::mutex> hold(answers.lock);
  before_ = answers.accounts;
  answers.accounts = &accounts;
  ++answers.databases;
  answers.onlyMembers.clear();
}

AccountDatabaseOverride::~AccountDatabaseOverride() {
  KeptAnswers& answers = kept();
  const std::lock_guard<std::mutex> hold(answers.lock);
  answers.accounts = before_;
  ++answers.databases;
  answers.onlyMembers.clear();
}

}  // namespace korvanta::app
