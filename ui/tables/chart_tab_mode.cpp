#include "ui/tables/chart_tab_mode.h"

#include <QComboBox>
#include <QPushButton>

#include "ui/common/scoped_flag.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"

namespace korvanta::ui {

ChartTabMode::ChartTabMode(int table, LogSession& session, Hooks hooks, QWidget* parent)
    : QObject(parent), session_(session), hooks_(std::move(hooks)) {
  box_ = new QComboBox(parent);
  box_->setObjectName(QStringLiteral("ComboTbl0%1").arg(table));
  box_->addItems(
      {QStringLiteral("Параметры - как на графиках"), QStringLiteral("Произвольный набор параметров")});
  change_ = new QPushButton(QStringLiteral("Изменить"), parent);
  change_->setObjectName(QStringLiteral("BTbl0%1").arg(table));
  connect(box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!quiet_) rebuild();
  });
  connect(change_, &QPushButton::clicked, this, [this] { changeSet(); });
}

int ChartTabMode::mode() const { return box_->currentIndex(); }

void ChartTabMode::setModeQuietly(int mode) {
  const ScopedFlag quiet(quiet_, true);
  box_->setCurrentIndex(mode);
}

void ChartTabMode::setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted) {
  chartTab_ = tab;
  chartIndices_ = std::move(listIndices);
  chartHighlights_ = std::move(highlighted);
  if (mode() == 0 && !rebuilding_) rebuild();
}

void ChartTabMode::setFreeSet(int tab, std::vector<int> listIndices) {
  freeTab_ = tab;
  freeIndices_ = std::move(listIndices);
  if (mode() == 1 && !rebuilding_) rebuild();
}

void ChartTabMode::forgetSets() {
  setModeQuietly(0);
  freeIndices_.clear();
  chartIndices_.clear();
  chartHighlights_.clear();
}

void ChartTabMode::rebuild() {
  const ScopedFlag busy(rebuilding_, true);
  int m = mode();
  if (m == 1) {
    if (session_.profileCode().empty() || !session_.hasFrames()) {
      setModeQuietly(0);
      hooks_.warn(noLogMessage());
      hooks_.show({}, {});
      return;
    }
    if (freeIndices_.empty()) hooks_.askFreeSet(false);
    // The first choice cancelled or empty: the table follows the charts again.
    if (freeIndices_.empty()) {
      setModeQuietly(0);
      m = 0;
    }
  }
  const auto& tabs = session_.tabs();
  if (m == 0) {
    hooks_.show(tables::ChartTabColumns(tabs, chartTab_, chartIndices_), chartHighlights_);
  } else {
    hooks_.show(tables::ChartTabColumns(tabs, freeTab_, freeIndices_), {});
  }
}

void ChartTabMode::changeSet() {
  setModeQuietly(1);
  if (hasFreeSet()) {
    const ScopedFlag busy(rebuilding_, true);
    hooks_.askFreeSet(true);
  }
  rebuild();
}

}  // namespace korvanta::ui
