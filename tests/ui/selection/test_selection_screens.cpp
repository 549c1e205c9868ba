// Pictures of the selection window for a person to look at: the sample log loaded,
// a tab with ticked parameters, their order, and set buttons (one saved, one of
// them changed since); and the set-saving dialog. With KORVANTA_SCREENSHOT_DIR set
// (scripts/screenshot_selection.sh does, under Xvfb) the PNGs are saved there.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "core/app/ini_file.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/param_sets.h"
#include "tests/ui/common/sample_session.h"
#include "ui/app/look.h"
#include "ui/selection/save_set_dialog.h"
#include "ui/selection/selection_tab_page.h"
#include "ui/selection/selection_window.h"
#include "ui/session/settings_binding.h"
#include "ui/views/item_lists.h"

using namespace korvanta;
using namespace korvanta::ui;

class TestSelectionScreens : public QObject {
  Q_OBJECT
 private slots:
  void tabWithTicksOrderAndSets();
  void pointerOverEachPart();
  void narrowestWithLongNames();

 private:
  void shot(QWidget& w, const QString& name) {
    QApplication::processEvents();
    const QPixmap pix = w.grab();
    QVERIFY(!pix.isNull());
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QVERIFY(pix.save(QDir(dir).filePath(name + ".png")));
  }
};

void TestSelectionScreens::tabWithTicksOrderAndSets() {
  QTemporaryDir dir;
  app::IniFile file(dir.filePath("Korvanta.ini").toStdString());
  LogSession session;
  SettingsBinding binding(nullptr);
  Dialogs dialogs;
  dialogs.beep = [] {};
  int saves = 0;
  dialogs.exec = [&](QDialog& d) {
    ++saves;
    static_cast<SaveSetDialog&>(d).chooseSlot(saves);
    d.findChild<QLineEdit*>("ENameNab")->setText(saves == 1 ? "Прогрев двигателя" : "Разгон");
    d.show();
    (void)QTest::qWaitForWindowExposed(&d);
    if (saves == 2) shot(d, "selection_02_save_dialog");
    d.findChild<QPushButton*>("ButSave")->click();
    return d.result();
  };
  SelectionWindow w(&session, &binding, &file, dialogs);
  QVERIFY(testing::loadSample(session));
  w.placeOver(QRect(0, 0, 1230, 850));
  w.prepareFor(1, 0, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  SelectionTabPage* page = w.page(0);
  for (int item : {0, 1, 4, 6, 2}) page->toggleItem(item);
  page->orderList()->selectRow(4);
  page->moveUp();
  w.saveSet(0);
  QCOMPARE(saves, 1);
  // A second set, then an edit of it that is not saved yet: its button carries the mark.
  for (int item : {3, 5}) page->toggleItem(item);
  w.saveSet(0);
  page->toggleItem(9);
  QVERIFY(page->setButton(2)->property("changeMark").toBool());
  shot(w, "selection_01_tab_with_sets");
  // Every control lies inside the window.
  for (QWidget* c : w.findChildren<QWidget*>()) {
    if (!c->isVisible() || c->objectName().isEmpty()) continue;
    const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
    QVERIFY2(w.rect().contains(r), qPrintable(c->objectName()));
  }
}

// The pointer over each part of a tab in turn, no click: each picture marks the pointer
// with a red cross and is named after the part and the control that took the focus.
void TestSelectionScreens::pointerOverEachPart() {
  LogSession session;
  Dialogs dialogs;
  dialogs.beep = [] {};
  SelectionWindow w(&session, nullptr, nullptr, dialogs);
  QVERIFY(testing::loadSample(session));
  w.placeOver(QRect(0, 0, 1230, 850));
  w.prepareFor(1, 0, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  for (int item : {0, 1, 4}) w.page(0)->toggleItem(item);
  int n = 3;
  for (const char* part :
       {"ChEbu", "BEbu_2", "TrListEbu", "LKolChEbu", "ScrollNabEbu", "PButListEbu", "ImgEbu"}) {
    QWidget* over = w.findChild<QWidget*>(part);
    QVERIFY2(over, part);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(over)) over = area->viewport();
    const QPoint at = over->rect().center();
    QTest::mouseMove(over, QPoint(1, 1));
    QTest::mouseMove(over, at);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    QPixmap pix = w.grab();
    QPainter p(&pix);
    p.setPen(QPen(Qt::red, 2));
    const QPoint c = over->mapTo(&w, at);
    p.drawLine(c - QPoint(10, 0), c + QPoint(10, 0));
    p.drawLine(c - QPoint(0, 10), c + QPoint(0, 10));
    p.end();
    const QString dir = qEnvironmentVariable("KORVANTA_SCREENSHOT_DIR");
    const QString name = QString("selection_%1_pointer_over_%2_focus_%3")
                             .arg(n++, 2, 10, QChar('0'))
                             .arg(part, focus ? focus->objectName() : QString("none"));
    if (!dir.isEmpty()) QVERIFY(pix.save(QDir(dir).filePath(name + ".png")));
  }
}

// The narrowest window, over a 600 x 570 main window: the sample's set saved under a
// name of 40 letters and changed since; then a tab whose first parameter is named by
// 60,000 letters, ticked, with a set named by it in the settings file.
void TestSelectionScreens::narrowestWithLongNames() {
  {
    QTemporaryDir dir;
    app::IniFile file(dir.filePath("Korvanta.ini").toStdString());
    LogSession session;
    Dialogs dialogs;
    dialogs.beep = [] {};
    dialogs.exec = [](QDialog& d) {
      static_cast<SaveSetDialog&>(d).chooseSlot(1);
      d.findChild<QLineEdit*>("ENameNab")->setText("Основные: напряжение, температура, оборо");
      d.findChild<QPushButton*>("ButSave")->click();
      return d.result();
    };
    SelectionWindow w(&session, nullptr, &file, dialogs);
    QVERIFY(testing::loadSample(session));
    w.placeOver(QRect(0, 0, 600, 570));
    w.prepareFor(1, 0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int item : {0, 1, 4}) w.page(0)->toggleItem(item);
    w.saveSet(0);
    w.page(0)->toggleItem(6);
    shot(w, "selection_20_narrowest_long_set_name");
  }
  std::string name;
  static const char kLetters[] =
      "\xC0\xE1\xE2\xE3"
      "abcXYZ";
  for (int i = 0; i < 60'000; ++i) name += kLetters[i % 10];
  QTemporaryDir dir;
  const QString ini = dir.filePath("Korvanta.ini");
  {
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const std::string section = selection::setSectionName(profiles::kCsvProfileCode);
    f.write(QByteArray::fromStdString("[" + section + "]\r\nN01=" + name + "\r\nB01=001\r\n"));
  }
  app::IniFile file(ini.toStdString());
  LogSession session;
  Dialogs dialogs;
  dialogs.beep = [] {};
  SelectionWindow w(&session, nullptr, &file, dialogs);
  profiles::TabDescriptors tabs;
  tabs[0].push_back({"0001a$2~", name});
  tabs[0].push_back({"0002b$3~", "\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5"});
  tabs[0].push_back({"0003b$3~", "\xCE\xE1\xEE\xF0\xEE\xF2\xFB (\xEE\xE1/\xEC\xE8\xED)"});
  session.finishLoad(tabs, {}, std::string(profiles::kCsvProfileCode));
  w.placeOver(QRect(0, 0, 600, 570));
  w.prepareFor(1, 0, 0);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.page(0)->pressSet(1);
  w.page(0)->toggleItem(2);
  shot(w, "selection_21_narrowest_60000_letter_name");
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  korvanta::ui::applyLook(app);
  TestSelectionScreens t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_selection_screens.moc"
