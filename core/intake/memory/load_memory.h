#pragma once
// The memory of a load, in one place: the blocks its tables and lines are cut from, the
// requests it makes to the system about pages, the lines it gives back while it decodes,
// the line memory kept from one read to the next, and the memory made ready before a
// load. No other file of the program maps memory or gives advice about pages.
//
// Two ways, one switch (KORVANTA_LARGE_BLOCKS in the environment, read at the first
// block; setLargeBlocksWanted for a test):
//
// - Pooled (the default). A 10 MB log leaves tens of megabytes of tables, written once
//   right after they are allocated; taken from fresh pages, each 4 KB page costs a fault
//   of its own at its first write, which makes a first load several times slower than a
//   reload into memory used before. Blocks of at least kLargeBlockBytes are therefore
//   mapped on their own, aligned to 2 MB and sized in whole 2 MB steps, with huge pages
//   asked for (one fault per 2 MB) where the system allows them to memory that asks;
//   blocks from kSharedBlockBytes are cut one after another from shared areas of 8 MB
//   mapped the same way. A large block or an emptied area given back is kept (up to
//   64 MB in all) for the next block of its size or smaller, the oldest going back to
//   the system first. The line memory of a read is kept for the next read, and memory
//   can be made ready (mapped and written once) before a load asks for it: a first write
//   of a page costs its clearing even in huge pages, and that is most of what a first
//   load spends beyond a reload (contract 6).
//
// This header is what the program uses; the switches for tests, the failure hook and
// the figures of the pooled way are in load_memory_hooks.h.
// - Plain (KORVANTA_LARGE_BLOCKS=0). Every block is the allocator's operator new and
//   delete: nothing is kept or made ready, and no page advice is given. The tables of a
//   load are the same either way, byte for byte; only the time of a first load differs.
//
// Contracts, and who relies on them:
//
// 1. allocateBlock(bytes) gives at least `bytes` bytes that nothing else uses, aligned
//    for any type, uninitialised; freeBlock takes it back with the same `bytes`. A block
//    stays where it is until it is given back (the cell chunks and the raw texts of a
//    loaded log hand out views into their blocks). A block taken in one way is given
//    back in that way even when the switch changed in between.
// 2. Under AddressSanitizer both ways are seen by it. The pooled way marks every byte it
//    holds that no live block owns as unaddressable (the tail of a block past its size,
//    a gap of at least 64 bytes after every block, a kept block, the rest of a shared
//    area, the line memory kept for the next read) and marks what it hands out
//    addressable again, so that a read one byte past a block, past a table of that
//    memory or inside a block given back is stopped as it is with operator new. A
//    table that cuts its cell chunks from one block leaves such a gap after each chunk.
//    Inside a chunk the rows' blocks lie back to back with no gap: a read past one row's
//    cells into the next row's is not seen (those bytes are the table's own), only one
//    past the chunk; the table's own checks of rows and columns keep such a read out
//    (log_tables.h). Without the sanitizer nothing of this costs a thing.
// 3. Page advice (prepareWholePages, adviseHugePages) never changes what the memory
//    holds: the tables are the same with huge pages or without (KORVANTA_HUGE_PAGES=0,
//    or a system that refuses them) and with the pages made ready or not.
// 4. giveBackDecodedLines gives the pages of lines already decoded back to the system
//    while the tables grow; those lines then read as zero bytes, and under the sanitizer
//    any read of them is stopped. It relies on this: no decoder reads an earlier line
//    again once lines are given back. LoadContext reads the lines in order (its
//    look-ahead only reads on and gives back the line after the current one), and every
//    text the tables keep from a line is copied into them; only the caller that owns
//    the lines and drops them after the load asks for it (LoadOptions::
//    releaseDecodedLines, set by LoadLogFile when the lines lie in fresh memory).
//    Who it serves: every load whose lines do not lie in kept line memory: each load of
//    the decoding tool, and in the window a log of the send/receive style (read whole,
//    never into the kept memory) or any log when no line memory is kept (the memory
//    made ready ahead could not be had). What it saves (Release, a 10 MB log of each
//    family, medians of 40 fresh processes of bench_load --load-once, alternated with
//    it switched off): a peak resident size of 37.1 MB against 45.2 (VAZ ME17.9.7),
//    36.9 against 44.9 (VAZ M1.5.4), 30.9 against 38.9 (climate) and 35.0 against 41.2
//    (GAZ M11E3), at the same first load's time (19.9 against 20.6 ms, 21.2 against
//    21.3, 16.6 against 16.9, 17.4 either way). In the window, whose
//    request/answer logs lie in the kept line memory, it hardly runs: over six
//    alternated rounds of bench_ui_window the peaks are the same either way.
// 5. The line memory given to keepLineMemory is taken by the next read
//    (takeKeptLineMemory, from readNormalisedLog), which clears it before it writes:
//    nothing read depends on what the memory held. One set is kept (the larger text).
//    The memory is a text and a block of bytes for the index (LineMemory): the lines
//    move theirs in and out, and nothing here knows what they write into it.
// 6. prepareLoadMemoryAhead makes ready what a load of a 10 MB log takes: the line memory
//    of kMaxLogBytes and kBlocksOfALargeLog of kept blocks, every page of both written
//    once (in huge pages where they are wanted), so that the first load writes only into
//    pages it already has, as a reload does. Why all of it: a first load in a fresh
//    process runs the instructions of a warm one (1% more, by callgrind); what it spends
//    beyond is the system's, mostly the clearing of every page it writes first, in huge
//    pages as in small ones. Memory only mapped ahead saves none of that, and every
//    family's load writes more than 24 MB of its blocks (the VAZ ME17.9.7 log all 36). Who
//    it serves: the window. What it saves and costs (Release, on two cores of a machine
//    busy with builds, fresh processes alternated with memory made ready as before, its
//    front 24 MB written and the rest only mapped; medians of 20 rounds): in bench_load
//    --first-and-warm the first load takes 1.25 times a warm one against 1.73 (VAZ
//    ME17.9.7) and 1.23 against 1.26 (GAZ M11E3), the system's part of it 1.9 ms against
//    8.5 and 1.8 against 5.5; in bench_ui_window the system's part of the first load,
//    press to first frame, is 10.6 ms against 28.0 and 8.4 against 10.5 (its wall time,
//    spread over 38-110 ms on that machine, tells less). The peak resident size rises
//    where a load writes less than was made ready: 134 MB against 126 (GAZ M11E3), 135
//    against 129 (VAZ M1.5.4), 130 against 122 (climate), 135 either way (VAZ ME17.9.7).
//    The time of the first load is the figure that counts; the peaks stay far within the
//    window's target.
//    The window starts it on another thread as it starts up; nothing else does, so
//    that a test or a tool that loads maps nothing beforehand. Only the line memory is
//    waited for: a read of a log of the request/answer style that starts meanwhile
//    waits in takeKeptLineMemory until all of it is ready, rather than making lines of
//    its own beside it, while allocateBlock never waits, so that a block asked for
//    meanwhile (the read's step, a log of the other style read whole, a CSV import) is
//    cut from what is kept by then or mapped on its own. kBlocksOfALargeLog is measured
//    by a test that loads the 10 MB benchmark log of every decoder family into memory
//    made ready this way and checks that all of it is resident before the load and
//    that the load maps nothing more.
#include <cstddef>
#include <new>
#include <string>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANTA_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(KORVANTA_ADDRESS_SANITIZER) && defined(__SANITIZE_ADDRESS__)
#define KORVANTA_ADDRESS_SANITIZER 1
#endif

namespace korvanta::intake {

#if defined(KORVANTA_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// --- the switches ---------------------------------------------------------------------

// Pooled (true) or plain blocks: on unless the environment sets KORVANTA_LARGE_BLOCKS=0
// before the first block (setLargeBlocksWanted changes it for a test).
bool largeBlocksWanted();

// Whether pooled blocks ask for huge pages: on unless the environment sets
// KORVANTA_HUGE_PAGES=0 before the first block (setHugePagesWanted changes it).
bool hugePagesWanted();

// --- blocks ---------------------------------------------------------------------------

// Pooled blocks from this size are mapped on their own.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 21;
// Pooled blocks from this size up to kLargeBlockBytes are cut from shared areas;
// smaller ones come from the allocator in both ways.
inline constexpr std::size_t kSharedBlockBytes = std::size_t{1} << 16;

// Bytes left unaddressable after every pooled block under the sanitizer (none without
// it), so that a read past a block never lands in the next one.
inline constexpr std::size_t kBlockGapBytes = kAddressSanitizer ? 64 : 0;
// What a block of at least `bytes` can hold at no cost: a large pooled block takes whole
// 2 MB steps, its gap included; other blocks hold what they were asked for.
std::size_t usableBlockBytes(std::size_t bytes);

// At least `bytes` bytes (uninitialised); throws std::bad_alloc when there is no memory.
void* allocateBlock(std::size_t bytes);
// Gives back a block of allocateBlock with the same `bytes`.
void freeBlock(void* block, std::size_t bytes) noexcept;
// For a block that hands out parts of itself (a table's cell chunks), either way: under
// the sanitizer a part's bytes are made addressable as it is handed out and the rest of
// the block is not, so that a read past one part (into the gap of kBlockGapBytes left
// after it) is stopped before it reaches the next; nothing without the sanitizer.
// `at` is 8-aligned.
void markBlockPartUnused(const void* at, std::size_t size) noexcept;
void markBlockPartInUse(const void* at, std::size_t size) noexcept;
// Returns the kept blocks (and the area blocks are cut from, when no block is cut from
// it now) to the system.
void releaseKeptBlocks();

// allocateBlock for standard containers.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { freeBlock(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A text of large blocks (the lines of a log, a kept raw text).
using LargeText = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

// --- page advice ----------------------------------------------------------------------

// Makes the whole pages inside [data, data + size) ready for writing in one request
// instead of one fault at the first write of each, in huge pages where the range holds
// whole 2 MB steps and they are wanted: for large buffers about to be written through.
// Their contents stay as they are. Nothing in the plain way or on a system that does
// not know the request.
void prepareWholePages(void* data, std::size_t size);

// Asks for huge pages on the whole 2 MB steps inside [data, data + size) before it is
// first written; nothing in the plain way, when huge pages are not wanted, the range
// holds no whole step, or the system refuses.
void adviseHugePages(void* data, std::size_t size) noexcept;

// --- giving back ----------------------------------------------------------------------

// Decoded lines are given back in steps of this many bytes.
inline constexpr std::size_t kGiveBackStepBytes = kLargeBlockBytes;

// Gives back the lines in [givenTo, before) of the text at `text` (a block of
// allocateBlock; contract 4): when the text is a pooled block, the whole pages from
// givenTo up to the last 2 MB step boundary at or before `before` go back to the system
// (a huge page given back whole leaves its place free for a huge page again); under the
// sanitizer, in both ways, they become unaddressable. Returns where the lines given back
// end now (givenTo when nothing was given back).
const char* giveBackDecodedLines(const char* text, const char* givenTo, const char* before) noexcept;

// --- kept line memory -----------------------------------------------------------------

// Only this many bytes of a log are read (the rest is ignored: the read says it was cut,
// and the load tells the user); the memory made ready ahead is that of a log this large.
inline constexpr std::size_t kMaxLogBytes = 10'000'000;

// One block of allocateBlock, held by one owner at a time: moved, never copied, and
// given back when its owner ends. Its bytes are uninitialised.
class BlockBuffer {
 public:
  BlockBuffer() = default;
  explicit BlockBuffer(std::size_t bytes) : at_(allocateBlock(bytes)), bytes_(bytes) {}
  BlockBuffer(BlockBuffer&& other) noexcept { swap(other); }
  BlockBuffer& operator=(BlockBuffer&& other) noexcept {
    BlockBuffer taken(std::move(other));
    swap(taken);
    return *this;
  }
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;
  ~BlockBuffer() { freeBlock(at_, bytes_); }

  void* data() const { return at_; }
  std::size_t bytes() const { return bytes_; }
  void swap(BlockBuffer& other) noexcept {
    std::swap(at_, other.at_);
    std::swap(bytes_, other.bytes_);
  }

 private:
  void* at_ = nullptr;
  std::size_t bytes_ = 0;
};

// The memory a read writes its lines into: a text and the bytes of its index.
struct LineMemory {
  LargeText text;
  BlockBuffer index;
};

// The room a read reserves for the lines of `logBytes` bytes of a log: lines hardly ever
// outgrow the raw text, and the index has room for lines of 32 bytes on average, at 8
// bytes a line.
inline std::size_t lineTextRoomFor(std::size_t logBytes) { return logBytes + 64; }
inline std::size_t lineIndexBytesFor(std::size_t logBytes) { return (logBytes / 32 + 16) * 8; }

// Gives the line memory of lines no longer needed to the next read, which writes its
// lines there when they fit: a reload of a log of a similar size then writes into pages
// it already has. One set is kept (the larger text); the plain way keeps none.
void keepLineMemory(LineMemory&& memory);
// The kept memory, its text emptied (its room kept), for a read; none (empty) when
// nothing is kept. Waits while the memory is being made ready ahead (contract 6).
LineMemory takeKeptLineMemory();
// Frees the memory kept for the next read.
void releaseKeptLineMemory();

// --- memory made ready ahead ----------------------------------------------------------

// Makes ready what a load of a log of kMaxLogBytes takes (contract 6): the line memory
// of such a log and kBlocksOfALargeLog (load_memory_hooks.h) of kept blocks; what a
// program that expects a load does once, away from the thread that waits for the load.
void prepareLoadMemoryAhead();

}  // namespace korvanta::intake
