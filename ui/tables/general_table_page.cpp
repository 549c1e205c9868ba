/*
 * Builds the general table tab: a TableBlockView named for this tab supplies the grids and
 * controls, laid out under a row holding the sync box and the width bar, and a GeneralTable binds
 * them. The binder follows the session's cleared, loaded and frameChanged signals, sends a user's
 * row choice back as the session's current frame, and takes the stale-frame count from the
 * settings, both at start and on every change.
 */
#include "ui/tables/general_table_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "core/intake/log_tables.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"
#include "ui/tables/general_table.h"
#include "ui/tables/table_block_view.h"

namespace korvanta::ui {

GeneralTablePage::GeneralTablePage(LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent) {
  setObjectName("TabTblAll");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  TableNames names;
  names.panel = "PTbl_All";
  names.values = "GTbl_All";
  names.frames = "GTblL_All";
  names.headerStrip = "STblZag_All";
  names.leftHeader = "PTblZagL_All";
  names.radioSuffix = "_All";
  names.sync = "CBoxTbl_All";
  names.widthLabel = "LTbl_All";
  names.widthBar = "TrackTbl_All";
  block_ = new TableBlockView(names, this, session, settings, this);
  auto* row = new QHBoxLayout;
  row->addWidget(block_->sync());
  row->addSpacing(20);
  row->addWidget(block_->widthLabel());
  row->addWidget(block_->widthBar());
  row->addStretch(1);
  v->addLayout(row);
  v->addWidget(block_, 1);
  v->addStretch(0);

  GeneralTableWidgets gt;
  gt.panel = block_;
  gt.values = block_->values();
  gt.frames = block_->frames();
  gt.widthBar = block_->widthBar();
  gt.sync = block_->sync();
  gt.byFrame = block_->byFrame();
  gt.byTime = block_->byTime();
  binder_ = new GeneralTable(gt, this);
  // The value grid's own header carries the header cells here.
  block_->headerStrip()->hide();
  // The separator is set here and again on every load, before fill, so the new log's frame times
  // use the session's current one.
  binder_->setDecimalSeparator(session.decimalSeparator());
  binder_->setStaleFrames(settings.value(app::SettingId::StaleFrameCount));

  connect(&session, &LogSession::cleared, this, &GeneralTablePage::clear);
  connect(&session, &LogSession::loaded, this, [this, &session] {
    binder_->setDecimalSeparator(session.decimalSeparator());
    // A load without frames empties the table instead of filling it.
    if (session.hasFrames())
      binder_->fill(&session.log());
    else
      clear();
  });
  connect(&session, &LogSession::frameChanged, binder_, &GeneralTable::showFrame);
  connect(binder_, &GeneralTable::frameChosen, &session, [&session](int frame) { session.setCurrentFrame(frame); });
  // A new stale count recolours the headers at once.
  settings.onChange(app::SettingId::StaleFrameCount, this, [this](int n) { binder_->setStaleFrames(n); });
}

void GeneralTablePage::clear() { binder_->clear(); }

void GeneralTablePage::resetControls() { block_->resetControls(); }

}  // namespace korvanta::ui
