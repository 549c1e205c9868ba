// The selection window whole at every size it opens at: placed over a main window of
// 600 x 570, 790 x 600 and the design size, and on a screen narrower than it wants, its
// check list and its set buttons, order list and up/down column stand side by side,
// nothing over anything, the set buttons' captions whole, and the splitter moves within
// its rule. Run on two screens of the offscreen platform: a wide one and a narrow one.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextItem>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "core/app/ini_file.h"
#include "core/selection/window_rules.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/offscreen_screens.h"
#include "tests/ui/common/sample_session.h"
#include "ui/app/look.h"
#include "ui/common/fitted_text.h"
#include "ui/common/set_button.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/selection/selection_window.h"
#include "ui/views/item_lists.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::dragHandle;

namespace {

constexpr QRect kWideScreen(0, 0, 1920, 1080);
constexpr QRect kNarrowScreen(1920, 0, 700, 540);

QScreen* screenAt(const QRect& area) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry() == area) return s;
  return nullptr;
}

// `w`'s rectangle in the coordinates of `window`.
QRect within(const QWidget* w, const QWidget* window) { return {w->mapTo(window, QPoint(0, 0)), w->size()}; }

Dialogs quietDialogs() {
  Dialogs d;
  d.beep = [] {};
  d.warn = d.error = d.info = [](QWidget*, const QString&) {};
  d.ask = d.confirm = [](QWidget*, const QString&) { return false; };
  d.exec = [](QDialog& dialog) { return dialog.result(); };
  return d;
}

// The sample loaded, twelve parameters of tab 0 ticked (the tallest order list) and a
// change mark on set button 9 beside its caption; the window placed over `mainWindow`
// and shown for sector 1.
struct Shown {
  LogSession session;
  SelectionWindow window{&session, nullptr, nullptr, quietDialogs()};

  bool open(const QRect& mainWindow) {
    if (!testing::loadSample(session)) return false;
    window.placeOver(mainWindow);
    window.prepareFor(1, 0, 0);
    SelectionTabPage* page = window.page(0);
    for (int item = 0; item < 12; ++item) page->toggleItem(item);
    page->setButton(9)->setIcon(page->style()->standardIcon(QStyle::SP_DialogSaveButton));
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }
};

// Every part of the tab laid out beside the other panel, inside the window, at least 20
// pixels wide, the set buttons' captions whole; the panels at no less than their minima.
void checkWhole(SelectionWindow& w) {
  SelectionTabPage* page = w.page(0);
  const QRect window = w.rect();
  auto* listPanel = child<QWidget>(page, "PanelEbu");
  auto* treePanel = child<QWidget>(page, "PanelEbuTree");
  const QRect list = within(listPanel, &w);
  const QRect checks = within(child<QWidget>(page, "ChEbu"), &w);
  const QRect tree = within(treePanel, &w);
  QVERIFY2(window.contains(list) && window.contains(tree), qPrintable(QString("%1 wide").arg(w.width())));
  QVERIFY2(list.right() < tree.left(),
           qPrintable(QString("list to %1, tree from %2").arg(list.right()).arg(tree.left())));
  QVERIFY(list.width() >= listPanel->minimumWidth());
  QVERIFY(tree.width() >= treePanel->minimumWidth());
  QCOMPARE(treePanel->minimumWidth(), selection::kTreePanelMinWidth);

  auto* box = child<QScrollArea>(page, "ScrollNabEbu");
  const QRect seen = within(box->viewport(), &w);
  QVERIFY(window.contains(seen) && !seen.intersects(checks));
  for (int k = 1; k <= selection::kSetCount; ++k) {
    QPushButton* b = page->setButton(k);
    const QRect r = within(b, &w);
    const QString what =
        QString("%1 in a window %2 wide: %3").arg(b->objectName()).arg(w.width()).arg(r.width());
    QVERIFY2(r.left() >= seen.left() && r.right() <= seen.right(), qPrintable(what));
    QVERIFY2(!r.intersects(list), qPrintable(what));
    QVERIFY2(r.width() >= 20, qPrintable(what));
    // The button needs no more than it has to show its caption (and mark) whole.
    QVERIFY2(b->sizeHint().width() <= b->width(),
             qPrintable(what + QString(" of %1").arg(b->sizeHint().width())));
  }
  for (const char* name : {"TrListEbu", "ButUpEbu", "ButDownEbu", "PButListEbu", "PanImgEbu"}) {
    const QRect r = within(child<QWidget>(page, name), &w);
    const QString what = QString("%1 in a window of %2 x %3").arg(name).arg(w.width()).arg(w.height());
    QVERIFY2(window.contains(r), qPrintable(what));
    QVERIFY2(!r.intersects(list), qPrintable(what));
    QVERIFY2(r.width() >= 20, qPrintable(what));
  }
  // The order list lies under the set box, not over it.
  QVERIFY(within(child<QWidget>(page, "PTrButListEbu"), &w).top() > seen.bottom());
}

// The splitter moves to the narrowest and the widest list panel its rule takes and
// refuses a step beyond either.
void checkSplitterMoves(SelectionWindow& w) {
  SelectionTabPage* page = w.page(0);
  QSplitter* split = page->splitter();
  const int listLeast = child<QWidget>(page, "PanelEbu")->minimumWidth();
  const int treeLeast = child<QWidget>(page, "PanelEbuTree")->minimumWidth();
  const int lowest = listLeast + 11;
  const int highest = std::min(w.width() - treeLeast - 21, split->width() - 5 - treeLeast);
  QVERIFY2(lowest < highest, qPrintable(QString("%1 .. %2 in %3").arg(lowest).arg(highest).arg(w.width())));
  const struct {
    int to, stands;
  } drags[] = {{lowest, lowest}, {lowest - 1, lowest}, {highest, highest}, {highest + 1, highest}};
  for (const auto& d : drags) {
    dragHandle(split, d.to);
    QVERIFY2(
        split->sizes().first() == d.stands,
        qPrintable(QString("drag to %1 in %2: %3").arg(d.to).arg(w.width()).arg(split->sizes().first())));
    checkWhole(w);
  }
}

// The texts a widget paints, in the order it paints them, taken from its painting.
class PaintedTexts : public QPaintDevice {
 public:
  explicit PaintedTexts(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  QString joined() const { return engine_.texts.join(QString()); }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    QStringList texts;
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
  };
  QSize size_;
  mutable Engine engine_;
};

}  // namespace

class TestSelectionWindowSizes : public QObject {
  Q_OBJECT
 private slots:
  void wholeOverEveryMainWindow_data();
  void wholeOverEveryMainWindow();
  void onANarrowScreenTheListPanelGivesWayFirst();
  void eachOpeningFollowsTheScreenItOpensOn();
  void aSetNameWiderThanItsButtonShowsItsBeginning();
};

void TestSelectionWindowSizes::wholeOverEveryMainWindow_data() {
  QTest::addColumn<QRect>("mainWindow");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("listWidth");
  // The least width at which the list panel's share, (width div 10) x 6, is a width
  // the splitter takes: 834 gives 498, and 498 < 834 - 335.
  QTest::newRow("600 x 570") << QRect(0, 0, 600, 570) << 834 << 498;
  QTest::newRow("790 x 600") << QRect(0, 0, 790, 600) << 834 << 498;
  QTest::newRow("design size") << QRect(0, 0, 1123, 771) << 993 << 594;
}

void TestSelectionWindowSizes::wholeOverEveryMainWindow() {
  QFETCH(QRect, mainWindow);
  QFETCH(int, width);
  QFETCH(int, listWidth);
  if (!screenAt(kWideScreen)) QSKIP("needs the offscreen platform's two screens");
  Shown s;
  QVERIFY(s.open(mainWindow));
  QCOMPARE(s.window.width(), width);
  // As high as asked, or as its pages need with twelve parameters in order.
  QVERIFY(s.window.minimumHeight() >= 300);
  QCOMPARE(s.window.height(), std::max(mainWindow.height() - 200, s.window.minimumHeight()));
  QCOMPARE(s.window.page(0)->splitter()->sizes().first(), listWidth);
  checkWhole(s.window);
  checkSplitterMoves(s.window);
  // Every other tab stands as the one shown.
  for (int t = 1; t < selection::kTabCount; ++t) {
    if (!s.window.pages()->isTabVisible(t)) continue;
    s.window.pages()->setCurrentIndex(t);
    QCOMPARE(s.window.page(t)->splitter()->sizes().first(), listWidth);
  }
}

// A screen too narrow for the window's least width: the window as wide as the screen
// lets it be, the list panel narrower than its own minimum, the tree panel whole.
void TestSelectionWindowSizes::onANarrowScreenTheListPanelGivesWayFirst() {
  if (!screenAt(kNarrowScreen)) QSKIP("needs the offscreen platform's two screens");
  Shown s;
  QVERIFY(s.open(kNarrowScreen));
  const QRect outer = s.window.frameGeometry();
  QVERIFY2(kNarrowScreen.contains(outer),
           qPrintable(QString("%1 wide at %2").arg(outer.width()).arg(outer.left())));
  QCOMPARE(outer.width(), kNarrowScreen.width());
  QVERIFY(child<QWidget>(&s.window, "PanelEbu")->minimumWidth() < selection::kListPanelMinWidth);
  checkWhole(s.window);
}

// The window placed on the narrow screen at start-up, then opened on the wide one: there
// it has its full least width again, and back on the narrow one it fits that screen.
void TestSelectionWindowSizes::eachOpeningFollowsTheScreenItOpensOn() {
  if (!screenAt(kNarrowScreen)) QSKIP("needs the offscreen platform's two screens");
  Shown s;
  QVERIFY(s.open(kNarrowScreen));
  QVERIFY(s.window.width() < 834);
  s.window.hide();
  s.window.move(100, 100);
  s.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.window));
  QCOMPARE(s.window.width(), 834);
  QCOMPARE(child<QWidget>(&s.window, "PanelEbu")->minimumWidth(), selection::kListPanelMinWidth);
  checkWhole(s.window);
  s.window.hide();
  s.window.move(kNarrowScreen.topLeft() + QPoint(50, 50));
  s.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&s.window));
  QVERIFY(kNarrowScreen.contains(s.window.frameGeometry()));
  checkWhole(s.window);
}

// At the narrowest window a set saved under a name of 40 letters, its change mark in
// front: the button paints the name's beginning and "…" within itself, after the mark,
// and its hint and accessible name give the whole name.
void TestSelectionWindowSizes::aSetNameWiderThanItsButtonShowsItsBeginning() {
  if (!screenAt(kWideScreen)) QSKIP("needs the offscreen platform's two screens");
  const QString name = QString::fromUtf8("ОСНОВНЫЕ: НАПРЯЖЕНИЕ, ТЕМПЕРАТУРА, ОБОРО");
  QCOMPARE(name.size(), 40);
  QTemporaryDir dir;
  app::IniFile sets(dir.filePath("Korvanta.ini").toStdString());
  Dialogs answers = quietDialogs();
  answers.exec = [&](QDialog& dialog) {
    if (dialog.objectName() == QString("FSvNab")) {
      child<QRadioButton>(&dialog, "RB1")->click();
      child<QLineEdit>(&dialog, "ENameNab")->setText(name);
      child<QPushButton>(&dialog, "ButSave")->click();
    }
    return dialog.result();
  };
  LogSession session;
  SelectionWindow window{&session, nullptr, &sets, answers};
  QVERIFY(testing::loadSample(session));
  window.placeOver(QRect(0, 0, 600, 570));
  window.prepareFor(1, 0, 0);
  SelectionTabPage* page = window.page(0);
  for (int item = 0; item < 2; ++item) page->toggleItem(item);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.width(), 834);
  child<QToolButton>(page, "ButSaveEbu")->click();
  // One more tick changes the set: its mark shows.
  page->toggleItem(2);
  SetButton* b = page->setButton(1);
  QVERIFY(b->isChecked() && b->marked() && !b->icon().isNull());
  QCOMPARE(b->text(), name);

  PaintedTexts painted(b->size());
  b->render(&painted);
  const QString drawn = painted.joined();
  const QString mark = QString::fromUtf8("…");
  QVERIFY2(drawn.size() > 1 && drawn.endsWith(mark) && name.startsWith(drawn.chopped(1)),
           qPrintable(QString("%1 wide: %2").arg(b->width()).arg(drawn)));
  // Within the button, right of the mark.
  QVERIFY2(16 + drawnWidth(b->font(), drawn) < b->width(), qPrintable(drawn));
  QVERIFY2(b->toolTip().startsWith(name + "\n"), qPrintable(b->toolTip()));
  QCOMPARE(b->accessibleName(), name);
}

// The offscreen platform is given a wide and a narrow screen side by side.
int main(int argc, char** argv) {
  const korvanta::ui::testing::OffscreenScreens screens{kWideScreen, kNarrowScreen};
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  TestSelectionWindowSizes t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_selection_window_sizes.moc"
