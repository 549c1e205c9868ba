// What a screen reader can say of each control: with the sample log loaded and
// sector 1 chosen through its choose button, every page of the main window (every tab
// of every page control in turn) and the selection window are walked through the
// accessibility interface of each visible control, and of each painted part such a
// control reports as a child. A control a user can operate (a button, a bar, an edit,
// a box, a list, a table) with neither a name nor a description would be read out as
// a bare "slider" or "button"; the test names every such control it finds.
#include <QAbstractItemView>
#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

#include "tests/ui/common/controls.h"
#include "ui/app/main_window.h"
#include "ui/intake/load_command.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::clickRow;

namespace {

// Roles of the controls a user operates; any other part counts when it takes the focus
// and holds no parts of its own (a scroll bar that takes the focus, a painted control),
// while a box that takes the focus only to pass it on or to scroll its controls does not.
bool operable(QAccessibleInterface* a) {
  switch (a->role()) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
      return true;
    default:
      return a->state().focusable && a->childCount() == 0;
  }
}

// A text says something when it has a letter or a digit: a button captioned "..."
// says nothing.
bool saysSomething(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool unnamed(QAccessibleInterface* a) {
  return !saysSomething(a->text(QAccessible::Name)) && !saysSomething(a->text(QAccessible::Description));
}

// Walks the visible controls under a window, showing every tab of every page control
// in turn, and keeps one line for each operable control without a name or description.
class NameWalk {
 public:
  QStringList found;
  QSet<QString> reached;  // object names of the operable controls checked

  void visit(QWidget* root, const QString& where) {
    walkVisible(root, where);
    for (QTabWidget* pages : root->findChildren<QTabWidget*>()) {
      if (!pages->isVisible() || turned_.contains(pages)) continue;
      turned_.insert(pages);
      const int was = pages->currentIndex();
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        visit(pages->widget(i), where + " / " + pages->tabText(i));
      }
      pages->setCurrentIndex(was);
      QApplication::processEvents();
    }
  }

 private:
  void walkVisible(QWidget* root, const QString& where) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
      if (!w->isVisible() || seen_.contains(w)) continue;
      seen_.insert(w);
      // An item view's interface lists its rows, cells and headers, not the widgets it
      // is made of (viewport, header views, scroll bars, a table's disabled corner
      // button under the radio pair): those are not on the tree a screen reader walks.
      if (w != root && qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      if (!a) continue;
      const QString name = QStringLiteral("%1: %2 (%3, role 0x%4)")
                               .arg(where, w->objectName(), w->metaObject()->className())
                               .arg(int(a->role()), 0, 16);
      if (operable(a)) reached.insert(w->objectName());
      if (operable(a) && unnamed(a)) found << name;
      // An item view's rows and cells are named by their texts; painted parts of other
      // controls are checked one by one.
      if (qobject_cast<QAbstractItemView*>(w)) continue;
      for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* part = a->child(i);
        if (part && !part->object() && operable(part) && unnamed(part))
          found << QStringLiteral("%1 part %2").arg(name).arg(i);
      }
    }
  }

  QSet<QWidget*> seen_;
  QSet<QTabWidget*> turned_;
};

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyOperableControlHasANameOrDescription();
};

void AccessibleNamesTest::everyOperableControlHasANameOrDescription() {
  QTemporaryDir dir;
  QStringList errors;
  NameWalk walk;
  StartUpOptions o;
  o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  o.programFolder = dir.path().toStdString();
  o.screens = {QRect(0, 0, 1280, 800)};
  o.dialogs.ask = [](QWidget*, const QString&) { return true; };
  o.dialogs.warn = o.dialogs.error = [&](QWidget*, const QString& t) { errors << t; };
  o.dialogs.beep = [] {};
  const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  o.dialogs.openFile = [sample](QWidget*, const QString&, const QString&, const QString&, int) {
    return sample;
  };
  o.dialogs.help = [](const QString&, const QString&) {};
  // The selection window is walked while it is shown, then three rows are ticked.
  o.dialogs.exec = [&](QDialog& d) {
    d.show();
    if (!QTest::qWaitForWindowExposed(&d)) errors << QStringLiteral("selection window not shown");
    walk.visit(&d, d.objectName());
    auto* list = child<QAbstractItemView>(&d, "ChEbu");
    for (int r : {3, 0, 5}) clickRow(list, r);
    child<QPushButton>(&d, "ButEbuOk")->click();
    const int result = d.result();
    d.hide();
    return result;
  };
  MainWindow w(o);
  w.resize(1280, 760);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  child<QRadioButton>(&w, "RVazEbu_me1797v")->click();
  child<QPushButton>(&w, "BZagrLogTime1")->click();
  QVERIFY(w.session().hasFrames());
  w.pageAll()->setCurrentIndex(1);
  child<QToolButton>(&w, "ButScroll1_1")->click();
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join("|")));
  QCOMPARE(w.sectors().sector(1).parameters.size(), std::size_t{3});

  walk.visit(&w, w.objectName());
  // The walk reaches the controls of every page: the frame bar, the log tab, both chart
  // tabs and their chooser, the multi-chart, a sector table, the general table, the
  // settings tab and the selection window.
  for (const char* name :
       {"Track", "ELogTime1", "EOtv2", "TrackGr1TopH", "TrackGr1BotW", "ButUpGr1Top", "TrListGr1Top",
        "LVParGr2", "LVListGr2", "TrackGr2W", "TrackTbl1_1", "GTbl1_1", "GTbl_All", "TrackTbl_All", "GTbl01",
        "Spin31", "TrackPar06", "ChEbu", "ButDownEbu"})
    QVERIFY2(walk.reached.contains(QString::fromLatin1(name)), name);
  for (const QString& f : walk.found) qWarning("without a name or description: %s", qPrintable(f));
  QVERIFY2(
      walk.found.isEmpty(),
      qPrintable(
          QStringLiteral("%1 controls without a name or description, listed above").arg(walk.found.size())));
}

QTEST_MAIN(AccessibleNamesTest)
#include "test_accessible_names.moc"
