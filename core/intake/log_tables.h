#pragma once
// The loaded-log tables: everything a load leaves for the views.
//
// How a decoder uses them (through LoadContext, see load_context.h):
//   - it sets log.GroupColCount[g] (2 = the group is off), then ctx.beginLoad() sizes
//     every table: FrameValueTable[g] gets FrameCount rows of empty texts for group 0
//     and each active group, ParamMinTable/ParamMaxTable 1e7 / -1e7 per column, ...
//   - per stored row r (from 0): FrameValueTable[g].setCell(r, 0, raw) and
//     setCell(r, 1, time) — columns 0 and 1 are kept once per row for every group, so
//     writing them through one group writes them for all; value columns with
//     setCell(r, c, text); a group that did not answer repeats its previous row with
//     copyValues(r, r - 1) (or fillValues(r, "---") on the first row). Rows beyond the
//     sized count are added with ensureRows(r + 1).
//   - GroupAgeTable / GroupTimeTable rows with ensureRows / operator[].
// The views read cell(r, c), GroupAgeTable[r][g], ParamMinTable[g][c] and so on.
//
// Storage is compact, because a 10 MB log gives tens of thousands of rows of a
// hundred columns: a value cell is 8 bytes with its text inline (longer texts go to
// an overflow arena of the table; the decoders' two-state columns take one byte), and
// a row that repeats the row before it shares that row's cells until one of them is
// written (copy on write). The raw answer text
// is stored once per row, in one arena. A value cell of a scale or integer routine
// may hold the routine's input instead of its text, and a time cell its tenths: the
// text is made on the cell's first read (reading is then not free of writes to the
// cells, but a view it returned stays valid as other cells are read).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/formulas.h"
#include "core/intake/memory/load_memory.h"
#include "core/intake/value_cell.h"
#include "core/intake/value_text.h"
#include "core/text/numbers.h"
#include "core/text/shared_text.h"

namespace korvanta::intake {

// Request groups by their index in every per-group table.
inline constexpr int kGroupCount = 4;
inline constexpr std::array<std::string_view, kGroupCount> kGroupCodes{"2101", "2102", "2103", "2107"};

// Extremes before any value is seen; finishLoad turns untouched ones into 0.
inline constexpr double kMinUntouched = 10000000.0;
inline constexpr double kMaxUntouched = -10000000.0;

namespace detail {
// The cell vocabulary (value_cell.h) under the names the tables' own code uses.
using intake::Cell;
using intake::cellOfWord;
using intake::CellSpan;
using intake::cellSpan;
using intake::cellWord;
using intake::inlineCell;
using intake::spanCell;

// Memory for a table's chunks of cells, taken in order and given back all at once: the
// first chunk alone, then large blocks (see memory/load_memory.h) that grow with the table
// (each at least as large as all taken before it, up to 32 MB), so that a large table
// lies in few of them while one of a chunk takes no more than its chunk.
class ChunkStore {
 public:
  ChunkStore() = default;
  ChunkStore(ChunkStore&& other) noexcept { *this = std::move(other); }
  ChunkStore& operator=(ChunkStore&& other) noexcept {
    if (this != &other) {
      clear();
      slabs_ = std::move(other.slabs_);
      used_ = other.used_;
      taken_ = other.taken_;
      other.slabs_.clear();
      other.used_ = other.taken_ = 0;
    }
    return *this;
  }
  ChunkStore(const ChunkStore&) = delete;
  ChunkStore& operator=(const ChunkStore&) = delete;
  ~ChunkStore() { clear(); }

  // `bytes` bytes (a multiple of 8), uninitialised, valid until clear(). Under the
  // sanitizer a gap follows each chunk, and only the chunks handed out are addressable.
  void* take(std::size_t bytes) {
    const std::size_t stride = bytes + kBlockGapBytes;
    if (slabs_.empty() || used_ + stride > slabs_.back().bytes) addSlab(stride);
    void* at = static_cast<char*>(slabs_.back().at) + used_;
    used_ += stride;
    taken_ += stride;
    if constexpr (kAddressSanitizer) markBlockPartInUse(at, bytes);
    return at;
  }
  void clear();

 private:
  struct Slab {
    void* at;
    std::size_t bytes;
  };
  void addSlab(std::size_t atLeast);
  std::vector<Slab> slabs_;
  std::size_t used_ = 0;   // bytes taken of the last slab
  std::size_t taken_ = 0;  // bytes taken of all slabs
};

// Texts of 8 bytes or more, appended; a rewritten cell leaves its old bytes behind, and
// stored bytes never change, so cells of one table may share them.
class TextArena {
 public:
  void clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
  }
  void store(Cell& cell, std::string_view text);
  std::string_view view(const Cell& cell) const;
  std::size_t bytes() const { return bytes_.capacity(); }

 private:
  std::string bytes_;
};

// Texts made when a cell is read: appended in chunks, so that the bytes of a text once
// stored never move (views handed out before stay valid while more texts are made).
class StableTexts {
 public:
  void clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = kChunkBytes;
  }
  // Texts of at most kChunkBytes bytes.
  void store(Cell& cell, std::string_view text);
  std::string_view view(const Cell& cell) const;
  std::size_t bytes() const { return chunks_.size() * kChunkBytes; }

 private:
  static constexpr std::size_t kChunkBytes = 16384;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = kChunkBytes;  // bytes taken of the last chunk
};
}  // namespace detail

// The character that parts the values of a raw text that came with no separator of its
// own (a log's line): a tab, else a semicolon, else a comma, whichever it holds first in
// that order; else a blank, which parts an answer's bytes. Reads the whole text.
char RawTextSeparator(std::string_view text);

// Columns 0 (raw answer text) and 1 (frame time text) of every row, shared by the
// four groups: the tables of all active groups always hold the same two texts there.
class RowHeadTexts {
 public:
  void clear();
  void ensureRows(int rows);
  // Room for raw texts of `bytes` bytes in all, when the load knows them beforehand.
  void reserveRawBytes(std::size_t bytes) {
    rawBytes_.reserve(bytes);
    prepareRawBytes();
  }
  // Keeps `text` whole as the raw text: rows then name their raw texts by setRawAt, and
  // value cells may be pieces of it (rawTextCell). Later setRaw calls append. The values
  // of the rows it names are parted by `separator` (a CSV file's rows by the file's).
  void keepRawText(LargeText&& text, char separator) {
    rawBytes_ = std::move(text);
    rawShared_ = true;
    keptSeparator_ = separator;
  }
  // The kept text (what keepRawText was given).
  std::string_view keptRawText() const { return rawBytes_; }
  // The raw text of `row` := `size` bytes at `offset` of the kept text.
  void setRawAt(int row, std::size_t offset, std::size_t size) {
    const auto r = static_cast<std::size_t>(row);
    raw_[r] = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
    if (r < rawSeparators_.size()) rawSeparators_[r] = 0;
  }
  // The text of a rawTextCell.
  std::string_view rawText(const detail::Cell& c) const {
    const detail::CellSpan s = detail::cellSpan(c);
    return std::string_view(rawBytes_).substr(s.offset, s.size);
  }
  int rowCount() const { return static_cast<int>(time_.size()); }
  std::string_view raw(int row) const;
  std::string_view time(int row) const {
    detail::Cell& c = time_[static_cast<std::size_t>(row)];
    if (c.size == detail::Cell::kFromTenths) makeTimeText(c);
    if (c.size == detail::Cell::kInStore) return madeTimes_.view(c);
    return arenaTimes_.view(c);
  }
  // The character that parts the row's values is decided from the whole text when a view
  // first asks for it (rawSeparator): a load writes every row and shows one.
  void setRaw(int row, std::string_view text);
  // The character that parts the values of `row`'s raw text: decided from the whole of a
  // text written by setRaw (RawTextSeparator) the first time it is asked for, and kept, so
  // that a view that reads only the beginning of a long row still knows it; the kept
  // text's separator for its rows (keepRawText).
  char rawSeparator(int row) const {
    const auto r = static_cast<std::size_t>(row);
    if (r >= rawSeparators_.size() || rawSeparators_[r] == 0) return keptSeparator_;
    if (rawSeparators_[r] == kSeparatorUndecided) rawSeparators_[r] = RawTextSeparator(raw(row));
    return rawSeparators_[r];
  }
  void setTime(int row, std::string_view text) {
    arenaTimes_.store(time_[static_cast<std::size_t>(row)], text);
  }
  // The time text text::tenthsText(tenths, sep): made on its first read when the tenths
  // fit 32 bits, written now otherwise.
  void setTimeTenths(int row, text::DecimalUnits tenths, char sep);
  std::size_t memoryBytes() const;

 private:
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  // The pages of the reserved raw text made ready before it is written.
  void prepareRawBytes();
  std::vector<Span, LargeBlockAllocator<Span>> raw_;
  // In large blocks: the raw texts of a 10 MB log take several megabytes.
  LargeText rawBytes_;
  bool rawShared_ = false;  // cells may point into rawBytes_: it is only appended to
  // Per row written by setRaw, its values' separator (0: none written); the rows of the
  // kept text take keptSeparator_.
  // A row written by setRaw whose separator no view has asked for yet.
  static constexpr char kSeparatorUndecided = '\x01';
  mutable std::vector<char, LargeBlockAllocator<char>> rawSeparators_;
  char keptSeparator_ = ' ';
  void makeTimeText(detail::Cell& c) const;
  // Cells of tenths become their texts in place when read.
  mutable std::vector<detail::Cell, LargeBlockAllocator<detail::Cell>> time_;
  detail::TextArena arenaTimes_;
  // Time texts longer than a cell, made when read.
  mutable detail::StableTexts madeTimes_;
};

// One group's table: rows = stored frames, columns = GroupColCount texts (0 raw
// text, 1 frame time, 2.. values). Views returned by cell() stay valid until the
// table (or, for columns 0 and 1, any table of the same log) is next written.
class FrameValueTable {
 public:
  // Without a shared head store the table keeps its own (tests, the CSV import).
  explicit FrameValueTable(RowHeadTexts* heads = nullptr);
  FrameValueTable(const FrameValueTable&) = delete;
  FrameValueTable& operator=(const FrameValueTable&) = delete;

  // No rows, no columns.
  void clear();
  // `rows` rows of `columns` empty texts.
  void setShape(int rows, int columns);
  // Right after setShape: value columns (2..) that hold one character ("0", "1") or
  // "---" nearly always, as two-state columns do, are kept in one byte per row instead
  // of eight. Any other text written to one of them is kept too: the table then goes
  // back to full cells for all its columns.
  void setOneByteColumns(const std::vector<int>& columns);
  // Grows to at least `rows` rows of empty texts (never shrinks).
  void ensureRows(int rows);
  // Drops rows from the end.
  void truncateRows(int rows);

  int rowCount() const { return static_cast<int>(rowBlock_.size()); }
  int columnCount() const { return columns_; }

  // An empty text outside the table.
  std::string_view cell(int row, int column) const;
  // The character that parts the values of `row`'s raw text (column 0; see
  // RowHeadTexts::rawSeparator); a blank outside the table.
  char rawSeparator(int row) const { return row >= 0 && row < rowCount() ? heads_->rawSeparator(row) : ' '; }
  // A value cell (column 2..) as it is kept, for a reader that wants its number: the
  // cell's word (cellWord) while it still holds its routine's input
  // (isInputCell), the code of a one-byte column (see oneByteText), or else its
  // text; the cell is left as it is. Outside the table: an empty text.
  struct StoredValue {
    std::uint64_t inputWord = 0;  // non-zero: the cell holds its input
    int code = -1;                // >= 0: the code of a one-byte column
    std::string_view text;
  };
  // Inline: a chart reads whole columns through it.
  StoredValue storedValue(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 2 || column >= columns_) return {};
    const std::uint32_t b = rowBlock_[static_cast<std::size_t>(row)];
    const std::int32_t slot = slots_[static_cast<std::size_t>(column - 2)];
    // A short row holds no cell past its last field (the empty block none at all): the
    // column reads as the empty text the row shows there.
    if (slot >= blockWidth(b)) return {};
    Cell* const cells = block(b);
    if (slot < 0) return {0, reinterpret_cast<const unsigned char*>(cells)[~slot], {}};
    if (cells[slot].size == Cell::kFromInput) return {detail::cellWord(cells[slot]), -1, {}};
    return {0, -1, cellText(cells[slot])};
  }
  // Rows whose value cells are one shared set (a row that repeats the row before, until
  // one of them is written) give the same number here; any row in the table.
  std::uint32_t valueCellsOf(int row) const { return rowBlock_[static_cast<std::size_t>(row)]; }
  // The text of a one-byte column's code: 0 empty, 1 "---", otherwise the one character.
  static std::string_view oneByteText(unsigned char code);
  // Writes outside the table throw std::out_of_range (a decoder's fatal path takes it).
  void setCell(int row, int column, std::string_view text);
  // Column 1 of `row` := text::tenthsText(tenths, sep) (see RowHeadTexts::setTimeTenths).
  void setTimeTenths(int row, text::DecimalUnits tenths, char sep);
  // True for a value column kept in one byte per row (setOneByteColumns); a cell that
  // is made when read is never written to one.
  bool isOneByteColumn(int column) const {
    return column >= 2 && column < columns_ && slots_[static_cast<std::size_t>(column - 2)] < 0;
  }
  // Where value column `column` lives in a row's cells: its cell (>= 0), or for a
  // one-byte column ~its byte (< 0); for RowWriter::putAt and putCodeAt. Valid while
  // layoutChanges() stays the same.
  std::int32_t columnSlot(int column) const { return slots_[static_cast<std::size_t>(column - 2)]; }
  // Counts the changes of where columns live (a new shape, one-byte columns set, the
  // table back to full cells).
  std::uint32_t layoutChanges() const { return layoutChanges_; }
  // Bytes of a row's value cells, one-byte columns included; valid as columnSlot is.
  int rowBytes() const { return blockCells_ * static_cast<int>(sizeof(Cell)); }
  // Columns 2.. of `row` := those of `fromRow` (shared until one of them is written).
  void copyValues(int row, int fromRow) {
    checkRow(row);
    checkRow(fromRow);
    attach(row, rowBlock_[static_cast<std::size_t>(fromRow)]);
  }
  // Columns 2.. of `row` := `text`.
  void fillValues(int row, std::string_view text);

  // Room for `rows` rows of cells of their own, when the load knows them beforehand.
  void reserveBlocks(int rows);
  // Right after setShape: rows written by writeShortRow keep only the cells up to their
  // last written column, the rest reading as empty texts, so that a short row under a
  // wide header takes no more than it holds (a CSV import). Any other write gives the
  // row all its cells first.
  void setShortRows();
  // Writes the first `count` value columns (2 .. count + 1) of `row`, the others empty;
  // the writer writes each of them.
  class RowWriter;
  RowWriter writeShortRow(int row, int count);
  // Keeps `text` in the table's store of texts and returns its cell, which put() may
  // write into any row for as long as the table is not cleared.
  detail::Cell keepText(std::string_view text) {
    Cell c;
    arena_.store(c, text);
    return c;
  }
  // The cells of `row`'s value columns (2..) in column order, when no column is kept
  // in one byte: rowCellCount of them (fewer than the columns for a short row).
  const detail::Cell* rowCells(int row) const {
    checkRow(row);
    return valueColumns() > 0 ? block(rowBlock_[static_cast<std::size_t>(row)]) : nullptr;
  }
  int rowCellCount(int row) const {
    checkRow(row);
    return valueColumns() > 0 ? blockWidth(rowBlock_[static_cast<std::size_t>(row)]) : 0;
  }

  // Writes the value columns (2..) of one row in bulk: the row gets cells of its own
  // once (copied from the row it repeats), after which each write is a plain store.
  // Columns are not checked. A writer stays valid until the table is next changed by
  // anything else.
  class RowWriter {
   public:
    // Writes `text` into `column` and returns the cell as stored, which put() may
    // write into any row of the same table for as long as the table is not cleared.
    detail::Cell set(int column, std::string_view text) {
      const std::int32_t slot = table_->slots_[static_cast<std::size_t>(column - 2)];
      if (slot < 0) return setOneByte(column, text);
      detail::Cell& c = cells_[slot];
      table_->arena_.store(c, text);
      return c;
    }
    detail::Cell set(int column, const ValueText& text) {
      const std::int32_t slot = table_->slots_[static_cast<std::size_t>(column - 2)];
      if (slot < 0) return setOneByte(column, text.view());
      detail::Cell& c = cells_[slot];
      if (text.size() <= detail::Cell::kInline) {
        // ValueText keeps more bytes than a cell holds: one fixed-size copy.
        static_assert(ValueText::kCapacity >= detail::Cell::kInline);
        std::memcpy(c.bytes, text.data(), detail::Cell::kInline);
        c.size = static_cast<std::uint8_t>(text.size());
      } else {
        table_->arena_.store(c, text.view());
      }
      return c;
    }
    // Writes by a place columnSlot gave: a cell into a full column, a one-byte code
    // (the character of a one-character text, 1 for "---") into a one-byte column.
    void putAt(std::int32_t slot, detail::Cell cell) { cells_[slot] = cell; }
    void putCodeAt(std::int32_t slot, unsigned char code) {
      reinterpret_cast<unsigned char*>(cells_)[~slot] = code;
    }
    // The codes of one-byte columns at ~slot and the seven bytes after it at once: the
    // bytes under `mask` from `codes` (lowest byte first), the others kept. The eight
    // bytes must lie in the row (~slot + 8 <= rowBytes()).
    void putCodesAt(std::int32_t slot, std::uint64_t codes, std::uint64_t mask) {
      unsigned char* const at = reinterpret_cast<unsigned char*>(cells_) + ~slot;
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      word = (word & ~mask) | (codes & mask);
      std::memcpy(at, &word, sizeof word);
    }
    void put(int column, detail::Cell cell) {
      const std::int32_t slot = table_->slots_[static_cast<std::size_t>(column - 2)];
      if (slot >= 0) {
        cells_[slot] = cell;
        return;
      }
      const int code = oneByteCode(cell);
      if (code >= 0) {
        reinterpret_cast<unsigned char*>(cells_)[~slot] = static_cast<unsigned char>(code);
        return;
      }
      widen();
      cells_[table_->slots_[static_cast<std::size_t>(column - 2)]] = cell;
    }

   private:
    friend class FrameValueTable;
    RowWriter(FrameValueTable* table, int row, detail::Cell* cells)
        : table_(table), row_(row), cells_(cells) {}
    detail::Cell setOneByte(int column, std::string_view text);
    void widen();
    FrameValueTable* table_;
    int row_;
    detail::Cell* cells_;
  };
  // Writes outside the table's rows throw std::out_of_range.
  RowWriter writeRow(int row);
  // writeRow for a writer that writes every value column: a row that shares its cells
  // gets cells of its own without the copy.
  RowWriter writeWholeRow(int row);

  // Bytes held, for the memory benchmark.
  std::size_t memoryBytes() const;

 private:
  using Cell = detail::Cell;
  static constexpr std::uint32_t kEmptyBlock = 0;  // shared block of empty texts
  // A one-byte column's code of a cell's text: 0 empty, 1 "---", otherwise the one
  // character (2..255); -1 for any other text.
  static int oneByteCode(const Cell& c) {
    if (c.size == 0) return 0;
    if (c.size == 1)
      return static_cast<unsigned char>(c.bytes[0]) >= 2 ? static_cast<unsigned char>(c.bytes[0]) : -1;
    if (c.size == 3 && c.bytes[0] == '-' && c.bytes[1] == '-' && c.bytes[2] == '-') return 1;
    return -1;
  }
  static int oneByteCode(std::string_view text);
  // Every column back to full cells.
  void widenAll();
  // Blocks live in chunks of a fixed count, so that a growing table neither copies its
  // cells nor holds the old and the new array at once. The blocks of one chunk lie back
  // to back, with no gap between them: under the sanitizer a read past a chunk's last
  // block is stopped (the gap after the chunk), but a read past one row's cells into the
  // next row's block of the same chunk is not, since those bytes are the table's own.
  // Such a read is kept out by the table itself: cell() and setCell() check the row and
  // the column they are given, and a block is read only within its own width; the bulk
  // RowWriter, which leaves its columns unchecked, is held to the cells of the plain way
  // by the tests.
  static constexpr int kChunkShift = 8;
  static constexpr std::uint32_t kChunkBlocks = 1u << kChunkShift;
  static constexpr std::uint32_t kChunkMask = kChunkBlocks - 1;
  int valueColumns() const { return columns_ > 2 ? columns_ - 2 : 0; }
  // Reading may turn a cell that holds its input into its text, in place.
  Cell* block(std::uint32_t b) const {
    if (shortRows_) return shortAt_[b];
    return chunks_[b >> kChunkShift] + std::size_t(b & kChunkMask) * blockCells_;
  }
  // Cells a block holds: all but in a short row.
  int blockWidth(std::uint32_t b) const { return shortRows_ ? static_cast<int>(widths_[b]) : blockCells_; }
  std::uint32_t addShortBlock(int width);
  std::string_view blockText(Cell* cells, int width, int column) const;
  // The text of a full cell, made first when the cell holds its input.
  std::string_view cellText(Cell& c) const {
    if (c.size == Cell::kFromInput) makeInputText(c);
    if (c.size == Cell::kInStore) return madeTexts_.view(c);
    if (c.size == Cell::kInRawText) return heads_->rawText(c);
    return arena_.view(c);
  }
  void makeInputText(Cell& c) const;
  void storeText(Cell* cells, int column, std::string_view text);
  void checkRow(int row) const {
    if (row < 0 || row >= rowCount()) throwRowOutOfRange();
  }
  [[noreturn]] static void throwRowOutOfRange();
  std::uint32_t newBlock();
  std::uint32_t addBlock();
  void release(std::uint32_t b) {
    if (--refs_[b] == 0 && b != kEmptyBlock) freeBlocks_.push_back(b);
  }
  void attach(int row, std::uint32_t b) {
    std::uint32_t& slot = rowBlock_[static_cast<std::size_t>(row)];
    if (slot == b) return;
    ++refs_[b];
    release(slot);
    slot = b;
  }
  // The row's block of its own (a copy when it was shared).
  Cell* writableBlock(int row);

  std::unique_ptr<RowHeadTexts> ownHeads_;
  RowHeadTexts* heads_;
  int columns_ = 0;
  int blockCells_ = 0;  // cells of a block: full ones, then the one-byte columns eight to a cell
  int fullCells_ = 0;   // cells of a block that hold one column each
  std::uint32_t layoutChanges_ = 0;
  bool oneByteColumns_ = false;
  // Per value column: its cell in a block (>= 0), or ~its byte's offset in the block
  // (one-byte columns, whose bytes follow the full cells).
  std::vector<std::int32_t> slots_;
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>>
      rowBlock_;  // per row: its block of value cells
  // Chunks are left uninitialised: every block is written whole before it is read
  // (copied from the row it repeats, or filled), and block 0 is zeroed.
  using Chunk = Cell*;
  Chunk newChunk(std::size_t cells) { return static_cast<Cell*>(chunkStore_.take(cells * sizeof(Cell))); }
  detail::ChunkStore chunkStore_;  // holds chunks_ and shortChunks_
  std::vector<Chunk> chunks_;      // kChunkBlocks blocks of blockCells_ cells each
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> refs_;  // per block: rows that use it
  std::vector<std::uint32_t> freeBlocks_;
  // With short rows (setShortRows) every block lives in shortChunks_, of its own width.
  bool shortRows_ = false;
  std::vector<Cell*> shortAt_;
  std::vector<std::uint32_t> widths_;
  std::vector<Chunk> shortChunks_;
  std::size_t shortChunkCells_ = 0, shortUsed_ = 0;  // of the last chunk
  std::size_t shortAllocated_ = 0;                   // cells of all chunks
  detail::TextArena arena_;
  // Texts longer than a cell made on reading, and the last few of them by the cell they
  // were made from, so that rows of one value share one text.
  mutable detail::StableTexts madeTexts_;
  struct MadeText {
    std::uint64_t from = 0;
    Cell cell;
  };
  static constexpr std::size_t kMadeTextSlots = 256;
  mutable std::unique_ptr<MadeText[]> madeTextSlots_;
};

// Per group and column: the display texts of a two-state column, row 0 for "0" (and
// any other value), row 1 for "1".
struct FlagTextTable {
  std::array<std::vector<std::string>, 2> rows;
  void clear() {
    rows[0].clear();
    rows[1].clear();
  }
};

// A row per frame of one value per group. Rows added by resize are zeroes and take no
// memory until one of them is written (a CSV import, whose every row is fresh, never
// writes them); reading through a const table never writes.
template <typename T>
class PerGroupRows {
 public:
  using Row = std::array<T, kGroupCount>;
  PerGroupRows() = default;
  PerGroupRows(std::initializer_list<Row> rows) : rows_(rows) {}

  std::size_t size() const { return rows_.size() + zeroRows_; }
  bool empty() const { return size() == 0; }
  const Row& operator[](std::size_t r) const { return r < rows_.size() ? rows_[r] : kZeroRow; }
  Row& operator[](std::size_t r) {
    if (r >= rows_.size()) writeFrom(r);
    return rows_[r];
  }
  Row* data() { return rows_.data(); }
  const Row& front() const { return (*this)[0]; }
  const Row& back() const { return (*this)[size() - 1]; }
  // Reading every row in order, the zero rows included.
  class const_iterator {
   public:
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using reference = const Row&;
    using pointer = const Row*;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    const_iterator(const PerGroupRows* table, std::size_t row) : table_(table), row_(row) {}
    const Row& operator*() const { return (*table_)[row_]; }
    const Row* operator->() const { return &(*table_)[row_]; }
    const_iterator& operator++() {
      ++row_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++row_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return row_ == other.row_; }

   private:
    const PerGroupRows* table_ = nullptr;
    std::size_t row_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // Grows with zero rows or drops rows from the end.
  void resize(std::size_t rows) {
    if (rows <= rows_.size()) {
      rows_.resize(rows);
      zeroRows_ = 0;
    } else {
      zeroRows_ = rows - rows_.size();
    }
  }
  void assign(std::size_t rows, const Row& row) {
    rows_.assign(rows, row);
    zeroRows_ = 0;
  }
  void reserve(std::size_t rows) { rows_.reserve(rows); }
  std::size_t capacity() const { return rows_.capacity(); }
  void clear() {
    rows_.clear();
    zeroRows_ = 0;
  }
  void shrink_to_fit() { rows_.shrink_to_fit(); }

 private:
  static constexpr Row kZeroRow{};
  void writeFrom(std::size_t r) {
    const std::size_t total = size();
    rows_.resize(r + 1);
    zeroRows_ = total > r + 1 ? total - (r + 1) : 0;
  }
  std::vector<Row, LargeBlockAllocator<Row>> rows_;
  std::size_t zeroRows_ = 0;  // zero rows after rows_
};

// Per frame and group: frames since the group's last fresh answer (0 = fresh).
using GroupAgeTable = PerGroupRows<std::int32_t>;
// Per frame and group: seconds since the group's last fresh answer.
using GroupTimeTable = PerGroupRows<double>;

// The general table's columns, made by stage one: one per parameter of every active
// group in the group order 2101, 2103, 2102, 2107, then one spacer column.
struct GeneralTableColumns {
  std::vector<std::int16_t> GridColKind;         // 0 measured value, 1 two-state
  std::vector<std::uint16_t> GridColGroup;       // group index 0..3
  std::vector<text::SharedText> GridColHeaders;  // short name with unit; empty for the spacer
  std::vector<std::uint16_t> GridColColumn;      // column in the group's FrameValueTable
  void clear();
  int columnCount() const { return static_cast<int>(GridColHeaders.size()); }
};

using FrameValueTableType = FrameValueTable;
using FlagTextTableType = FlagTextTable;
using GroupAgeTableType = GroupAgeTable;
using GroupTimeTableType = GroupTimeTable;

// Everything a load leaves behind, owned for the whole run; a new load or a failed
// one empties it. Not copyable: the group tables share the row heads.
struct LoadedLog {
  LoadedLog();
  LoadedLog(const LoadedLog&) = delete;
  LoadedLog& operator=(const LoadedLog&) = delete;

  // Columns of each group's rows: 2 + the group's parameters; 2 = group off.
  std::array<int, kGroupCount> GroupColCount{2, 2, 2, 2};

  RowHeadTexts rowHeads;
  std::array<FrameValueTableType, kGroupCount> FrameValueTable;
  std::array<FlagTextTableType, kGroupCount> FlagTextTable;
  std::array<std::vector<double>, kGroupCount> ParamMinTable;
  std::array<std::vector<double>, kGroupCount> ParamMaxTable;
  GroupAgeTableType GroupAgeTable;
  GroupTimeTableType GroupTimeTable;
  GeneralTableColumns generalColumns;

  // Number of the last loaded frame (rows - 1) and the longest frame time as clock
  // text ("1:02:03.4"), written by finishLoad.
  std::string LastFrameText;
  std::string LogDurationText;

  // Group 0 is always active; another group when it has more than 2 columns.
  bool groupActive(int g) const { return g == 0 || GroupColCount[g] > 2; }
  int rowCount() const { return FrameValueTable[0].rowCount(); }

  // Empties every table (the state after a failed load); GroupColCount is kept.
  void clear();

  // GroupAgeTable and GroupTimeTable grow to `rows` rows of zeroes when shorter.
  void ensureAgeRows(int rows);

  std::size_t memoryBytes() const;
};

}  // namespace korvanta::intake
