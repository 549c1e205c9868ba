#pragma once
// A FUSE share whose change time is what the server says (an sftp mount's is its
// modification time, which whoever writes there sets), and whose server's changes send no
// notice: the folder's stamps never change, and no watch is placed on it.
#include <cstdint>
#include <string>

#include "core/names/folder_judgement.h"

namespace korvanta::names::testing {

class UserTimedShareSystem : public FolderSystem {
 public:
  std::uint64_t fileSystemType(const std::string&, int) override { return 0x65735546; }  // FUSE
  FolderStamp stamp(const std::string& path) override { return timed(FolderSystem::stamp(path)); }
  FolderStamp stamp(const std::string& path, int fd) override { return timed(FolderSystem::stamp(path, fd)); }
  int watch(int, const std::string&, int, std::uint32_t) override { return -1; }

 private:
  static FolderStamp timed(FolderStamp s) {
    s.modifiedNs = s.changedNs = 1'000'000'000'000'000'000;
    return s;
  }
};

}  // namespace korvanta::names::testing
