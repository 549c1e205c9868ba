/*
 * Holds the selection window's last set-button state for tabs 0..5, starting from the design
 * captions, and announces each stored change.
 */
#include "ui/charts/chart_group_link.h"

namespace korvanta::ui {

ChartGroupLink::ChartGroupLink(QObject* parent) : QObject(parent) { tabs_.fill(designSets()); }

const ChartGroupLink::TabSets& ChartGroupLink::tabSets(int tab) const {
  static const TabSets none = designSets();
  // A tab outside 0..5 gets a shared copy of the design sets instead of an out-of-range element.
  return tab >= 0 && tab < 6 ? tabs_[tab] : none;
}

ChartGroupLink::TabSets ChartGroupLink::designSets() {
  TabSets t;
  for (int i = 0; i < 9; ++i) t.buttons[i].caption = QString::fromUtf8("Набор параметров %1").arg(i + 1);
  return t;
}

void ChartGroupLink::setTabSets(int tab, const TabSets& sets, int bySector) {
  // Such a tab is dropped without a signal.
  if (tab < 0 || tab >= 6) return;
  tabs_[tab] = sets;
  emit tabSetsChanged(tab, bySector);
}

}  // namespace korvanta::ui
