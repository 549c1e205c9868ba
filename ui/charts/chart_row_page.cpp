#include "ui/charts/chart_row_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/app/layout.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/colours.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/widgets.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_view.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"
#include "ui/tables/chart_table_page.h"

namespace korvanta::ui {

using app::SettingId;

ChartRowPage::ChartRowPage(int row, LogSession& session, SettingsBinding& settings, const ParametersPage& sectors,
                           QWidget* parent)
    : QWidget(parent), row_(row), sectors_(sectors), settings_(settings) {
  const QString tb = row == 0 ? "Top" : "Bot";
  setObjectName("TabGraf1" + tb);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  QWidget* head = panel(this, "PGraf1" + tb);
  head->setFixedHeight(36);
  auto* hh = new QHBoxLayout(head);
  hh->setContentsMargins(2, 2, 2, 2);
  picture_ = label(head, "ImgGraf1" + tb);
  picture_->setFixedSize(60, 32);
  picture_->setFrameShape(QFrame::Box);
  picture_->setToolTip(utf8("Выбор одного из шести секторов для отображения параметров"));
  caption_ = label(head, "LGraf1" + tb);
  sizePanel_ = panel(head, "PGr1" + tb + "WH");
  sizePanel_->setFixedWidth(490);
  auto* sh = new QHBoxLayout(sizePanel_);
  sh->setContentsMargins(4, 0, 4, 0);
  heightBar_ = named(new QSlider(Qt::Horizontal, sizePanel_), "TrackGr1" + tb + "H");
  heightBar_->setRange(80, 300);
  heightBar_->setValue(290);
  widthBar_ = named(new QSlider(Qt::Horizontal, sizePanel_), "TrackGr1" + tb + "W");
  widthBar_->setRange(0, 100);
  sh->addWidget(label(sizePanel_, "LGr1" + tb + "H", utf8("Высота:")));
  sh->addWidget(heightBar_, 1);
  sh->addSpacing(8);
  sh->addWidget(label(sizePanel_, "LGr1" + tb + "W", utf8("Масштаб:")));
  sh->addWidget(widthBar_, 1);
  hh->addWidget(picture_);
  hh->addWidget(caption_, 1);
  hh->addWidget(sizePanel_);
  v->addWidget(head);

  split_ = named(new QSplitter(Qt::Horizontal, this), "SplitGr1" + tb);
  split_->setChildrenCollapsible(false);
  QWidget* cols = panel(split_, "PanGr1" + tb + "_Cols");
  auto* ch = new QHBoxLayout(cols);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->setSpacing(2);
  const char* sides[3] = {"_L", "_C", "_R"};
  for (int c = 0; c < 3; ++c) {
    columns_[c] = new ChartColumn(row * 3 + c + 1, "PanGr1" + tb + sides[c], session, settings, cols);
    ch->addWidget(columns_[c], 1);
    // Until a selection lays the row out, only its first column shows.
    if (c > 0) columns_[c]->hide();
  }
  split_->addWidget(cols);

  // The chart group's panel: header, then the pages "Параметры", "Наборы", "Таблица".
  QWidget* par = panel(nullptr, "PanGr1" + tb + "_Par");
  par->setMinimumWidth(200);
  auto* pv = new QVBoxLayout(par);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(0);
  QWidget* headBox = panel(par, "PanImgGr1" + tb + "Box");
  paint(headBox, colours::gray, Qt::white);
  headBox->setFixedHeight(36);
  auto* hl = new QHBoxLayout(headBox);
  hl->setContentsMargins(0, 2, 2, 2);
  hl->setSpacing(2);
  QLabel* img = label(headBox, "ImgGr1" + tb);
  img->setFixedSize(60, 32);
  chooserHeader_ = label(headBox, "PanImgGr1" + tb, emptySectorCaption());
  paint(chooserHeader_, colours::gray, Qt::white);
  chooserHeader_->setWordWrap(true);
  chooserHeader_->setMinimumWidth(10);
  QLabel *frames = nullptr, *time = nullptr;
  const QString n = row == 0 ? "8" : "9";
  stale_ = staleMark(headBox, "PNoIzm1_" + n, &frames, &time, "LKadr1_" + n, "LTim1_" + n);
  hl->addWidget(img);
  hl->addWidget(chooserHeader_, 1);
  hl->addWidget(stale_);
  pv->addWidget(headBox);

  pages_ = named(new QTabWidget(par), "PageParGr1" + tb);
  QWidget* p0 = panel(nullptr, "TabParGr1" + tb);
  auto* v0 = new QVBoxLayout(p0);
  v0->setContentsMargins(2, 2, 2, 2);
  checks_ = named(new QListWidget(p0), "ChParGr1" + tb);
  QWidget* strip = panel(p0, "PButTabParGr1" + tb);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(0, 0, 0, 0);
  auto* uncheck = named(new QPushButton(utf8("Снять отметки"), strip), "ButTabParUnChGr1" + tb);
  uncheck->setEnabled(false);
  QLabel* count = label(strip, "LKolChTabParGr1" + tb);
  stripRow->addWidget(uncheck);
  stripRow->addWidget(count, 1);
  QWidget* orderPanel = panel(p0, "PTrButListGr1" + tb);
  auto* ov = new QHBoxLayout(orderPanel);
  ov->setContentsMargins(0, 0, 0, 0);
  order_ = named(new QTreeWidget(orderPanel), "TrListGr1" + tb);
  order_->setHeaderHidden(true);
  auto* arrows = new QVBoxLayout;
  auto* up = named(new QToolButton(orderPanel), "ButUpGr1" + tb);
  up->setArrowType(Qt::UpArrow);
  auto* down = named(new QToolButton(orderPanel), "ButDownGr1" + tb);
  down->setArrowType(Qt::DownArrow);
  arrows->addWidget(up);
  arrows->addWidget(down);
  arrows->addStretch(1);
  ov->addWidget(order_, 1);
  ov->addLayout(arrows);
  v0->addWidget(checks_, 1);
  v0->addWidget(strip);
  v0->addWidget(orderPanel, 1);
  pages_->addTab(p0, utf8("Параметры"));
  sets_ = new SetButtonsPage("Gr1" + tb);
  pages_->addTab(sets_, utf8("Наборы"));
  tablePage_ = new ChartTablePage(row + 1, "TabGridGr1" + tb, session, settings);
  tablePage_->column()->addStretch(0);
  pages_->addTab(tablePage_, utf8("Таблица"));
  pv->addWidget(pages_, 1);

  split_->addWidget(par);
  split_->setStretchFactor(0, 1);
  v->addWidget(split_, 1);

  connect(heightBar_, &QSlider::valueChanged, this, [this] {
    if (!sizeReady_) return;
    resizePending_ = true;
    fitChartHeights();
  });
  connect(&session, &LogSession::loaded, this, [this] {
    resizePending_ = true;
    relayout();
  });
  settings.onChange(SettingId::ChartHeightMin, this, [this](int p) { minimumHeightChanged(p); });
  settings.onChange(SettingId::ChartHeightMax, this, [this](int p) { maximumHeightChanged(p); });
  settings.onChange(SettingId::ChartPageHints, this, [this](int v) { order_->setProperty(kShowHint, v != 0); });
  settings.onChange(SettingId::StaleFrameCount, this, [this](int n) {
    stale_->setToolTip(hintForDisplay(utf8("Для графиков (не для таблицы).\r\n") + staleHintText(n)));
  });
}

// A new minimum height: a bar below it moves up (19 over it), and its lower bound follows.
void ChartRowPage::minimumHeightChanged(int p) {
  if (p > heightBar_->value()) heightBar_->setValue(p + 19);
  if (p <= heightBar_->maximum()) heightBar_->setMinimum(p);
}

void ChartRowPage::maximumHeightChanged(int p) {
  if (p < heightBar_->value()) heightBar_->setValue(p - 19);
  if (p >= heightBar_->minimum()) heightBar_->setMaximum(p);
}

void ChartRowPage::fitChartHeights() {
  ScopedFlag quiet(sizeReady_, false);
  int n = 0;
  for (ChartColumn* c : columns_)
    if (!c->isHidden()) n = std::max(n, c->shownCount());
  if (n == 0) return;
  const int fitted = layout::fittedChartHeight(split_->height(), n);
  const layout::ChartHeight ch =
      layout::chartHeight(fitted, resizePending_, {heightBar_->minimum(), heightBar_->maximum(), heightBar_->value()});
  heightBar_->setValue(ch.barPosition);
  for (ChartColumn* c : columns_) c->setChartHeight(ch.height);
}

void ChartRowPage::relayout() {
  fitChartHeights();
  updateCaption();
}

void ChartRowPage::updateCaption() {
  std::array<std::string, 3> captions;
  for (int c = 0; c < 3; ++c) captions[c] = toCp(sectors_.sector(row_ * 3 + c + 1).header()->text());
  const auto prefix = row_ == 0 ? layout::upperRowPrefix() : layout::lowerRowPrefix();
  caption_->setText(fromCp(layout::rowCaption(prefix, captions)));
}

void ChartRowPage::hideReadouts() {
  const bool cursorLine = settings_.flag(SettingId::ChartCursorLine);
  for (ChartColumn* c : columns_) c->hideReadouts(cursorLine);
}

void ChartRowPage::reset() {
  tablePage_->mode()->setCurrentIndex(0);
  picture_->clear();
  sets_->fitButtons();
  pages_->setCurrentIndex(0);
}

void ChartRowPage::applyHints() {
  const QString choose = hintForDisplay(
      utf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
           "соответствует выбранной группе параметров."));
  chooserHeader_->setToolTip(choose);
  const QString order = utf8(
      "Порядок отображения выбранных параметров.\r\nПосле клика на параметре перемещайте его синими стрелками или "
      "мышью.");
  order_->setToolTip(hintForDisplay(order + utf8("\r\n") + utf8("Двойной клик для подсветки/снятия.")));
}

}  // namespace korvanta::ui
