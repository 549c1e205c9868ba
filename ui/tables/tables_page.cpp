/*
 * Builds the tables pages. SectorTablesPage lays three SectorTables side by side, each in its own
 * column widget, and routes each panel's rowChosen and topRowScrolled signals into align. align
 * passes the row and top row, or the top row alone, to each sibling that paired() accepts.
 * GeneralTablePage holds one TablePanel whose fill shows the general column list of the session's
 * log.
 */
#include "ui/tables/tables_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/tables/table_columns.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/tables/sector_table.h"
#include "ui/tables/table_panel.h"

namespace korvanta::ui {

namespace {
// A box that is missing or disabled counts as off, so a disabled sync box never pairs two tables.
bool boxOn(const QCheckBox* box) { return box && box->isEnabled() && box->isChecked(); }

// Whether a sibling follows: both tables scroll together, or both follow the frame.
bool paired(const SectorTable& a, const SectorTable& b) {
  return (boxOn(a.verticalSyncBox()) && boxOn(b.verticalSyncBox())) ||
         (boxOn(a.panel()->syncBox()) && boxOn(b.panel()->syncBox()));
}
}  // namespace

SectorTablesPage::SectorTablesPage(int row, const ViewServices& services, QWidget* parent) : QWidget(parent) {
  const QString tb = row == 0 ? QStringLiteral("Top") : QStringLiteral("Bot");
  setObjectName("TabTbl" + tb);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  const char* sides[3] = {"_L", "_C", "_R"};
  for (int c = 0; c < 3; ++c) {
    auto* col = new QWidget(this);
    col->setObjectName("PanTbl" + tb + sides[c]);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    // Sector numbers run row * 3 + c + 1: row 0 gives 1..3, row 1 gives 4..6 (row 1, c 2 is sector
    // 6).
    auto* t = new SectorTable(row * 3 + c + 1, services, col);
    v->addWidget(t);
    columns_[static_cast<std::size_t>(c)] = col;
    tables_[static_cast<std::size_t>(c)] = t;
    h->addWidget(col, 1);
    // `c` is captured so that align knows which table led and skips it.
    connect(t->panel(), &TablePanel::rowChosen, this,
            [this, c](int r, int top) { align(c, r, top, Follow::ChosenRow); });
    // A scroll carries no row; the 0 passed here is never read under Follow::TopRow.
    connect(t->panel(), &TablePanel::topRowScrolled, this,
            [this, c](int top) { align(c, 0, top, Follow::TopRow); });
  }
}

void SectorTablesPage::setSideColumnWidth(int width) {
  // A negative width is clamped to 0; the centre column, added with the same stretch, takes what
  // remains.
  columns_[0]->setFixedWidth(std::max(0, width));
  columns_[2]->setFixedWidth(std::max(0, width));
}

void SectorTablesPage::applyHints() {
  for (SectorTable* t : tables_) t->applyHints();
}

void SectorTablesPage::align(int from, int row, int top, Follow follow) {
  const SectorTable& own = *tables_[static_cast<std::size_t>(from)];
  for (int k = 0; k < 3; ++k) {
    if (k == from) continue;
    SectorTable& sibling = *tables_[static_cast<std::size_t>(k)];
    if (!paired(own, sibling)) continue;
    if (follow == Follow::ChosenRow) {
      // alignTo emits nothing, so a sibling's move does not come back here and echo between the
      // tables.
      sibling.panel()->alignTo(row, top);
    } else {
      sibling.panel()->alignTop(top);
    }
  }
}

GeneralTablePage::GeneralTablePage(const ViewServices& services, QWidget* parent) : QWidget(parent) {
  LogSession& session = services.session;
  setObjectName(QStringLiteral("TabTblAll"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  const TableId id{TableKind::General, 0};
  table_ = new TablePanel(id, session, services.settings, this);
  table_->setObjectName(id.panelName());
  v->addWidget(table_);
  table_->fillOnLoad(
      [this, &session] { table_->showColumns(tables::GeneralTableColumnList(session.log())); });
}

}  // namespace korvanta::ui
