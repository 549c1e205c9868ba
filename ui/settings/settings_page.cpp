/*
 * Builds the settings tab: three scroll-box pages of check boxes, track bars, a combo box and a
 * spin box, each bound to a SettingId. Every control's change goes to SettingsBinding::set with
 * storing_ as its write flag. A user's edit is therefore stored at once, while the restore paths
 * clear storing_ through ScopedFlag and only set the value in force. Check boxes are registered in
 * boxesById_ by id; connectControls and the restore paths find them there. The cursor-line box
 * governs the cursor-readouts box, and a change of the stale-frame count makes the session redraw
 * the current frame.
 */
#include "ui/settings/settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/layout.h"
#include "core/app/settings.h"
#include "ui/common/colours.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/scroll_box.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

using app::SettingId;

namespace {
// The id's integer serves both as the index into boxesById_ and as the number in the object names.
int idOf(SettingId id) { return static_cast<int>(id); }

// The texts the tab shows for a setting, from the one table messages name settings by.
QString textBefore(SettingId id) { return utf8(app::settingTexts(id).before); }
QString textAfter(SettingId id) { return utf8(app::settingTexts(id).after); }

// The widest caption of the settings tab sizes its panel.
constexpr SettingId kWidestCaption = SettingId::ChartCursorLine;
}  // namespace

SettingsPage::SettingsPage(const ViewServices& services, QWidget* parent)
    : QWidget(parent), session_(services.session), settings_(services.settings) {
  setObjectName("TabNastr");
  // build() runs before connectControls(), so the initial states set while building (ticks, bar
  // positions, combo index, spin value) reach no handler; joinFocusFamily() needs the boxes and
  // bars that build() made.
  build();
  connectControls();
  joinFocusFamily();
}

// Each page's box takes the focus under the mouse, also over its captions; the track
// bars turn with the wheel only while focused, and the box under a focused one keeps
// still.
void SettingsPage::joinFocusFamily() {
  focus_ = new FocusWheel(this);
  // Every label in a box's content, so hovering over a caption also gives that box the focus.
  auto captions = [](ScrollBox* box) {
    const QList<QLabel*> labels = box->content()->findChildren<QLabel*>();
    return std::vector<QWidget*>(labels.begin(), labels.end());
  };
  {
    FocusMember m;
    // On the first page the box, the scroller and the focus target are the same scroll box.
    m.box = boxes_[0];
    m.scroller = boxes_[0];
    m.target = boxes_[0];
    // The stale-frame count is stepped by its arrows: the mouse leaves it the focus.
    m.skip = [this] {
      // Walks from the focused widget up through its parents, so focus inside the spin box's inner
      // line edit also counts.
      for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (f == staleFrames_) return true;
      return false;
    };
    // The first page does not scroll with the wheel while its redraw bar holds the focus.
    m.wheelBlocked = [this] { return redrawBar_->hasFocus(); };
    focus_->add(std::move(m), captions(boxes_[0]));
  }
  {
    FocusMember m;
    m.box = boxes_[1];
    m.scroller = boxes_[1];
    m.target = boxes_[1];
    // The second page holds three bars; any one of them being focused keeps the page still.
    m.wheelBlocked = [this] {
      return widthLimitBar_->hasFocus() || heightMinBar_->hasFocus() || heightMaxBar_->hasFocus();
    };
    focus_->add(std::move(m), captions(boxes_[1]));
  }
  // The third page has no bars, so it joins as a plain scroll box.
  focus_->addScrollBox(boxes_[2], captions(boxes_[2]));
  // These four bars turn with the wheel only while they hold the focus.
  for (QSlider* bar : {heightMinBar_, heightMaxBar_, widthLimitBar_, redrawBar_})
    focus_->addFocusOnlyBar(bar);
}

void SettingsPage::build() {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  // The stretch before the panel pushes it to the right; fitToWindow() sets its width.
  h->addStretch(1);
  panel_ = panel(this, "PNastrR");
  auto* v = new QVBoxLayout(panel_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QLabel* head = label(panel_, "PNastrZag", utf8("Настройки."));
  head->setFixedHeight(32);
  head->setContentsMargins(8, 0, 0, 0);
  paint(head, colours::gray, Qt::white);
  QFont hf = head->font();
  hf.setBold(true);
  head->setFont(hf);
  v->addWidget(head);
  pages_ = named(new QTabWidget(panel_), "PageNastr");
  v->addWidget(pages_, 1);
  h->addWidget(panel_);

  // Each page is a scroll box whose rows are stacked by a layout inside the content.
  const char* titles[3] = {"Общие", "Графики", "Таблицы"};
  std::array<QVBoxLayout*, 3> rows{};
  for (int i = 0; i < 3; ++i) {
    auto* box = named(new ScrollBox, QString("SNastr%1").arg(i));
    boxes_[i] = box;
    QWidget* inner = named(new QWidget(box->content()), QString("SNastr%1Rows").arg(i));
    rows[i] = new QVBoxLayout(inner);
    rows[i]->setContentsMargins(8, 8, 8, 8);
    rows[i]->setSpacing(6);
    // The rows widget takes the box's width but never less than its rows need, then fits its
    // height and stays at the top-left corner.
    box->setRelayout([inner](int w) {
      inner->setFixedWidth(std::max(w, inner->minimumSizeHint().width()));
      inner->adjustSize();
      inner->move(0, 0);
    });
    pages_->addTab(box, utf8(titles[i]));
  }
  // Each rows layout sits on its inner widget, and that widget is the parent of the page's
  // controls.
  QWidget* p0 = rows[0]->parentWidget();
  QWidget* p1 = rows[1]->parentWidget();
  QWidget* p2 = rows[2]->parentWidget();

  // A check box starts in its key's built-in state: what a missing key reads as.
  auto check = [this](QWidget* parent, SettingId id) {
    auto* c =
        named(new QCheckBox(textBefore(id), parent), QString("CBox%1").arg(idOf(id), 2, 10, QChar('0')));
    c->setChecked(app::settingKey(id).missing != 0);
    // Registration is what connectControls and the restore paths rely on; the cursor-readouts box,
    // made without this helper, is registered by hand.
    boxesById_[idOf(id)] = c;
    return c;
  };
  // A track bar row: caption, bar, value read-out.
  auto barRow = [](QVBoxLayout* to, QWidget* parent, const char* capName, SettingId id, const char* barName,
                   int lo, int hi, int pos, const char* valName, QSlider** bar, QLabel** value) {
    auto* r = new QHBoxLayout;
    QLabel* c = label(parent, capName, textBefore(id));
    c->setMinimumWidth(150);
    *bar = named(new QSlider(Qt::Horizontal, parent), barName);
    // The caption is the bar's buddy, so its mnemonic moves the focus to the bar.
    c->setBuddy(*bar);
    (*bar)->setRange(lo, hi);
    (*bar)->setValue(pos);
    (*bar)->setFocusPolicy(Qt::StrongFocus);
    *value = label(parent, valName, QString::number(pos));
    (*value)->setMinimumWidth(32);
    r->addWidget(c);
    r->addWidget(*bar, 1);
    r->addWidget(*value);
    to->addLayout(r);
  };

  // "Общие"
  for (SettingId id : {SettingId::RememberLogFolder, SettingId::RememberWindowPlace, SettingId::ConfirmExit,
                       SettingId::SmoothValues})
    rows[0]->addWidget(check(p0, id));
  rows[0]->addWidget(label(p0, "LBox05", utf8("*** для получения эффекта необходима перезагрузка лога")));
  {
    auto* r = new QHBoxLayout;
    r->addWidget(label(p0, "LPar08", textBefore(SettingId::TabAfterLoad)));
    tabAfterLoad_ = named(new QComboBox(p0), "Combo08");
    // The item index is the value stored for TabAfterLoad, so the order of these items is part of
    // the stored format.
    tabAfterLoad_->addItems({utf8("Параметры"), utf8("Графики (верх)"), utf8("Графики (низ)"),
                             utf8("Мульти - график"), utf8("Таблицы (верх)"), utf8("Таблицы (низ)"),
                             utf8("Общая таблица")});
    tabAfterLoad_->setCurrentIndex(0);
    r->addWidget(tabAfterLoad_);
    r->addStretch(1);
    rows[0]->addLayout(r);
  }
  rows[0]->addWidget(check(p0, SettingId::OfferChoiceWhenEmpty));
  // The redraw bar spans 0..99 from 40, the same value applyStoredSettings uses when the key is
  // missing.
  barRow(rows[0], p0, "LPar221", SettingId::RedrawInterval, "TrackPar22", 0, 99, 40, "LPar222", &redrawBar_,
         &redrawText_);
  rows[0]->addWidget(label(p0, "LPar223", utf8("для WinXP ... <<        >> ... для Win8")));
  {
    auto* r = new QHBoxLayout;
    r->setSpacing(0);
    // The count stands inside its sentence: its name is the sentence, as messages give it.
    QLabel* a = label(p0, "StPar311", textBefore(SettingId::StaleFrameCount));
    staleFrames_ = named(new QSpinBox(p0), "Spin31");
    // The spin box sits inside a sentence and has no caption of its own, so its accessible name
    // comes from the setting's caption.
    staleFrames_->setAccessibleName(utf8(app::settingCaption(SettingId::StaleFrameCount)));
    staleFrames_->setRange(1, 40);
    staleFrames_->setValue(20);
    // With the editor read-only, the count changes only by the arrows and always stays in 1..40.
    if (auto* e = staleFrames_->findChild<QLineEdit*>()) e->setReadOnly(true);  // arrows only
    // The inner editor gets the same accessible name as the spin box.
    if (auto* e = staleFrames_->findChild<QLineEdit*>()) e->setAccessibleName(staleFrames_->accessibleName());
    QLabel* b = label(p0, "StPar312", textAfter(SettingId::StaleFrameCount));
    // Both halves of the sentence get the same coloured background and are at least as tall as the
    // spin box, so they read as one band.
    for (QLabel* l : {a, b}) {
      QPalette p = l->palette();
      p.setColor(QPalette::Window, colours::purple);
      p.setColor(QPalette::WindowText, Qt::white);
      l->setPalette(p);
      l->setAutoFillBackground(true);
      l->setMinimumHeight(staleFrames_->sizeHint().height());
    }
    r->addWidget(a);
    r->addWidget(staleFrames_);
    r->addWidget(b);
    r->addStretch(1);
    rows[0]->addLayout(r);
  }
  rows[0]->addStretch(1);

  // "Графики"
  barRow(rows[1], p1, "LPar091", SettingId::ChartWidthLimit, "TrackPar09", 600, 1200, 600, "LPar092",
         &widthLimitBar_, &widthLimitText_);
  // The read-out shows half the bar's value: position 600 reads 300; barMoved keeps this halving.
  widthLimitText_->setText(QString::number(600 / 2));
  // The minimum-height range 80..280 lies wholly below the maximum-height range 300..500, so the
  // minimum can never pass the maximum.
  barRow(rows[1], p1, "LPar061", SettingId::ChartHeightMin, "TrackPar06", 80, 280, 80, "LPar062",
         &heightMinBar_, &heightMinText_);
  barRow(rows[1], p1, "LPar071", SettingId::ChartHeightMax, "TrackPar07", 300, 500, 300, "LPar072",
         &heightMaxBar_, &heightMaxText_);
  rows[1]->addWidget(check(p1, SettingId::RememberChartWidth));
  // Kept apart because connectControls routes this box to cursorLineToggled instead of boxToggled.
  cursorLine_ = check(p1, SettingId::ChartCursorLine);
  rows[1]->addWidget(cursorLine_);
  {
    auto* r = new QHBoxLayout;
    // Built without text: its caption is a separate label so that both can be enabled and disabled
    // together.
    cursorReadouts_ = named(new QCheckBox(p1), "CBox19");
    boxesById_[idOf(SettingId::CursorReadoutsOnAllCharts)] = cursorReadouts_;
    cursorReadoutsCaption_ = label(p1, "LParam19", textBefore(SettingId::CursorReadoutsOnAllCharts));
    cursorReadoutsCaption_->setBuddy(cursorReadouts_);
    // Indented under the cursor-line box it depends on.
    r->addSpacing(20);
    r->addWidget(cursorReadouts_);
    r->addWidget(cursorReadoutsCaption_, 1);
    rows[1]->addLayout(r);
  }
  rows[1]->addWidget(label(p1, "LPar23", utf8("Левая ось:")));
  rows[1]->addWidget(check(p1, SettingId::LeftAxisValues));
  rows[1]->addWidget(check(p1, SettingId::HorizontalGrid));
  rows[1]->addWidget(label(p1, "LPar25", utf8("Нижняя ось:")));
  for (SettingId id : {SettingId::BottomAxisValues, SettingId::VerticalGrid, SettingId::TransparentReadouts,
                       SettingId::ChartPageHints, SettingId::FixedSelectionListHeight})
    rows[1]->addWidget(check(p1, id));
  rows[1]->addStretch(1);

  // "Таблицы"
  for (SettingId id : {SettingId::BoldTableValues, SettingId::TablePageHints})
    rows[2]->addWidget(check(p2, id));
  rows[2]->addStretch(1);
}

void SettingsPage::connectControls() {
  // Walks every id slot; slots with no check box are skipped.
  for (int id = 0; id < static_cast<int>(boxesById_.size()); ++id) {
    QCheckBox* box = boxesById_[id];
    if (!box) continue;
    // The cursor-line box alone gets its own handler; every other box passes itself and its id to
    // boxToggled.
    if (box == cursorLine_)
      connect(box, &QCheckBox::toggled, this, &SettingsPage::cursorLineToggled);
    else
      connect(box, &QCheckBox::toggled, this, [this, box, id] { boxToggled(box, id); });
  }
  struct Bar {
    QSlider* bar;
    SettingId id;
  };
  for (const Bar& b :
       {Bar{heightMinBar_, SettingId::ChartHeightMin}, Bar{heightMaxBar_, SettingId::ChartHeightMax},
        Bar{widthLimitBar_, SettingId::ChartWidthLimit}, Bar{redrawBar_, SettingId::RedrawInterval}})
    connect(b.bar, &QSlider::valueChanged, this, [this, b](int p) { barMoved(b.bar, idOf(b.id), p); });
  connect(tabAfterLoad_, &QComboBox::currentIndexChanged, this,
          [this](int i) { settings_.set(SettingId::TabAfterLoad, i, storing_); });
  connect(staleFrames_, &QSpinBox::valueChanged, this, [this](int n) {
    // Under a quiet restore storing_ is false, so the value is held without being written and the
    // frame is not redrawn here.
    settings_.set(SettingId::StaleFrameCount, n, storing_);
    // The stale marks are coloured by the count: the frame is shown again.
    if (storing_) session_.redrawFrame();
  });
}

void SettingsPage::boxToggled(QCheckBox* box, int id) {
  const auto sid = static_cast<SettingId>(id);
  // The write flag follows storing_, so a restore does not write back what it read.
  settings_.set(sid, box->isChecked() ? 1 : 0, storing_);
  // Remembering the chart width stores the width in force at once.
  if (sid == SettingId::RememberChartWidth && storing_ && box->isEnabled() && box->isChecked() &&
      settings_.store() && settings_.store()->hasFile())
    settings_.store()->writeInt(SettingId::FrameWindowWidth, session_.frameWindowWidth());
}

// CBox19 depends on CBox18: enabled with it, ticked back from the stored Param19;
// setting it from here stores nothing.
void SettingsPage::cursorLineToggled() {
  // The cursor-line value follows storing_; the dependent box below is changed quietly, so its
  // binding updates without the stored CursorReadoutsOnAllCharts key being overwritten.
  settings_.set(SettingId::ChartCursorLine, cursorLine_->isChecked() ? 1 : 0, storing_);
  ScopedFlag quiet(storing_, false);
  if (cursorLine_->isChecked()) {
    cursorReadouts_->setEnabled(true);
    const app::SettingsStore* store = settings_.store();
    // Re-ticked from the stored key; it stays unticked with no store or when the key is missing.
    cursorReadouts_->setChecked(store &&
                                store->readBool(SettingId::CursorReadoutsOnAllCharts).value_or(false));
  } else {
    cursorReadouts_->setEnabled(false);
    cursorReadouts_->setChecked(false);
  }
  // The separate caption follows the box's enabled state.
  cursorReadoutsCaption_->setEnabled(cursorReadouts_->isEnabled());
}

void SettingsPage::barMoved(QSlider* bar, int id, int p) {
  const auto sid = static_cast<SettingId>(id);
  // Only a user's move takes the focus; a quiet setValue from a restore leaves the focus where it
  // is.
  if (storing_) bar->setFocus();
  // The width-limit read-out serves as the fallback for any other id.
  QLabel* text = sid == SettingId::ChartHeightMin   ? heightMinText_
                 : sid == SettingId::ChartHeightMax ? heightMaxText_
                 : sid == SettingId::RedrawInterval ? redrawText_
                                                    : widthLimitText_;
  text->setText(QString::number(sid == SettingId::ChartWidthLimit ? p / 2 : p));
  // The value stored is the bar's raw position, even where the read-out shows half of it.
  settings_.set(sid, p, storing_);
}

// Acts only on the width-limit bar and on registered check boxes; other ids are ignored.
void SettingsPage::showQuietly(int id, int value) {
  ScopedFlag quiet(storing_, false);
  const auto sid = static_cast<SettingId>(id);
  if (sid == SettingId::ChartWidthLimit) {
    widthLimitBar_->setValue(value);
    // The bar clamps; the binding holds what it shows.
    settings_.set(sid, widthLimitBar_->value(), false);
  } else if (id >= 0 && id < static_cast<int>(boxesById_.size()) && boxesById_[id]) {
    // Through toggled(), the box's handler then sets the binding without writing.
    boxesById_[id]->setChecked(value != 0);
  }
}

void SettingsPage::showStoredSetting(SettingId id, const app::SettingsStore& store,
                                     const app::SettingContext& ctx) {
  const int i = idOf(id);
  // Check boxes are read as booleans with boolOr; every other setting is read as an integer with
  // intOr.
  if (i >= 0 && i < static_cast<int>(boxesById_.size()) && boxesById_[i]) {
    // A box its master box disables stays unticked whatever the file holds.
    if (boxesById_[i]->isEnabled()) {
      ScopedFlag quiet(storing_, false);
      boxesById_[i]->setChecked(store.boolOr(id));
    }
    return;
  }
  // Read in the context, which the store may use for bounds.
  const int value = store.intOr(id, ctx);
  switch (id) {
    case SettingId::ChartWidthLimit:
      // Goes through showQuietly so the binding holds the clamped value.
      showQuietly(i, value);
      return;
    case SettingId::ChartHeightMin:
    case SettingId::ChartHeightMax:
    case SettingId::RedrawInterval: {
      ScopedFlag quiet(storing_, false);
      (id == SettingId::ChartHeightMin   ? heightMinBar_
       : id == SettingId::ChartHeightMax ? heightMaxBar_
                                         : redrawBar_)
          ->setValue(value);
      return;
    }
    case SettingId::TabAfterLoad: {
      ScopedFlag quiet(storing_, false);
      // The combo's handler stores the index without writing.
      tabAfterLoad_->setCurrentIndex(value);
      return;
    }
    case SettingId::StaleFrameCount: {
      // Compared after the quiet set, because the spin box clamps: a stored 50 shows 40.
      const int before = staleFrames_->value();
      {
        ScopedFlag quiet(storing_, false);
        // The spin box's own handler redraws only when storing_ is set, so the redraw below is
        // needed here.
        staleFrames_->setValue(value);
      }
      // The stale marks are coloured by the count: the frame is shown again.
      if (staleFrames_->value() != before) session_.redrawFrame();
      return;
    }
    // Any setting not handled above returns without touching a control.
    default:
      // The keys the program keeps of its own accord are read from the file where used.
      return;
  }
}

void SettingsPage::applyStoredSettings(const app::SettingsStore& store, const app::SettingContext& ctx) {
  // The whole restore runs quietly: each control's handler sets its binding without writing back
  // to the file.
  ScopedFlag quiet(storing_, false);
  auto boolKey = [this, &store](SettingId id) {
    // A missing key leaves the box in its built state; every id passed here must have a registered
    // box.
    if (auto v = store.readBool(id)) boxesById_[idOf(id)]->setChecked(*v);
  };
  boolKey(SettingId::RememberLogFolder);
  boolKey(SettingId::ConfirmExit);
  boolKey(SettingId::SmoothValues);
  // A missing chart height takes the height bars' bound as built.
  heightMinBar_->setValue(store.readInt(SettingId::ChartHeightMin, ctx).value_or(ctx.heightBarLower));
  heightMaxBar_->setValue(store.readInt(SettingId::ChartHeightMax, ctx).value_or(ctx.heightBarUpper));
  // Reset to the first item first, so a missing key does not leave the previous choice in place.
  tabAfterLoad_->setCurrentIndex(0);
  if (auto v = store.readInt(SettingId::TabAfterLoad, ctx)) tabAfterLoad_->setCurrentIndex(*v);
  boolKey(SettingId::OfferChoiceWhenEmpty);
  boolKey(SettingId::RememberWindowPlace);
  boolKey(SettingId::ChartCursorLine);
  // setChecked emits toggled() only on a change, so the dependent box is set here explicitly even
  // when the cursor-line box was already in its stored state.
  cursorReadouts_->setEnabled(cursorLine_->isChecked());
  cursorReadoutsCaption_->setEnabled(cursorReadouts_->isEnabled());
  if (!cursorReadouts_->isEnabled())
    cursorReadouts_->setChecked(false);
  else
    boolKey(SettingId::CursorReadoutsOnAllCharts);
  // Falls back to 40, the position the bar was built with.
  redrawBar_->setValue(store.readInt(SettingId::RedrawInterval, ctx).value_or(40));
  for (SettingId id : {SettingId::TransparentReadouts, SettingId::ChartPageHints, SettingId::LeftAxisValues,
                       SettingId::HorizontalGrid, SettingId::BottomAxisValues, SettingId::VerticalGrid,
                       SettingId::BoldTableValues}) {
    boolKey(id);
    // Applied to the views whether or not the key was there.
    settings_.republish(id);
  }
  // A missing count leaves the spin box as it stands; because storing_ is false, no redraw
  // follows.
  if (auto v = store.readInt(SettingId::StaleFrameCount, ctx)) staleFrames_->setValue(*v);
  for (SettingId id : {SettingId::TablePageHints, SettingId::FixedSelectionListHeight}) {
    boolKey(id);
    settings_.republish(id);
  }
}

void SettingsPage::resetControls() {
  // Each page is scrolled back to its top.
  for (ScrollBox* b : boxes_) b->verticalScrollBar()->setValue(0);
  // Everything is enabled again, then the cursor-readouts box is re-tied to the cursor-line box.
  for (QWidget* w : panel_->findChildren<QWidget*>()) w->setEnabled(true);
  cursorReadouts_->setEnabled(cursorLine_->isChecked());
  cursorReadoutsCaption_->setEnabled(cursorReadouts_->isEnabled());
}

void SettingsPage::showFirstPage() { pages_->setCurrentIndex(0); }

void SettingsPage::fitToWindow(int outerWidth) {
  const QFontMetrics fm(cursorLine_->font());
  // The pixel width of the widest caption, measured in the cursor-line box's font, feeds the width
  // calculation.
  const int ref = fm.horizontalAdvance(textBefore(kWidestCaption));
  panel_->setFixedWidth(layout::settingsPanelWidth(outerWidth, ref));
}

void SettingsPage::applyHints() {
  // Only the redraw bar gets a tooltip.
  redrawBar_->setToolTip(hintForDisplay(utf8(
      "Рекомендуемые значения:\r\n - для WinXP = 0 (лучше быстродействие, хуже стабильность),\r\n - для Win8 "
      "= 40 (хуже быстродействие, лучше стабильность).")));
}

}  // namespace korvanta::ui
