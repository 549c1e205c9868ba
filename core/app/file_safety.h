#pragma once
// Rules shared by every writer of the user's files (the settings file, the CSV export):
// who may write a file by its mode, which file a name stands for, and temporary files
// beside a target that a killed writer cannot leave behind for good.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::app {

// Whether the permission bits give `uid` (member of `groups`) the right to write: the
// owner's bits for the owner, the group's for a member, the others' for anyone else.
// The superuser gets no exception: a file its user made read-only stays unwritten.
bool modeGrantsWrite(mode_t mode, uid_t owner, gid_t group, uid_t uid, const std::vector<gid_t>& groups);
// The same for this process (effective user, its groups).
bool modeGrantsWrite(const struct stat& st);

// A file as the system knows it, whatever name reaches it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity identityOf(const struct stat& st);
// The identity of the file `path` names, following links; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// A new empty temporary file in `folder` named `prefix` + six random letters + `suffix`,
// created without following links (O_EXCL) with `mode` under the process's umask, and
// locked (flock) for as long as the descriptor stays open. Returns the descriptor
// (close-on-exec) and sets `path`; -1 with errno on failure.
int createLockedTemporary(const std::filesystem::path& folder, std::string_view prefix,
                          std::string_view suffix, mode_t mode, std::filesystem::path& path);
// Whether `name` is one createLockedTemporary made with `prefix` and `suffix`.
bool isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix);
// Removes from `folder` the temporary files of this pattern that a writer left behind
// when it was killed: regular files of this user that no writer holds locked and that
// were last changed at least `minimumAgeSeconds` ago. Returns how many were removed.
int removeAbandonedTemporaries(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix, int minimumAgeSeconds);

}  // namespace korvanta::app
