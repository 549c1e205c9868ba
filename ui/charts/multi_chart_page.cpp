#include "ui/charts/multi_chart_page.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/layout.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/colours.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"
#include "ui/tables/chart_table_page.h"
#include "ui/views/chart_view.h"

namespace korvanta::ui {

using app::SettingId;

namespace {
// Series of Crt2: 0 the frame cursor (Sr2_S), 1..12 the parameters, 13 the mouse cursor (Sr2_V).
constexpr int kCursorSeries = 0;
constexpr int kMouseSeries = 13;
}  // namespace

MultiChartPage::MultiChartPage(LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent), session_(session), settings_(settings) {
  setObjectName("TabGraf2");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  split_ = named(new QSplitter(Qt::Horizontal, this), "SplitGr2");
  split_->setChildrenCollapsible(false);
  QWidget* left = panel(split_, "PanGr2_L");
  left->setMinimumWidth(100);
  paint(left, colours::silver, Qt::black);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  chart_ = named(new ChartView(left), "Crt2");
  chart_->setBackColour(Qt::white);
  chart_->bottomAxis().setAutomatic(false);
  chart_->topAxis().setAutomatic(false);
  chart_->leftAxis().setMinMax(-1000, 1000);
  ChartSeries& cursor = chart_->addSeries();  // Sr2_S
  cursor.setColour(colours::navy);
  cursor.setPenWidth(2);
  cursor.setHorizontalAxis(AxisSide::Top);
  cursor.setVerticalAxis(AxisSide::Right);
  for (int k = 0; k < 12; ++k) chart_->addSeries();  // Sr2_00F..Sr2_11F
  ChartSeries& mouse = chart_->addSeries();           // Sr2_V
  mouse.setColour(Qt::black);
  mouse.setPenStyle(Qt::DotLine);
  frameReadout_ = label(chart_, "LG2_kadr");
  frameReadout_->setGeometry(4, 2, 200, 16);
  for (int k = 0; k < 12; ++k) {
    readouts_[k] = label(chart_, "LG2_" + twoDigits(k));
    readouts_[k]->setGeometry(4, 16 + 14 * k, 300, 16);
    readouts_[k]->hide();
  }
  frameReadout_->hide();
  chart_->hide();
  lv->addWidget(chart_);

  QWidget* par = panel(split_, "PanGr2_Par");
  par->setMinimumWidth(200);
  auto* pv = new QVBoxLayout(par);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);
  QWidget* head = panel(par, "PanImgGr2");
  paint(head, colours::gray, Qt::white);
  head->setFixedHeight(66);
  auto* hv = new QVBoxLayout(head);
  hv->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  auto* choose = named(new QToolButton(head), "ButScroll1_7");
  choose->setText("...");
  caption_ = label(head, "LGr2", utf8("Выбор набора отображаемых параметров"));
  paint(caption_, colours::gray, Qt::white);
  QFont cf = caption_->font();
  cf.setBold(true);
  caption_->setFont(cf);
  QLabel *frames = nullptr, *time = nullptr;
  stale_ = staleMark(head, "PNoIzm1_7", &frames, &time, "LKadr1_7", "LTim1_7");
  top->addWidget(choose);
  top->addWidget(caption_, 1);
  top->addWidget(stale_);
  hv->addLayout(top);
  widthBar_ = named(new QSlider(Qt::Horizontal, head), "TrackGr2W");
  widthBar_->setRange(0, 100);
  hv->addWidget(widthBar_);
  pv->addWidget(head);

  auto* pages = named(new QTabWidget(par), "PageParGr2");
  QWidget* p0 = panel(nullptr, "TabParGr2");
  auto* v0 = new QVBoxLayout(p0);
  v0->setContentsMargins(2, 2, 2, 2);
  auto makeList = [](QWidget* parent, const QString& name) {
    auto* l = named(new QTreeWidget(parent), name);
    l->setHeaderHidden(true);
    l->setColumnCount(2);
    l->setRootIsDecorated(false);
    return l;
  };
  params_ = makeList(p0, "LVParGr2");
  QWidget* strip = panel(p0, "PButTabParGr2");
  auto* sh = new QHBoxLayout(strip);
  sh->setContentsMargins(0, 0, 0, 0);
  auto* uncheck = named(new QPushButton(utf8("Снять отметки"), strip), "ButTabParUnChGr2");
  uncheck->setEnabled(false);
  QLabel* count = label(strip, "LKolChTabParGr2", utf8("Выбрано: 0 из 12"));
  QFont bf = count->font();
  bf.setBold(true);
  count->setFont(bf);
  sh->addWidget(uncheck);
  sh->addWidget(count, 1);
  QWidget* listPanel = panel(p0, "PTrButListGr2");
  auto* lpv = new QVBoxLayout(listPanel);
  lpv->setContentsMargins(0, 0, 0, 0);
  list_ = makeList(listPanel, "LVListGr2");
  lpv->addWidget(list_);
  v0->addWidget(params_, 1);
  v0->addWidget(strip);
  v0->addWidget(listPanel, 1);
  pages->addTab(p0, utf8("Параметры"));
  sets_ = new SetButtonsPage("Gr2");
  pages->addTab(sets_, utf8("Наборы"));
  tablePage_ = new ChartTablePage(3, "TabGridGr2", session, settings);
  pages->addTab(tablePage_, utf8("Таблица"));
  pv->addWidget(pages, 1);

  split_->addWidget(left);
  split_->addWidget(par);
  split_->setStretchFactor(0, 1);
  v->addWidget(split_);

  connect(&session, &LogSession::frameChanged, this, &MultiChartPage::moveToFrameWindow);
  connect(&session, &LogSession::frameWindowChanged, this, &MultiChartPage::moveToFrameWindow);
  settings.onChange(SettingId::TransparentReadouts, this, [this](int v) {
    auto set = [v](QLabel* l) {
      l->setAutoFillBackground(v == 0);
      l->update();
    };
    set(frameReadout_);
    for (QLabel* l : readouts_) set(l);
  });
  settings.onChange(SettingId::ChartPageHints, this, [this](int v) { list_->setProperty(kShowHint, v != 0); });
  settings.onChange(SettingId::BottomAxisValues, this,
                    [this](int v) { chart_->bottomAxis().setLabelsVisible(v != 0); });
  // Its cursor line takes the colour the column charts' settings give theirs.
  auto recolour = [this] {
    chart_->series(kMouseSeries)
        .setColour(mouseCursorColour(settings_.flag(SettingId::HorizontalGrid), settings_.flag(SettingId::VerticalGrid),
                                     settings_.flag(SettingId::LeftAxisValues)));
  };
  settings.onChange(SettingId::HorizontalGrid, this, [this, recolour](int v) {
    chart_->leftAxis().setGridVisible(v != 0);
    recolour();
  });
  settings.onChange(SettingId::VerticalGrid, this, [this, recolour](int v) {
    chart_->bottomAxis().setGridVisible(v != 0);
    recolour();
  });
  settings.onChange(SettingId::StaleFrameCount, this, [this](int n) {
    stale_->setToolTip(hintForDisplay(utf8("Для графиков (не для таблицы).\r\n") + staleHintText(n)));
  });
}

void MultiChartPage::moveToFrameWindow() {
  if (chart_->isHidden()) return;
  placeFrameCursor(*chart_, kCursorSeries, session_.frameWindowFirst(), session_.frameWindowLast(),
                   session_.currentFrame());
}

void MultiChartPage::setStartWidth(int leftWidth) {
  startWidth_ = leftWidth;
  split_->installEventFilter(this);
}

bool MultiChartPage::eventFilter(QObject* watched, QEvent* e) {
  if (watched == split_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) fitSplit();
  return QWidget::eventFilter(watched, e);
}

void MultiChartPage::fitSplit() {
  // Read only when the splitter has been laid out at its real width (a hidden
  // page is resized when it is next shown).
  if (!split_->isVisible()) return;
  const int total = split_->width() - split_->handleWidth();
  if (total <= 0) return;
  const int W = split_->width() + layout::kChromeWidth;
  int left = split_->sizes().value(0);
  if (startWidth_ >= 0) {
    left = startWidth_;
    startWidth_ = -1;
  }
  left = std::clamp(layout::multiChartSplit(W, left), 0, total);
  split_->setSizes({left, total - left});
}

void MultiChartPage::hideReadouts() {
  redrawPending_ = true;
  frameReadout_->hide();
  for (QLabel* l : readouts_) l->hide();
  if (settings_.flag(SettingId::ChartCursorLine)) {
    chart_->series(kMouseSeries).clear();
    chart_->update();
  }
}

void MultiChartPage::reset() {
  tablePage_->mode()->setCurrentIndex(0);
  QFont f = frameReadout_->font();
  f.setPointSize(10);
  frameReadout_->setFont(f);
  frameReadout_->adjustSize();
  frameReadout_->move(frameReadout_->x(), 2);
  for (int k = 1; k <= 12; ++k) {
    QLabel* l = readouts_[k - 1];
    l->move(l->x(), layout::multiChartReadoutTop(2, frameReadout_->height(), k));
  }
  sets_->fitButtons();
}

void MultiChartPage::applyHints() {
  caption_->setToolTip(hintForDisplay(
      utf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
           "соответствует выбранной группе параметров.")));
  list_->setToolTip(hintForDisplay(
      utf8("Соответствие цвета графика выбранному параметру.\r\nПорядок чередования цветов не может быть "
           "изменён,\r\nно можно перемещать параметры мышью.\r\nДвойной клик для изменения толщины графика.")));
}

}  // namespace korvanta::ui
