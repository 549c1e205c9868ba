#include <QApplication>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/profiles/profile_application.h"
#include "core/selection/tab_selection.h"
#include "tests/ui/common/painted_texts.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/common/as_written.h"
#include "ui/views/item_lists.h"

using korvanta::profiles::TabRow;
using korvanta::selection::TabSelection;
using korvanta::ui::AsWrittenRule;
using korvanta::ui::CutRowsTreeView;
using korvanta::ui::OrderListModel;
using korvanta::ui::OrderListView;
using korvanta::ui::RoomTextRows;
using korvanta::ui::testing::hintAt;
using korvanta::ui::testing::paintedTexts;
using korvanta::ui::testing::shownHintText;
using korvanta::ui::testing::TextAsPainted;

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

// The style of a list whose rows' measurements are counted: the texts of the rows the
// style was asked the size of.
class MeasureCountingStyle : public QProxyStyle {
 public:
  mutable QStringList measured;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_ItemViewItem)
      if (const auto* row = qstyleoption_cast<const QStyleOptionViewItem*>(option)) measured << row->text;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
};

// An order list of 10,000 rows, as a CSV of 10,000 columns fills it, whose measurements
// are counted: short names, and a long one every thousand rows.
struct LongOrderList {
  static constexpr int kRows = 10'000;
  MeasureCountingStyle style;
  QStandardItemModel model;
  OrderListView view;

  LongOrderList() {
    for (int r = 0; r < kRows; ++r)
      model.appendRow(new QStandardItem(r % 1000 == 500 ? longName(r / 1000) : QString("col %1").arg(r)));
    view.setStyle(&style);
    view.setModel(&model);
    view.resize(300, 200);
  }
  // Long names of which the later ones are the wider.
  static QString longName(int n) { return QString("long %1 ").arg(n) + QString(40 + 2 * n, QChar('W')); }
  // How wide the list's widest row is, measured afresh (the style counts it).
  int widestRow() {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    RoomTextRows fresh(&view, 0, RoomTextRows::RowWidth::OfTheName);
    int widest = 0;
    for (int r = 0; r < model.rowCount(); ++r)
      if (!model.item(r)->text().startsWith("col "))
        widest = std::max(widest, fresh.sizeHint(option, model.index(r, 0)).width());
    return widest;
  }
  // The rows the list shows at most, whole or in part.
  int rowsInView() const {
    return view.viewport()->height() / std::max(1, view.visualRect(model.index(0, 0)).height()) + 2;
  }
};

// Names of every width, a pixel's fraction apart from the next whole pixel or not.
const QStringList kCyrillicNames = {
    QString::fromUtf8("Обороты двигателя"),
    QString::fromUtf8("Датчик кислорода 1"),
    QString::fromUtf8("Температура охлаждающей жидкости"),
    QString::fromUtf8("Положение дроссельной заслонки"),
    QString::fromUtf8("Угол опережения зажигания"),
    QString::fromUtf8("Массовый расход воздуха"),
    QString::fromUtf8("Напряжение бортовой сети"),
    QString::fromUtf8("Желаемые обороты холостого хода"),
    QString::fromUtf8("Шаг регулятора холостого хода"),
    QString::fromUtf8("Цикловое наполнение"),
};
const QStringList kLatinNames = {
    "Engine speed",          "Oxygen sensor 1",         "Coolant temperature", "Throttle position",
    "Ignition advance",      "Mass air flow",           "Battery voltage",     "Idle speed target",
    "Idle air control step", "Fuel injection duration",
};

// The row text a view paints in the columns left of `x`, and where its letters lie.
TextAsPainted paintedRow(QAbstractItemView& view, qreal x) {
  for (const TextAsPainted& t : paintedTexts(*view.viewport()))
    if (t.rect.left() < x) return t;
  return {};
}

// Whether `view` paints its row's text cut: not its whole name, or letters past the
// sides of the viewport.
bool paintedCut(QAbstractItemView& view, const TextAsPainted& t, const QString& name) {
  return t.text != name || t.rect.left() < 0 || t.rect.right() > view.viewport()->width();
}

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

  // An order list of 10,000 rows measures each row once per change of what it shows:
  // once shown, a resize step measures no more rows than it shows, and a row whose text
  // changes, or that is inserted or moved, is measured again, once; a font change
  // measures every row again, once. The sideways bar follows the widest name through
  // every change.
  void anOrderListMeasuresARowOncePerChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("measuredOnce");  // a text measured exactly once; empty: none
    const QString wide = LongOrderList::longName(20);
    const struct {
      const char* tag;
      const char* change;
      QString measuredOnce;
    } cases[] = {{"resized only", "", ""},
                 {"a row out of sight made the widest", "widen", wide},
                 {"the widest row made short", "narrow", "short"},
                 {"the widest row inserted", "insert", wide},
                 {"the widest row removed", "remove", ""},
                 {"a row moved", "move", "col 100"},
                 {"a larger font", "font", ""}};
    for (const auto& c : cases) QTest::newRow(c.tag) << QString(c.change) << c.measuredOnce;
  }
  void anOrderListMeasuresARowOncePerChange() {
    QFETCH(QString, change);
    QFETCH(QString, measuredOnce);
    LongOrderList list;
    list.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QScrollBar* bar = list.view.horizontalScrollBar();
    const auto rangeFitsTheWidest = [&] {
      return std::abs(bar->maximum() - (list.widestRow() - list.view.viewport()->width())) <= 2;
    };
    QTRY_VERIFY(rangeFitsTheWidest());
    const int rowsInView = list.rowsInView();
    const int widestRow = list.model.rowCount() - 500;  // the last long name
    list.style.measured.clear();

    if (change == "widen") list.model.item(3000)->setText(measuredOnce);
    if (change == "narrow") list.model.item(widestRow)->setText(measuredOnce);
    if (change == "insert") list.model.insertRow(2000, new QStandardItem(measuredOnce));
    if (change == "remove") list.model.removeRow(widestRow);
    if (change == "move") list.model.insertRow(9000, list.model.takeRow(100));
    QFont font = list.view.font();
    font.setPointSize(font.pointSize() + 4);
    if (change == "font") list.view.setFont(font);
    // Resized step by step (a shown list hears of its resize at once), each step laid out
    // and painted.
    for (int step = 1; step <= 5; ++step) {
      list.view.resize(300 + 7 * step, 200 + 5 * step);
      QVERIFY(!list.view.grab().isNull());
    }
    const QStringList measured = list.style.measured;
    const int afterChange = change == "font" ? list.model.rowCount() : measuredOnce.isEmpty() ? 0 : 1;
    QVERIFY2(measured.size() <= afterChange + rowsInView,
             qPrintable(QString("%1 rows measured, %2 in view").arg(measured.size()).arg(rowsInView)));
    if (!measuredOnce.isEmpty()) QCOMPARE(measured.count(measuredOnce), 1);
    QTRY_VERIFY(rangeFitsTheWidest());
  }

  // A row's hint holds its whole name, in front of the view's own hint, exactly when the
  // row is painted cut: a column's width at each name's width rounded down, rounded and
  // rounded up (a name a fraction of a pixel wider than its room is painted cut).
  void aRowHintsItsNameExactlyWhileItIsPaintedCut_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Cyrillic") << kCyrillicNames;
    QTest::newRow("Latin") << kLatinNames;
  }
  void aRowHintsItsNameExactlyWhileItIsPaintedCut() {
    QFETCH(QStringList, names);
    AsWrittenRule rule;
    const QString own = QString::fromUtf8("Соответствие цвета графика выбранному параметру.");
    QStandardItemModel model(1, 2);
    CutRowsTreeView view;
    view.setHeaderHidden(true);
    view.setRootIsDecorated(false);
    view.setItemDelegate(new RoomTextRows(&view));
    view.header()->setStretchLastSection(true);
    view.setModel(&model);
    view.setToolTip(own);
    view.resize(900, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The margins the style keeps around the letters of a cell without an image.
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    int cutAtTheRoundedWidth = 0;
    for (const QString& name : names) {
      auto* item = new QStandardItem(name);
      item->setToolTip(name);
      model.setItem(0, 0, item);
      model.setItem(0, 1, new QStandardItem("x"));
      const qreal exact = QFontMetricsF(view.font()).horizontalAdvance(name);
      const struct {
        const char* what;
        int room;
      } widths[] = {{"rounded down", int(std::floor(exact))},
                    {"rounded", qRound(exact)},
                    {"rounded up", int(std::ceil(exact))}};
      for (const auto& w : widths) {
        const QString where = QString("%1 of %2 px, %3: ").arg(name).arg(exact).arg(w.what);
        view.setColumnWidth(0, w.room + margins);
        const TextAsPainted painted = paintedRow(view, view.columnWidth(0));
        QVERIFY2(!painted.text.isEmpty(), qPrintable(where + "nothing painted"));
        const bool cut = paintedCut(view, painted, name);
        // The room holds the name exactly when the name is no wider than it.
        QVERIFY2(cut == (exact > w.room), qPrintable(where + painted.text));
        if (cut && w.room == qRound(exact)) ++cutAtTheRoundedWidth;
        const QRect cell = view.visualRect(model.index(0, 0));
        QCOMPARE(shownHintText(hintAt(view.viewport(), cell.center())), cut ? name + "\n" + own : own);
      }
    }
    // Names whose rounded width is a fraction short of their letters' are among them.
    QVERIFY(cutAtTheRoundedWidth > 0);
  }

  // The same of a list that scrolls sideways: a row whose letters end a fraction of a
  // pixel past the list's right edge hints its name, one that ends inside does not; the
  // list as wide as the name's end rounded down, rounded and rounded up.
  void aRowAFractionPastTheListsEdgeHintsItsName() {
    AsWrittenRule rule;
    const QString own = QString::fromUtf8("Порядок отображения выбранных параметров.");
    QStandardItemModel model;
    OrderListView view;
    view.setModel(&model);
    view.setToolTip(own);
    view.resize(400, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int frame = view.width() - view.viewport()->width();
    int pastAtTheRoundedEnd = 0;
    for (const QString& name : kCyrillicNames + kLatinNames) {
      model.clear();
      // A longer name below, so that the list scrolls sideways at every width.
      for (const QString& text : {name, QString(name + " ").repeated(4)}) {
        auto* row = new QStandardItem(text);
        row->setToolTip(text);
        model.appendRow(row);
      }
      QTRY_VERIFY(view.horizontalScrollBar()->maximum() > 0);
      view.horizontalScrollBar()->setValue(0);
      QTRY_VERIFY(paintedRow(view, 1e9).text == name);
      const qreal end = paintedRow(view, 1e9).rect.right();
      const struct {
        const char* what;
        int width;
      } widths[] = {{"rounded down", int(std::floor(end))},
                    {"rounded", qRound(end)},
                    {"rounded up", int(std::ceil(end))}};
      for (const auto& w : widths) {
        const QString where = QString("%1 ending at %2 px, %3: ").arg(name).arg(end).arg(w.what);
        view.resize(w.width + frame, 120);
        QTRY_COMPARE(view.viewport()->width(), w.width);
        QCOMPARE(view.horizontalScrollBar()->value(), 0);
        const TextAsPainted painted = paintedRow(view, 1e9);
        QVERIFY2(painted.text.startsWith(name.left(3)) && painted.rect.left() >= 0,
                 qPrintable(where + painted.text));
        const bool past = paintedCut(view, painted, name);
        QVERIFY2(past == (end > w.width), qPrintable(where + painted.text));
        if (past && w.width == qRound(end)) ++pastAtTheRoundedEnd;
        const QRect row = view.visualRect(model.index(0, 0));
        QCOMPARE(shownHintText(hintAt(view.viewport(), {w.width / 2, row.center().y()})),
                 past ? name + "\n" + own : own);
      }
    }
    QVERIFY(pastAtTheRoundedEnd > 0);
  }
};

QTEST_MAIN(TestItemLists)
#include "test_item_lists.moc"
