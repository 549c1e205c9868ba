#pragma once
// What the general table shows, decided without widgets: the display text of every
// cell, the frame or time column, and the colour of a column header by the age of its
// group at a frame. The Qt model of the table asks these for the visible cells only.
// Texts are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/intake/log_tables.h"

namespace korvanta::tables {

// How wide the integer of a hexadecimal cell is read: the general and chart-tab tables
// and the read-outs take a 32-bit integer, the sector tables a 64-bit one.
enum class HexWidth { Bits32, Bits64 };

// The value read as an integer and written in upper-case hexadecimal with at least
// four digits ("171" -> "00AB"); "---" when it is no integer of that width. Negative
// values are written as their two's complement of that width ("-1" -> "FFFFFFFF" in
// 32 bits, sixteen F in 64). Both widths read decimal digits, or hexadecimal after "$"
// or "0x", after leading blanks and an optional sign.
std::string HexCellText(std::string_view value, HexWidth width = HexWidth::Bits32);

// Whether a column header asks for hexadecimal cells.
bool HeaderIsHex(std::string_view header);

// Cell (row, column) of the general table; `column` indexes log.generalColumns. The
// spacer column and cells outside the tables are empty. Rules, in order: "---" stays;
// a two-state column shows its group's flag text for "0" or "1" (any other text as it
// is); a "(hex)" column shows HexCellText; any other value unchanged.
std::string GeneralCellText(const intake::LoadedLog& log, int row, int column);

// The frame column of a table: the frame number, or the frame's time (column 1 of
// group 2101, seconds) as a clock text; "---" when the time is no number.
std::string FrameColumnText(const intake::LoadedLog& log, int row, bool byFrame, char decimalSeparator);

// Header colours, as red-green-blue.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kHeaderGray{128, 128, 128};
inline constexpr Rgb kHeaderPurple{128, 0, 128};
inline constexpr Rgb kHeaderBlack{0, 0, 0};
inline constexpr Rgb kFontAqua{0, 255, 255};
inline constexpr Rgb kFontWhite{255, 255, 255};

struct HeaderColours {
  Rgb background = kHeaderGray;
  Rgb font = kFontWhite;
  friend bool operator==(const HeaderColours&, const HeaderColours&) = default;
};

// Age of a group at a frame (0 outside the table).
std::int32_t GroupAgeAt(const intake::LoadedLog& log, int frame, int group);

// Recolouring by age at a frame: fresh (age 0) gray on aqua, older than `staleFrames`
// purple with white, otherwise gray with white. A highlighted (black) header keeps its
// black background; only its font follows the age.
HeaderColours HeaderColoursByAge(std::int32_t age, int staleFrames, bool highlighted);

// A header click on the general table: a plain header turns black; a black one turns
// purple when its group is older than `staleFrames` at the selected row, else gray,
// keeping its font.
HeaderColours ToggleHeaderHighlight(const HeaderColours& current, std::int32_t ageAtSelectedRow,
                                    int staleFrames);

}  // namespace korvanta::tables
