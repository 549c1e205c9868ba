/*
 * Reads a loaded log's parameter columns into compact per-row chart numbers on demand and caches
 * them per group and column. column() decodes each row's stored value by its kind (one-byte code,
 * input word or text) through CellNumber or InputCellNumber, hands it to a ChartNumbersWriter, and
 * stores the column's scale and extent; twoStateColumn() builds separate 0/1 levels. reset() must
 * bind a log first; until then every column is empty. reset() keeps the float buffers as spares
 * and drops all else.
 */
#include "core/tables/numeric_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::tables {

namespace {
// A number read from a text as a chart keeps it: clamped to the doubles' range.
long double chartNumber(long double v) {
  constexpr long double kMax = std::numeric_limits<double>::max();
  return std::clamp(v, -kMax, kMax);
}
}  // namespace

long double CellNumber(std::string_view text, char decimalSeparator) {
  const std::string_view t = text::trim1251(text);
  // "---" is tested before parsing, so a missing value is NaN and never the negative infinity of
  // an unreadable text.
  if (t == "---") return std::numeric_limits<long double>::quiet_NaN();
  const auto v = text::parseReal(t, decimalSeparator);
  if (!v) return -std::numeric_limits<long double>::infinity();
  return chartNumber(*v);
}

long double InputCellNumber(intake::Formula formula, std::uint32_t raw, char cellSeparator,
                            char decimalSeparator) {
  long double v = 0;
  // A text written with another separator reads otherwise (or not at all): read it.
  if (cellSeparator != decimalSeparator || !intake::formulaInputNumber(formula, raw, v))
    return CellNumber(intake::formulaValue(formula, raw, cellSeparator).text.view(), decimalSeparator);
  // Input numbers lie well inside the doubles' range.
  return v;
}

long double NumericColumns::inputNumber(std::uint64_t word) {
  // Allocated on first use and again after each reset() empties it; every slot starts as word 0,
  // which column() never passes, so a fresh slot always misses.
  if (known_.empty()) known_.resize(kKnownInputs);
  // A word hashing to an occupied slot replaces the entry there, so colliding words are recomputed
  // but stay correct.
  KnownInput& k = known_[(word ^ word >> 13 ^ word >> 24) % kKnownInputs];
  if (k.word != word) {
    k.word = word;
    k.number = InputCellNumber(intake::formulaOfCell(word), intake::inputOfCell(word),
                               intake::separatorOfCell(word), sep_);
  }
  return k.number;
}

bool TwoStateCellIsOn(std::string_view text, char decimalSeparator) {
  const std::string_view t = text::trim1251(text);
  return t != "0" && t != "---" && text::parseReal(t, decimalSeparator).has_value();
}

bool CellIsMissing(long double v) { return ChartNumberIsMissing(v); }
bool CellIsNotNumber(long double v) { return ChartNumberIsNotNumber(v); }

void NumericColumns::reset(const intake::LoadedLog* log, char decimalSeparator) {
  log_ = log;
  sep_ = decimalSeparator;
  if (log) {
    // Spares the log before did not take: freed.
    spare_.erase(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(idleSpares_));
  }
  for (auto& g : columns_) {
    for (auto& c : g)
      if (c.capacity() > 0) {
        c.clear();
        spare_.push_back(std::move(c));
      }
    g.clear();
  }
  if (log) idleSpares_ = spare_.size();
  for (auto& r : read_) r.clear();
  for (auto& sc : scales_) sc.clear();
  for (auto& e : extents_) e.clear();
  for (auto& t : twoStates_) t.clear();
  // The numbers known by word depend on the separator.
  known_.clear();
}

ChartNumbers NumericColumns::column(int group, int column) {
  if (!log_ || group < 0 || group >= intake::kGroupCount || !log_->groupActive(group)) return {};
  const intake::FrameValueTable& table = log_->FrameValueTable[group];
  // Columns 0 and 1 are not value columns and give an empty result.
  if (column < 2 || column >= table.columnCount()) return {};
  auto& cols = columns_[group];
  auto& read = read_[group];
  // These vectors grow together to the table's width, so every column index that passed the check
  // above is valid in all of them.
  if (static_cast<int>(cols.size()) < table.columnCount()) {
    cols.resize(table.columnCount());
    read.resize(table.columnCount(), false);
    scales_[group].resize(table.columnCount());
    extents_[group].resize(table.columnCount());
  }
  Numbers& out = cols[column];
  if (!read[column]) {
    const int rows = table.rowCount();
    // Spares are taken from the back, newest first; the idle count shrinks with the list so a
    // taken spare is not freed later. With 5 spares, all idle, taking 3 leaves 2, both idle.
    if (out.capacity() == 0 && !spare_.empty()) {
      out = std::move(spare_.back());
      spare_.pop_back();
      idleSpares_ = std::min(idleSpares_, spare_.size());
    }
    out.resize(rows);
    ColumnExtent extent;
    ChartNumbersWriter writer(out);
    // Repeated rows share their cells: a row with the cells of the row before is skipped,
    // and otherwise the cell of the row before is compared first.
    std::uint32_t lastCells = 0;
    std::uint64_t lastWord = 0;
    int lastCode = -1;
    std::string_view last;
    long double lastValue = 0;
    float lastResidual = 0;
    bool have = false;
    std::array<long double, 256> byCode{};
    std::array<bool, 256> codeKnown{};
    for (int r = 0; r < rows; ++r) {
      const std::uint32_t cells = table.valueCellsOf(r);
      // A row with the previous row's cells repeats its stored float and adds nothing to the
      // extent; `have` is needed since lastCells starts at 0.
      if (have && cells == lastCells) {
        out[r] = lastResidual;
        continue;
      }
      lastCells = cells;
      const intake::FrameValueTable::StoredValue v = table.storedValue(r, column);
      if (v.code >= 0) {
        const auto code = static_cast<std::size_t>(v.code);
        if (!codeKnown[code]) {
          byCode[code] =
              CellNumber(intake::FrameValueTable::oneByteText(static_cast<unsigned char>(code)), sep_);
          codeKnown[code] = true;
        }
        lastValue = byCode[code];
        lastCode = v.code;
        lastWord = 0;
      } else if (v.inputWord != 0) {
        // An input word equal to the previous row's keeps its number with no cache lookup.
        if (!have || v.inputWord != lastWord) lastValue = inputNumber(v.inputWord);
        lastWord = v.inputWord;
        lastCode = -1;
      } else {
        // Same pointer and size mean the same text without comparing bytes; only otherwise are the
        // contents compared. After a row that was not a text, both tests give way to a fresh
        // parse.
        if (!have || lastWord != 0 || lastCode >= 0 || v.text.data() != last.data() ||
            v.text.size() != last.size())
          if (!have || lastWord != 0 || lastCode >= 0 || v.text != last) lastValue = CellNumber(v.text, sep_);
        last = v.text;
        lastWord = 0;
        lastCode = -1;
      }
      have = true;
      // The float from the writer is kept in lastResidual so repeated rows copy it.
      lastResidual = writer.residual(lastValue, static_cast<std::size_t>(r));
      out[r] = lastResidual;
      extent.add(lastValue);
    }
    // The base and unit, fixed once every row is written, are stored and returned with the floats
    // on each call.
    const ChartNumbers numbers = writer.numbers(out.size());
    scales_[group][column] = {numbers.base, numbers.unit};
    extents_[group][column] = extent;
    read[column] = true;
  }
  const Scale& sc = scales_[group][column];
  return {out, sc.base, sc.unit};
}

const ColumnExtent& NumericColumns::extent(int group, int column) {
  static const ColumnExtent kEmpty;
  // Reads the column if need be; when it is empty the extents_ slot may not exist, so a shared
  // empty extent is returned.
  if (this->column(group, column).empty()) return kEmpty;
  return extents_[group][column];
}

ChartNumbers NumericColumns::twoStateColumn(int group, int column) {
  if (!log_ || group < 0 || group >= intake::kGroupCount || !log_->groupActive(group)) return {};
  const intake::FrameValueTable& table = log_->FrameValueTable[group];
  if (column < 2 || column >= table.columnCount()) return {};
  auto& cols = twoStates_[group];
  if (static_cast<int>(cols.size()) < table.columnCount()) cols.resize(table.columnCount());
  TwoState& t = cols[column];
  if (!t.read) {
    const int rows = table.rowCount();
    t.levels.resize(rows);
    t.extent = {};
    std::uint32_t lastCells = 0;
    float last = 0;
    for (int r = 0; r < rows; ++r) {
      // A row with the cells of the row before repeats its level.
      const std::uint32_t cells = table.valueCellsOf(r);
      // Row 0 is always read, so no `have` flag is needed here.
      if (r == 0 || cells != lastCells) {
        const intake::FrameValueTable::StoredValue v = table.storedValue(r, column);
        bool on = false;
        if (v.code >= 0) {
          on = TwoStateCellIsOn(intake::FrameValueTable::oneByteText(static_cast<unsigned char>(v.code)),
                                sep_);
        } else if (v.inputWord != 0) {
          // An input cell's text is built with its own separator, then judged like any text.
          const auto text =
              intake::formulaValue(intake::formulaOfCell(v.inputWord), intake::inputOfCell(v.inputWord),
                                   intake::separatorOfCell(v.inputWord))
                  .text;
          on = TwoStateCellIsOn(text.view(), sep_);
        } else {
          on = TwoStateCellIsOn(v.text, sep_);
        }
        last = on ? 1.0f : 0.0f;
        lastCells = cells;
        t.extent.add(last);
      }
      t.levels[r] = last;
    }
    t.read = true;
  }
  // Levels 0 and 1 are held as they are.
  return ChartNumbers(t.levels);
}

const ColumnExtent& NumericColumns::twoStateExtent(int group, int column) {
  static const ColumnExtent kEmpty;
  if (twoStateColumn(group, column).empty()) return kEmpty;
  return twoStates_[group][column].extent;
}

int NumericColumns::readCount() const {
  int n = 0;
  for (const auto& r : read_)
    for (bool b : r) n += b;
  return n;
}

std::size_t NumericColumns::memoryBytes() const {
  // Counts the float buffers only: columns, spares and two-state levels, not the input cache,
  // scales or extents.
  std::size_t n = 0;
  for (const auto& g : columns_)
    for (const auto& c : g) n += c.capacity() * sizeof(float);
  for (const auto& c : spare_) n += c.capacity() * sizeof(float);
  for (const auto& g : twoStates_)
    for (const auto& t : g) n += t.levels.capacity() * sizeof(float);
  return n;
}

}  // namespace korvanta::tables
