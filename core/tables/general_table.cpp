/*
 * Turns the loaded log's stored value texts into what the general table displays. GeneralCellText
 * maps a grid column to a group and an in-group column through log.generalColumns, reads that
 * group's FrameValueTable, and passes the cell through the flag texts or HexCellText;
 * parseInt64Bits serves only the 64-bit hex width. The frame column, group ages and header colours
 * are separate lookups made per row or header.
 */
#include "core/tables/general_table.h"

#include <optional>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace korvanta::tables {

namespace {
constexpr std::string_view kMissing = "---";
}

namespace {
// An integer text read into 64 bits: ' '* [+|-] (digits | '$' hexdigits | ('0x'|'0X')
// hexdigits). Decimal values must fit the signed range; hexadecimal ones take at most
// 64 bits as two's complement, then the sign applies.
std::optional<std::uint64_t> parseInt64Bits(std::string_view text) {
  // Any character after the digits, a trailing blank included, gives nullopt, so callers trim
  // first; a sign or prefix with no digits after it ("-", "$", "0x") is refused too.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;
  std::uint64_t u = 0;
  // Bound on the magnitude: hexadecimal may fill all 64 bits whatever the sign, a negative decimal
  // may reach 2^63 (INT64_MIN once negated), a positive one 2^63-1.
  const std::uint64_t limit = base == 16 ? ~std::uint64_t{0}
                              : negative ? std::uint64_t{1} << 63
                                         : (std::uint64_t{1} << 63) - 1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    // Tests u * base + d > limit without overflow: for a positive decimal, u = 922337203685477580
    // passes with d = 7 and is refused with d = 8.
    if (u > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    u = u * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // Negation in unsigned arithmetic: "-1" gives u = 1 and returns all 64 bits set.
  return negative ? ~u + 1 : u;
}
}  // namespace

std::string HexCellText(std::string_view value, HexWidth width) {
  std::uint64_t u = 0;
  const std::string_view trimmed = text::trim1251(value);
  if (width == HexWidth::Bits64) {
    const auto v = parseInt64Bits(trimmed);
    if (!v) return std::string(kMissing);
    u = *v;
  } else {
    const auto v = text::parseInt(trimmed);
    if (!v) return std::string(kMissing);
    // Narrowing through int32 keeps the low 32 bits, so -1 prints as eight F.
    u = static_cast<std::uint32_t>(static_cast<std::int32_t>(*v));
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // do-while so zero still writes one digit. For 171, B then A are prepended, giving "AB", which
  // the padding makes "00AB".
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
    // The flag text row is picked by the state and indexed by the cell's column in its group;
    // where that row is shorter, the raw "0" or "1" is shown.
    const auto& texts = log.FlagTextTable[g].rows[state];
    return static_cast<std::size_t>(k) < texts.size() ? texts[k] : std::string(v);
  }
  if (HeaderIsHex(cols.GridColHeaders[column])) return HexCellText(v);
  return std::string(v);
}

std::string FrameColumnText(const intake::LoadedLog& log, int row, bool byFrame, char decimalSeparator) {
  if (byFrame) return std::to_string(row);
  if (row < 0 || row >= log.rowCount()) return {};
  // The frame time is column 1 of the first group's table, read as seconds with the given
  // separator.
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
  // Age 0 is tested first, so it is never stale even with a negative staleFrames; an age equal to
  // staleFrames is still gray.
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
  // Only a black background counts as highlighted. Removing the highlight takes the background
  // from the age at the selected row, not from the age the header was drawn with.
  if (current.background != kHeaderBlack) {
    c.background = kHeaderBlack;
  } else {
    c.background = ageAtSelectedRow > staleFrames ? kHeaderPurple : kHeaderGray;
  }
  return c;
}

}  // namespace korvanta::tables
