/*
 * Builds one table's panel as a two-by-two grid, with the frame/time corner and header strip above
 * the frame and value grids, and creates its sync, width and optional vertical sync controls in a
 * separate host widget. The panel starts hidden and both sync boxes start ticked. Toggling either
 * box only asks the session to redraw the current frame. Two settings, bold values and page hints,
 * are followed through change callbacks, and resetControls brings the controls back to their
 * start-up state.
 */
#include "ui/tables/table_block_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"

namespace korvanta::ui {

TableBlockView::TableBlockView(const TableNames& names, QWidget* controlsHost, LogSession& session,
                               SettingsBinding& settings, QWidget* parent)
    : QWidget(parent) {
  setObjectName(names.panel);
  auto* g = new QGridLayout(this);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(1);
  leftHeader_ = panel(this, names.leftHeader);
  // 82 by 65 matches the frame column's fixed width and the header strip's fixed height, so the
  // corner sits exactly over the frame column.
  leftHeader_->setFixedSize(82, 65);
  auto* lh = new QVBoxLayout(leftHeader_);
  lh->setContentsMargins(2, 2, 2, 2);
  byFrame_ = named(new QRadioButton(utf8("кадры"), leftHeader_), "RBKadr" + names.radioSuffix);
  byTime_ = named(new QRadioButton(utf8("время"), leftHeader_), "RBTime" + names.radioSuffix);
  byFrame_->setChecked(true);
  lh->addWidget(byFrame_);
  lh->addWidget(byTime_);
  headerStrip_ = named(new QScrollArea(this), names.headerStrip);
  headerStrip_->setFixedHeight(65);
  headerStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  headerStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frames_ = grid(this, names.frames);
  frames_->setFixedWidth(82);
  frames_->setToolTip(utf8("Колёсико мышки - выбор кадра."));
  values_ = grid(this, names.values);
  g->addWidget(leftHeader_, 0, 0);
  g->addWidget(headerStrip_, 0, 1);
  g->addWidget(frames_, 1, 0);
  g->addWidget(values_, 1, 1);
  // Only the second column and the second row stretch, so extra room goes to the value grid while
  // the corner and frame column keep their fixed sizes.
  g->setColumnStretch(1, 1);
  g->setRowStretch(1, 1);
  // An empty table shows nothing until it is filled.
  hide();

  sync_ = named(new QCheckBox(utf8("Синхронизация кадра таблица <-> графики"), controlsHost), names.sync);
  widthLabel_ = label(controlsHost, names.widthLabel, utf8("ширина колонок: "));
  widthBar_ = widthSlider(controlsHost, names.widthBar);
  // An empty verticalSync name leaves verticalSync_ null, and every later use checks for that.
  if (!names.verticalSync.isEmpty())
    verticalSync_ =
        named(new QCheckBox(utf8("Синхронизация вертикальной прокрутки"), controlsHost), names.verticalSync);

  // The tables follow the frame from the start.
  sync_->setChecked(true);
  if (verticalSync_) verticalSync_->setChecked(true);
  // The sync boxes are no settings: a change only redraws the current frame.
  for (QCheckBox* box : {sync_, verticalSync_})
    if (box) connect(box, &QCheckBox::toggled, &session, [&session] { session.redrawFrame(); });
  // Both callbacks read any nonzero setting value as on.
  settings.onChange(app::SettingId::BoldTableValues, this, [this](int v) { setValuesBold(v != 0); });
  settings.onChange(app::SettingId::TablePageHints, this, [this](int v) { setHintsShown(v != 0); });
}

void TableBlockView::resetControls() {
  for (QCheckBox* box : {sync_, verticalSync_}) {
    if (!box) continue;
    box->setChecked(true);
    box->setEnabled(true);
  }
  widthBar_->setEnabled(true);
  widthLabel_->setEnabled(true);
}

// Only the value grid turns bold; the frame grid keeps its own font.
void TableBlockView::setValuesBold(bool bold) {
  QFont f = values_->font();
  f.setBold(bold);
  values_->setFont(f);
}

void TableBlockView::setHintsShown(bool shown) {
  frames_->setProperty(kShowHint, shown);
  values_->setProperty(kShowHint, shown);
  if (verticalSync_) verticalSync_->setProperty(kShowHint, shown);
}

}  // namespace korvanta::ui
