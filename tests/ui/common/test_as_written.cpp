// The rule every outside text passes before a control shows it: a hint comes to the tool
// tip as markup that says only its letters (tags, entities, line breaks, spaces and "&"
// as written, nothing loaded) and lays out as the plain hint did; every route a hint takes
// to the tool tip (a widget's, an item's, a header section's, a tab's) goes through it,
// while assistive technology reads the plain text; captions keep "&" and titles "[*]".
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QWindow>
#include <QtTest>

#include "tests/ui/common/shown_hint.h"
#include "ui/charts/painted_text.h"
#include "ui/common/as_written.h"
#include "ui/common/elided_controls.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/set_button.h"
#include "ui/common/widgets.h"

using namespace korvanta::ui;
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
  // section's and a tab's. Assistive technology reads the widget's hint as written.
  void everyRouteOfAHintShowsItAsWritten() {
    HintRule rule;
    const QString name = "<img src=\"/dev/zero\"> &amp; <b>x</b>";
    QWidget top;
    top.resize(400, 300);
    auto* button = new QPushButton("b", &top);
    button->setGeometry(0, 0, 100, 30);
    button->setToolTip(name);
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem("row");
    item->setToolTip(name);
    model.setItem(0, 0, item);
    model.setHeaderData(0, Qt::Horizontal, name, Qt::ToolTipRole);
    auto* view = new QTableView(&top);
    view->setModel(&model);
    view->setGeometry(0, 40, 300, 150);
    auto* tabs = new QTabBar(&top);
    tabs->addTab("t");
    tabs->setTabToolTip(0, name);
    tabs->setGeometry(0, 200, 200, 30);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));

    const auto ask = hintAt;
    const QModelIndex cell = model.index(0, 0);
    const QHeaderView* header = view->horizontalHeader();
    const struct {
      const char* where;
      QString handed;
    } routes[] = {
        {"widget", ask(button, QPoint(5, 5))},
        {"item", ask(view->viewport(), view->visualRect(cell).center())},
        {"header section", ask(header->viewport(), QPoint(header->sectionViewportPosition(0) + 5, 5))},
        {"tab", ask(tabs, tabs->tabRect(0).center())},
    };
    for (const auto& r : routes) {
      QVERIFY2(!r.handed.isEmpty(), r.where);
      QVERIFY2(!hintTakesMarkup(r.handed), r.where);
      QCOMPARE(shownHintText(r.handed), name);
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Description), name);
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
    HintRule rule;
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
    HintRule rule;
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
