// Under AddressSanitizer the load's memory is seen either way: a read one byte past a
// block of 100 KB (cut from a shared area) or of 3 MB (mapped on its own), past a table
// of that memory or a table's chunk of cells, or inside a block given back stops the program, with pooled
// blocks as with plain ones. Built only when the sanitizer is on.
#include "core/intake/memory/load_memory_hooks.h"

#if defined(KORVANTA_ADDRESS_SANITIZER)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"

namespace korvanta::intake {
namespace {

// Sets the block switch for one scope and puts it back after.
class BlockWayScope {
 public:
  explicit BlockWayScope(bool pooled) : before_(largeBlocksWanted()) { setLargeBlocksWanted(pooled); }
  ~BlockWayScope() { setLargeBlocksWanted(before_); }

 private:
  bool before_;
};

// One byte read at `at`, never left out by the compiler.
char readByte(const char* at) { return *static_cast<const volatile char*>(at); }

constexpr std::size_t kSmallBlockBytes = 100 * 1024;
constexpr std::size_t kLargeBlockSize = 3 * 1024 * 1024;

char readPastBlock(std::size_t bytes) {
  auto* block = static_cast<char*>(allocateBlock(bytes));
  std::memset(block, 1, bytes);
  return readByte(block + bytes);
}

char readPastOddBlock() {
  // A size that ends inside an 8-byte granule: the byte past it shares its granule.
  constexpr std::size_t bytes = kSmallBlockBytes + 5;
  auto* block = static_cast<char*>(allocateBlock(bytes));
  std::memset(block, 1, bytes);
  return readByte(block + bytes);
}

char readPastTable() {
  // A row table sized for its rows, as a load sizes it.
  std::vector<std::int32_t, LargeBlockAllocator<std::int32_t>> table;
  const std::size_t rows = kLargeBlockSize / sizeof(std::int32_t) + 3;
  table.reserve(rows);
  table.assign(rows, 7);
  return readByte(reinterpret_cast<const char*>(table.data() + table.size()));
}

char readPastCellChunk() {
  // A table cuts its cell chunks one after another from one block: the byte past one
  // chunk is in none, though the next chunk follows it.
  constexpr std::size_t kChunk = 4096;
  detail::ChunkStore chunks;
  chunks.take(kChunk);  // the first block holds this one alone
  auto* chunk = static_cast<char*>(chunks.take(kChunk));
  std::memset(chunks.take(kChunk), 2, kChunk);
  std::memset(chunk, 1, kChunk);
  return readByte(chunk + kChunk);
}

char readGivenBack(std::size_t bytes) {
  auto* block = static_cast<char*>(allocateBlock(bytes));
  std::memset(block, 1, bytes);
  freeBlock(block, bytes);
  return readByte(block + bytes / 2);
}

char readKeptLines() {
  // Lines given to the next read are no one's until it takes them.
  NormalisedLog lines = normaliseLog(std::string(kLargeBlockSize, 'x'));
  const char* const text = lines.text.data();
  keepLineMemory(lines.takeMemory());
  return readByte(text + 10);
}

TEST(LoadMemorySanitizer, ReadsOutsideLiveBlocksAreStoppedEitherWay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "pooled blocks" : "plain blocks");
    const BlockWayScope scope(pooled);
    EXPECT_DEATH(readPastBlock(kSmallBlockBytes), "AddressSanitizer");
    EXPECT_DEATH(readPastOddBlock(), "AddressSanitizer");
    EXPECT_DEATH(readPastBlock(kLargeBlockSize), "AddressSanitizer");
    EXPECT_DEATH(readPastBlock(2 * kLargeBlockBytes - kBlockGapBytes), "AddressSanitizer");
    EXPECT_DEATH(readPastTable(), "AddressSanitizer");
    EXPECT_DEATH(readPastCellChunk(), "AddressSanitizer");
    EXPECT_DEATH(readGivenBack(kSmallBlockBytes), "AddressSanitizer");
    EXPECT_DEATH(readGivenBack(kLargeBlockSize), "AddressSanitizer");
  }
  const BlockWayScope scope(true);
  EXPECT_DEATH(readKeptLines(), "AddressSanitizer");
}

// The reads above, inside the blocks, go through: only what no live block owns stops.
TEST(LoadMemorySanitizer, ReadsInsideLiveBlocksGoThrough) {
  for (const bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "pooled blocks" : "plain blocks");
    const BlockWayScope scope(pooled);
    for (const std::size_t bytes : {kSmallBlockBytes, kSmallBlockBytes + 5, kLargeBlockSize}) {
      auto* block = static_cast<char*>(allocateBlock(bytes));
      std::memset(block, 3, bytes);
      EXPECT_EQ(readByte(block + bytes - 1), 3);
      freeBlock(block, bytes);
      auto* again = static_cast<char*>(allocateBlock(bytes));
      again[0] = 4;
      again[bytes - 1] = 5;
      EXPECT_EQ(readByte(again) + readByte(again + bytes - 1), 9);
      freeBlock(again, bytes);
    }
  }
  releaseKeptBlocks();
  releaseKeptLineMemory();
}

}  // namespace
}  // namespace korvanta::intake

#endif
