#include "ui/tables/tables_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/widgets.h"
#include "ui/session/settings_binding.h"
#include "ui/tables/table_panel.h"

namespace korvanta::ui {

namespace {
bool boxOn(const QCheckBox* box) { return box && box->isEnabled() && box->isChecked(); }

// Whether a sibling follows: both tables scroll together, or both follow the frame.
bool paired(const TablePanel& a, const TablePanel& b) {
  return (boxOn(a.verticalSyncBox()) && boxOn(b.verticalSyncBox())) ||
         (boxOn(a.syncBox()) && boxOn(b.syncBox()));
}
}  // namespace

SectorTablesPage::SectorTablesPage(int row, LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent) {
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
    auto* t = new TablePanel(TableKind::Sector, row * 3 + c + 1, session, settings, col);
    v->addWidget(t);
    columns_[static_cast<std::size_t>(c)] = col;
    tables_[static_cast<std::size_t>(c)] = t;
    h->addWidget(col, 1);
    connect(t, &TablePanel::rowChosen, this, [this, c](int r, int top) { align(c, r, top, true); });
    connect(t, &TablePanel::topRowScrolled, this, [this, c](int top) { align(c, 0, top, false); });
  }
}

void SectorTablesPage::setSideColumnWidth(int width) {
  columns_[0]->setFixedWidth(std::max(0, width));
  columns_[2]->setFixedWidth(std::max(0, width));
}

void SectorTablesPage::applyHints() {
  for (TablePanel* t : tables_) t->applyHints();
}

void SectorTablesPage::align(int from, int row, int top, bool rowChosen) {
  const TablePanel& own = *tables_[static_cast<std::size_t>(from)];
  for (int k = 0; k < 3; ++k) {
    if (k == from) continue;
    TablePanel& sibling = *tables_[static_cast<std::size_t>(k)];
    if (!paired(own, sibling)) continue;
    if (rowChosen) {
      sibling.alignTo(row, top);
    } else {
      sibling.alignTop(top);
    }
  }
}

GeneralTablePage::GeneralTablePage(LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TabTblAll"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  table_ = new TablePanel(TableKind::General, 0, session, settings, this);
  v->addWidget(table_);
}

}  // namespace korvanta::ui
