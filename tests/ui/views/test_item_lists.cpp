#include <QApplication>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

#include "core/profiles/profile_application.h"
#include "core/selection/tab_selection.h"
#include "ui/views/item_lists.h"

using korvanta::profiles::TabRow;
using korvanta::selection::TabSelection;
using korvanta::ui::OrderListModel;
using korvanta::ui::OrderListView;

namespace {

// An order list narrower than its two long names, over a tab that holds them.
struct NarrowOrderList {
  TabSelection tab;
  std::vector<int> items;
  OrderListModel model{items, tab};
  OrderListView view;

  NarrowOrderList() {
    std::vector<TabRow> rows;
    rows.push_back({"0001a$2~2101", std::string(60, 'W') + " first end"});
    rows.push_back({"0002a$2~2101", std::string(70, 'M') + " second end"});
    rows.push_back({"0003a$2~2101", "short"});
    tab.setRows(std::move(rows));
    view.setModel(&model);
    view.resize(200, 120);
  }
  void fill() {
    items = {0, 1, 2};
    model.reload();
  }
  int widestRow() const {
    int widest = 0;
    for (int r = 0; r < model.rowCount(); ++r)
      widest = std::max(widest, view.sizeHintForIndex(model.index(r, 0)).width());
    return widest;
  }
  QString state() const {
    const QScrollBar* bar = view.horizontalScrollBar();
    return QString("bar %1 of 0..%2 (page %3), viewport %4, row 0 at %5..%6, widest row %7")
        .arg(bar->value())
        .arg(bar->maximum())
        .arg(bar->pageStep())
        .arg(view.viewport()->width())
        .arg(view.visualRect(model.index(0, 0)).left())
        .arg(view.visualRect(model.index(0, 0)).right())
        .arg(widestRow());
  }
};

}  // namespace

class TestItemLists : public QObject {
  Q_OBJECT
 private slots:
  // The sideways bar is the offset shown: a filled list and a selected row show the
  // names' starts, the bar's range is what the widest name passes the list by, its end
  // shows the names' ends, and a list wider than its names neither scrolls nor stays
  // scrolled.
  void orderListSidewaysBarIsTheOffsetShown_data() {
    QTest::addColumn<bool>("filledHidden");
    QTest::addColumn<bool>("refill");
    QTest::newRow("filled once shown") << false << false;
    QTest::newRow("filled before it shows") << true << false;
    QTest::newRow("refilled after a scroll") << false << true;
  }
  void orderListSidewaysBarIsTheOffsetShown() {
    QFETCH(bool, filledHidden);
    QFETCH(bool, refill);
    NarrowOrderList list;
    if (filledHidden) list.fill();
    list.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    list.fill();
    QScrollBar* bar = list.view.horizontalScrollBar();
    if (refill) {
      QTRY_VERIFY(bar->maximum() > 0);
      bar->setValue(bar->maximum());
      list.fill();
    }
    for (int row : {1, 0, 2}) list.view.selectRow(row);
    list.view.setCurrentIndex(list.model.index(1, 0));
    list.view.scrollTo(list.model.index(1, 0));
    const QModelIndex first = list.model.index(0, 0);
    const int viewport = list.view.viewport()->width();
    const int widest = list.widestRow();
    QVERIFY2(widest > viewport, qPrintable(list.state()));
    QTRY_VERIFY2(std::abs(bar->maximum() - (widest - viewport)) <= 2, qPrintable(list.state()));
    QVERIFY2(bar->value() == 0 && list.view.visualRect(first).left() <= 0, qPrintable(list.state()));

    bar->setValue(bar->maximum());
    QVERIFY2(std::abs(list.view.visualRect(first).right() + 1 - viewport) <= 2, qPrintable(list.state()));
    QVERIFY2(list.view.visualRect(first).left() == -bar->value(), qPrintable(list.state()));
    // A selected row is brought into sight up and down, not sideways.
    list.view.selectRow(0);
    QVERIFY2(list.view.visualRect(first).left() == -bar->value(), qPrintable(list.state()));

    list.view.resize(widest + 100, 120);
    QTRY_VERIFY2(bar->maximum() == 0, qPrintable(list.state()));
    QVERIFY2(bar->value() == 0 && list.view.visualRect(first).left() == 0, qPrintable(list.state()));
  }
};

QTEST_MAIN(TestItemLists)
#include "test_item_lists.moc"
