/*
 * Builds a chart group's table page from its number n, naming every child from n: for n = 2 the
 * grids are GTbl02 and GTbl02L and the width bar TrackPar28_2. The column stacks the mode box, the
 * table's sync box, a row of width label and bar, then the table, which alone takes the spare
 * height.
 */
#include "ui/tables/chart_table_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/common/widgets.h"
#include "ui/tables/table_block_view.h"

namespace korvanta::ui {

ChartTablePage::ChartTablePage(int table, const QString& name, LogSession& session, SettingsBinding& settings,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(name);
  const QString n = QString::number(table);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(2, 2, 2, 2);
  mode_ = named(new QComboBox(this), "ComboTbl0" + n);
  mode_->addItems({utf8("Параметры - как на графиках"), utf8("Произвольный набор параметров")});
  TableNames names;
  names.panel = "PTbl0" + n;
  names.values = "GTbl0" + n;
  names.frames = "GTbl0" + n + "L";
  names.headerStrip = "STbl0" + n + "Zag";
  names.leftHeader = "PTbl0" + n + "ZagL";
  names.radioSuffix = "0" + n;
  names.sync = "CBox27_" + n;
  names.widthLabel = "LPar28_" + n;
  names.widthBar = "TrackPar28_" + n;
  table_ = new TableBlockView(names, this, session, settings, this);
  auto* wh = new QHBoxLayout;
  wh->addWidget(table_->widthLabel());
  // Stretch 1 gives the bar the row's width left beside the label.
  wh->addWidget(table_->widthBar(), 1);
  column_->addWidget(mode_);
  column_->addWidget(table_->sync());
  column_->addLayout(wh);
  column_->addWidget(table_, 1);
}

}  // namespace korvanta::ui
