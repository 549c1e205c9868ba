// The large blocks of a load: mapped on their own on a 2 MB boundary, asking for huge
// pages only while the switch is on, and holding what is written to them either way.
#include "core/intake/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvanta::intake {
namespace {

// Sets the huge-page switch for one scope and puts it back after.
class HugePagesScope {
 public:
  explicit HugePagesScope(bool wanted) : before_(hugePagesWanted()) {
    releaseKeptBlocks();
    setHugePagesWanted(wanted);
  }
  ~HugePagesScope() {
    releaseKeptBlocks();
    setHugePagesWanted(before_);
  }

 private:
  bool before_;
};

// The system's setting for transparent huge pages ("always", "madvise", "never"), or
// empty when it has none.
std::string systemHugePageSetting() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string word;
  while (in >> word)
    if (word.size() > 2 && word.front() == '[') return word.substr(1, word.size() - 2);
  return {};
}

// The "THPeligible" figure of the mapping that holds `at` (-1 when the system does not
// tell it).
int hugePageEligible(const void* at) {
  std::ifstream in("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = address >= from && address < to;
      continue;
    }
    if (inside && line.rfind("THPeligible:", 0) == 0) return std::stoi(line.substr(12));
  }
  return -1;
}

TEST(LargeBlocks, BlocksHoldWhatIsWrittenWithTheSwitchEitherWay) {
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "huge pages wanted" : "huge pages not wanted");
    const HugePagesScope scope(wanted);
    for (const std::size_t bytes : {std::size_t{1}, kLargeBlockBytes - 8, kLargeBlockBytes,
                                    kLargeBlockBytes + 8, 3 * kLargeBlockBytes + 4096}) {
      SCOPED_TRACE(bytes);
      auto* block = static_cast<unsigned char*>(allocateBlock(bytes));
      ASSERT_NE(block, nullptr);
      if (bytes >= kLargeBlockBytes) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargeBlockBytes, 0u);
      }
      for (std::size_t i = 0; i < bytes; i += 997) block[i] = static_cast<unsigned char>(i * 31);
      block[bytes - 1] = 0x5A;
      for (std::size_t i = 0; i + 1 < bytes; i += 997)
        ASSERT_EQ(block[i], static_cast<unsigned char>(i * 31));
      EXPECT_EQ(block[bytes - 1], 0x5A);
      freeBlock(block, bytes);
    }
  }
}

// Huge pages are asked for exactly while the switch is on: where the system gives them
// to memory that asks ("madvise"), a block is eligible then and only then.
TEST(LargeBlocks, HugePagesFollowTheSwitch) {
  const std::string setting = systemHugePageSetting();
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "huge pages wanted" : "huge pages not wanted");
    const HugePagesScope scope(wanted);
    void* block = allocateBlock(2 * kLargeBlockBytes);
    const int eligible = hugePageEligible(block);
    if (eligible >= 0 && setting == "madvise") {
      EXPECT_EQ(eligible, wanted ? 1 : 0);
    }
    if (eligible >= 0 && setting == "never") {
      EXPECT_EQ(eligible, 0);
    }
    freeBlock(block, 2 * kLargeBlockBytes);
  }
}

// A block given back serves the next one of its size or smaller, with what was written
// to it (a reload writes into pages it already has); one larger than any kept is new.
TEST(LargeBlocks, GivenBackBlocksServeTheNextOnes) {
  const HugePagesScope scope(true);
  auto* first = static_cast<unsigned char*>(allocateBlock(3 * kLargeBlockBytes + 4096));
  first[0] = 0x11;
  freeBlock(first, 3 * kLargeBlockBytes + 4096);
  EXPECT_EQ(keptBlockBytes(), 4 * kLargeBlockBytes);  // whole 2 MB steps
  auto* again = static_cast<unsigned char*>(allocateBlock(3 * kLargeBlockBytes - 100));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[0], 0x11);
  EXPECT_EQ(keptBlockBytes(), 0u);  // cut to 6 MB, the rest given back
  freeBlock(again, 3 * kLargeBlockBytes - 100);

  // Cut to the size asked for: the rest goes back to the system.
  auto* smaller = static_cast<unsigned char*>(allocateBlock(kLargeBlockBytes));
  EXPECT_EQ(smaller, first);
  EXPECT_EQ(keptBlockBytes(), 0u);
  auto* larger = static_cast<unsigned char*>(allocateBlock(5 * kLargeBlockBytes));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(larger) % kLargeBlockBytes, 0u);
  larger[5 * kLargeBlockBytes - 1] = 1;
  freeBlock(smaller, kLargeBlockBytes);
  freeBlock(larger, 5 * kLargeBlockBytes);
  EXPECT_EQ(keptBlockBytes(), 6 * kLargeBlockBytes);
  releaseKeptBlocks();
  EXPECT_EQ(keptBlockBytes(), 0u);
}

// What is kept stays bounded: many blocks given back keep only the latest 64 MB.
TEST(LargeBlocks, KeptBlocksStayBounded) {
  const HugePagesScope scope(false);
  std::vector<void*> blocks;
  for (int i = 0; i < 40; ++i) blocks.push_back(allocateBlock(kLargeBlockBytes));
  for (void* b : blocks) freeBlock(b, kLargeBlockBytes);
  EXPECT_EQ(keptBlockBytes(), std::size_t{64} << 20);
}

// A container that grows through the threshold moves its values from ordinary memory
// into a mapped block and on into a larger one.
TEST(LargeBlocks, ContainerGrowsAcrossTheThreshold) {
  for (const bool wanted : {true, false}) {
    const HugePagesScope scope(wanted);
    std::vector<std::uint64_t, LargeBlockAllocator<std::uint64_t>> values;
    const std::size_t count = 3 * kLargeBlockBytes / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < count; ++i) values.push_back(i * 2654435761u);
    for (std::size_t i = 0; i < count; i += 4099) ASSERT_EQ(values[i], i * 2654435761u);
    EXPECT_EQ(values.back(), (count - 1) * 2654435761u);
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(values.capacity(), 0u);
  }
}

}  // namespace
}  // namespace korvanta::intake
