/*
 * Stores a loaded log's tables compactly. Each FrameValueTable keeps columns 0 and 1 in a
 * RowHeadTexts shared by the four tables of a LoadedLog. Columns from 2 on live in
 * reference-counted blocks of cells: every row names a block, new rows share the empty block 0,
 * and a write gives a row its own block, copied in writableBlock or fresh in writeWholeRow. Texts
 * that fit a cell are kept inline, longer ones in a TextArena, and texts made later from packed
 * values in StableTexts. Packing columns into single bytes or giving rows short blocks is allowed
 * only before any row is written, and a text a byte cannot hold widens the whole table back to
 * full cells.
 */
#include "core/intake/log_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/intake/normalised_log.h"

namespace korvanta::intake {

namespace {

// `rows` entries, the new ones `fill`: a large growth (a load sizing its tables) has
// its pages made ready in one request before they are written, instead of one fault a
// page; a small one grows as the vector does.
template <typename Vector, typename T>
void growTo(Vector& v, std::size_t rows, const T& fill) {
  constexpr std::size_t kPreparedBytes = std::size_t{1} << 16;
  // rows must be at least v.size(): callers only grow, and `added` is unsigned.
  const std::size_t added = rows - v.size();
  if (added * sizeof(T) >= kPreparedBytes) {
    // The reserve comes first so that the pages being prepared lie in the buffer the resize then
    // writes into.
    if (rows > v.capacity()) v.reserve(std::max(rows, v.capacity() * 2));
    prepareWholePages(v.data() + v.size(), added * sizeof(T));
  }
  v.resize(rows, fill);
}

}  // namespace

namespace detail {

void TextArena::store(Cell& cell, std::string_view text) {
  // A text of up to kInline bytes is copied into the cell, with size holding its length; the
  // marker kInArena in size tells view() that the cell holds an offset and length instead.
  if (text.size() <= Cell::kInline) {
    std::memcpy(cell.bytes, text.data(), text.size());
    cell.size = static_cast<std::uint8_t>(text.size());
    return;
  }
  // Offsets are 32-bit and lengths 24-bit; a log of 10 MB stays far below both.
  if (bytes_.size() + text.size() > std::numeric_limits<std::uint32_t>::max() || text.size() > 0xFFFFFF)
    throw std::length_error("value text storage exhausted");
  const auto offset = static_cast<std::uint32_t>(bytes_.size());
  const auto size = static_cast<std::uint32_t>(text.size());
  // Appending can move bytes_, so views returned earlier by view() may no longer be valid; stored
  // offsets stay valid.
  bytes_.append(text);
  cell = spanCell(offset, size, Cell::kInArena);
}

std::string_view TextArena::view(const Cell& cell) const {
  if (cell.size != Cell::kInArena) return {cell.bytes, cell.size};
  const CellSpan s = cellSpan(cell);
  return std::string_view(bytes_).substr(s.offset, s.size);
}

void StableTexts::store(Cell& cell, std::string_view text) {
  // A text never spans two chunks: one that does not fit the rest of the current chunk starts a
  // new chunk, and the rest stays unused. view() can then find the chunk by offset / kChunkBytes.
  if (text.size() > kChunkBytes) throw std::length_error("made text too long");
  if (used_ + text.size() > kChunkBytes) {
    // The cap keeps every offset, (chunk index) * kChunkBytes + used, within 32 bits.
    if (chunks_.size() >= std::numeric_limits<std::uint32_t>::max() / kChunkBytes)
      throw std::length_error("made text storage exhausted");
    chunks_.push_back(std::make_unique<char[]>(kChunkBytes));
    used_ = 0;
  }
  const auto offset = static_cast<std::uint32_t>((chunks_.size() - 1) * kChunkBytes + used_);
  const auto size = static_cast<std::uint32_t>(text.size());
  // The chunks are fixed arrays that never move, so views into them stay valid until clear.
  std::memcpy(chunks_.back().get() + used_, text.data(), text.size());
  used_ += text.size();
  cell = spanCell(offset, size, Cell::kInStore);
}

std::string_view StableTexts::view(const Cell& cell) const {
  const CellSpan s = cellSpan(cell);
  return {chunks_[s.offset / kChunkBytes].get() + s.offset % kChunkBytes, s.size};
}

void ChunkStore::clear() {
  // Every slab is given back by its own size, and the counters restart at zero.
  for (const Slab& slab : slabs_) freeBlock(slab.at, slab.bytes);
  slabs_.clear();
  slabs_.shrink_to_fit();
  used_ = taken_ = 0;
}

void ChunkStore::addSlab(std::size_t atLeast) {
  constexpr std::size_t kMostBytes = std::size_t{32} << 20;
  // The first slab holds what is asked for (a small table stays small); from the second
  // on, a slab is a large block, at least as large as all taken so far.
  std::size_t bytes =
      slabs_.empty() ? atLeast : std::max({atLeast, kLargeBlockBytes, std::min(taken_, kMostBytes)});
  // A request for zero bytes still gets one cell, so a slab is never empty.
  if (bytes == 0) bytes = sizeof(Cell);
  // A large block is mapped in whole steps: the slab uses all of it.
  if (bytes >= kLargeBlockBytes) bytes = usableBlockBytes(bytes);
  // Reserving first means push_back cannot throw after allocateBlock, so a new block is never
  // lost.
  slabs_.reserve(slabs_.size() + 1);
  slabs_.push_back({allocateBlock(bytes), bytes});
  // Under AddressSanitizer the new slab is marked unused as a whole until parts of it are taken.
  if constexpr (kAddressSanitizer) markBlockPartUnused(slabs_.back().at, bytes);
  used_ = 0;
}

}  // namespace detail

// --- RowHeadTexts -------------------------------------------------------------

char RawTextSeparator(std::string_view text) {
  // The order is the priority: "a;b\tc" gives a tab, "a,b" a comma, and a text with none of them a
  // space.
  for (const char c : {'\t', ';', ','})
    if (text.find(c) != std::string_view::npos) return c;
  return ' ';
}

void RowHeadTexts::clear() {
  raw_.clear();
  // shrink_to_fit gives the memory back, not only the size.
  raw_.shrink_to_fit();
  rawSeparators_.clear();
  rawSeparators_.shrink_to_fit();
  keptSeparator_ = ' ';
  rawBytes_.clear();
  rawBytes_.shrink_to_fit();
  rawShared_ = false;
  time_.clear();
  time_.shrink_to_fit();
  arenaTimes_.clear();
  madeTimes_.clear();
}

void RowHeadTexts::prepareRawBytes() {
  // In huge pages the room faults in 2 MB at a time as it is written, so only what is
  // written is resident; in 4 KB pages it is made ready at once (only the room beyond
  // the text held: none yet, as a load reserves it).
  if (hugePagesWanted()) return;
  prepareWholePages(rawBytes_.data() + rawBytes_.size(), rawBytes_.capacity() - rawBytes_.size());
}

void RowHeadTexts::ensureRows(int rows) {
  if (rows > rowCount()) {
    // Both vectors grow together, so every row has a raw span and a time cell, and new rows read
    // empty.
    growTo(raw_, static_cast<std::size_t>(rows), Span{});
    growTo(time_, static_cast<std::size_t>(rows), detail::Cell{});
  }
}

std::string_view RowHeadTexts::raw(int row) const {
  const Span s = raw_[static_cast<std::size_t>(row)];
  return std::string_view(rawBytes_).substr(s.offset, s.size);
}

void RowHeadTexts::setRaw(int row, std::string_view text) {
  const auto r = static_cast<std::size_t>(row);
  // The separators grow lazily, to at least raw_.size(), so one growth covers every row; each
  // write marks the row's separator undecided again.
  if (rawSeparators_.size() <= r) growTo(rawSeparators_, std::max(r + 1, raw_.size()), '\0');
  rawSeparators_[r] = kSeparatorUndecided;
  Span& s = raw_[r];
  // A rewrite of the same or a shorter text reuses its bytes (the decoders write a
  // row's raw text once; the copies into the other groups write the same text).
  if (text.size() <= s.size && !rawShared_) {
    // An identical rewrite, such as the copy into another group, returns without touching the
    // bytes.
    if (raw(row) == text) return;
    std::memcpy(rawBytes_.data() + s.offset, text.data(), text.size());
    s.size = static_cast<std::uint32_t>(text.size());
    return;
  }
  if (rawBytes_.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("raw text storage exhausted");
  // A longer text is appended at the end; its old bytes stay unused until clear.
  s.offset = static_cast<std::uint32_t>(rawBytes_.size());
  s.size = static_cast<std::uint32_t>(text.size());
  rawBytes_.append(text);
}

void RowHeadTexts::setTimeTenths(int row, text::DecimalUnits tenths, char sep) {
  // Tenths outside int32 are stored as text at once; the others are packed into the cell as four
  // bytes with the separator in byte 4 and marked kFromTenths, and their text is made only when it
  // is asked for.
  if (tenths < INT32_MIN || tenths > INT32_MAX) return setTime(row, text::tenthsText(tenths, sep));
  detail::Cell& c = time_[static_cast<std::size_t>(row)];
  const auto t = static_cast<std::int32_t>(tenths);
  std::memcpy(c.bytes, &t, 4);
  c.bytes[4] = sep;
  c.size = detail::Cell::kFromTenths;
}

void RowHeadTexts::makeTimeText(detail::Cell& c) const {
  std::int32_t t = 0;
  std::memcpy(&t, c.bytes, 4);
  // The packed cell is replaced by its text, inline when short and in madeTimes_ otherwise, so
  // later reads find a plain cell.
  const std::string made = text::tenthsText(t, c.bytes[4]);
  if (made.size() <= detail::Cell::kInline) {
    c = detail::inlineCell(made);
  } else {
    madeTimes_.store(c, made);
  }
}

std::size_t RowHeadTexts::memoryBytes() const {
  // Capacities are counted rather than sizes, since those are what the vectors hold.
  return raw_.capacity() * sizeof(Span) + rawSeparators_.capacity() + rawBytes_.capacity() +
         time_.capacity() * sizeof(detail::Cell) + arenaTimes_.bytes() + madeTimes_.bytes();
}

// --- FrameValueTable ---------------------------------------------------------

FrameValueTable::FrameValueTable(RowHeadTexts* heads) : heads_(heads) {
  // A table given no shared heads owns its own, which its clear() also empties; shared heads are
  // left to LoadedLog::clear.
  if (heads_ == nullptr) {
    ownHeads_ = std::make_unique<RowHeadTexts>();
    heads_ = ownHeads_.get();
  }
}

void FrameValueTable::clear() {
  columns_ = 0;
  blockCells_ = 0;
  fullCells_ = 0;
  ++layoutChanges_;
  oneByteColumns_ = false;
  slots_.clear();
  rowBlock_.clear();
  rowBlock_.shrink_to_fit();
  chunks_.clear();
  chunks_.shrink_to_fit();
  chunkStore_.clear();
  refs_.clear();
  refs_.shrink_to_fit();
  freeBlocks_.clear();
  freeBlocks_.shrink_to_fit();
  shortRows_ = false;
  shortAt_.clear();
  shortAt_.shrink_to_fit();
  widths_.clear();
  widths_.shrink_to_fit();
  shortChunks_.clear();
  shortChunks_.shrink_to_fit();
  shortChunkCells_ = 0;
  shortUsed_ = 0;
  shortAllocated_ = 0;
  arena_.clear();
  madeTexts_.clear();
  madeTextSlots_.reset();
  if (ownHeads_) ownHeads_->clear();
}

void FrameValueTable::setShape(int rows, int columns) {
  clear();
  columns_ = std::max(columns, 0);
  blockCells_ = valueColumns();
  fullCells_ = blockCells_;
  oneByteColumns_ = false;
  // Value column c starts in cell c, and block 0 is added before the rows so that every new row
  // can name it.
  slots_.resize(static_cast<std::size_t>(valueColumns()));
  for (int c = 0; c < valueColumns(); ++c) slots_[static_cast<std::size_t>(c)] = c;
  addBlock();  // block 0: empty texts
  ensureRows(rows);
}

void FrameValueTable::setOneByteColumns(const std::vector<int>& columns) {
  // Only while every row still shows the empty block, whose cells are all zero bytes
  // in either layout.
  if (refs_.size() != 1 || columns.empty() || shortRows_) return;
  std::vector<bool> oneByte(static_cast<std::size_t>(valueColumns()), false);
  // Columns 0 and 1 and any index past the last column are ignored.
  for (int c : columns)
    if (c >= 2 && c < columns_) oneByte[static_cast<std::size_t>(c - 2)] = true;
  int full = 0, bytes = 0;
  for (bool b : oneByte) (b ? bytes : full) += 1;
  if (bytes == 0) return;
  int nextByte = 0, nextFull = 0;
  for (int c = 0; c < valueColumns(); ++c) {
    std::int32_t& slot = slots_[static_cast<std::size_t>(c)];
    // A non-negative slot is a full-cell index, and a negative one is the complement of a byte
    // offset placed after the full cells. With three full columns, the first one-byte column gets
    // ~(3 * sizeof(Cell)).
    if (oneByte[static_cast<std::size_t>(c)])
      slot = ~static_cast<std::int32_t>(full * static_cast<int>(sizeof(Cell)) + nextByte++);
    else
      slot = nextFull++;
  }
  oneByteColumns_ = true;
  ++layoutChanges_;
  fullCells_ = full;
  // Bytes are rounded up to whole cells: from one up to sizeof(Cell) one-byte columns take a
  // single cell.
  blockCells_ = full + (bytes + static_cast<int>(sizeof(Cell)) - 1) / static_cast<int>(sizeof(Cell));
  chunks_.clear();
  chunkStore_.clear();
  refs_.clear();
  addBlock();
  // The blocks are rebuilt at the new width, and block 0 is counted once for every row, since all
  // rows still name it.
  refs_[kEmptyBlock] = static_cast<std::uint32_t>(rowCount());
}

int FrameValueTable::oneByteCode(std::string_view text) {
  // Code 0 is empty, code 1 is "---", and a single character of byte value 2 or more is its own
  // code. Bytes 0 and 1 alone, and any other text, have no code (-1).
  if (text.empty()) return 0;
  if (text.size() == 1)
    return static_cast<unsigned char>(text[0]) >= 2 ? static_cast<unsigned char>(text[0]) : -1;
  return text == "---" ? 1 : -1;
}

std::string_view FrameValueTable::oneByteText(unsigned char code) {
  // A table of all 256 characters gives each code a one-character view that stays valid.
  static const std::array<char, 256> kChars = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return t;
  }();
  if (code == 0) return {};
  if (code == 1) return "---";
  return {&kChars[code], 1};
}

void FrameValueTable::makeInputText(Cell& c) const {
  // A packed input cell holds the raw 16-bit value little-endian in bytes 0 and 1, the formula in
  // byte 2 and the separator in byte 3.
  const std::uint32_t raw = static_cast<unsigned char>(c.bytes[0]) | static_cast<unsigned char>(c.bytes[1])
                                                                         << 8;
  const auto formula = static_cast<Formula>(c.bytes[2]);
  const char sep = c.bytes[3];
  ShortFormulaValue v;
  if (formulaShortValue(formula, raw, sep, v)) {
    c = packedTextCell(v.chars, v.size);
    return;
  }
  // The routine's own way: texts next to half a unit, and those longer than a cell,
  // which are kept once per input while other inputs do not take their slot.
  const std::uint64_t from = detail::cellWord(c);
  if (!madeTextSlots_) madeTextSlots_ = std::make_unique<MadeText[]>(kMadeTextSlots);
  // The slot is chosen by a hash of the whole packed word; a hit reuses the stored cell, and a
  // miss computes the text again.
  MadeText& slot = madeTextSlots_[(from ^ from >> 16 ^ from >> 29) % kMadeTextSlots];
  if (slot.from == from) {
    c = slot.cell;
    return;
  }
  const ValueText text = formulaValue(formula, raw, sep).text;
  // Short results go inline and are not cached.
  if (text.size() <= Cell::kInline) {
    c = detail::inlineCell(text);
    return;
  }
  // Only long results are stored and cached, one per slot; a different input that hashes to the
  // same slot replaces the entry.
  madeTexts_.store(c, text);
  slot.from = from;
  slot.cell = c;
}

std::string_view FrameValueTable::blockText(Cell* cells, int width, int column) const {
  const std::int32_t slot = slots_[static_cast<std::size_t>(column - 2)];
  // A slot past a short block's width reads empty.
  if (slot >= width) return {};
  if (slot >= 0) return cellText(cells[slot]);
  return oneByteText(reinterpret_cast<const unsigned char*>(cells)[~slot]);
}

void FrameValueTable::storeText(Cell* cells, int column, std::string_view text) {
  const std::int32_t slot = slots_[static_cast<std::size_t>(column - 2)];
  // Full cells go through the arena (inline or stored); a byte column gets the code, so callers
  // widen the table first when the text has none.
  if (slot >= 0) return arena_.store(cells[slot], text);
  reinterpret_cast<unsigned char*>(cells)[~slot] = static_cast<unsigned char>(oneByteCode(text));
}

void FrameValueTable::widenAll() {
  if (!oneByteColumns_) return;
  const int columns = valueColumns();
  detail::ChunkStore store;
  std::vector<Chunk> chunks;
  chunks.reserve(chunks_.size());
  for (std::size_t k = 0; k < chunks_.size(); ++k)
    chunks.push_back(
        static_cast<Cell*>(store.take(static_cast<std::size_t>(kChunkBlocks) * columns * sizeof(Cell))));
  // Blocks are copied into a new store with one full cell per column, and byte codes become inline
  // cells. The old layout is replaced only after every block has been copied.
  for (std::uint32_t b = 0; b < refs_.size(); ++b) {
    const Cell* from = block(b);
    Cell* to = chunks[b >> kChunkShift] + std::size_t(b & kChunkMask) * columns;
    for (int c = 0; c < columns; ++c) {
      const std::int32_t slot = slots_[static_cast<std::size_t>(c)];
      to[c] = slot >= 0
                  ? from[slot]
                  : detail::inlineCell(oneByteText(reinterpret_cast<const unsigned char*>(from)[~slot]));
    }
  }
  chunks_ = std::move(chunks);
  chunkStore_ = std::move(store);
  blockCells_ = columns;
  fullCells_ = columns;
  ++layoutChanges_;
  oneByteColumns_ = false;
  // Cell pointers taken before this point refer to the old chunks; RowWriter::widen fetches its
  // pointer again for that reason.
  for (int c = 0; c < columns; ++c) slots_[static_cast<std::size_t>(c)] = c;
}

detail::Cell FrameValueTable::RowWriter::setOneByte(int column, std::string_view text) {
  const std::int32_t slot = table_->slots_[static_cast<std::size_t>(column - 2)];
  const int code = oneByteCode(text);
  // A text with a code is written as a byte, and the inline cell returned carries the same text;
  // otherwise the table is widened and the text is written to a full cell.
  if (code >= 0) {
    reinterpret_cast<unsigned char*>(cells_)[~slot] = static_cast<unsigned char>(code);
    return detail::inlineCell(text);
  }
  widen();
  return set(column, text);
}

void FrameValueTable::RowWriter::widen() {
  table_->widenAll();
  // The writer's old block pointer referred to the chunks widenAll replaced, so it is looked up
  // again.
  cells_ = table_->block(table_->rowBlock_[static_cast<std::size_t>(row_)]);
}

void FrameValueTable::ensureRows(int rows) {
  if (rows <= rowCount()) return;
  if (refs_.empty()) addBlock();
  // New rows name block 0, which is counted once for each of them; the row heads grow to match.
  refs_[kEmptyBlock] += static_cast<std::uint32_t>(rows - rowCount());
  growTo(rowBlock_, static_cast<std::size_t>(rows), kEmptyBlock);
  heads_->ensureRows(rows);
}

void FrameValueTable::truncateRows(int rows) {
  rows = std::max(rows, 0);
  while (rowCount() > rows) {
    // Each dropped row gives up its reference to its block.
    release(rowBlock_.back());
    rowBlock_.pop_back();
  }
}

void FrameValueTable::throwRowOutOfRange() { throw std::out_of_range("value table row out of range"); }

void FrameValueTable::reserveBlocks(int rows) {
  // One block per row plus the empty block: 1000 rows reserve 1001 counts.
  const auto blocks = static_cast<std::size_t>(std::max(rows, 0)) + 1;
  refs_.reserve(blocks);
  chunks_.reserve((blocks + kChunkBlocks - 1) / kChunkBlocks);
}

void FrameValueTable::setShortRows() {
  // Only while every row still shows the empty block.
  if (refs_.size() != 1 || oneByteColumns_ || shortRows_) return;
  shortRows_ = true;
  chunks_.clear();
  chunkStore_.clear();
  // Short blocks live in shortChunks_; block 0 gets a null pointer and width 0, so every column
  // reads empty through the width check.
  shortAt_.assign(1, nullptr);
  widths_.assign(1, 0);
}

std::uint32_t FrameValueTable::addShortBlock(int width) {
  const auto cells = static_cast<std::size_t>(std::max(width, 0));
  if (shortChunks_.empty() || shortUsed_ + cells > shortChunkCells_) {
    // Chunks from 4096 cells, doubling up to 65536: a small table stays small.
    shortChunkCells_ =
        std::max<std::size_t>(cells, std::size_t{4096} << std::min<std::size_t>(shortChunks_.size(), 4));
    shortChunks_.push_back(newChunk(shortChunkCells_));
    shortAllocated_ += shortChunkCells_;
    shortUsed_ = 0;
  }
  Cell* const at = shortChunks_.back() + shortUsed_;
  shortUsed_ += cells;
  // Zeroed: a cell no writer reaches reads empty rather than what the chunk held.
  std::fill(at, at + cells, Cell{});
  const auto b = static_cast<std::uint32_t>(refs_.size());
  shortAt_.push_back(at);
  widths_.push_back(static_cast<std::uint32_t>(cells));
  refs_.push_back(0);
  return b;
}

FrameValueTable::RowWriter FrameValueTable::writeShortRow(int row, int count) {
  checkRow(row);
  // Without short rows, a whole-width block is used and cleared completely.
  count = std::clamp(count, 0, valueColumns());
  if (!shortRows_) {
    RowWriter w = writeWholeRow(row);
    // All of it: a reused block may hold another row's cells where the writer writes none.
    if (w.cells_) std::fill(w.cells_, w.cells_ + fullCells_, Cell{});
    return w;
  }
  std::uint32_t& b = rowBlock_[static_cast<std::size_t>(row)];
  // With short rows each call makes a fresh block of exactly `count` cells, and the old block is
  // released.
  const std::uint32_t fresh = addShortBlock(count);
  ++refs_[fresh];
  release(b);
  b = fresh;
  return RowWriter(this, row, block(fresh));
}

std::uint32_t FrameValueTable::newBlock() {
  if (shortRows_) return addShortBlock(blockCells_);  // freed blocks may be narrower
  if (!freeBlocks_.empty()) {
    const std::uint32_t b = freeBlocks_.back();
    freeBlocks_.pop_back();
    return b;
  }
  return addBlock();
}

std::uint32_t FrameValueTable::addBlock() {
  const auto b = static_cast<std::uint32_t>(refs_.size());
  // Block b lies in chunk b >> kChunkShift, and a new chunk is added when b starts a new run of
  // kChunkBlocks.
  if ((b & kChunkMask) == 0)
    chunks_.push_back(newChunk(static_cast<std::size_t>(kChunkBlocks) * blockCells_));
  // The empty texts of block 0 are zero bytes in every layout.
  if (b == kEmptyBlock)
    std::memset(static_cast<void*>(block(b)), 0, static_cast<std::size_t>(blockCells_) * sizeof(Cell));
  refs_.push_back(0);
  return b;
}

detail::Cell* FrameValueTable::writableBlock(int row) {
  std::uint32_t b = rowBlock_[static_cast<std::size_t>(row)];
  if (b == kEmptyBlock || refs_[b] > 1 || blockWidth(b) < blockCells_) {
    // Shared with other rows (or the empty block), or a short row: this row gets a
    // whole copy of its own.
    const std::uint32_t copy = newBlock();
    std::copy_n(block(b), blockWidth(b), block(copy));  // a short row's other cells are empty
    ++refs_[copy];
    release(b);
    rowBlock_[static_cast<std::size_t>(row)] = copy;
    b = copy;
  }
  // The row now holds the only reference to a full-width block, so later writes go in place.
  return block(b);
}

std::string_view FrameValueTable::cell(int row, int column) const {
  // Out-of-range positions read empty here, while setCell throws.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return {};
  if (column == 0) return heads_->raw(row);
  if (column == 1) return heads_->time(row);
  const std::uint32_t b = rowBlock_[static_cast<std::size_t>(row)];
  return blockText(block(b), blockWidth(b), column);
}

void FrameValueTable::setTimeTenths(int row, text::DecimalUnits tenths, char sep) {
  checkRow(row);
  // The time is column 1, so a table needs at least two columns.
  if (columns_ < 2) throw std::out_of_range("value table column out of range");
  heads_->setTimeTenths(row, tenths, sep);
}

void FrameValueTable::setCell(int row, int column, std::string_view text) {
  checkRow(row);
  if (column < 0 || column >= columns_) throw std::out_of_range("value table column out of range");
  if (column == 0) return heads_->setRaw(row, text);
  if (column == 1) return heads_->setTime(row, text);
  // A text with no byte code, written to a byte column, widens the whole table before the store.
  if (slots_[static_cast<std::size_t>(column - 2)] < 0 && oneByteCode(text) < 0) widenAll();
  storeText(writableBlock(row), column, text);
}

FrameValueTable::RowWriter FrameValueTable::writeRow(int row) {
  checkRow(row);
  if (valueColumns() == 0) return RowWriter(this, row, nullptr);
  return RowWriter(this, row, writableBlock(row));
}

FrameValueTable::RowWriter FrameValueTable::writeWholeRow(int row) {
  checkRow(row);
  if (valueColumns() == 0) return RowWriter(this, row, nullptr);
  std::uint32_t& b = rowBlock_[static_cast<std::size_t>(row)];
  // A row that alone holds a full-width block is written in place, without any clearing.
  if (b != kEmptyBlock && refs_[b] == 1 && blockWidth(b) == blockCells_)
    return RowWriter(this, row, block(b));
  const std::uint32_t fresh = newBlock();
  ++refs_[fresh];
  release(b);
  b = fresh;
  Cell* cells = block(fresh);
  // The bytes of one-byte columns share cells, some of whose bytes no column uses:
  // those cells start from zero bytes, so that a block never holds unwritten ones.
  std::fill(cells + fullCells_, cells + blockCells_, Cell{});
  return RowWriter(this, row, cells);
}

void FrameValueTable::fillValues(int row, std::string_view text) {
  checkRow(row);
  if (valueColumns() == 0) return;
  if (oneByteColumns_ && oneByteCode(text) < 0) widenAll();
  // Rows filled with one text share one block: the first row of a load fills every
  // group that did not answer with "---".
  const std::uint32_t b = rowBlock_[static_cast<std::size_t>(row)];
  // A row that owns its block is overwritten in place; otherwise it gets a fresh block with every
  // value column written.
  if (b != kEmptyBlock && refs_[b] == 1 && blockWidth(b) == blockCells_) {
    for (int c = 2; c < columns_; ++c) storeText(block(b), c, text);
    return;
  }
  const std::uint32_t fresh = newBlock();
  for (int c = 2; c < columns_; ++c) storeText(block(fresh), c, text);
  ++refs_[fresh];
  release(b);
  rowBlock_[static_cast<std::size_t>(row)] = fresh;
}

std::size_t FrameValueTable::memoryBytes() const {
  // The factor 4 is the size of the 32-bit block indices and counts.
  return rowBlock_.capacity() * 4 + chunks_.size() * kChunkBlocks * blockCells_ * sizeof(Cell) +
         chunks_.capacity() * sizeof(chunks_[0]) + refs_.capacity() * 4 + freeBlocks_.capacity() * 4 +
         arena_.bytes() + madeTexts_.bytes() + (madeTextSlots_ ? kMadeTextSlots * sizeof(MadeText) : 0) +
         (ownHeads_ ? ownHeads_->memoryBytes() : 0) + shortAllocated_ * sizeof(Cell) +
         shortAt_.capacity() * sizeof(Cell*) + widths_.capacity() * 4;
}

// --- GeneralTableColumns / LoadedLog ----------------------------------------

void GeneralTableColumns::clear() {
  GridColKind.clear();
  GridColGroup.clear();
  GridColHeaders.clear();
  GridColColumn.clear();
}

// All four tables share rowHeads, so columns 0 and 1 are stored once per row for every group.
LoadedLog::LoadedLog()
    : FrameValueTable{intake::FrameValueTable(&rowHeads), intake::FrameValueTable(&rowHeads),
                      intake::FrameValueTable(&rowHeads), intake::FrameValueTable(&rowHeads)} {}

void LoadedLog::clear() {
  for (int g = 0; g < kGroupCount; ++g) {
    FrameValueTable[g].clear();
    FlagTextTable[g].clear();
    ParamMinTable[g].clear();
    ParamMaxTable[g].clear();
  }
  // rowHeads is emptied here, since the tables that use it do not own it.
  rowHeads.clear();
  GroupAgeTable.clear();
  GroupAgeTable.shrink_to_fit();
  GroupTimeTable.clear();
  GroupTimeTable.shrink_to_fit();
  generalColumns.clear();
}

void LoadedLog::ensureAgeRows(int rows) {
  // Both tables only grow; a smaller count leaves them as they are.
  if (rows > static_cast<int>(GroupAgeTable.size())) GroupAgeTable.resize(static_cast<std::size_t>(rows));
  if (rows > static_cast<int>(GroupTimeTable.size())) GroupTimeTable.resize(static_cast<std::size_t>(rows));
}

std::size_t LoadedLog::memoryBytes() const {
  // rowHeads is counted once, on top of what the four value tables report.
  std::size_t n = rowHeads.memoryBytes() + GroupAgeTable.capacity() * sizeof(GroupAgeTable[0]) +
                  GroupTimeTable.capacity() * sizeof(GroupTimeTable[0]);
  for (const auto& t : FrameValueTable) n += t.memoryBytes();
  return n;
}

}  // namespace korvanta::intake
