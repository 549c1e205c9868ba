// Loads that find nothing, as a new user tries them in the program: an empty file, a
// binary file named .log, a log without any answer line, a CSV file with a header and no
// rows. Each tells the user so in one error box; the path and the profile stay, the load
// button is back to idle, and no other page is shown.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/text/cp1251.h"
#include "ui/app/main_window.h"

using korvanta::ui::MainWindow;
using korvanta::ui::StartUpOptions;

namespace {

const QString kNoFrames = QStringLiteral(
    "В логе не найдено ни одного кадра для загрузки.\r\nПроверьте файл лога и диапазон кадров.");
const QString kNoCsvRows =
    QStringLiteral("В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.");

QByteArray cp(const char* utf8) { return QByteArray::fromStdString(korvanta::text::utf8ToCp1251(utf8)); }

}  // namespace

class TestEmptyLoads : public QObject {
  Q_OBJECT
 private slots:
  void tellsTheUserAndKeepsPathAndProfile_data();
  void tellsTheUserAndKeepsPathAndProfile();
};

void TestEmptyLoads::tellsTheUserAndKeepsPathAndProfile_data() {
  QTest::addColumn<bool>("csv");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  QByteArray binary;
  for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 167 + 13) & 0xFF));
  QTest::newRow("empty file") << false << "empty.log" << QByteArray() << kNoFrames;
  QTest::newRow("binary file") << false << "picture.log" << binary << kNoFrames;
  QTest::newRow("no answer line") << false << "requests.log"
                                  << cp("Запрос: 21 01\r\nВремя обмена:\t100\r\nЗапрос: 21 01\r\n")
                                  << kNoFrames;
  QTest::newRow("csv header only") << true << "header.csv" << cp("Обороты;Время\r\n") << kNoCsvRows;
}

void TestEmptyLoads::tellsTheUserAndKeepsPathAndProfile() {
  QFETCH(bool, csv);
  QFETCH(QString, fileName);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(fileName);
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QStringList errors;
  StartUpOptions o;
  o.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  o.programFolder = dir.path().toStdString();
  o.dialogs.ask = [](QWidget*, const QString&) { return false; };
  o.dialogs.warn = [](QWidget*, const QString&) {};
  o.screens = {QRect(0, 0, 1280, 800)};
  o.dialogs.error = [&errors](QWidget*, const QString& t) { errors << t; };
  o.dialogs.beep = [] {};
  o.dialogs.openFile = [&path](QWidget*, const QString&, const QString&, const QString&, int) {
    return path;
  };
  o.dialogs.help = [](const QString&, const QString&) {};
  MainWindow w(o);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  auto* pages = w.findChild<QTabWidget*>("PageAll");
  auto* logPath = w.findChild<QLineEdit*>("ELogTime1");
  auto* load = w.findChild<QPushButton*>("BZagrLogTime1");
  auto* oldProfile = w.findChild<QLabel*>("LPrfOld");
  QVERIFY(pages && logPath && load && oldProfile);

  // Choosing the kind or the profile offers the file dialog, which answers the path.
  if (csv) {
    auto* csvKind = w.findChild<QRadioButton*>("RCsv");
    QVERIFY(csvKind);
    csvKind->click();
  } else {
    auto* profile = w.findChild<QRadioButton*>("RVazEbu_m797e3");
    QVERIFY(profile);
    profile->click();
  }
  QCOMPARE(logPath->text(), path);
  QVERIFY(load->isEnabled());
  const int pageBefore = pages->currentIndex();

  load->click();

  QCOMPARE(errors, QStringList{message});
  QCOMPARE(logPath->text(), path);
  if (!csv)
    QVERIFY2(oldProfile->text().startsWith(QStringLiteral("текущий: ")), qPrintable(oldProfile->text()));
  QCOMPARE(pages->currentIndex(), pageBefore);
  QCOMPARE(load->text(), QStringLiteral("Загрузить лог"));
  QVERIFY(load->isEnabled());
  QVERIFY(!w.findChild<QProgressBar*>("GZagr")->isVisible());
  QVERIFY(!w.findChild<QPushButton*>("BSaveCsv")->isEnabled());

  // The same path loads again once the file holds frames: nothing was left stuck.
  errors.clear();
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(csv ? cp("Обороты;Время\r\n800;0,0\r\n900;0,5\r\n")
                : cp("Запрос: 21 01\r\nОтвет:\t61 01 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00 11 "
                     "22 33\r\n"
                     "Время обмена:\t100\r\n"));
  }
  load->click();
  QCOMPARE(errors, QStringList{});
  QVERIFY(w.findChild<QPushButton*>("BSaveCsv")->isEnabled() || csv);
}

QTEST_MAIN(TestEmptyLoads)
#include "test_empty_loads.moc"
