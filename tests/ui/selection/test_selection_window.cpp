// The selection window driven by its control names, offscreen: ticks and their
// order, the twelve-tick limit, set buttons with change marks (pressed by mouse, by
// Space or through accessibility alike), saving a set and finding it again after a
// restart, the CSV question, OK, and the sector chooser.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/app/ini_file.h"
#include "core/selection/param_sets.h"
#include "core/selection/selection_texts.h"
#include "core/text/cp1251.h"
#include "core/text/text_room.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/long_word.h"
#include "tests/ui/common/names_alike.h"
#include "tests/ui/common/sample_session.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/common/set_button.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/selection/sector_chooser.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/selection/selection_window.h"
#include "ui/session/settings_binding.h"
#include "ui/views/item_lists.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::clickRow;
using korvanta::ui::testing::dragHandle;
using korvanta::ui::testing::longWord;

Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

std::string readAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ways a user ticks a row of the check list: the mouse, the keyboard's Space on
// the current row, and a row's Toggle or Press action through accessibility.
struct TickWay {
  const char* name;
  void (*tick)(QAbstractItemView*, int row);
};
void tickByAction(QAbstractItemView* list, int row, const QString& action) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  QVERIFY(face && face->role() == QAccessible::List);
  QAccessibleInterface* item = face->child(row);
  QVERIFY(item && item->actionInterface());
  QCOMPARE(face->indexOfChild(item), row);
  QVERIFY(item->actionInterface()->actionNames().contains(action));
  item->actionInterface()->doAction(action);
}
const TickWay kTickWays[] = {
    {"mouse", [](QAbstractItemView* list, int row) { testing::clickRow(list, row); }},
    {"Space",
     [](QAbstractItemView* list, int row) {
       list->setCurrentIndex(list->model()->index(row, 0));
       QTest::keyClick(list, Qt::Key_Space);
     }},
    {"accessibility toggle",
     [](QAbstractItemView* list, int row) {
       tickByAction(list, row, QAccessibleActionInterface::toggleAction());
     }},
    {"accessibility press",
     [](QAbstractItemView* list, int row) {
       tickByAction(list, row, QAccessibleActionInterface::pressAction());
     }},
};

// The sample loaded into `session`, then `w` prepared for sector `sector` on tab `tab`
// and shown.
bool showOverTheSample(SelectionWindow& w, LogSession& session, int sector, int tab) {
  if (!testing::loadSample(session)) return false;
  w.prepareFor(sector, tab, 0);
  w.show();
  return QTest::qWaitForWindowExposed(&w);
}

// The window's message boxes and modal runs answered by the test.
struct Answers {
  QStringList warnings, errors, infos, questions;
  bool answerYes = true;
  std::function<void(QDialog&)> inDialog;  // what the user does in a modal dialog
  Dialogs dialogs() {
    Dialogs d;
    d.beep = [] {};
    d.warn = [this](QWidget*, const QString& t) { warnings << t; };
    d.error = [this](QWidget*, const QString& t) { errors << t; };
    d.info = [this](QWidget*, const QString& t) { infos << t; };
    d.ask = [this](QWidget*, const QString& t) {
      questions << t;
      return answerYes;
    };
    d.exec = [this](QDialog& dialog) {
      if (inDialog) inDialog(dialog);
      return dialog.result();
    };
    return d;
  }
};

QStringList rowsOf(QAbstractItemView* view) {
  QStringList out;
  for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, 0).data().toString();
  return out;
}

QString itemName(QAbstractItemView* list, int row) { return list->model()->index(row, 0).data().toString(); }

// The ways a user presses a button: the mouse, the keyboard's Space, and the action
// a screen reader or a test robot invokes through accessibility.
struct PressWay {
  const char* name;
  void (*press)(QAbstractButton*);
};
void accessibleAction(QAbstractButton* b) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
  QVERIFY(iface && iface->actionInterface());
  const QString action = b->isCheckable() ? QAccessibleActionInterface::toggleAction()
                                          : QAccessibleActionInterface::pressAction();
  // A disabled button offers no action; invoked anyway, it does nothing, as a click.
  if (b->isEnabled()) QVERIFY(iface->actionInterface()->actionNames().contains(action));
  iface->actionInterface()->doAction(action);
}
const PressWay kPressWays[] = {
    // Near the left end: a radio button answers only on its mark and caption.
    {"mouse",
     [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }},
    {"Space", [](QAbstractButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
    {"accessibility action", accessibleAction},
};

// Stores set 2 of tab 3 as the third, first and second parameter of the tab in the
// sample profile's section, then lets the window read the sets again as a load does.
bool storeSetTwoOfTab3(app::IniFile& file, SelectionWindow& w, LogSession& session) {
  const auto& tab = w.model().tab(3);
  const std::string numbers = std::string(tab.parameterNumber(2)) + std::string(tab.parameterNumber(0)) +
                              std::string(tab.parameterNumber(1));
  if (!file.writeString(testing::sampleProfileCode(), "B32", numbers)) return false;
  session.finishLoad(session.tabs(), session.tabCaptions(), session.profileCode());
  return true;
}

// The longest text a view's rows hand the style, to draw or to measure.
class RowTextsSeen : public QProxyStyle {
 public:
  qsizetype longest = 0;
  void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    see(e == CE_ItemViewItem, o);
    QProxyStyle::drawControl(e, o, p, w);
  }
  QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s,
                         const QWidget* w) const override {
    see(t == CT_ItemViewItem, o);
    return QProxyStyle::sizeFromContents(t, o, s, w);
  }

 private:
  void see(bool row, const QStyleOption* o) const {
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(o); row && item)
      const_cast<RowTextsSeen*>(this)->longest = std::max(longest, item->text.size());
  }
};

// The texts the rows of the item views it styles were last painted with, by row.
class RowTextsPainted : public QProxyStyle {
 public:
  QMap<int, QString> rows;
  void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(o); e == CE_ItemViewItem && item)
      const_cast<RowTextsPainted*>(this)->rows[item->index.row()] = item->text;
    QProxyStyle::drawControl(e, o, p, w);
  }
};

}  // namespace

class TestSelectionWindow : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    qRegisterMetaType<std::vector<bool>>();
    qRegisterMetaType<std::vector<int>>();
  }
  void tickOrderSaveAndRestart();
  void thirteenthTickIsRefused();
  void setButtonsMarkAndCancel();
  void everyWayOfPressingASetButtonLoadsItOnce();
  void everyWayOfChoosingASaveSlotProposesItsName();
  void everyWayOfTickingARowTicksItOnce();
  void dragInTheOrderList();
  void okHandsTheOrderToTheSector();
  void csvSaveAsksFirst();
  void aTabOfOneParameterShowsNoSets();
  void fixedListHeightSetting();
  void splitterRefusesAMoveUnderAMinimum();
  void checkListRowsAre18High();
  void openingShowsTheCurrentRowOnTheLastChosen();
  void sectorChooserPointsAtSectors();
  void theFocusFollowsThePointer();
  void namesOfAnyLengthShowWhatTheirRoomShowsAndStayWhole();
  void namesThatDifferAtTheirEndAreReadWholeInTheOrderList();
};

void TestSelectionWindow::tickOrderSaveAndRestart() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  const std::string foreign = "[999zzz]\r\nN01=" + text::utf8ToCp1251("Чужой набор") + "\r\nB01=001002\r\n";
  std::ofstream(ini.toStdString(), std::ios::binary) << foreign;
  Answers answers;
  SettingsBinding binding(nullptr);
  QStringList chosen;
  {
    app::IniFile file(ini.toStdString());
    LogSession session;
    SelectionWindow w(&session, &binding, &file, answers.dialogs());
    QVERIFY(testing::loadSample(session));
    // Every tab of this profile has parameters; tabs 4 and 5 carry the decoder's captions.
    for (int t = 0; t < 6; ++t) QVERIFY(w.pages()->isTabVisible(t));
    QCOMPARE(w.pages()->tabText(5), fromCp(session.tabCaptions()[5]));

    w.prepareFor(1, 0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = child<QAbstractItemView>(&w, "ChEbu");
    auto* tree = child<QAbstractItemView>(&w, "TrListEbu");
    for (int row : {5, 2, 9}) clickRow(list, row);
    chosen = {itemName(list, 5), itemName(list, 2), itemName(list, 9)};
    QCOMPARE(rowsOf(tree), chosen);
    QCOMPARE(child<QLabel>(&w, "LKolChEbu")->text(), QString("Выбрано: 3 парам. из 12"));
    clickRow(list, 2);
    QCOMPARE(rowsOf(tree), (QStringList{chosen[0], chosen[2]}));
    clickRow(list, 2);
    chosen = {chosen[0], chosen[2], chosen[1]};
    QCOMPARE(rowsOf(tree), chosen);
    // The last node moves up one place.
    clickRow(tree, 2);
    child<QToolButton>(&w, "ButUpEbu")->click();
    chosen = {chosen[0], chosen[2], chosen[1]};
    QCOMPARE(rowsOf(tree), chosen);

    // Saved into slot 5 under a name typed with blanks around it.
    answers.inDialog = [&](QDialog& d) {
      QCOMPARE(d.objectName(), QString("FSvNab"));
      child<QRadioButton>(&d, "RB5")->click();
      QCOMPARE(child<QLineEdit>(&d, "ENameNab")->text(), QString("Набор параметров 5"));
      child<QLineEdit>(&d, "ENameNab")->setText("  Прогрев  ");
      child<QPushButton>(&d, "ButSave")->click();
    };
    child<QToolButton>(&w, "ButSaveEbu")->click();
    QVERIFY(answers.errors.isEmpty());
    auto* b5 = child<QPushButton>(&w, "BEbu_5");
    QCOMPARE(b5->text(), QString("Прогрев"));
    QVERIFY(b5->isChecked());
    QVERIFY(b5->isEnabled());
    QVERIFY(!b5->property("changeMark").toBool());
    QCOMPARE(b5->toolTip(), chosen.join('\n'));
  }
  const std::string file = readAll(ini);
  QVERIFY(file.starts_with(foreign));
  const std::size_t n = file.find("N05=");
  QVERIFY(n != std::string::npos);
  QVERIFY(file.find("B05=") > n);

  // A restart on the same settings file: the set is back on its button, in its order.
  app::IniFile file2(ini.toStdString());
  LogSession session;
  SelectionWindow w(&session, &binding, &file2, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 2, 0));
  auto* b5 = child<QPushButton>(&w, "BEbu_5");
  QCOMPARE(b5->text(), QString("Прогрев"));
  QVERIFY(b5->isEnabled());
  QCOMPARE(child<QPushButton>(&w, "BEbu_1")->text(), QString("Набор параметров 1"));
  QVERIFY(!child<QPushButton>(&w, "BEbu_1")->isEnabled());
  b5->click();
  QCOMPARE(rowsOf(child<QAbstractItemView>(&w, "TrListEbu")), chosen);
  // The other profile's sets are still there, as they were.
  QVERIFY(readAll(ini).starts_with(foreign));
}

void TestSelectionWindow::thirteenthTickIsRefused() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 2));
  auto* list = child<QAbstractItemView>(&w, "ChEbuFlag");
  QVERIFY(list->model()->rowCount() > 13);
  for (int row = 0; row < 12; ++row) clickRow(list, row);
  QVERIFY(answers.warnings.isEmpty());
  clickRow(list, 12);
  QCOMPARE(answers.warnings, QStringList{fromCp(selection::tooManyChosenMessage())});
  QCOMPARE(list->model()->index(12, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  QCOMPARE(child<QLabel>(&w, "LKolChEbuFlag")->text(), QString("Выбрано: 12 парам. из 12"));
  QCOMPARE(child<QAbstractItemView>(&w, "TrListEbuFlag")->model()->rowCount(), 12);
  QCOMPARE(child<QWidget>(&w, "PTrButListEbuFlag")->height(), 247);
  // "Снять отметки" leaves nothing ticked and the order panel at its least height.
  child<QPushButton>(&w, "ButEbuFlagUnCheck")->click();
  QCOMPARE(child<QAbstractItemView>(&w, "TrListEbuFlag")->model()->rowCount(), 0);
  QCOMPARE(child<QWidget>(&w, "PTrButListEbuFlag")->height(), 95);
}

void TestSelectionWindow::setButtonsMarkAndCancel() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  std::ofstream(ini.toStdString(), std::ios::binary)
      << "[" + testing::sampleProfileCode() + "]\r\nN32=ADC\r\n";
  Answers answers;
  app::IniFile file(ini.toStdString());
  LogSession session;
  SelectionWindow w(&session, nullptr, &file, answers.dialogs());
  QVERIFY(testing::loadSample(session));
  QVERIFY(storeSetTwoOfTab3(file, w, session));
  w.prepareFor(3, 3, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  auto* b2 = child<QPushButton>(&w, "BACP_2");
  auto* cancel = child<QToolButton>(&w, "ButNoIzmACP");
  auto* tree = child<QAbstractItemView>(&w, "TrListACP");
  b2->click();
  QCOMPARE(tree->model()->rowCount(), 3);
  QVERIFY(!cancel->isEnabled());
  clickRow(tree, 1);
  child<QToolButton>(&w, "ButDownACP")->click();
  QVERIFY(b2->property("changeMark").toBool());
  QVERIFY(!b2->icon().isNull());
  QVERIFY(cancel->isEnabled());
  child<QToolButton>(&w, "ButUpACP")->click();
  QVERIFY(!b2->property("changeMark").toBool());
  QVERIFY(!cancel->isEnabled());
  child<QToolButton>(&w, "ButDownACP")->click();
  cancel->click();
  QVERIFY(!b2->isChecked());
  QVERIFY(!b2->property("changeMark").toBool());
  QCOMPARE(tree->model()->rowCount(), 3);
}

// A click, Space and a row's accessibility action tick and untick alike, once each,
// through the same handler: the order list, the count, the current row and the tick
// a screen reader reads come out the same.
void TestSelectionWindow::everyWayOfTickingARowTicksItOnce() {
  QTemporaryDir dir;
  app::IniFile file(dir.filePath("Korvanta.ini").toStdString());
  LogSession session;
  QVERIFY(testing::loadSample(session));
  const int rows[] = {5, 2, 9, 2};
  QList<QStringList> outcomes;
  for (const TickWay& way : kTickWays) {
    Answers answers;
    SelectionWindow w(&session, nullptr, &file, answers.dialogs());
    w.applySession();
    w.prepareFor(1, 0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = child<QAbstractItemView>(&w, "ChEbu");
    QVERIFY(list->model()->rowCount() > 9);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(face->childCount(), list->model()->rowCount());
    for (int row : rows) {
      QAccessibleInterface* item = face->child(row);
      QCOMPARE(item->role(), QAccessible::ListItem);
      QCOMPARE(item->text(QAccessible::Name), itemName(list, row));
      QVERIFY(item->state().checkable && !item->state().checked);
    }
    QStringList outcome;
    for (int row : rows) {
      way.tick(list, row);
      outcome << rowsOf(child<QAbstractItemView>(&w, "TrListEbu")).join('|')
              << child<QLabel>(&w, "LKolChEbu")->text() << QString::number(list->currentIndex().row())
              << QString::number(face->child(row)->state().checked);
    }
    QVERIFY2(answers.warnings.isEmpty(), way.name);
    outcomes << outcome;
  }
  QCOMPARE(outcomes[0].mid(0, 4),
           (QStringList{outcomes[0][0], QString("Выбрано: 1 парам. из 12"), QString("5"), QString("1")}));
  for (int k = 1; k < outcomes.size(); ++k) QVERIFY2(outcomes[k] == outcomes[0], kTickWays[k].name);
}

void TestSelectionWindow::everyWayOfPressingASetButtonLoadsItOnce() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  std::ofstream(ini.toStdString(), std::ios::binary)
      << "[" + testing::sampleProfileCode() + "]\r\nN32=ADC\r\n";
  app::IniFile file(ini.toStdString());
  LogSession session;
  QVERIFY(testing::loadSample(session));
  // What a press leaves: the order list, the pressed set, the buttons down, and how
  // often the set buttons were drawn anew (once per press).
  struct Outcome {
    QStringList order;
    int activeSet = 0;
    QList<bool> down;
    int refreshes = 0;
    bool operator==(const Outcome& o) const {
      return order == o.order && activeSet == o.activeSet && down == o.down && refreshes == o.refreshes;
    }
  };
  QList<QList<Outcome>> outcomes;
  for (const PressWay& way : kPressWays) {
    Answers answers;
    SelectionWindow w(&session, nullptr, &file, answers.dialogs());
    w.applySession();
    QVERIFY(storeSetTwoOfTab3(file, w, session));
    w.prepareFor(3, 3, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy refreshes(&w, &SelectionWindow::tabSetsChanged);
    const auto outcome = [&] {
      Outcome o{rowsOf(child<QAbstractItemView>(&w, "TrListACP")),
                w.model().activeSet(3),
                {},
                static_cast<int>(refreshes.count())};
      for (int k = 1; k <= 9; ++k) o.down << child<QPushButton>(&w, QString("BACP_%1").arg(k))->isChecked();
      refreshes.clear();
      return o;
    };
    // The set is loaded, then its button pressed again, then a button without a set.
    QList<Outcome> steps;
    auto* b2 = child<QPushButton>(&w, "BACP_2");
    b2->setFocus();
    way.press(b2);
    steps << outcome();
    QVERIFY2(steps.back().order.size() == 3 && steps.back().activeSet == 2, way.name);
    QVERIFY2(steps.back().refreshes == 1, way.name);
    way.press(b2);
    steps << outcome();
    way.press(child<QPushButton>(&w, "BACP_4"));
    steps << outcome();
    outcomes << steps;
    if (outcomes.size() > 1) QVERIFY2(outcomes.back() == outcomes.front(), way.name);
  }
}

void TestSelectionWindow::everyWayOfChoosingASaveSlotProposesItsName() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  clickRow(child<QAbstractItemView>(&w, "ChEbu"), 1);
  int checked = 0;
  answers.inDialog = [&](QDialog& d) {
    d.show();
    auto* name = child<QLineEdit>(&d, "ENameNab");
    for (const PressWay& way : kPressWays) {
      // Another slot, then the chosen one again: each proposes its caption over
      // whatever was typed, as a click does.
      for (int slot : {3, 3, 6}) {
        auto* rb = child<QRadioButton>(&d, QString("RB%1").arg(slot));
        name->setText("typed");
        rb->setFocus();
        way.press(rb);
        QVERIFY2(rb->isChecked(), way.name);
        QVERIFY2(rb->font().bold(), way.name);
        QCOMPARE(name->text(), QString("Набор параметров %1").arg(slot));
        QVERIFY(!child<QRadioButton>(&d, "RB1")->isChecked());
        ++checked;
      }
      child<QRadioButton>(&d, "RB1")->click();
    }
    child<QPushButton>(&d, "ButNo")->click();
  };
  child<QToolButton>(&w, "ButSaveEbu")->click();
  QCOMPARE(checked, 9);
}

void TestSelectionWindow::dragInTheOrderList() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  auto* list = child<QAbstractItemView>(&w, "ChEbu");
  auto* tree = child<OrderListView>(&w, "TrListEbu");
  for (int row = 0; row < 6; ++row) clickRow(list, row);
  const QStringList before = rowsOf(tree);
  // Node 4 clicked, then dropped onto node 1: it becomes the first.
  clickRow(tree, 3);
  QCOMPARE(tree->dragNode(), 3);
  std::unique_ptr<QMimeData> mime(tree->dragData());
  const QPoint onto = tree->visualRect(tree->model()->index(0, 0)).center();
  QDragEnterEvent enter(onto, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  // Over the dragged node itself the drop is refused.
  QDragMoveEvent overItself(tree->visualRect(tree->model()->index(3, 0)).center(), Qt::MoveAction, mime.get(),
                            Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &overItself);
  QVERIFY(!overItself.isAccepted());
  QDropEvent drop(onto, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &drop);
  QCOMPARE(rowsOf(tree), (QStringList{before[3], before[0], before[1], before[2], before[4], before[5]}));
}

void TestSelectionWindow::okHandsTheOrderToTheSector() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(testing::loadSample(session));
  std::vector<bool> ticks(w.model().tab(3).itemCount(), false);
  ticks[4] = ticks[1] = true;
  w.prepareFor(9, 3, 0, ticks, {4, 1});
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.pages()->currentIndex(), 3);
  QCOMPARE(w.windowTitle(), QString("Выбор набора отображаемых параметров: Нижний ряд, таблица"));
  QSignalSpy spy(&w, &SelectionWindow::selectionAccepted);
  child<QPushButton>(&w, "ButACPOk")->click();
  QCOMPARE(spy.count(), 1);
  const QList<QVariant> args = spy.takeFirst();
  QCOMPARE(args[0].toInt(), 9);
  QCOMPARE(args[1].toInt(), 3);
  QCOMPARE(args[2].toInt(), 0);
  QCOMPARE(args[4].value<std::vector<int>>(), (std::vector<int>{4, 1}));
  QVERIFY(!w.isVisible());
}

void TestSelectionWindow::csvSaveAsksFirst() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  profiles::TabDescriptors tabs;
  for (int i = 0; i < 3; ++i) tabs[0].push_back({"000" + std::to_string(i + 1) + "x$2~", "Col"});
  session.finishLoad(tabs, {}, std::string(profiles::kCsvProfileCode));
  QVERIFY(w.pages()->isTabVisible(0));
  QVERIFY(!w.pages()->isTabVisible(1));
  int dialogsShown = 0;
  answers.inDialog = [&](QDialog&) { ++dialogsShown; };
  answers.answerYes = false;
  w.prepareFor(1, 0, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // Repeated names stay separate items.
  clickRow(child<QAbstractItemView>(&w, "ChEbu"), 2);
  clickRow(child<QAbstractItemView>(&w, "ChEbu"), 0);
  QCOMPARE(w.model().tab(0).order(), (std::vector<int>{2, 0}));
  child<QToolButton>(&w, "ButSaveEbu")->click();
  QCOMPARE(answers.questions, QStringList{fromCp(selection::csvSaveQuestion())});
  QCOMPARE(dialogsShown, 0);
  // Yes opens the dialog; its close button saves nothing.
  answers.answerYes = true;
  answers.inDialog = [&](QDialog& d) {
    ++dialogsShown;
    child<QPushButton>(&d, "ButNo")->click();
  };
  child<QToolButton>(&w, "ButSaveEbu")->click();
  QCOMPARE(dialogsShown, 1);
  QCOMPARE(child<QPushButton>(&w, "BEbu_1")->text(), QString("Набор параметров 1"));
  // Without a settings file a saved set stays for the run and the user is told.
  answers.inDialog = [&](QDialog& d) {
    child<QLineEdit>(&d, "ENameNab")->setText(" ");
    child<QPushButton>(&d, "ButSave")->click();
    QCOMPARE(answers.warnings.size(), 1);
    QVERIFY(d.isVisible() || d.result() != QDialog::Accepted);
    child<QLineEdit>(&d, "ENameNab")->setText("Csv");
    child<QPushButton>(&d, "ButSave")->click();
  };
  child<QToolButton>(&w, "ButSaveEbu")->click();
  QCOMPARE(answers.warnings, QStringList{"Введите наименование сохраняемого набора параметров."});
  QCOMPARE(answers.errors, QStringList{fromCp(selection::setNotWrittenMessage())});
  QCOMPARE(child<QPushButton>(&w, "BEbu_1")->text(), QString("Csv"));
}

// The CSV logs share their sets: a log whose first tab has one parameter shows none of
// them there (nothing to order), while its second tab of two shows the same set.
void TestSelectionWindow::aTabOfOneParameterShowsNoSets() {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  const std::string section = selection::setSectionName(profiles::kCsvProfileCode);
  std::ofstream(ini.toStdString(), std::ios::binary)
      << "[" + section + "]\r\nN01=One\r\nB01=001\r\nN11=One\r\nB11=001\r\n";
  Answers answers;
  app::IniFile file(ini.toStdString());
  LogSession session;
  SelectionWindow w(&session, nullptr, &file, answers.dialogs());
  profiles::TabDescriptors tabs;
  tabs[0].push_back({"0001a$2~", "A"});
  tabs[1].push_back({"0001a$2~", "A"});
  tabs[1].push_back({"0002b$3~", "B"});
  session.finishLoad(tabs, {}, std::string(profiles::kCsvProfileCode));
  for (int k = 1; k <= 9; ++k) {
    auto* b = child<QPushButton>(&w, QString("BEbu_%1").arg(k));
    QCOMPARE(b->text(), QString("Набор параметров %1").arg(k));
    QVERIFY(!b->isEnabled());
    QVERIFY(b->toolTip().isEmpty());
  }
  auto* shown = child<QPushButton>(&w, "BFlag_1");
  QCOMPARE(shown->text(), QString("One"));
  QVERIFY(shown->isEnabled());
  QCOMPARE(shown->toolTip(), QString("A"));
}

void TestSelectionWindow::fixedListHeightSetting() {
  Answers answers;
  LogSession session;
  SettingsBinding binding(nullptr);
  SelectionWindow w(&session, &binding, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  auto* list = child<QAbstractItemView>(&w, "ChEbu");
  for (int row = 0; row < 5; ++row) clickRow(list, row);
  auto* panel = child<QWidget>(&w, "PTrButListEbu");
  QCOMPARE(panel->height(), 114);
  binding.setFlag(app::SettingId::FixedSelectionListHeight, true, false);
  QCOMPARE(panel->height(), 95);
  w.placeOver(QRect(0, 0, 1130, 800));
  QCOMPARE(w.width(), 1000);
  QCOMPARE(child<QSplitter>(&w, "SplitEbu")->sizes().first(), 600);
}

// In a 1000-pixel window the list panel may be 441 to 664 wide: a drag beyond either
// bound leaves the splitter where it stood, wherever that was.
void TestSelectionWindow::splitterRefusesAMoveUnderAMinimum() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  w.placeOver(QRect(0, 0, 1130, 800));
  QCOMPARE(w.width(), 1000);
  auto* split = child<QSplitter>(&w, "SplitEbu");
  QCOMPARE(split->sizes().first(), 600);
  const struct {
    int to;
    int stands;
  } drags[] = {{500, 500}, {440, 500}, {441, 441}, {665, 441},
               {700, 441}, {664, 664}, {300, 664}, {600, 600}};
  for (const auto& d : drags) {
    dragHandle(split, d.to);
    QVERIFY2(split->sizes().first() == d.stands,
             qPrintable(QString("drag to %1: %2").arg(d.to).arg(split->sizes().first())));
  }
}

void TestSelectionWindow::checkListRowsAre18High() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  for (int t = 0; t < 6; ++t) {
    w.pages()->setCurrentIndex(t);
    auto* list = child<QAbstractItemView>(w.page(t), "Ch" + w.page(t)->objectName().mid(3));
    QVERIFY(list->model()->rowCount() > 1);
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QCOMPARE(first.height(), 18);
    QCOMPARE(second.top() - first.top(), 18);
  }
}

// The window opened for a sector shows the current row of the list on the sector's last
// chosen parameter; with none chosen, no row is highlighted and the current row is the
// first. Never on a row a former choice left.
void TestSelectionWindow::openingShowsTheCurrentRowOnTheLastChosen() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(testing::loadSample(session));
  auto* list = child<QAbstractItemView>(&w, "ChEbu");
  const int items = list->model()->rowCount();
  QVERIFY(items > 9);
  const auto ticksOf = [items](std::vector<int> rows) {
    std::vector<bool> ticks(static_cast<std::size_t>(items), false);
    for (int r : rows) ticks[static_cast<std::size_t>(r)] = true;
    return ticks;
  };
  // What the user leaves behind in each showing: row 8 ticked and unticked by clicks, so
  // that it was the current row when the window closed.
  const auto leaveRow8 = [&](QDialog& d) {
    clickRow(list, 8);
    clickRow(list, 8);
    QCOMPARE(list->currentIndex().row(), 8);
    d.reject();
  };
  answers.inDialog = [&](QDialog& d) {
    d.show();
    leaveRow8(d);
  };
  w.prepareFor(1, 0, 0, ticksOf({}), {});
  w.run();
  const struct {
    int sector;
    std::vector<int> order;
    int current;
    bool highlighted;
  } opens[] = {{2, {4, 1}, 1, true}, {3, {}, 0, false}, {4, {2, 7, 5}, 5, true}};
  for (const auto& o : opens) {
    int current = -2;
    QList<int> selected;
    answers.inDialog = [&](QDialog& d) {
      d.show();
      current = list->currentIndex().row();
      for (const QModelIndex& i : list->selectionModel()->selectedIndexes()) selected << i.row();
      leaveRow8(d);
    };
    w.prepareFor(o.sector, 0, 0, ticksOf(o.order), o.order);
    w.run();
    const QString where = QString("sector %1").arg(o.sector);
    QVERIFY2(current == o.current, qPrintable(where + QString(": %1").arg(current)));
    QVERIFY2(selected == (o.highlighted ? QList<int>{o.current} : QList<int>{}), qPrintable(where));
  }
}

void TestSelectionWindow::sectorChooserPointsAtSectors() {
  Answers answers;
  const Dialogs dialogs = answers.dialogs();
  SectorChooser c(dialogs);
  std::array<std::string, 6> headers;
  headers.fill("       " + text::utf8ToCp1251("Выбор набора отображаемых параметров"));
  headers[0] = "       " + text::utf8ToCp1251("Коды АЦП");
  headers[1] = headers[0];
  c.setSectors(headers, {true, true, false, false, false, false});
  QSignalSpy change(&c, &SectorChooser::changeSectorRequested);
  QSignalSpy send(&c, &SectorChooser::sendMultiChartRequested);
  answers.inDialog = [&](QDialog& d) {
    d.show();
    QCOMPARE(child<QLabel>(&d, "LVibGr1Top_L")->text(), QString("Коды АЦП"));
    QCOMPARE(child<QLabel>(&d, "LVibGr1Top_R")->text(), QString("Не выбрано"));
    c.pointerAt(200, 60);
    QVERIFY(child<QPushButton>(&d, "BIzm1")->isVisible());
    QCOMPARE(child<QPushButton>(&d, "BDel1")->pos(), QPoint(190, 75));
    c.pointerAt(400, 60);
    QVERIFY(!child<QPushButton>(&d, "BIzm1")->isVisible());
    c.pointerAt(200, 60);
    child<QPushButton>(&d, "BIzm1")->click();
  };
  c.open(SectorChooser::Mode::Edit);
  QCOMPARE(change.count(), 1);
  QCOMPARE(change.first().first().toInt(), 2);
  answers.inDialog = [&](QDialog& d) {
    d.show();
    c.pointerAt(100, 150);
    QVERIFY(!child<QPushButton>(&d, "BIzm1")->isVisible());
    c.changeClicked();
  };
  c.open(SectorChooser::Mode::Send);
  QCOMPARE(send.count(), 1);
  QCOMPARE(send.first().first().toInt(), 4);
}

// The pointer moved over a part of a tab, no click, gives the focus to that part's control:
// over the check list the list, over the set box and its buttons the set box, over the
// button bar, the count, the up/down column, the order list and the sector panel the
// sector panel. A wheel step over a set button scrolls the set box by two single steps.
void TestSelectionWindow::theFocusFollowsThePointer() {
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  QVERIFY(showOverTheSample(w, session, 1, 0));
  w.resize(993, 380);  // the set box shorter than its buttons
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  for (int row : {0, 1}) clickRow(child<QAbstractItemView>(&w, "ChEbu"), row);
  const struct {
    const char* over;
    const char* focus;
  } moves[] = {
      {"ChEbu", "ChEbu"},           {"BEbu_2", "ScrollNabEbu"},
      {"TrListEbu", "PanImgEbu"},   {"ScrollNabEbu", "ScrollNabEbu"},
      {"LKolChEbu", "PanImgEbu"},   {"ChEbu", "ChEbu"},
      {"PButListEbu", "PanImgEbu"}, {"BEbu_1", "ScrollNabEbu"},
      {"PanelEbuBut", "PanImgEbu"}, {"ChEbu", "ChEbu"},
      {"ImgEbu", "PanImgEbu"},
  };
  for (const auto& m : moves) {
    QWidget* over = child<QWidget>(&w, m.over);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(over)) over = area->viewport();
    // Into a corner of the part first, then to its middle: the pointer moves there.
    QTest::mouseMove(over, QPoint(2, 2));
    QTest::mouseMove(over, over->rect().center());
    QWidget* f = QApplication::focusWidget();
    QVERIFY2(f && f->objectName() == m.focus,
             qPrintable(QString("over %1: %2").arg(m.over, f ? f->objectName() : QString("nothing"))));
  }

  auto* box = child<QScrollArea>(&w, "ScrollNabEbu");
  QScrollBar* bar = box->verticalScrollBar();
  QVERIFY2(bar->maximum() >= 4 * bar->singleStep(), "the set buttons must run past the box");
  bar->setValue(0);
  QWidget* button = child<QWidget>(&w, "BEbu_1");
  const auto wheel = [button](int dy) {
    const QPointF at(5, 5);
    QWheelEvent e(at, button->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &e);
  };
  wheel(-120);
  QCOMPARE(bar->value(), 2 * bar->singleStep());
  wheel(-120);
  QCOMPARE(bar->value(), 4 * bar->singleStep());
  wheel(120);
  QCOMPARE(bar->value(), 2 * bar->singleStep());
}

// A parameter named by 100,000 letters and a set named by 5,000 (written into the
// settings file by hand): the lists hand the style no more of a name than a row shows,
// are never wider than themselves, give hints and screen readers a bounded text; the set
// button, the save dialog's list and its slots alike; and the data keep every name whole.
void TestSelectionWindow::namesOfAnyLengthShowWhatTheirRoomShowsAndStayWhole() {
  const std::string name = longWord(100'000);
  const std::string setName = longWord(5'000);
  const qsizetype most = static_cast<qsizetype>(text::kLongestWholeText) + 1;
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  const std::string section = selection::setSectionName(profiles::kCsvProfileCode);
  std::ofstream(ini.toStdString(), std::ios::binary)
      << "[" + section + "]\r\nN01=" + setName + "\r\nB01=001\r\n";
  Answers answers;
  app::IniFile file(ini.toStdString());
  LogSession session;
  SelectionWindow w(&session, nullptr, &file, answers.dialogs());
  profiles::TabDescriptors tabs;
  tabs[0].push_back({"0001a$2~", name});
  tabs[0].push_back({"0002b$3~", "B"});
  session.finishLoad(tabs, {}, std::string(profiles::kCsvProfileCode));
  auto* checks = child<QListView>(&w, "ChEbu");
  auto* order = child<QListView>(&w, "TrListEbu");
  RowTextsSeen seen;
  for (QListView* v : {checks, order}) v->setStyle(&seen);
  w.resize(993, 571);
  w.prepareFor(1, 0, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.page(0)->pressSet(1);
  QVERIFY(!w.grab().isNull());

  const QString beginning = fromCp(std::string_view(name).substr(0, 100));
  for (QListView* v : {checks, order}) {
    QVERIFY(v->model()->rowCount() > 0);
    const QModelIndex row = v->model()->index(0, 0);
    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
      const QString t = row.data(role).toString();
      QVERIFY2(t.size() <= most,
               qPrintable(QString("%1 role %2: %3").arg(v->objectName()).arg(role).arg(t.size())));
      QVERIFY(t.isEmpty() || t.startsWith(beginning));
    }
    // The check list never scrolls sideways; the order list as far as the widest screen
    // shows the name, and no further.
    const QScrollBar* sideways = v->horizontalScrollBar();
    if (v == checks)
      QVERIFY2(sideways->maximum() == 0, qPrintable(v->objectName()));
    else
      QVERIFY2(
          sideways->maximum() > 0 && sideways->maximum() + sideways->pageStep() <= widestScreenWidth() + 8,
          qPrintable(QString("%1 scrolls %2").arg(v->objectName()).arg(sideways->maximum())));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(v);
    QVERIFY(face && face->child(0));
    QVERIFY(face->child(0)->text(QAccessible::Name).size() <= most);
  }
  QVERIFY(checks->model()->index(0, 0).data(Qt::ToolTipRole).toString().startsWith(beginning));
  // A row of the check list is given what the list shows; one of the order list what the
  // widest screen shows.
  const qsizetype roomLetters =
      static_cast<qsizetype>(
          lettersARoomCanShow(checks->font(), std::max(checks->viewport()->width(), widestScreenWidth()))) +
      1;
  QVERIFY2(seen.longest > 0 && seen.longest <= roomLetters,
           qPrintable(QString("%1 letters handed to the style").arg(seen.longest)));
  // A list narrowed (the splitter dragged each way): the check list's rows narrow with it,
  // never scroll sideways, and end their names inside the list; the order list's range is
  // its name's, whatever width the list had before, and its rows start at its left edge.
  w.placeOver(QRect(0, 0, 1130, 800));
  auto* split = child<QSplitter>(&w, "SplitEbu");
  for (const auto& [to, narrowed] : {std::pair{441, checks}, std::pair{664, order}}) {
    const int wider = narrowed->viewport()->width();
    const QScrollBar* sideways = narrowed->horizontalScrollBar();
    const int range = sideways->maximum() + sideways->pageStep();
    dragHandle(split, to);
    QVERIFY(!w.grab().isNull());
    QVERIFY2(narrowed->viewport()->width() < wider, qPrintable(narrowed->objectName()));
    if (narrowed == order) {
      QCOMPARE(sideways->maximum() + sideways->pageStep(), range);
      continue;
    }
    QVERIFY2(sideways->maximum() == 0, qPrintable(narrowed->objectName()));
    const QRect rowRect = narrowed->visualRect(narrowed->model()->index(0, 0));
    QVERIFY2(rowRect.right() < narrowed->viewport()->width(),
             qPrintable(QString("%1: row ends at %2 of %3")
                            .arg(narrowed->objectName())
                            .arg(rowRect.right())
                            .arg(narrowed->viewport()->width())));
  }

  auto* set = child<SetButton>(&w, "BEbu_1");
  for (const QString& t : {set->text(), set->toolTip(), set->accessibleName()}) QVERIFY(t.size() <= most);
  QVERIFY(set->text().startsWith(fromCp(std::string_view(setName).substr(0, 100))));
  QVERIFY(set->shownCaption().endsWith(QString::fromUtf8("…")));
  QCOMPARE(w.page(0)->selection().button(1).caption, setName);

  // Saved into slot 2: the set's hint in the data names the parameter as far as a hint
  // shows it (its beginning, not a copy of all of it), the dialog shows it bounded, and
  // set 1 keeps its name whole in the file.
  bool dialogSeen = false;
  answers.inDialog = [&](QDialog& d) {
    auto* list = child<QListView>(&d, "TrList");
    QCOMPARE(list->model()->rowCount(), 1);
    QVERIFY(list->model()->index(0, 0).data().toString().size() <= most);
    for (int k = 1; k <= 9; ++k) {
      auto* slot = child<QRadioButton>(&d, QString("RB%1").arg(k));
      QVERIFY(slot->text().size() <= most && slot->toolTip().size() <= most);
    }
    child<QRadioButton>(&d, "RB2")->click();
    child<QLineEdit>(&d, "ENameNab")->setText("Long");
    child<QPushButton>(&d, "ButSave")->click();
    dialogSeen = true;
  };
  answers.answerYes = true;
  child<QToolButton>(&w, "ButSaveEbu")->click();
  QVERIFY(dialogSeen);
  QVERIFY(answers.errors.isEmpty());
  const std::string& hint = w.page(0)->selection().button(2).hint;
  QVERIFY(hint.size() >= 500 && hint.size() < name.size() && name.compare(0, hint.size(), hint) == 0);
  QVERIFY(readAll(ini).find("N01=" + setName + "\r\n") != std::string::npos);
}

// Two catalogue names that differ only at their end, ticked in the selection window as it
// opens over the 600 x 570 main window: the order list, narrower than either, scrolls
// sideways as far as the wider one needs, each row shows its name whole there, and each
// row's hint is its whole name. (Rows once as wide as the list showed both as the same
// beginning and "…".)
void TestSelectionWindow::namesThatDifferAtTheirEndAreReadWholeInTheOrderList() {
  const testing::NamesAlike names = testing::catalogueNamesAlike();
  QVERIFY(names.tab >= 0);
  Answers answers;
  LogSession session;
  SelectionWindow w(&session, nullptr, nullptr, answers.dialogs());
  session.finishLoad(names.tabs, {}, names.profileCode);
  w.placeOver(QRect(0, 0, 600, 570));
  w.prepareFor(1, names.tab, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  SelectionTabPage* page = w.page(names.tab);
  QCOMPARE(w.pages()->currentWidget(), page);
  page->toggleItem(names.first);
  page->toggleItem(names.second);
  OrderListView* order = page->orderList();
  RowTextsPainted painted;
  order->setStyle(&painted);
  QCOMPARE(order->model()->rowCount(), 2);
  QVERIFY(!w.grab().isNull());

  const QStringList whole{fromCp(names.firstName), fromCp(names.secondName)};
  const int need = std::max(drawnWidth(order->font(), whole[0]), drawnWidth(order->font(), whole[1]));
  QVERIFY2(order->viewport()->width() < need,
           qPrintable(QString("a list of %1 px for names of %2").arg(order->viewport()->width()).arg(need)));
  QScrollBar* sideways = order->horizontalScrollBar();
  QVERIFY2(
      sideways->maximum() + order->viewport()->width() >= need,
      qPrintable(QString("scrolls %1 px in %2").arg(sideways->maximum()).arg(order->viewport()->width())));
  const auto shot = [&w](const char* name) {
    if (const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR"); !dir.isEmpty())
      QVERIFY(w.grab().save(QDir(dir).filePath(QString(name) + ".png")));
  };
  shot("order_list_names_alike");
  sideways->setValue(sideways->maximum());
  painted.rows.clear();
  QVERIFY(!w.grab().isNull());
  shot("order_list_names_alike_scrolled");
  for (int r = 0; r < 2; ++r) {
    const QModelIndex row = order->model()->index(r, 0);
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), whole[r]);
    QCOMPARE(painted.rows.value(r), whole[r]);
    // Scrolled to its end, the row ends inside the list.
    QVERIFY2(order->visualRect(row).right() < order->viewport()->width(),
             qPrintable(QString("row %1 ends at %2 of %3")
                            .arg(r)
                            .arg(order->visualRect(row).right())
                            .arg(order->viewport()->width())));
  }
  order->setStyle(nullptr);
}

QTEST_MAIN(TestSelectionWindow)
#include "test_selection_window.moc"
