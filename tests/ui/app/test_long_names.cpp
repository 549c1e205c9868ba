// A CSV column named by one word of 100,000 letters with no blank, through the whole
// window: every page that shows it, the selection window on its tab, a resize to the
// smallest window and frame steps. Whatever a control is given to lay out (its text,
// hint, accessible name and value, window title, the items and header sections of its
// views) is bounded, so no control lays out the whole name, and every hint comes in lines
// the screen holds, while the loaded data keeps the name whole.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "core/app/window_pages.h"
#include "core/text/text_room.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "tests/ui/common/long_word.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/app/frame_navigation.h"
#include "ui/app/main_window.h"
#include "ui/charts/chart_row_page.h"
#include "ui/common/cp1251_text.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/tables/chart_tab_table.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;
using korvanta::ui::testing::longWord;
using korvanta::ui::testing::shownHintText;

namespace {

constexpr std::size_t kLetters = 100'000;
constexpr int kFrames = 6;

// The longest text a control may be given: a bounded whole text and its "…".
constexpr qsizetype kMost = static_cast<qsizetype>(text::kLongestWholeText) + 1;

// Every text the controls under `top` are given to lay out that is longer than kMost,
// named by where it was found.
QStringList overlongTexts(QWidget* top) {
  QStringList found;
  const auto check = [&](const QString& where, const QString& text) {
    if (text.size() > kMost) found << QString("%1: %2 letters").arg(where).arg(text.size());
  };
  // A hint is shown in lines the screen holds.
  const auto checkHint = [&](const QString& where, const QString& hint) {
    check(where, hint);
    const QStringList lines = hint.split('\n');
    if (lines.size() > static_cast<qsizetype>(text::kHintLines) + 1)
      found << QString("%1: %2 lines").arg(where).arg(lines.size());
    for (const QString& line : lines)
      if (line.size() > static_cast<qsizetype>(text::kHintLineLetters) + 1)
        found << QString("%1: a line of %2 letters").arg(where).arg(line.size());
  };
  // A hint shown below comes and goes as a widget of its own.
  QList<QPointer<QWidget>> widgets;
  widgets << top;
  for (QWidget* w : top->findChildren<QWidget*>()) widgets << w;
  for (QWidget* w : widgets) {
    if (!w) continue;
    const QString name = QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    // The window's painted views tell a hint of their own for the place the mouse rests
    // on: asked at points over the whole view.
    if (w->isVisible() && !w->rect().isEmpty() &&
        QByteArray(w->metaObject()->className()).startsWith("korvanta::ui::"))
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
          const QPoint at(w->width() * (2 * i + 1) / 24, w->height() * (2 * j + 1) / 24);
          QHelpEvent asked(QEvent::ToolTip, at, w->mapToGlobal(at));
          QApplication::sendEvent(w, &asked);
          // The hint as the tool tip lays it out (it is handed as markup).
          if (QToolTip::isVisible())
            checkHint(name + QString(" hint at %1,%2").arg(at.x()).arg(at.y()), shownHintText());
          QToolTip::hideText();
        }
    check(name + " window title", w->windowTitle());
    checkHint(name + " hint", w->toolTip());
    check(name + " accessible name", w->accessibleName());
    check(name + " accessible description", w->accessibleDescription());
    if (auto* l = qobject_cast<QLabel*>(w)) check(name + " text", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) check(name + " text", b->text());
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
      for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        check(name + " accessible text", a->text(t));
      for (int i = 0; i < a->childCount() && i < 200; ++i)
        if (QAccessibleInterface* c = a->child(i))
          for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            check(name + QString(" accessible child %1").arg(i), c->text(t));
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
      QAbstractItemModel* m = v->model();
      for (int r = 0; r < m->rowCount() && r < 200; ++r)
        for (int c = 0; c < m->columnCount() && c < 50; ++c) {
          const QString at = name + QString(" item %1,%2").arg(r).arg(c);
          for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)})
            check(at, m->index(r, c).data(role).toString());
          checkHint(at + " hint", m->index(r, c).data(Qt::ToolTipRole).toString());
        }
    }
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
      for (int s = 0; s < h->count() && s < 50; ++s) {
        const QString at = name + QString(" section %1").arg(s);
        for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)})
          check(at, h->model()->headerData(s, h->orientation(), role).toString());
        checkHint(at + " hint", h->model()->headerData(s, h->orientation(), Qt::ToolTipRole).toString());
      }
  }
  return found;
}

}  // namespace

class LongNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyControlIsGivenABoundedTextOfANameOfAnyLength() {
    QTemporaryDir dir;
    const std::string name = longWord(kLetters);
    QFile csv(dir.filePath("long_name.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    std::string text = name + ";b;c\n";
    for (int r = 0; r < kFrames; ++r)
      text += std::to_string(r) + ";" + std::to_string(10 * r) + ";" + std::to_string(r % 2) + "\n";
    csv.write(text.data(), qint64(text.size()));
    csv.close();

    QStringList told;
    const QString csvPath = csv.fileName();
    auto window = std::make_unique<MainWindow>(csvWindowStartUp(dir, csvPath, told));
    MainWindow& w = *window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QRadioButton>(&w, "RCsv")->click();
    child<QPushButton>(&w, "BZagrLogTime1")->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), kFrames);

    // The data keeps the name whole.
    const auto& measured = w.session().tabs()[0];
    QVERIFY(!measured.empty());
    QCOMPARE(measured[0].fullName.str(), name);

    // The name in sector 1 (panels, charts, sector table), the multi-chart and the
    // chart-tab table of the upper charts.
    std::vector<bool> ticks(measured.size(), true);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(measured.size()); ++i) order.push_back(i);
    for (int s : {1, 7, 8}) w.sectors().apply(s, 0, 0, ticks, order);
    w.chartRow(0)->chooserPages()->setCurrentWidget(w.chartTable(1));
    w.frameNavigation()->setRedrawIntervalUnits(0);
    auto* track = child<QSlider>(&w, "Track");
    for (const app::WindowPage page :
         {app::WindowPage::Parameters, app::WindowPage::UpperCharts, app::WindowPage::MultiChart,
          app::WindowPage::UpperTables, app::WindowPage::GeneralTable}) {
      w.pageAll()->setCurrentIndex(app::pageIndex(page));
      for (const QSize size : {QSize(600, 570), QSize(1280, 760)}) {
        w.resize(size);
        track->setValue((track->value() + 1) % kFrames);
        QVERIFY(!w.grab().isNull());
        const QStringList overlong = overlongTexts(&w);
        QVERIFY2(overlong.isEmpty(), qPrintable(QString("page %1 at %2 x %3:\n")
                                                    .arg(app::pageIndex(page))
                                                    .arg(size.width())
                                                    .arg(size.height()) +
                                                overlong.join('\n')));
      }
    }

    SelectionWindow* selection = w.selectionWindow();
    selection->prepareFor(1, 0, 0, ticks, order);
    selection->show();
    QVERIFY(QTest::qWaitForWindowExposed(selection));
    QVERIFY(!selection->grab().isNull());
    const QStringList overlong = overlongTexts(selection);
    QVERIFY2(overlong.isEmpty(), qPrintable(overlong.join('\n')));
    selection->hide();
  }
};

QTEST_MAIN(LongNamesTest)
#include "test_long_names.moc"
