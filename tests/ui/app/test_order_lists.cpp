// The order lists of the window (the selection window's, the set-saving dialog's, the
// two chart groups' and the multi-chart's), with a short and a long CSV name: over a row,
// the list's own hint, with the row's whole name in front of it while the row cuts the
// name; the chart pages' hint switch turns the chart lists' row hints off; a highlight
// toggled by a double click keeps the list's place, selection and focus; the keys read a
// cut name to its end and back, and bring a short current name whole into sight.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/window_pages.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "tests/ui/common/painted_texts.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_chooser.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/views/item_lists.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;
using korvanta::ui::testing::hintAt;
using korvanta::ui::testing::paintedTexts;
using korvanta::ui::testing::shownHintText;
using korvanta::ui::testing::TextAsPainted;

namespace {

constexpr int kFrames = 6;
const QString kShort = QString::fromUtf8("Обороты");
// Wider than every list, and one line of a hint.
const QString kLong = QString::fromUtf8(
    "Отскок угла опережения зажигания при детонации по датчику, цилиндр 1, среднее за последний цикл");

const QString kOrderHint = QString::fromUtf8(
    "Порядок отображения выбранных параметров.\nПосле клика на параметре перемещайте его синими стрелками "
    "или "
    "мышью.");
const QString kChartOrderHint = kOrderHint + QString::fromUtf8("\nДвойной клик для подсветки/снятия.");
const QString kColourHint = QString::fromUtf8(
    "Соответствие цвета графика выбранному параметру.\nПорядок чередования цветов не может быть изменён,\nно "
    "можно перемещать параметры мышью.\nДвойной клик для изменения толщины графика.");

// The point of `row` a user rests on: inside the list, whatever its sideways scroll.
QPoint onRow(QAbstractItemView* v, int row) {
  return {v->viewport()->width() / 2, v->visualRect(v->model()->index(row, 0)).center().y()};
}

// Where the letters of `row` are painted in `v`'s viewport, as painted now.
QRectF lettersOf(QAbstractItemView* v, int row) {
  const QRect r = v->visualRect(v->model()->index(row, 0));
  for (const TextAsPainted& t : paintedTexts(*v->viewport()))
    if (t.rect.center().y() >= r.top() && t.rect.center().y() <= r.bottom() + 1) return t.rect;
  return {};
}

// Whether resting on `at` in `w` shows no hint: the tool tip, gone first, does not come.
bool noHintAt(QWidget* w, QPoint at) {
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return false;
  QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
  return !QToolTip::isVisible();
}

}  // namespace

class OrderListsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QStringList told_;
  std::unique_ptr<MainWindow> window_;
  std::function<void(QDialog&)> onDialog_;

  // Shows the list named `name` where the user finds it and hands it to `check`: the
  // set-saving dialog's while the dialog runs.
  void withList(const QString& name, const std::function<void(QAbstractItemView*)>& check) {
    MainWindow& w = *window_;
    const auto onPage = [&w](app::WindowPage page) {
      w.pageAll()->setCurrentIndex(app::pageIndex(page));
      QVERIFY(!w.grab().isNull());
    };
    if (name == "TrListGr1Top" || name == "TrListGr1Bot") {
      const bool upper = name == "TrListGr1Top";
      onPage(upper ? app::WindowPage::UpperCharts : app::WindowPage::LowerCharts);
      check(w.chartRow(upper ? 0 : 1)->chartChooser()->orderList());
      return;
    }
    if (name == "LVListGr2") {
      onPage(app::WindowPage::MultiChart);
      check(w.multiChartPage()->chosenList());
      return;
    }
    SelectionWindow* selection = w.selectionWindow();
    selection->prepareFor(1, 0, 0, {true, true, false}, {0, 1});
    selection->resize(800, 600);
    selection->show();
    QVERIFY(QTest::qWaitForWindowExposed(selection));
    SelectionTabPage* page = selection->page(0);
    if (name == "TrList") {
      bool ran = false;
      onDialog_ = [&](QDialog& d) {
        ran = true;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        check(d.findChild<OrderListView*>("TrList"));
        d.hide();
      };
      QToolButton* save = nullptr;
      for (QToolButton* b : page->findChildren<QToolButton*>())
        if (b->objectName().startsWith("ButSave")) save = b;
      QVERIFY(save && save->isEnabled());
      save->click();
      onDialog_ = nullptr;
      QVERIFY(ran);
    } else {
      check(page->orderList());
    }
    selection->hide();
  }

 private slots:
  void initTestCase() {
    const QString csvPath = dir_.filePath("names.csv");
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    std::string text = toCp(kShort) + "\t" + toCp(kLong) + "\tc\n";
    for (int r = 0; r < kFrames; ++r)
      text += std::to_string(r) + "\t" + std::to_string(10 * r) + "\t" + std::to_string(r % 2) + "\n";
    csv.write(text.data(), qint64(text.size()));
    csv.close();
    StartUpOptions o = csvWindowStartUp(dir_, csvPath, told_);
    o.dialogs.exec = [this](QDialog& d) {
      if (onDialog_) onDialog_(d);
      return int(QDialog::Rejected);
    };
    window_ = std::make_unique<MainWindow>(o);
    MainWindow& w = *window_;
    w.resize(1280, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QRadioButton>(&w, "RCsv")->click();
    child<QPushButton>(&w, "BZagrLogTime1")->click();
    QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
    QCOMPARE(w.session().frameCount(), kFrames);
    // The short name first, the long one after it, in a sector of each chart row and on
    // the multi-chart.
    for (int s : {1, 4, 7}) w.sectors().apply(s, 0, 0, {true, true, false}, {0, 1});
  }
  void cleanupTestCase() { window_.reset(); }

  void aRowHintsTheListsHintWithItsNameWhileCut_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("switched");  // the chart pages' hint switch governs it
    const struct {
      const char* list;
      QString hint;
      bool switched;
    } lists[] = {{"selection window", kOrderHint, false},
                 {"TrList", kOrderHint, false},
                 {"TrListGr1Top", kChartOrderHint, true},
                 {"TrListGr1Bot", kChartOrderHint, true},
                 {"LVListGr2", kColourHint, true}};
    for (const auto& l : lists) {
      QTest::addRow("%s, short name", l.list) << QString(l.list) << l.hint << l.switched;
      QTest::addRow("%s, cut name", l.list) << QString(l.list) << l.hint << l.switched;
      if (QByteArray(l.list) != "LVListGr2")
        QTest::addRow("%s, short name scrolled past", l.list) << QString(l.list) << l.hint << l.switched;
    }
  }
  void aRowHintsTheListsHintWithItsNameWhileCut() {
    QFETCH(QString, list);
    QFETCH(QString, hint);
    QFETCH(bool, switched);
    const QString tag = QTest::currentDataTag();
    const bool longName = tag.endsWith("cut name"), scrolled = tag.endsWith("scrolled past");
    withList(list, [&](QAbstractItemView* v) {
      QVERIFY(v && v->isVisible());
      QCOMPARE(v->model()->rowCount(), 2);
      const QString name = longName ? kLong : kShort;
      const int row = longName ? 1 : 0;
      if (longName)
        QVERIFY2(v->fontMetrics().horizontalAdvance(name) > v->viewport()->width(),
                 qPrintable(QString("a list of %1 px").arg(v->viewport()->width())));
      // Scrolled to the long name's end, the short name's start is out of sight.
      QScrollBar* sideways = v->horizontalScrollBar();
      sideways->setValue(scrolled ? sideways->maximum() : 0);
      if (scrolled) QVERIFY(v->visualRect(v->model()->index(0, 0)).left() < 0);
      const QString expected = longName || scrolled ? name + "\n" + hint : hint;
      QCOMPARE(shownHintText(hintAt(v->viewport(), onRow(v, row))), expected);
      if (!switched) return;
      // "Показывать ВСЕ всплывающие подсказки на вкладках с графиками" off.
      auto* allHints = child<QCheckBox>(window_.get(), "CBox21");
      QVERIFY(allHints->isChecked());
      allHints->click();
      const bool off = noHintAt(v->viewport(), onRow(v, row));
      allHints->click();
      sideways->setValue(0);
      QVERIFY(off);
    });
  }

  // A double click on a long-named row scrolled to its name's end toggles its mark and
  // nothing else: the list keeps its scroll, its selected row and the focus, and the
  // arrow keys go on from that row at once.
  void aToggleKeepsTheListsPlace_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("TrListGr1Top") << QString("TrListGr1Top");
    QTest::newRow("LVListGr2") << QString("LVListGr2");
  }
  void aToggleKeepsTheListsPlace() {
    QFETCH(QString, list);
    withList(list, [&](QAbstractItemView* v) {
      const QModelIndex longRow = v->model()->index(1, 0);
      v->window()->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), v->window());
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, onRow(v, 1));
      v->setFocus();
      QCOMPARE(QApplication::focusWidget(), v);
      QScrollBar* sideways = v->horizontalScrollBar();
      sideways->setValue(sideways->maximum());
      const int across = sideways->value(), down = v->verticalScrollBar()->value();
      QVERIFY(list == "LVListGr2" || across > 0);
      const auto mark = [&] {
        return longRow.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage() ==
                       v->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage()
                   ? QString("plain")
                   : QString("marked");
      };
      const auto bold = [&] { return longRow.data(Qt::FontRole).value<QFont>().bold(); };
      const QString markBefore = mark();
      const bool boldBefore = bold();

      QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, onRow(v, 1));
      if (list == "LVListGr2")
        QVERIFY(bold() != boldBefore);
      else
        QVERIFY(mark() != markBefore);
      QCOMPARE(sideways->value(), across);
      QCOMPARE(v->verticalScrollBar()->value(), down);
      QCOMPARE(v->currentIndex().row(), 1);
      QVERIFY(v->selectionModel()->isRowSelected(1, {}));
      QCOMPARE(QApplication::focusWidget(), v);
      QTest::keyClick(v, Qt::Key_Up);
      QCOMPARE(v->currentIndex().row(), 0);
      // The mark is toggled back for the tests after.
      QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, onRow(v, 1));
    });
  }

  // With a cut row current, End brings its name's end into sight and Home its start;
  // Right and Left scroll step by step to the same places; Up and Down still move between
  // the rows. With the short row current, scrolled past, End and Home bring its name
  // whole into sight, however far the long row below it reaches.
  void theKeysReadACutNameToItsEnd_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    for (const char* list : {"selection window", "TrListGr1Top"}) {
      QTest::addRow("%s, the cut row", list) << QString(list) << 1;
      QTest::addRow("%s, the short row", list) << QString(list) << 0;
    }
  }
  void theKeysReadACutNameToItsEnd() {
    QFETCH(QString, list);
    QFETCH(int, row);
    withList(list, [&](QAbstractItemView* v) {
      v->setCurrentIndex(v->model()->index(row, 0));
      v->setFocus();
      QScrollBar* sideways = v->horizontalScrollBar();
      const int width = v->viewport()->width();
      const auto endInSight = [&] {
        const QRectF l = lettersOf(v, row);
        return !l.isEmpty() && l.right() <= width;
      };
      const auto startInSight = [&] {
        const QRectF l = lettersOf(v, row);
        return !l.isEmpty() && l.left() >= 0;
      };
      if (row == 0) {
        sideways->setValue(sideways->maximum());
        QVERIFY(lettersOf(v, row).right() < 0);
        QTest::keyClick(v, Qt::Key_End);
        QVERIFY(startInSight() && endInSight());
        sideways->setValue(sideways->maximum());
        QTest::keyClick(v, Qt::Key_Home);
        QVERIFY(startInSight() && endInSight());
        QTest::keyClick(v, Qt::Key_End);
        QVERIFY(startInSight() && endInSight());
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(v->currentIndex().row(), 1);
        QTest::keyClick(v, Qt::Key_Up);
        QCOMPARE(v->currentIndex().row(), 0);
        return;
      }
      sideways->setValue(0);
      QVERIFY(!endInSight());

      QTest::keyClick(v, Qt::Key_End);
      // At the list's right edge, not scrolled further.
      QVERIFY(endInSight() && lettersOf(v, row).right() > width - 2);
      QTest::keyClick(v, Qt::Key_Home);
      QVERIFY(startInSight());
      for (int k = 0; k < 500 && !endInSight(); ++k) {
        const int before = sideways->value();
        QTest::keyClick(v, Qt::Key_Right);
        QVERIFY(sideways->value() > before);
      }
      QVERIFY(endInSight());
      for (int k = 0; k < 500 && !startInSight(); ++k) {
        const int before = sideways->value();
        QTest::keyClick(v, Qt::Key_Left);
        QVERIFY(sideways->value() < before);
      }
      QVERIFY(startInSight());
      QCOMPARE(v->currentIndex().row(), 1);
      QTest::keyClick(v, Qt::Key_Up);
      QCOMPARE(v->currentIndex().row(), 0);
      QTest::keyClick(v, Qt::Key_Down);
      QCOMPARE(v->currentIndex().row(), 1);
    });
  }
};

QTEST_MAIN(OrderListsTest)
#include "test_order_lists.moc"
