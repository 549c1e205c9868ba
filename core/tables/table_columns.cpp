/*
 * Builds the column lists of the general, sector and chart-tab tables, either from the log's
 * generalColumns arrays or from a tab's parameter descriptors, and turns a column and a row into
 * the text of a cell. Each TableColumn names a group and a column of that group's FrameValueTable.
 * TableCellText checks both against the log before reading, maps "0"/"1" through FlagTextTable and
 * passes "(hex)" columns to HexCellText. The remaining functions clamp and centre rows for
 * scrolling and build a sector table's caption and its age/time title in Windows-1251.
 */
#include "core/tables/table_columns.h"

#include <algorithm>

#include "core/profiles/catalog.h"
#include "core/text/cp1251.h"
#include "core/text/time_text.h"

namespace korvanta::tables {

int ClampColumnWidth(int width) { return std::clamp(width, kColumnWidthMin, kColumnWidthMax); }

std::vector<TableColumn> GeneralTableColumnList(const intake::LoadedLog& log) {
  const auto& cols = log.generalColumns;
  std::vector<TableColumn> out;
  // With no columns at all, n is -1 and the list comes back empty.
  const int n = cols.columnCount() - 1;  // the last column is the spacer
  for (int c = 0; c < n; ++c) {
    TableColumn t;
    t.group = cols.GridColGroup[c];
    t.column = cols.GridColColumn[c];
    t.header = cols.GridColHeaders[c];
    // GridColKind 1 marks a column whose cells are shown through the group's flag texts.
    t.twoState = cols.GridColKind[c] == 1;
    t.hex = HeaderIsHex(t.header);
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<TableColumn> SectorTableColumns(const intake::LoadedLog& log,
                                            const std::vector<ColumnRef>& refs) {
  const auto& cols = log.generalColumns;
  std::vector<TableColumn> out;
  out.reserve(refs.size());
  for (const ColumnRef& ref : refs) {
    TableColumn t;
    t.group = ref.group;
    t.column = ref.column;
    // Set before the lookup, so a reference the log lacks also keeps the 64-bit width.
    t.hexWidth = HexWidth::Bits64;
    // Linear search that stops before the spacer; the first match wins. With no match, header
    // stays empty and twoState and hex stay false, but group and column keep the reference's
    // values.
    for (int c = 0; c + 1 < cols.columnCount(); ++c) {
      if (cols.GridColGroup[c] == ref.group && cols.GridColColumn[c] == ref.column) {
        t.header = cols.GridColHeaders[c];
        t.twoState = cols.GridColKind[c] == 1;
        t.hex = HeaderIsHex(t.header);
        break;
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<TableColumn> ChartTabColumns(const profiles::TabDescriptors& tabs, int tab,
                                         const std::vector<int>& listIndices) {
  std::vector<TableColumn> out;
  out.reserve(listIndices.size());
  // A negative group leaves every column at -1/-1 with an empty header, and the tab's list is
  // never indexed.
  const int group = profiles::GroupOfTab(tab);
  for (int index : listIndices) {
    TableColumn t;
    if (group >= 0 && index >= 0 &&
        static_cast<std::size_t>(index) < tabs[static_cast<std::size_t>(tab)].size()) {
      const text::SharedText& entry =
          tabs[static_cast<std::size_t>(tab)][static_cast<std::size_t>(index)].descriptor;
      const profiles::ParamDescriptorParts fields = profiles::ParamDescriptorPartsOf(entry);
      t.header = entry.piece(fields.shortName);
      t.twoState = fields.kind == '1';
      t.hex = HeaderIsHex(t.header);
      // The header is kept even when no column is given or it is below 2; such a column still
      // reads nothing because group and column stay -1.
      if (fields.column && *fields.column >= 2) {
        t.group = group;
        t.column = *fields.column;
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string TableCellText(const intake::LoadedLog& log, const TableColumn& column, int row) {
  // Any -1 from ChartTabColumns or an unresolved lookup ends here with an empty text.
  if (column.group < 0 || column.group >= intake::kGroupCount || column.column < 0) return {};
  const auto& table = log.FrameValueTable[column.group];
  if (row < 0 || row >= table.rowCount() || column.column >= table.columnCount()) return {};
  const std::string_view v = table.cell(row, column.column);
  // Checked first, so the placeholder is never mapped to a flag text or to hex.
  if (v == "---") return std::string(v);
  if (column.twoState) {
    // Anything other than exactly "0" or "1" is shown unchanged.
    const int state = v == "1" ? 1 : v == "0" ? 0 : -1;
    if (state < 0) return std::string(v);
    // Row 0 holds the texts for "0" and row 1 those for "1"; a column past the row's texts falls
    // back to the raw value.
    const auto& texts = log.FlagTextTable[column.group].rows[state];
    return static_cast<std::size_t>(column.column) < texts.size() ? texts[column.column] : std::string(v);
  }
  if (column.hex) return HexCellText(v, column.hexWidth);
  return std::string(v);
}

int BoundedRow(int frame, int rows) {
  if (rows <= 0) return -1;
  // For example, frame 120 in a 100-row table gives row 99, and frame -5 gives row 0.
  return std::clamp(frame, 0, rows - 1);
}

int CentredTopRow(int row, int visibleRows, int rows) {
  // With 100 rows and 20 visible, row 50 gives top 40 and row 99 gives top 89, so the last page
  // stays full. With 10 rows the result is negative and is raised to 0.
  const int half = std::max(visibleRows, 0) / 2;
  const int top = std::min(row - half, rows - 1 - half);
  return std::max(top, 0);
}

namespace {
constexpr std::string_view kCaptionIndent = "       ";  // seven blanks
}

std::string SectorTableCaption(std::string_view tabCaption) {
  // A caption of blanks only counts as empty and gets the default text.
  const std::string_view t = text::trim1251(tabCaption);
  if (t.empty())
    return std::string(kCaptionIndent) + text::utf8ToCp1251("Выбор набора отображаемых параметров");
  return std::string(kCaptionIndent) + std::string(t);
}

const std::string& SectorTableWaitingCaption() {
  // Built once on first use; the returned reference stays valid for the rest of the program.
  static const std::string c =
      std::string(kCaptionIndent) + text::utf8ToCp1251("Ожидание выбора пользователя");
  return c;
}

SectorTitle SectorTitleAt(const intake::LoadedLog& log, int row, int group, int staleFrames,
                          char decimalSeparator) {
  SectorTitle t;
  if (row < 0 || group < 0 || group >= intake::kGroupCount) return t;
  const std::int32_t age = GroupAgeAt(log, row, group);
  double seconds = 0;
  // A row past GroupTimeTable keeps 0 seconds while the age is still read.
  if (static_cast<std::size_t>(row) < log.GroupTimeTable.size()) seconds = log.GroupTimeTable[row][group];
  t.ageText = std::to_string(age) + text::utf8ToCp1251(" кадр");
  t.timeText = text::secondsToClockText(seconds, decimalSeparator);
  t.font = age == 0 ? kFontAqua : kFontWhite;
  // An age equal to staleFrames still gets gray; purple starts at staleFrames + 1.
  t.panel = age > staleFrames ? kHeaderPurple : kHeaderGray;
  return t;
}

}  // namespace korvanta::tables
