#pragma once
// The columns of every frame table (sector tables, chart-tab tables, the general table),
// decided without widgets: which group table and column a table column reads, its
// header text, how its cells are shown, the width rules of the width bar, and the title
// of a sector table at a row. A table's model keeps only a list of TableColumn and asks
// for the cells it paints; every read is bounded by the tables' rows and columns.
// Texts are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/profiles/profile_application.h"
#include "core/tables/general_table.h"

namespace korvanta::tables {

// Column width bar of every table: 30..110 pixels, 70 when made, page step 10; the
// spacer column that ends a filled table is 17 pixels wide.
inline constexpr int kColumnWidthMin = 30;
inline constexpr int kColumnWidthMax = 110;
inline constexpr int kColumnWidthDefault = 70;
inline constexpr int kColumnWidthPage = 10;
inline constexpr int kSpacerColumnWidth = 17;
int ClampColumnWidth(int width);

// One parameter column of a table.
struct TableColumn {
  int group = -1;                        // 0..3 (2101, 2102, 2103, 2107); -1: reads nothing
  int column = -1;                       // column of the group's FrameValueTable (2..); -1: reads nothing
  text::SharedText header;               // short name with unit, shared with the list it is from
  bool twoState = false;                 // shows the group's flag texts
  bool hex = false;                      // the header holds "(hex)": integers shown in hexadecimal
  HexWidth hexWidth = HexWidth::Bits32;  // 64 bits in the sector tables
  friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

// A column chosen by group and value-table column (what the sector assignment hands a
// sector table).
struct ColumnRef {
  int group = 0;
  int column = 2;
  friend bool operator==(const ColumnRef&, const ColumnRef&) = default;
};

// The general table's parameter columns (without the spacer), in its order.
std::vector<TableColumn> GeneralTableColumnList(const intake::LoadedLog& log);

// Columns of a sector table: each reference resolved against the general table's
// columns of the loaded log for its header and kind. A reference the log does not have
// still makes a column (its cells are empty), so the columns keep their places. Their
// "(hex)" cells read 64-bit integers.
std::vector<TableColumn> SectorTableColumns(const intake::LoadedLog& log, const std::vector<ColumnRef>& refs);

// Columns of a chart-tab table: one per list index into `tab`'s list, in order. Each
// reads its descriptor (kind, short name, column); a descriptor that cannot be read, or
// an index outside the list, gives a column with an empty or partial header that reads
// nothing, and the other columns are made as usual.
std::vector<TableColumn> ChartTabColumns(const profiles::TabDescriptors& tabs, int tab,
                                         const std::vector<int>& listIndices);

// Cell of a column at `row`: "---" stays; a two-state column shows its flag text for
// "0" or "1"; a "(hex)" column shows HexCellText of its width; any other value unchanged. Empty for a
// row or column outside the tables.
std::string TableCellText(const intake::LoadedLog& log, const TableColumn& column, int row);

// A frame asked of a table of `rows` rows: the nearest row, or -1 when it has none.
int BoundedRow(int frame, int rows);

// The top row that centres `row` among `visibleRows` rows of a table of `rows` rows.
int CentredTopRow(int row, int visibleRows, int rows);

// Caption of a sector table's title: seven blanks, then the trimmed caption of the tab
// the sector shows, or "Выбор набора отображаемых параметров" for a sector that shows
// nothing (an empty caption).
std::string SectorTableCaption(std::string_view tabCaption);
// The caption while the sector's choice is open: "       Ожидание выбора пользователя".
const std::string& SectorTableWaitingCaption();

// Title of a sector table at a row: the age of the sector's group ("<a> кадр"), the
// time since its last fresh answer as a clock text, the title's font (aqua when fresh,
// else white) and the age panel's colour (purple once older than `staleFrames`).
struct SectorTitle {
  std::string ageText;
  std::string timeText;
  Rgb font = kFontWhite;
  Rgb panel = kHeaderGray;
  friend bool operator==(const SectorTitle&, const SectorTitle&) = default;
};
SectorTitle SectorTitleAt(const intake::LoadedLog& log, int row, int group, int staleFrames,
                          char decimalSeparator);

}  // namespace korvanta::tables
