// The rule every outside text passes before a control shows it: a hint comes to the tool
// tip as markup that says only its letters (tags, entities, line breaks, spaces and "&"
// as written, nothing loaded) and lays out as the plain hint did; every route a hint takes
// to the tool tip (a widget's, an item's, a header section's, a tab's) goes through it and
// stays up as long, while assistive technology reads the plain text; captions keep "&" and titles "[*]".
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QWindow>
#include <QtTest>

#include "core/text/text_room.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/charts/painted_text.h"
#include "ui/common/as_written.h"
#include "ui/common/elided_controls.h"
#include "ui/common/set_button.h"
#include "ui/common/widgets.h"
#include "ui/views/item_lists.h"

using namespace korvanta::ui;
using korvanta::ui::testing::HandedHint;
using korvanta::ui::testing::handedHintAt;
using korvanta::ui::testing::hintAt;
using korvanta::ui::testing::hintTakesMarkup;
using korvanta::ui::testing::shownHintText;

namespace {

QWidget* shownTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) return w;
  return nullptr;
}

// The size the tool tip takes to show `handed`.
QSize tipSize(const QString& handed, QWidget* owner) {
  QToolTip::showText(owner->mapToGlobal(QPoint(5, 5)), handed, owner, QRect(), 60000);
  QWidget* tip = shownTip();
  const QSize size = tip ? tip->size() : QSize();
  QToolTip::hideText();
  return size;
}

// A control of every route a hint takes to the tool tip, each given `hint` (a cut text and
// a cut row, theirs and their own hint), in one shown window; and a menu that shows its
// actions' hints.
struct HintRoutes {
  QWidget top;
  QStandardItemModel model{1, 1};
  QPushButton* button = new QPushButton("b", &top);
  QTableView* table = new QTableView(&top);
  QTabBar* tabs = new QTabBar(&top);
  PaintedText* caption = new PaintedText(&top);
  OrderListView* order = new OrderListView(&top);
  QMenu menu;

  explicit HintRoutes(const QString& hint) {
    top.resize(400, 400);
    button->setGeometry(0, 0, 100, 30);
    button->setToolTip(hint);
    auto* item = new QStandardItem("row");
    item->setToolTip(hint);
    model.setItem(0, 0, item);
    model.setHeaderData(0, Qt::Horizontal, hint, Qt::ToolTipRole);
    table->setModel(&model);
    table->setGeometry(0, 40, 300, 150);
    tabs->addTab("t");
    tabs->setTabToolTip(0, hint);
    tabs->setGeometry(0, 200, 200, 30);
    caption->setElided(true);
    caption->setText(hint);
    caption->setToolTip(hint);
    caption->setGeometry(0, 240, 20, 20);
    // A row whose text its room cuts; its hint is the row's whole text.
    order->setModel(new QStandardItemModel(order));
    auto* row = new QStandardItem(hint);
    row->setToolTip(hint);
    static_cast<QStandardItemModel*>(order->model())->appendRow(row);
    order->setToolTip(hint);
    order->setGeometry(0, 270, 30, 100);
    menu.setToolTipsVisible(true);
    menu.addAction("a")->setToolTip(hint);
  }
  bool shown() {
    top.show();
    menu.popup(QPoint(500, 10));
    return QTest::qWaitForWindowExposed(&top) && QTest::qWaitForWindowExposed(&menu);
  }
  // What the tool tip is handed over each, and for how long, named by its route.
  std::vector<std::pair<QString, HandedHint>> handed() {
    const QHeaderView* header = table->horizontalHeader();
    const QModelIndex row = order->model()->index(0, 0);
    return {
        {"widget", handedHintAt(button, QPoint(5, 5))},
        {"item", handedHintAt(table->viewport(), table->visualRect(model.index(0, 0)).center())},
        {"header section",
         handedHintAt(header->viewport(), QPoint(header->sectionViewportPosition(0) + 5, 5))},
        {"tab", handedHintAt(tabs, tabs->tabRect(0).center())},
        {"menu action", handedHintAt(&menu, menu.actionGeometry(menu.actions().first()).center())},
        {"cut text", handedHintAt(caption, QPoint(5, 5))},
        {"cut row", handedHintAt(order->viewport(), order->visualRect(row).center())},
    };
  }
};

}  // namespace

class AsWrittenTest : public QObject {
  Q_OBJECT
 private slots:
  void aHintIsShownAsWritten_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tags") << QString("<b>x</b>") << QString("<b>x</b>");
    QTest::newRow("an image") << QString("<img src=\"/dev/zero\">") << QString("<img src=\"/dev/zero\">");
    QTest::newRow("markup after letters")
        << QString::fromUtf8("Давление <i>масла") << QString::fromUtf8("Давление <i>масла");
    QTest::newRow("entities") << QString("a &lt; b &amp;&#60; c") << QString("a &lt; b &amp;&#60; c");
    QTest::newRow("ampersands") << QString("& && &x") << QString("& && &x");
    QTest::newRow("line breaks") << QString("<b>\nx\r\ny\n\nz") << QString("<b>\nx\ny\n\nz");
    QTest::newRow("spaces") << QString("  <i>  a   b  ") << QString("  <i>  a   b  ");
    QTest::newRow("a comment and a document type")
        << QString("<!DOCTYPE html><!-- x -->y") << QString("<!DOCTYPE html><!-- x -->y");
    QTest::newRow("empty") << QString() << QString();
  }
  void aHintIsShownAsWritten() {
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    const QString handed = hintMarkup(hint);
    QCOMPARE(handed.isEmpty(), hint.isEmpty());
    if (hint.isEmpty()) return;
    // The tool tip reads every hint as markup, whatever it starts with, and lays out only
    // its letters.
    QVERIFY(Qt::mightBeRichText(handed));
    QVERIFY(!hintTakesMarkup(handed));
    QCOMPARE(shownHintText(handed), shown);
  }

  // Handed as markup, a hint takes the lines and the size it took as plain text: no line
  // is broken anew, none is cut, nothing is added.
  void aHintLaysOutAsThePlainHintDid() {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QString hundred;
    while (hundred.size() < 100) hundred += QString::fromUtf8("Отскок угла опережения зажигания ");
    hundred.truncate(100);
    for (const QString& hint :
         {QString::fromUtf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\nесли "
                            "просматриваемый кадр соответствует выбранной группе параметров."),
          hundred + "\n" + hundred + "\n" + hundred.left(30) + QString::fromUtf8("…"),
          QString::fromUtf8("  два  пробела\n\nпосле пустой строки   конец"), QString("x")}) {
      QVERIFY(!Qt::mightBeRichText(hint));
      const QSize plain = tipSize(hint, &owner);
      QVERIFY(plain.isValid());
      QCOMPARE(tipSize(hintMarkup(hint), &owner), plain);
    }
  }

  // Every route a hint takes to the tool tip: a widget's own, an item's, a header
  // section's, a tab's, a menu action's, a cut text's and a cut row's. Assistive
  // technology reads the widget's hint as written.
  void everyRouteOfAHintShowsItAsWritten() {
    AsWrittenRule rule;
    const QString name = "<img src=\"/dev/zero\"> &amp; <b>x</b>";
    HintRoutes routes(name);
    QVERIFY(routes.shown());
    for (const auto& [where, handed] : routes.handed()) {
      QVERIFY2(!handed.text.isEmpty(), qPrintable(where));
      QVERIFY2(!hintTakesMarkup(handed.text), qPrintable(where));
      if (where == "cut text" || where == "cut row")
        QCOMPARE(shownHintText(handed.text), name + "\n" + name);
      else
        QCOMPARE(shownHintText(handed.text), name);
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(routes.button);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Description), name);
  }

  // A hint of any length, by whichever route it comes, is shown in the lines a hint is
  // bounded to: a few lines of each of its lines, a few dozen in all.
  void everyRouteOfAHintBoundsIt() {
    AsWrittenRule rule;
    QString letters(1'000'000, QLatin1Char('x'));
    for (qsizetype i = 7; i < letters.size(); i += 13) letters[i] = QChar(0x0416);
    HintRoutes routes(letters);
    QVERIFY(routes.shown());
    for (const auto& [where, handed] : routes.handed()) {
      const QStringList lines = shownHintText(handed.text).split('\n');
      QVERIFY2(lines.size() > 1 && lines.size() <= qsizetype(korvanta::text::kHintLines) + 1,
               qPrintable(where));
      for (const QString& line : lines)
        QVERIFY2(line.size() <= qsizetype(korvanta::text::kHintLineLetters) + 1,
                 qPrintable(QString("%1: a line of %2 letters").arg(where).arg(line.size())));
      QVERIFY2(lines.first().startsWith(letters.left(50)), qPrintable(where));
    }
  }

  // Every hint stays up as long while the pointer stays, whichever route it takes and
  // however long it is: the tool tip is handed that time, never left to its own, which
  // differs with the hint's length.
  void everyRouteOfAHintStaysUpAsLong() {
    AsWrittenRule rule;
    QString hundreds;
    while (hundreds.size() < 450) hundreds += QString::fromUtf8("Датчик положения дроссельной заслонки ");
    for (const QString& hint : {QString("x"), hundreds}) {
      HintRoutes routes(hint);
      QVERIFY(routes.shown());
      for (const auto& [where, handed] : routes.handed()) {
        QVERIFY2(!handed.text.isEmpty(), qPrintable(where));
        QVERIFY2(handed.shownMs == kHintShownMs,
                 qPrintable(QString("%1: %2 ms").arg(where).arg(handed.shownMs)));
      }
    }
    QCOMPARE(kHintShownMs, 15000);
  }

  // "&" in a caption is a letter, never a shortcut's mark; "[*]" in a title is letters,
  // never the modified mark.
  void captionsAndTitlesShowTheirLettersAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ampersand") << QString("&Save");
    QTest::newRow("two") << QString("a && b");
    QTest::newRow("last") << QString("x &");
    QTest::newRow("placeholder") << QString("a [*] b");
    QTest::newRow("placeholders") << QString("[*][*][*]");
    QTest::newRow("markup") << QString("<b>x</b>");
    QTest::newRow("empty") << QString();
  }
  void captionsAndTitlesShowTheirLettersAsWritten() {
    QFETCH(QString, text);
    QCOMPARE(shownCaption(captionAsWritten(text)), text);
    QPushButton button;
    button.setText(captionAsWritten(text));
    QVERIFY(QKeySequence::mnemonic(button.text()).isEmpty());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    QCOMPARE(a->text(QAccessible::Name), text);

    for (const bool modified : {false, true}) {
      QWidget w;
      w.setWindowTitle(titleAsWritten(text));
      w.setWindowModified(modified);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QCOMPARE(w.windowHandle()->title(), text);
    }
  }

  // The program's own controls that may show a name: labels and their accessible
  // names, cut buttons and set buttons.
  void controlsShowANameAsWritten() {
    const QString name = "<img src=\"/dev/zero\"> & <b>x</b>";
    ElidedLabel label(name, nullptr);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QVERIFY(label.sizeHint().isValid());
    QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), name);

    ElidedRadioButton radio(QString(), nullptr);
    radio.setText(captionAsWritten(name));
    radio.resize(radio.sizeHint());
    QVERIFY(!radio.grab().isNull());
    QCOMPARE(QAccessible::queryAccessibleInterface(&radio)->text(QAccessible::Name), name);

    SetButton set;
    set.showSet(name, name, false);
    set.resize(2000, 30);
    set.show();
    QVERIFY(QTest::qWaitForWindowExposed(&set));
    QVERIFY(!set.grab().isNull());
    QCOMPARE(set.shownCaption(), name);
    QVERIFY(QKeySequence::mnemonic(set.text()).isEmpty());
  }

  // A chart caption cut by its room gives its whole text in its hint, in front of its own
  // hint, and only while it is cut; where its own hints are turned off, the whole text
  // alone.
  void aCutCaptionIsReadWholeInItsHint() {
    AsWrittenRule rule;
    const QString name = "<b>Адаптированное отклонение расхода воздуха во впускном коллекторе</b>";
    QWidget top;
    top.resize(800, 100);
    auto* caption = new PaintedText(&top);
    caption->setElided(true);
    caption->setText(name);
    caption->setToolTip("Двойной клик для подсветки/снятия");
    caption->setGeometry(0, 0, 120, 20);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QCOMPARE(caption->cutText(), name);
    QCOMPARE(shownHintText(hintAt(caption, QPoint(5, 5))), name + "\nДвойной клик для подсветки/снятия");
    caption->setProperty(kShowHint, false);
    QCOMPARE(shownHintText(hintAt(caption, QPoint(5, 5))), name);
    caption->setProperty(kShowHint, true);
    caption->setGeometry(0, 0, 790, 20);
    QVERIFY(caption->cutText().isEmpty());
    QCOMPARE(shownHintText(hintAt(caption, QPoint(5, 5))), QString("Двойной клик для подсветки/снятия"));
  }

  // A cut button's caption is read whole in its hint while it is cut, in front of the
  // button's own hint; shown whole, the button hints only its own hint, or nothing.
  void aCutButtonCaptionIsHintedOnlyWhileCut() {
    AsWrittenRule rule;
    const QString caption = "Сохранить загруженный лог <b>в другом</b> формате";
    const QString own = "Что это?";
    QWidget top;
    top.resize(900, 100);
    ElidedPushButton push(caption, &top);
    ElidedCheckBox check(caption, &top);
    ElidedRadioButton radio(caption, &top);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{&push, &check, &radio}) {
      const auto* cut = dynamic_cast<const CutTextHint*>(b);
      QVERIFY(cut);
      const char* name = b->metaObject()->className();
      for (const QString& hint : {QString(), own}) {
        b->setToolTip(hint);
        b->setGeometry(0, 0, b->sizeHint().width(), b->sizeHint().height());
        QVERIFY2(cut->cutText().isEmpty(), name);
        QVERIFY2(b->toolTip() == hint, name);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());  // a tip put away goes after a moment
        QCOMPARE(shownHintText(hintAt(b, QPoint(5, 5))), hint);
        b->setGeometry(0, 0, b->sizeHint().width() / 2, b->sizeHint().height());
        QCOMPARE(cut->cutText(), caption);
        QCOMPARE(shownHintText(hintAt(b, QPoint(5, 5))), hint.isEmpty() ? caption : caption + "\n" + hint);
      }
    }
  }
};

QTEST_MAIN(AsWrittenTest)
#include "test_as_written.moc"
