#include "core/tables/general_table.h"

#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace korvanta::tables {

namespace {
constexpr std::string_view kMissing = "---";
}

std::string HexCellText(std::string_view value) {
  const auto v = text::parseInt(text::trim1251(value));
  if (!v) return std::string(kMissing);
  auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(*v));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  if (out.size() < 4) out.insert(0, 4 - out.size(), '0');
  return out;
}

bool HeaderIsHex(std::string_view header) { return header.find("(hex)") != std::string_view::npos; }

std::string GeneralCellText(const intake::LoadedLog& log, int row, int column) {
  const auto& cols = log.generalColumns;
  // The last column is the spacer.
  if (column < 0 || column + 1 >= cols.columnCount()) return {};
  const int g = cols.GridColGroup[column];
  const int k = cols.GridColColumn[column];
  if (g < 0 || g >= intake::kGroupCount) return {};
  const auto& table = log.FrameValueTable[g];
  if (row < 0 || row >= table.rowCount() || k >= table.columnCount()) return {};
  const std::string_view v = table.cell(row, k);
  if (v == kMissing) return std::string(kMissing);
  if (cols.GridColKind[column] == 1) {
    // Decoders write only "0", "1" or "---" here; anything else is shown as it is.
    const int state = v == "1" ? 1 : v == "0" ? 0 : -1;
    if (state < 0) return std::string(v);
    const auto& texts = log.FlagTextTable[g].rows[state];
    return static_cast<std::size_t>(k) < texts.size() ? texts[k] : std::string(v);
  }
  if (HeaderIsHex(cols.GridColHeaders[column])) return HexCellText(v);
  return std::string(v);
}

std::string FrameColumnText(const intake::LoadedLog& log, int row, bool byFrame, char decimalSeparator) {
  if (byFrame) return std::to_string(row);
  if (row < 0 || row >= log.rowCount()) return {};
  const auto seconds = text::parseReal(text::trim1251(log.FrameValueTable[0].cell(row, 1)), decimalSeparator);
  if (!seconds) return std::string(kMissing);
  return text::secondsToClockText(static_cast<double>(*seconds), decimalSeparator);
}

std::int32_t GroupAgeAt(const intake::LoadedLog& log, int frame, int group) {
  if (frame < 0 || group < 0 || group >= intake::kGroupCount) return 0;
  if (static_cast<std::size_t>(frame) >= log.GroupAgeTable.size()) return 0;
  return log.GroupAgeTable[frame][group];
}

HeaderColours HeaderColoursByAge(std::int32_t age, int staleFrames, bool highlighted) {
  HeaderColours c;
  if (age == 0) {
    c = {kHeaderGray, kFontAqua};
  } else if (age > staleFrames) {
    c = {kHeaderPurple, kFontWhite};
  } else {
    c = {kHeaderGray, kFontWhite};
  }
  if (highlighted) c.background = kHeaderBlack;
  return c;
}

HeaderColours ToggleHeaderHighlight(const HeaderColours& current, std::int32_t ageAtSelectedRow,
                                    int staleFrames) {
  HeaderColours c = current;
  if (current.background != kHeaderBlack) {
    c.background = kHeaderBlack;
  } else {
    c.background = ageAtSelectedRow > staleFrames ? kHeaderPurple : kHeaderGray;
  }
  return c;
}

}  // namespace korvanta::tables
