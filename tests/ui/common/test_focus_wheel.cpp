// Each page joins its own controls to its focus family when it is built: a page made
// alone, with just a session and the settings binding, already gives the focus to
// the box under the mouse (also over the box's captions) and scrolls it by two single
// steps per wheel notch, while an unfocused track bar on it leaves its value alone.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "ui/about/about_page.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/set_buttons_page.h"
#include "ui/common/focus_wheel.h"
#include "ui/intake/load_page.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"
#include "ui/settings/settings_page.h"

using namespace korvanta::ui;

namespace {

void enter(QWidget* w) {
  QEvent e(QEvent::Enter);
  QApplication::sendEvent(w, &e);
}

void wheel(QWidget* target, int dy) {
  const QPointF pos(5, 5);
  QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
}

template <typename T>
T* child(QWidget* in, const char* name) {
  T* w = in->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no child %s", name);
  return w;
}

}  // namespace

class FocusWheelTest : public QObject {
  Q_OBJECT
 private slots:
  void settingsPageJoinsItsBoxesCaptionsAndBars() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment sectors(session);
    SettingsPage page(ViewServices{session, settings, sectors, Dialogs{}});
    page.resize(700, 260);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.pages()->setCurrentIndex(1);
    QApplication::processEvents();

    auto* box = child<QScrollArea>(&page, "SNastr1");
    QScrollBar* bar = box->verticalScrollBar();
    QVERIFY2(bar->maximum() > 4 * bar->singleStep(), "the page must be taller than its box");
    // Over a caption of the box, the box takes the focus.
    enter(child<QLabel>(&page, "LPar061"));
    QVERIFY(box->hasFocus());
    bar->setValue(0);
    wheel(box->viewport(), -120);
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    // An unfocused track bar keeps its value; the box scrolls back instead.
    auto* height = child<QSlider>(&page, "TrackPar06");
    const int before = height->value();
    wheel(height, 120);
    QCOMPARE(height->value(), before);
    QCOMPARE(bar->value(), 0);
    QVERIFY(page.focusFamily()->watches(child<QScrollArea>(&page, "SNastr0")->viewport()));
    QVERIFY(page.focusFamily()->watches(child<QScrollArea>(&page, "SNastr2")->viewport()));
  }

  // A chart row's chooser: its parameter list takes the focus under the mouse; over a
  // set button whose box cannot take it (its page not shown) the focus goes to the
  // frame row's raw line, once the window has told the family where that is.
  void chartChooserJoinsItsListAndSetButtons() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment sectors(session);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new ChartRowPage(0, ViewServices{session, settings, sectors, Dialogs{}}, nullptr, &window);
    auto* rawLine = new QLineEdit(&window);
    layout->addWidget(page);
    layout->addWidget(rawLine);
    window.resize(1000, 600);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QList<FocusWheel*> families = page->findChildren<FocusWheel*>();
    QVERIFY(!families.isEmpty());
    for (FocusWheel* f : families) f->setFrameRow(nullptr, rawLine);

    page->chooserPages()->setCurrentIndex(0);
    QApplication::processEvents();
    enter(page->chooserList());
    QVERIFY(page->chooserList()->hasFocus());
    enter(page->setButtons()->buttons()[0]);
    QVERIFY(rawLine->hasFocus());
  }

  // The log panel's box takes the focus over the panel's captions, its time panel and
  // time-source group and its own surface, from a radio or a button of the panel; not
  // while one of its edits is being typed into.
  void loadPageJoinsItsCaptions() {
    LogSession session;
    SettingsBinding settings(nullptr);
    SectorAssignment sectors(session);
    LoadPage page(ViewServices{session, settings, sectors, Dialogs{}}, nullptr);
    page.resize(1000, 700);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    child<QRadioButton>(&page, "RBTimeAvi")->setChecked(true);
    QApplication::processEvents();
    auto* box = child<QScrollArea>(&page, "PanelLog");
    auto* radio = child<QRadioButton>(&page, "RLogDiag");
    auto* allFrames = child<QPushButton>(&page, "ButAllOtv");
    QWidget* panel = nullptr;  // the panel inside the box, named after it
    for (QWidget* w : page.findChildren<QWidget*>("PanelLog"))
      if (w != box) panel = w;
    QVERIFY(panel);
    QList<QWidget*> surfaces{panel};
    for (const char* name :
         {"GrLogTime1", "LPrfNew", "LPrfOld", "LOtv1", "LOtv2", "PanelTimeAvi", "LabelDiag1", "LabelDiag2"})
      surfaces << child<QWidget>(&page, name);
    for (QWidget* surface : surfaces) {
      for (QWidget* holder : {static_cast<QWidget*>(radio), static_cast<QWidget*>(allFrames)}) {
        holder->setFocus();
        QVERIFY(holder->hasFocus());
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), surface->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QVERIFY2(box->hasFocus(), qPrintable(surface->objectName() + " from " + holder->objectName()));
      }
    }
    auto* start = child<QLineEdit>(&page, "MaskDiag1");
    start->setFocus();
    enter(child<QLabel>(&page, "LabelDiag1"));
    QVERIFY(start->hasFocus());
  }

  void aboutPageJoinsItsSections() {
    AboutPage page;
    page.resize(500, 160);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    for (QScrollArea* box : {page.descriptionBox(), page.notesBox()}) {
      enter(box == page.descriptionBox() ? page.descriptionHeader() : page.notesHeader());
      QVERIFY2(box->hasFocus(), qPrintable(box->objectName()));
    }
  }

  // A window that gets its activation back gives the focus back to the control that had
  // it. The same control as when the window went away: the box stays where the user
  // scrolled it. Another one, focused while the window was away (as a key that opened a
  // dialog leaves it): it is brought into view as Tab brings it.
  void theFocusBackFromAnotherWindowIsBroughtIntoViewOnlyWhenItMoved() {
    struct Case {
      const char* name;
      int focusedWhileAway;  // -1: none
    };
    const Case cases[] = {{"the same control back", -1}, {"another control focused while away", 1}};
    for (const Case& c : cases) {
      QWidget window;
      window.resize(300, 200);
      auto* layout = new QVBoxLayout(&window);
      auto* box = new QScrollArea(&window);
      box->setWidgetResizable(true);
      box->setFixedHeight(120);
      auto* content = new QWidget(box);
      auto* column = new QVBoxLayout(content);
      std::vector<QPushButton*> buttons;
      for (int i = 0; i < 30; ++i) buttons.push_back(new QPushButton(QString("B%1").arg(i), content));
      for (QPushButton* b : buttons) column->addWidget(b);
      box->setWidget(content);
      layout->addWidget(box);
      FocusWheel family(&window);
      family.addScrollBox(box);
      window.show();
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      buttons[0]->setFocus(Qt::TabFocusReason);
      QVERIFY(buttons[0]->hasFocus());
      // The user scrolls the focused button out of sight.
      QScrollBar* bar = box->verticalScrollBar();
      bar->setValue(bar->maximum());
      const int scrolled = bar->value();
      QVERIFY(scrolled > 0);

      QWidget other;
      other.resize(100, 100);
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
      if (c.focusedWhileAway >= 0) buttons[c.focusedWhileAway]->setFocus(Qt::OtherFocusReason);
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QApplication::processEvents();

      if (c.focusedWhileAway < 0) {
        QVERIFY2(buttons[0]->hasFocus(), c.name);
        QVERIFY2(bar->value() == scrolled,
                 qPrintable(QString("%1: scrolled to %2").arg(c.name).arg(bar->value())));
      } else {
        QPushButton* focused = buttons[c.focusedWhileAway];
        QVERIFY2(focused->hasFocus(), c.name);
        const QRect place(focused->mapTo(box->viewport(), QPoint(0, 0)), focused->size());
        QVERIFY2(box->viewport()->rect().contains(place), c.name);
      }
    }
  }

  // The pointer crossing a member of an inactive window gives the member's target the
  // focus, which the window keeps for its return (its fallback is for a target that
  // cannot take it), and that return scrolls no box around the target: the pointer gave
  // the focus, as it gives it in an active window.
  void thePointerGivesAnInactiveWindowTheFocusItComesBackWith() {
    for (const bool withFallback : {false, true}) {
      const QString name = withFallback ? "a member with a fallback" : "a member without one";
      QWidget window;
      window.resize(300, 240);
      auto* layout = new QVBoxLayout(&window);
      auto* outer = new QScrollArea(&window);
      outer->setWidgetResizable(true);
      outer->setFixedHeight(150);
      auto* content = new QWidget(outer);
      auto* column = new QVBoxLayout(content);
      column->addWidget(new QLabel(QStringLiteral("above"), content));
      auto* inner = new QScrollArea(content);
      inner->setFocusPolicy(Qt::ClickFocus);
      inner->setMinimumHeight(400);
      column->addWidget(inner);
      outer->setWidget(content);
      auto* line = new QLineEdit(&window);
      layout->addWidget(outer);
      layout->addWidget(line);
      FocusWheel family(&window);
      FocusMember m;
      m.box = inner;
      m.scroller = inner;
      m.target = inner;
      if (withFallback) m.fallback = line;
      family.add(std::move(m));
      window.show();
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      line->setFocus(Qt::OtherFocusReason);
      QScrollBar* bar = outer->verticalScrollBar();
      QVERIFY(bar->maximum() > 0);
      bar->setValue(0);

      QWidget other;
      other.resize(100, 100);
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
      const QPointF at(10, 10);
      QMouseEvent move(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(inner->viewport(), &move);
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QApplication::processEvents();

      QVERIFY2(inner->hasFocus(), qPrintable(name));
      QVERIFY2(bar->value() == 0, qPrintable(QString("%1: scrolled to %2").arg(name).arg(bar->value())));
    }
  }
};

QTEST_MAIN(FocusWheelTest)
#include "test_focus_wheel.moc"
