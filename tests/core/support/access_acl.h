#pragma once
// An access ACL given to a test's own file or folder, as `setfacl -m u:<other>:<rights>`
// would give it: written straight into the extended attribute the kernel keeps it in, so
// the tests need no ACL tools. The owner may set it without privilege.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

// Gives `path` an ACL that names the account `other` with the rights `otherRights` (read
// 4, write 2, search 1) besides the owner, the group and the others of `mode`, whose
// group bits become the ACL's mask, as they do for `setfacl`. The mode reads `mode`
// afterwards. False with errno when the file system refuses (ENOTSUP: it takes no ACLs).
inline bool GiveAccessAcl(const std::filesystem::path& path, mode_t mode, uid_t other, unsigned otherRights) {
  std::vector<unsigned char> bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  const auto entry = [&put](std::uint16_t tag, unsigned rights, std::uint32_t id) {
    put(tag, 2);
    put(rights & 7, 2);
    put(id, 4);
  };
  constexpr std::uint32_t kNoId = 0xFFFFFFFF;
  put(2, 4);  // the version of the form
  // In the order the kernel wants: owner, named users, group, mask, others.
  entry(0x01, (mode >> 6) & 7, kNoId);
  entry(0x02, otherRights, other);
  entry(0x04, (mode >> 3) & 7, kNoId);
  entry(0x10, (mode >> 3) & 7, kNoId);
  entry(0x20, mode & 7, kNoId);
  return ::setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) == 0;
}

// Whether the file system that holds `path` refused an ACL for want of them.
inline bool AclsRefused(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }
