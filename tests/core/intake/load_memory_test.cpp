// The load's memory: large blocks mapped on their own on a 2 MB boundary, asking for huge
// pages only while the switch is on, and holding what is written to them either way; the
// plain way beside them.
#include "core/intake/memory/load_memory_hooks.h"

#include "core/intake/memory/pages.h"

#include "core/intake/normalised_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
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
    for (const std::size_t bytes :
         {std::size_t{1}, kSharedBlockBytes - 8, kSharedBlockBytes, kLargeBlockBytes - 8, kLargeBlockBytes,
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

// A block that fills `steps` whole 2 MB steps, the gap the sanitizer keeps after it
// included.
constexpr std::size_t wholeSteps(std::size_t steps) { return steps * kLargeBlockBytes - kBlockGapBytes; }

// Huge pages are asked for exactly while the switch is on: where the system gives them
// to memory that asks ("madvise"), a block is eligible then and only then.
TEST(LargeBlocks, HugePagesFollowTheSwitch) {
  const std::string setting = systemHugePageSetting();
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "huge pages wanted" : "huge pages not wanted");
    const HugePagesScope scope(wanted);
    for (const std::size_t bytes : {2 * kLargeBlockBytes, kSharedBlockBytes}) {
      SCOPED_TRACE(bytes);
      void* block = allocateBlock(bytes);
      const int eligible = hugePageEligible(block);
      if (eligible >= 0 && setting == "madvise") {
        EXPECT_EQ(eligible, wanted ? 1 : 0);
      }
      if (eligible >= 0 && setting == "never") {
        EXPECT_EQ(eligible, 0);
      }
      freeBlock(block, bytes);
    }
  }
}

// A block given back serves the next ones of its size or smaller, with what was written
// to it (a reload writes into pages it already has): the front of a larger one is taken
// and its rest stays kept; a block larger than any kept is new.
TEST(LargeBlocks, GivenBackBlocksServeTheNextOnes) {
  const HugePagesScope scope(true);
  constexpr std::size_t kStep = kLargeBlockBytes;
  auto* first = static_cast<unsigned char*>(allocateBlock(3 * kStep + 4096));
  first[0] = 0x11;
  first[3 * kStep] = 0x22;
  freeBlock(first, 3 * kStep + 4096);
  EXPECT_EQ(keptBlockBytes(), 4 * kStep);  // whole 2 MB steps
  auto* again = static_cast<unsigned char*>(allocateBlock(3 * kStep - 100));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again[0], 0x11);
  EXPECT_EQ(keptBlockBytes(), kStep);  // the front 6 MB taken, the last step kept
  auto* rest = static_cast<unsigned char*>(allocateBlock(wholeSteps(1)));
  EXPECT_EQ(rest, first + 3 * kStep);
  EXPECT_EQ(rest[0], 0x22);
  EXPECT_EQ(keptBlockBytes(), 0u);

  auto* larger = static_cast<unsigned char*>(allocateBlock(wholeSteps(5)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(larger) % kStep, 0u);
  larger[wholeSteps(5) - 1] = 1;
  freeBlock(again, 3 * kStep - 100);
  freeBlock(rest, wholeSteps(1));
  freeBlock(larger, wholeSteps(5));
  EXPECT_EQ(keptBlockBytes(), 9 * kStep);
  releaseKeptBlocks();
  EXPECT_EQ(keptBlockBytes(), 0u);
}

// Blocks made ready ahead top the kept blocks up to the size asked for, in whole steps,
// and the next blocks are cut from them, huge pages asked for or not.
TEST(LargeBlocks, BlocksMadeReadyAheadServeTheNextOnes) {
  constexpr std::size_t kStep = kLargeBlockBytes;
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "huge pages wanted" : "huge pages not wanted");
    const HugePagesScope scope(wanted);
    freeBlock(allocateBlock(kStep), kStep);
    prepareBlocksAhead(4 * kStep - 1000);
    EXPECT_EQ(keptBlockBytes(), 4 * kStep);
    prepareBlocksAhead(3 * kStep);  // as much is kept already
    EXPECT_EQ(keptBlockBytes(), 4 * kStep);
    auto* a = static_cast<unsigned char*>(allocateBlock(wholeSteps(2)));
    auto* b = static_cast<unsigned char*>(allocateBlock(wholeSteps(1)));
    auto* c = static_cast<unsigned char*>(allocateBlock(wholeSteps(1)));
    EXPECT_EQ(keptBlockBytes(), 0u);
    for (unsigned char* block : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kStep, 0u);
    a[wholeSteps(2) - 1] = 1;
    b[0] = 2;
    c[wholeSteps(1) - 1] = 3;
    EXPECT_EQ(a[wholeSteps(2) - 1] + b[0] + c[wholeSteps(1) - 1], 6);
    freeBlock(a, wholeSteps(2));
    freeBlock(b, wholeSteps(1));
    freeBlock(c, wholeSteps(1));
  }
}

// Memory made ready ahead is kept with every page resident, in huge pages or not: the
// next blocks cut from it write into pages that are there, with no fault of their own.
// Memory mapped for a block is not resident until written, and a block given back keeps
// the pages written to it.
TEST(LargeBlocks, MemoryMadeReadyAheadIsResidentWhole) {
  constexpr std::size_t kStep = kLargeBlockBytes;
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted ? "huge pages wanted" : "huge pages not wanted");
    const HugePagesScope scope(wanted);
    prepareBlocksAhead(3 * kStep);
    EXPECT_EQ(keptBlockBytes(), 3 * kStep);
    EXPECT_EQ(keptBlockResidentBytes(), 3 * kStep);
    auto* fresh = static_cast<unsigned char*>(allocateBlock(wholeSteps(4)));  // larger than the kept
    EXPECT_EQ(memory::residentBytes(fresh, 4 * kStep), 0u);
    std::memset(fresh, 1, wholeSteps(4));
    freeBlock(fresh, wholeSteps(4));
    auto* cut = static_cast<unsigned char*>(allocateBlock(wholeSteps(1)));  // from the made-ready block
    EXPECT_EQ(memory::residentBytes(cut, kStep), kStep);
    EXPECT_EQ(keptBlockBytes(), 6 * kStep);
    EXPECT_EQ(keptBlockResidentBytes(), 6 * kStep);
    freeBlock(cut, wholeSteps(1));
  }
}

// Blocks below a 2 MB step share mapped memory: many of them live at once, of mixed
// sizes and more than one area holds, each keep what is written to them while others
// are taken and given back, and what they held is kept for the next blocks or let go of.
TEST(LargeBlocks, SharedBlocksKeepTheirBytesBesideEachOther) {
  const HugePagesScope scope(true);
  const std::size_t sizes[] = {kSharedBlockBytes, 300000, kLargeBlockBytes - 8, 729088, 180224, 1462272};
  struct Block {
    unsigned char* at;
    std::size_t bytes;
    unsigned char mark;
  };
  std::vector<Block> blocks;
  const auto fill = [](const Block& b) {
    for (std::size_t i = 0; i < b.bytes; i += 4093) b.at[i] = b.mark;
    b.at[b.bytes - 1] = b.mark;
  };
  const auto holds = [](const Block& b) {
    for (std::size_t i = 0; i < b.bytes; i += 4093)
      if (b.at[i] != b.mark) return false;
    return b.at[b.bytes - 1] == b.mark;
  };
  for (int i = 0; i < 24; ++i) {
    const std::size_t bytes = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
    blocks.push_back(
        {static_cast<unsigned char*>(allocateBlock(bytes)), bytes, static_cast<unsigned char>(i + 1)});
    fill(blocks.back());
    if (i % 5 == 4) {  // one given back in between
      freeBlock(blocks[blocks.size() - 3].at, blocks[blocks.size() - 3].bytes);
      blocks.erase(blocks.end() - 3);
    }
  }
  for (const Block& b : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % 64, 0u);
    EXPECT_TRUE(holds(b)) << "block " << int{b.mark} << " of " << b.bytes << " bytes";
  }
  for (const Block& b : blocks) freeBlock(b.at, b.bytes);
  EXPECT_GT(keptBlockBytes(), 0u);  // the areas no block is cut from any more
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

// Sets the block switch for one scope and puts it back after, nothing kept either side.
class BlockWayScope {
 public:
  explicit BlockWayScope(bool pooled) : before_(largeBlocksWanted()) {
    releaseKeptLineMemory();
    releaseKeptBlocks();
    setLargeBlocksWanted(pooled);
  }
  ~BlockWayScope() {
    releaseKeptLineMemory();
    releaseKeptBlocks();
    setLargeBlocksWanted(before_);
  }

 private:
  bool before_;
};

// The plain way maps nothing, keeps nothing and makes nothing ready: blocks of every size
// come from the allocator and go back to it, and memory asked for ahead is not made.
TEST(LoadMemory, ThePlainWayMapsAndKeepsNothing) {
  const BlockWayScope scope(false);
  const std::size_t mapped = blockFigures().mappedAreas;
  for (const std::size_t bytes : {kSharedBlockBytes, std::size_t{300000}, 3 * kLargeBlockBytes + 4096}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(allocateBlock(bytes));
    block[0] = 1;
    block[bytes - 1] = 2;
    EXPECT_EQ(block[0] + block[bytes - 1], 3);
    freeBlock(block, bytes);
  }
  prepareLoadMemoryAhead();
  NormalisedLog lines;
  lines.text.reserve(kLargeBlockBytes);
  keepLineMemory(lines.takeMemory());
  NormalisedLog taken;
  taken.useMemory(takeKeptLineMemory());
  EXPECT_EQ(taken.text.capacity(), LineText().capacity());
  EXPECT_EQ(keptBlockBytes(), 0u);
  EXPECT_EQ(blockFigures().mappedAreas, mapped);
}

// A block is given back the way it was taken, whatever the switch says by then: a pooled
// one is kept for the next pooled block, a plain one goes back to the allocator.
TEST(LoadMemory, BlocksGoBackTheWayTheyWereTaken) {
  const BlockWayScope scope(true);
  const std::size_t bytes = 2 * kLargeBlockBytes;
  void* const pooled = allocateBlock(bytes);
  const std::size_t mapped = blockFigures().mappedAreas;
  setLargeBlocksWanted(false);
  void* const plain = allocateBlock(bytes);
  EXPECT_EQ(blockFigures().mappedAreas, mapped);
  freeBlock(pooled, bytes);
  EXPECT_GE(keptBlockBytes(), bytes);
  setLargeBlocksWanted(true);
  const std::size_t kept = keptBlockBytes();
  freeBlock(plain, bytes);
  EXPECT_EQ(keptBlockBytes(), kept);
  EXPECT_EQ(allocateBlock(bytes), pooled);
  freeBlock(pooled, bytes);
}

// A read gets the kept line memory of the read before, emptied, and the next read none.
TEST(LoadMemory, KeptLineMemoryServesOneRead) {
  const BlockWayScope scope(true);
  NormalisedLog lines = normaliseLog(std::string(3 * kLargeBlockBytes, 'x'));
  const char* const text = lines.text.data();
  const std::size_t room = lines.text.capacity();
  keepLineMemory(lines.takeMemory());
  NormalisedLog smaller;
  smaller.text.reserve(kLargeBlockBytes);
  keepLineMemory(smaller.takeMemory());  // the larger text stays kept
  NormalisedLog first, second;
  first.useMemory(takeKeptLineMemory());
  EXPECT_EQ(first.text.data(), text);
  EXPECT_EQ(first.text.capacity(), room);
  EXPECT_TRUE(first.text.empty());
  second.useMemory(takeKeptLineMemory());
  EXPECT_EQ(second.text.capacity(), LineText().capacity());
}

}  // namespace
}  // namespace korvanta::intake
