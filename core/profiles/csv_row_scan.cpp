#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/intake/value_cell.h"
#include "core/profiles/csv_import_steps.h"
#include "core/profiles/csv_row_scan.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/saturating.h"
#include "core/text/vector_routines.h"

namespace korvanta::profiles::csv {
namespace {

// The words that name a two-state column's states (Windows-1251).
struct StateWords {
  std::array<std::string, 5> off{text::utf8ToCp1251("нет"), text::utf8ToCp1251("вык"),
                                 text::utf8ToCp1251("отк"), "no", "off"};
  std::array<std::string, 5> on{text::utf8ToCp1251("да"), text::utf8ToCp1251("вкл"),
                                text::utf8ToCp1251("есть"), "yes", "on"};
};

const StateWords& FlagWords() {
  static const StateWords words;
  return words;
}

enum class FlagWord : std::uint8_t { Off, On, Other };

// Whether a value names the off state ("нет", "вык", ...), the on state, or neither.
FlagWord ClassifyFlagWord(std::string_view value) {
  auto any = [&value](const auto& words) {
    for (const std::string& w : words)
      if (value.find(w) != std::string_view::npos) return true;
    return false;
  };
  if (any(FlagWords().off)) return FlagWord::Off;
  if (any(FlagWords().on)) return FlagWord::On;
  return FlagWord::Other;
}

// Sets `text` to `value`; true when that changed it.
bool SetText(std::string& text, std::string_view value) {
  if (text == value) return false;
  text.assign(value);
  return true;
}

// The word rules that give a two-state column its display texts; true when they changed
// one of them.
bool LearnFlagTexts(CsvColumn& col, std::string_view value, bool lastField, FlagWord word) {
  // A word of a state: its text unless it has one; a new one of its state hands the old
  // text to the other state.
  auto ofState = [&value](std::string& named, std::string& other) {
    if (named.empty()) return SetText(named, value);
    if (detail::Trim(named) == value) return false;
    other = std::string(detail::Trim(named));
    named = value;
    return true;
  };
  if (word == FlagWord::Off) return ofState(col.zeroText, col.oneText);
  if (word == FlagWord::On) return ofState(col.oneText, col.zeroText);
  if (!lastField) return SetText(col.oneText.empty() ? col.oneText : col.zeroText, value);
  return SetText(col.zeroText.empty() ? col.zeroText : col.oneText, value);
}

// The cell (as its word) of a value whose text is the piece `piece` of the kept text,
// which ends at `textEnd`: held in the cell when it fits, otherwise a reference into
// the text. The words are made whole, never byte by byte: a cell read back right after
// its bytes were written one by one waits for them.
std::uint64_t PieceCell(std::string_view piece, std::size_t offset, const char* textEnd,
                        intake::FrameValueTable& table) {
  std::uint64_t word;
  if (intake::rawPieceWord(piece, offset, textEnd, word)) return word;
  return intake::cellWord(table.keepText(piece));
}

// The separators of a line from its start on, found 32 bytes at a time.
class SeparatorPlaces {
 public:
  SeparatorPlaces(const char* from, const char* end, const char* textEnd, char sep)
      : block_(from), end_(end), textEnd_(textEnd), sep_(sep), places_(placesFrom(from)) {}
  // The next separator of the line, or its end after the last.
  const char* next() {
    while (places_ == 0) {
      block_ += 32;
      if (block_ >= end_) return end_;
      places_ = placesFrom(block_);
    }
    const char* const at = block_ + std::countr_zero(places_);
    places_ &= places_ - 1;
    return at < end_ ? at : end_;
  }

 private:
  // The 32 bytes at `block` are read only where the text holds them.
  std::uint32_t placesFrom(const char* block) const {
    const auto left = static_cast<std::size_t>(textEnd_ - block);
    return left >= 32 ? text::placesOf32(block, 32, sep_) : text::portable::placesOf32(block, left, sep_);
  }

  const char* block_;
  const char* end_;
  const char* textEnd_;
  char sep_;
  std::uint32_t places_;
};

// The last two texts of a column that are no numbers, by their cells (a two-state
// column has two): each with its flag word, and with the count of the column's text
// changes at which the word rules, given it at the same place in the line, changed
// nothing: while no change follows, they change nothing again.
struct FlagMemo {
  struct Text {
    std::uint64_t cell = ~std::uint64_t{0};
    FlagWord word = FlagWord::Other;
    std::uint32_t settledAt = ~0u;
    bool lastField = false;
    // The cell that stands for the text in the table ("0", "1", or 0 for the text's
    // own), valid while the column's text changes stay at mappedAt.
    std::uint64_t mapped = 0;
    std::uint32_t mappedAt = ~0u;
  };
  std::array<Text, 2> texts;  // the latest first
  std::uint32_t changes = 0;  // the word rules' changes of the column's texts

  // The text of a cell seen last or before (cells of the same word hold the same text).
  Text* find(std::uint64_t cell) {
    if (texts[0].cell == cell) return &texts[0];
    if (texts[1].cell == cell) return &texts[1];
    return nullptr;
  }
  Text& add(std::uint64_t cell, FlagWord word) {
    texts[1] = texts[0];
    texts[0] = {cell, word};
    return texts[0];
  }
};

// Whether texts the column's old pair named now read as another state.
bool StatesChanged(std::string_view oldZero, std::string_view oldOne, const CsvColumn& col) {
  const std::string_view zero = detail::Trim(col.zeroText), one = detail::Trim(col.oneText);
  oldZero = detail::Trim(oldZero);
  oldOne = detail::Trim(oldOne);
  for (const std::string_view t : {oldZero, oldOne})
    if (!t.empty() && StateOf(t, oldZero, oldOne) != StateOf(t, zero, one)) return true;
  return false;
}

// The word rules for a text of a two-state column that may change its texts (the text
// is new, or the texts changed since it was last given them at the same place). The
// rows before `row` may hold "0" or "1" for texts that now read otherwise: the column
// then marks them to be mapped again at the end.
[[gnu::noinline]] void LearnAgain(CsvColumn& col, FlagMemo& memo, FlagMemo::Text& known,
                                  std::string_view value, bool lastField, int row) {
  const std::string oldZero = col.zeroText, oldOne = col.oneText;
  if (LearnFlagTexts(col, value, lastField, known.word)) {
    ++memo.changes;
    if (StatesChanged(oldZero, oldOne, col)) col.remapRowsBefore = row;
  } else {
    known.settledAt = memo.changes;
    known.lastField = lastField;
  }
}

// ReadValue's number for the common field of at most 15 digits with a leading minus and
// at most one decimal separator (`decimal`, a point or a comma) followed by at most three
// digits, read in one pass; false for any other field, which ReadValue reads.
inline bool ReadPlainNumber(std::string_view t, char decimal, const char* textEnd, ValueScan& v) {
  v = {};
  const char* p = t.data();
  const char* const end = p + t.size();
  v.negative = p != end && *p == '-';
  p += v.negative;
  if (end - p > 16 || (decimal != '.' && decimal != ',')) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // Up to eight bytes after the minus at once (bytes up to `textEnd` may be read).
    const auto size = static_cast<std::size_t>(end - p);
    if (size != 0 && size <= 8 && textEnd - p >= 8) {
      constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
      constexpr std::uint64_t kZeros = 0x30 * kOnes;
      auto lowBytes = [](std::size_t n) {
        return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
      };
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      w &= lowBytes(size);
      // The decimal separators: bytes of w ^ decimal that are zero, within the field.
      const std::uint64_t x = w ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(decimal)) * kOnes);
      const std::uint64_t points = ~(((x & ~kHigh) + ~kHigh) | x) & kHigh & lowBytes(size);
      if ((points & (points - 1)) != 0) return false;  // two or more
      std::size_t length = size;
      if (points != 0) {
        // The bytes after the separator moved down over it.
        const std::size_t at = static_cast<std::size_t>(std::countr_zero(points)) / 8;
        w = (w & lowBytes(at)) | ((w >> 8) & ~lowBytes(at));
        length = size - 1;
        v.decimals = static_cast<int>(length - at);
      }
      if (length == 0 || v.decimals > 3) return false;
      // Every byte a digit: '0'..'9' keep their high half 3 when 6 is added.
      const std::uint64_t filled = w | (kZeros & ~lowBytes(length));
      constexpr std::uint64_t kHighHalves = 0xF0 * kOnes;
      if ((filled & kHighHalves) != kZeros || ((filled + 6 * kOnes) & kHighHalves) != kZeros) return false;
      // The digits, the first the most significant, joined by twos, by fours, then all.
      std::uint64_t d = (filled - kZeros) << (8 * (8 - length));
      d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
      d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
      d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
      v.mantissa = d;
      v.digits = static_cast<int>(length);
      return true;
    }
  }
  const char* point = nullptr;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d <= 9) {
      v.mantissa = v.mantissa * 10 + d;
      ++v.digits;
    } else if (*p == decimal && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  v.decimals = point ? static_cast<int>(end - point - 1) : 0;
  return v.digits != 0 && v.digits <= 15 && v.decimals <= 3;
}

// The least and greatest plain number of a column that is not zero (at most 15 digits
// and 3 decimals), compared exactly as signed integers of thousandths, which stay below
// 10^18. Distinct such numbers are distinct doubles in the same order, so the
// doubles of these two, made at the end, are the least and greatest of all the doubles.
struct PlainExtremes {
  std::int64_t leastScaled = std::numeric_limits<std::int64_t>::max();
  std::int64_t greatestScaled = std::numeric_limits<std::int64_t>::min();
  ValueScan least, greatest;

  bool any() const { return leastScaled <= greatestScaled; }
  // The number times 1000 as a signed integer: one product, compared as it is.
  static std::int64_t scaled(const ValueScan& v) {
    static constexpr std::int64_t kScales[] = {1000, 100, 10, 1};
    const auto n = static_cast<std::int64_t>(v.mantissa) * kScales[v.decimals];
    return v.negative ? -n : n;
  }
  void add(const ValueScan& v) {
    const std::int64_t n = scaled(v);
    if (n < leastScaled) leastScaled = n, least = v;
    if (n > greatestScaled) greatestScaled = n, greatest = v;
  }
};

}  // namespace

CsvValue ReadValue(std::string_view field, char decimalSeparator, std::string& rewrittenText) {
  CsvValue v;
  const ValueScan scan = ScanValue(field, decimalSeparator);
  if (!scan.numeric) return v;
  v.numeric = true;
  if (!scan.rewrite) {
    if (scan.plain) {
      v.number = scan.doubleNumber();
    } else if (const auto x = text::parseReal(field, decimalSeparator)) {
      v.number = text::saturatingCast<double>(*x);
    }
    return v;
  }
  rewrittenText.assign(field);
  for (char& c : rewrittenText)
    if (c == '.' || c == ',') c = decimalSeparator;
  const std::string_view trimmed = detail::Trim(rewrittenText);
  if (trimmed.size() != rewrittenText.size()) rewrittenText.assign(std::string(trimmed));
  v.rewritten = true;
  // The points and commas are the separator now: the scan's number is the text's.
  if (scan.plain && decimalSeparator != ' ') {
    v.number = scan.doubleNumber();
  } else if (const auto x = text::parseReal(rewrittenText, decimalSeparator)) {
    v.number = text::saturatingCast<double>(*x);
  }
  return v;
}

namespace {

// The scan of the data lines, one row at a time: the state that carries from row to row
// (the row before's cells, each column's last plain number and last two texts, the
// extremes) and the steps of a row, each a member below.
class RowScan {
 public:
  RowScan(std::string_view text, const CsvHeader& header, std::vector<CsvColumn>& columns,
          const CsvImportOptions& options, intake::LoadedLog& log)
      : text_(text),
        textEnd_(text.data() + text.size()),
        sep_(header.separator),
        decimal_(options.decimalSeparator),
        values_(columns.size()),
        timeIndex_(header.timeIndex >= 0 ? static_cast<std::size_t>(header.timeIndex) : columns.size()),
        columns_(columns),
        log_(log),
        table_(log.FrameValueTable[0]),
        minTable_(log.ParamMinTable[0].data() + 2),
        maxTable_(log.ParamMaxTable[0].data() + 2),
        plainExtremes_(values_),
        cells_(values_),
        readCells_(values_),
        flagMemo_(values_),
        lastPlainCell_(values_, ~std::uint64_t{0}) {}

  // Reads data line `line` (a piece of the text) into table row `row`, the next row.
  // Throws ImportFailure when the row has a time field that reads as no number.
  void readRow(std::string_view line, int row) {
    const std::string_view kept = keptPart(line);
    log_.rowHeads.setRawAt(row, static_cast<std::size_t>(kept.data() - text_.data()), kept.size());
    before_ = row > 0 ? table_.rowCells(row - 1) : nullptr;
    beforeCount_ = row > 0 ? static_cast<std::size_t>(table_.rowCellCount(row - 1)) : 0;
    timeRead_ = false;
    const std::size_t count = readFields(kept, row);
    readCount_ = count;
    if (timeIndex_ < values_ && !timeRead_) throw ImportFailure();
    storeRow(row, count);
  }

  // The extremes of the plain numbers into the tables, after the last row.
  void finish() {
    for (std::size_t c = 0; c < values_; ++c) {
      const PlainExtremes& e = plainExtremes_[c];
      if (!e.any()) continue;
      minTable_[c] = std::min(minTable_[c], e.least.doubleNumber());
      maxTable_[c] = std::max(maxTable_[c], e.greatest.doubleNumber());
    }
  }

 private:
  // The line without the bytes up to 0x20 at both ends, a tab separator kept: a
  // tab-separated row that begins with an empty cell (as the export writes it) keeps its
  // first field. The row's raw text.
  std::string_view keptPart(std::string_view line) const {
    const char* p = line.data();
    const char* end = p + line.size();
    const char sep = sep_;
    auto blank = [sep](char c) { return static_cast<unsigned char>(c) <= 0x20 && c != sep; };
    while (p < end && blank(*p)) ++p;
    while (end > p && blank(end[-1])) --end;
    return {p, static_cast<std::size_t>(end - p)};
  }

  // Reads the fields of a row's kept text into cells_: one at each separator and one
  // after the last character (an empty line has one). Returns the row's cell count:
  // its cells end at its last field, those after it are empty.
  [[gnu::always_inline]] std::size_t readFields(std::string_view kept, int row) {
    const char* p = kept.data();
    const char* const end = p + kept.size();
    std::size_t c = 0;
    SeparatorPlaces separators(p, end, textEnd_, sep_);
    for (;; ++c) {
      const char* const fieldEnd = separators.next();
      const bool found = fieldEnd != end;
      if (c < values_) {
        const std::string_view field =
            text::trim1251(std::string_view(p, static_cast<std::size_t>(fieldEnd - p)));
        FlagMemo::Text* known = nullptr;
        const std::uint64_t cell = readField(field, c, !found, row, known);
        readCells_[c] = cell;
        cells_[c] = shownCell(field, c, cell, known);
      }
      if (!found) break;
      p = fieldEnd + 1;
    }
    return std::min(c + 1, values_);
  }

  // The cell of field `field` (trimmed) of column `c` as read, before a two-state text
  // becomes "0" or "1": "---" for an empty field, else the field's text (a number's
  // points and commas made the decimal separator). Learns the column's extremes, kind
  // and two-state texts; `known` receives the column's memo of the text when the field
  // is one that is no number. Sets timeRead_ for the time column's field.
  [[gnu::always_inline]] std::uint64_t readField(std::string_view field, std::size_t c, bool lastField,
                                                 int row, FlagMemo::Text*& known) {
    if (field.empty() || IsDashes(field)) return kDashes;  // "---" as it is
    const std::uint64_t cell = pieceCell(field, c);
    if (cell == lastPlainCell_[c]) {
      // The column's last plain number again: the extremes hold it already.
      if (c == timeIndex_) timeRead_ = true;
      return cell;
    }
    FlagMemo& memo = flagMemo_[c];
    if ((known = memo.find(cell)) != nullptr) {
      // One of the column's last texts that are no numbers, again (a cell of the same
      // word is the same text).
      learn(memo, *known, field, c, lastField, row);
      if (c == timeIndex_) timeRead_ = text::parseReal(field, decimal_).has_value();
      return cell;
    }
    if (ReadPlainNumber(field, decimal_, textEnd_, plain_)) {
      lastPlainCell_[c] = cell;
      addPlainNumber(c, plain_);
      if (c == timeIndex_) timeRead_ = true;
      return cell;
    }
    return readOtherField(field, c, cell, lastField, row, known);
  }

  // readField for a field that is no plain number and no text the column met last: a
  // number ReadValue reads (its cell the rewritten text when a separator was replaced),
  // or a new text that makes the column two-state.
  std::uint64_t readOtherField(std::string_view field, std::size_t c, std::uint64_t cell, bool lastField,
                               int row, FlagMemo::Text*& known) {
    const CsvValue v = ReadValue(field, decimal_, rewritten_);
    if (v.numeric) {
      if (v.rewritten && rewritten_.size() <= intake::Cell::kInline) {
        cell = intake::cellWord(intake::inlineCell(rewritten_));
      } else if (v.rewritten) {
        cell = intake::cellWord(table_.keepText(rewritten_));
      }
      if (v.number) addNumber(c, *v.number);
      if (c == timeIndex_) timeRead_ = v.number.has_value();
      return cell;
    }
    columns_[c].kind = '1';
    FlagMemo& memo = flagMemo_[c];
    known = &memo.add(cell, ClassifyFlagWord(field));
    learn(memo, *known, field, c, lastField, row);
    if (c == timeIndex_) timeRead_ = text::parseReal(field, decimal_).has_value();
    return cell;
  }

  // The word rules for a text the column met before, unless they changed nothing when
  // last given it at the same place in the line and no change of the column's texts
  // followed.
  void learn(FlagMemo& memo, FlagMemo::Text& known, std::string_view field, std::size_t c, bool lastField,
             int row) {
    if (known.settledAt == memo.changes && known.lastField == lastField) return;
    LearnAgain(columns_[c], memo, known, field, lastField, row);
  }

  // The cell a field shows: a two-state text (known) is "0" or "1" by the column's
  // texts so far, any other cell as read. The time column keeps its texts until the
  // times are read from them.
  [[gnu::always_inline]] std::uint64_t shownCell(std::string_view field, std::size_t c, std::uint64_t cell,
                                                 FlagMemo::Text* known) {
    if (known == nullptr || c == timeIndex_) return cell;
    const FlagMemo& memo = flagMemo_[c];
    if (known->mappedAt != memo.changes) {
      const CsvColumn& col = columns_[c];
      const int state = StateOf(field, detail::Trim(col.zeroText), detail::Trim(col.oneText));
      known->mapped = state == 0 ? kZero : state == 1 ? kOne : 0;
      known->mappedAt = memo.changes;
    }
    return known->mapped != 0 ? known->mapped : cell;
  }

  // The cell of a field that is a piece of the kept text (PieceCell). A piece equal to
  // the same column's piece in the row before, as read, is that row's cell, so that rows
  // alike share their cells.
  [[gnu::always_inline]] std::uint64_t pieceCell(std::string_view field, std::size_t c) {
    const std::uint64_t cell =
        PieceCell(field, static_cast<std::size_t>(field.data() - text_.data()), textEnd_, table_);
    if (c < readCount_ && intake::isRawTextCell(cell) && intake::isRawTextCell(readCells_[c])) {
      const intake::CellSpan was = intake::cellSpan(intake::cellOfWord(readCells_[c]));
      if (was.size == field.size() && std::memcmp(text_.data() + was.offset, field.data(), field.size()) == 0)
        return readCells_[c];
    }
    return cell;
  }

  // Column c's extremes with a plain number: compared exactly among the plain numbers
  // that are not zero, a zero (which keeps its sign) as a double where it comes.
  void addPlainNumber(std::size_t c, const ValueScan& plain) {
    if (plain.mantissa != 0) {
      plainExtremes_[c].add(plain);
    } else {
      addNumber(c, plain.doubleNumber());
    }
  }
  void addNumber(std::size_t c, double number) {
    if (number < minTable_[c]) minTable_[c] = number;
    if (number > maxTable_[c]) maxTable_[c] = number;
  }

  // Writes cells_[0 .. count - 1] into `row`: a row of the same cells as the row before
  // shares its cells.
  void storeRow(int row, std::size_t count) {
    if (before_ && count == beforeCount_ && intake::cellWord(before_[0]) == cells_[0] &&
        std::memcmp(cells_.data(), before_, count * sizeof(intake::Cell)) == 0) {
      table_.copyValues(row, row - 1);
      return;
    }
    intake::FrameValueTable::RowWriter w = table_.writeShortRow(row, static_cast<int>(count));
    for (std::size_t k = 0; k < count; ++k)
      w.putAt(static_cast<std::int32_t>(k), intake::cellOfWord(cells_[k]));
  }

  static inline const std::uint64_t kDashes = intake::cellWord(intake::inlineCell("---"));
  static inline const std::uint64_t kZero = intake::cellWord(intake::inlineCell("0"));
  static inline const std::uint64_t kOne = intake::cellWord(intake::inlineCell("1"));

  const std::string_view text_;  // the kept, lower-cased file
  const char* const textEnd_;
  const char sep_;
  const char decimal_;
  const std::size_t values_;     // columns of the header
  const std::size_t timeIndex_;  // values_ when there is no time column
  std::vector<CsvColumn>& columns_;
  intake::LoadedLog& log_;
  intake::FrameValueTable& table_;
  double* const minTable_;
  double* const maxTable_;
  std::vector<PlainExtremes> plainExtremes_;  // into the tables at the end
  ValueScan plain_;
  std::vector<std::uint64_t> cells_;  // the row's cells as words, as the table keeps them
  // The cells of the row before as read, before two-state texts became "0" and "1",
  // and how many it has.
  std::vector<std::uint64_t> readCells_;
  std::size_t readCount_ = 0;
  std::vector<FlagMemo> flagMemo_;
  // Per column the cell of the last field read as a plain number (cells of the same
  // word hold the same text), none at first.
  std::vector<std::uint64_t> lastPlainCell_;
  std::string rewritten_;
  // The row being read: the row before's cells, and whether its time field read.
  const intake::Cell* before_ = nullptr;
  std::size_t beforeCount_ = 0;
  bool timeRead_ = false;
};

}  // namespace

void ReadRows(std::string_view text, const CsvHeader& header, std::vector<CsvColumn>& columns,
              const FrameRange& range, const CsvImportOptions& options, intake::LoadedLog& log,
              const intake::ProgressSink& progress) {
  RowScan scan(text, header, columns, options, log);
  const std::int64_t progressTotal = static_cast<std::int64_t>(range.dataLines) + 2;
  const std::int64_t progressStep = progressTotal / 200 + 1;
  LineCursor lines(text);
  std::string_view line;
  std::size_t lineOffset = 0;
  lines.next(line, lineOffset);  // the header
  int row = 0;
  for (std::size_t i = 0; i < range.dataLines; ++i) {
    lines.next(line, lineOffset);
    const auto lineNo = static_cast<std::int64_t>(i);
    if (progress && lineNo % progressStep == 0) progress(lineNo, progressTotal);
    if (row == range.count) break;
    if (lineNo < range.first) continue;
    scan.readRow(line, row);
    ++row;
  }
  scan.finish();
}

}  // namespace korvanta::profiles::csv
