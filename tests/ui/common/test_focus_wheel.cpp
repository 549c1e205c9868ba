// Each page joins its own controls to its focus family when it is built: a page made
// alone, with just a session and the settings binding, already gives the focus to
// the box under the mouse (also over the box's captions) and scrolls it by two single
// steps per wheel notch, while an unfocused track bar on it leaves its value alone.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>

#include "ui/about/about_page.h"
#include "ui/common/focus_wheel.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"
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
    SettingsPage page(session, settings);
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
};

QTEST_MAIN(FocusWheelTest)
#include "test_focus_wheel.moc"
