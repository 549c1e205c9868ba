// What the program tells of the settings file, and when, driven alone: a real settings
// file in a folder of the test's own, the boxes recorded, and what goes on (a mouse button
// held, a load, the window gone) stood for by the test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/ini_file.h"
#include "core/text/cp1251.h"
#include "tests/core/support/lock_holder.h"
#include "ui/app/settings_messages.h"
#include "ui/common/dialogs.h"
#include "ui/common/mouse_buttons.h"
#include "ui/common/shown_path.h"

using korvanta::app::IniFile;
using korvanta::ui::Dialogs;
using korvanta::ui::SettingsMessages;
using Yield = korvanta::app::IniFile::Yield;

namespace {

const QString kReadOnly =
    QString::fromUtf8("Настройки не сохраняются: файл настроек доступен только для чтения");
const QString kBusy = QString::fromUtf8("Настройки не сохраняются: файл настроек занят");

// The messages over a settings file of the test's own, with every box recorded.
struct Harness {
  QTemporaryDir dir;
  QStringList told;  // the text of every box, in order
  int beeps = 0;
  // What goes on, as the window would tell it.
  bool gone = false;
  bool loading = false;
  Qt::MouseButtons held;
  korvanta::selection::ShownTabCaptions tabCaptions;
  std::vector<Yield> shown;          // what the window was asked to show as the file keeps it
  std::function<void()> whileAsked;  // runs while a question is open
  Dialogs dialogs;
  QWidget window;
  SettingsMessages* messages = nullptr;  // owned by the window
  std::unique_ptr<IniFile> file;

  // A settings file in the folder `within` of the test's folder ("" for the folder itself),
  // made with the folders on the way, after `first` has filled the test's folder.
  explicit Harness(const QString& within = QString(), const std::function<void(const QDir&)>& first = {}) {
    QDir(dir.path()).mkpath(within.isEmpty() ? QStringLiteral(".") : within);
    if (first) first(QDir(dir.path()));
    folder = within.isEmpty() ? dir.path() : dir.filePath(within);
    dialogs.beep = [this] { ++beeps; };
    dialogs.warn = [this](QWidget*, const QString& text) { told << text; };
    dialogs.error = dialogs.warn;
    dialogs.ask = [this](QWidget*, const QString&) {
      if (whileAsked) whileAsked();
      return true;
    };
    SettingsMessages::Sources sources;
    sources.windowGone = [this] { return gone; };
    sources.loading = [this] { return loading; };
    sources.buttonsHeld = [this] { return held; };
    sources.setTabCaptions = [this] { return tabCaptions; };
    sources.showStored = [this](const Yield& y) { shown.push_back(y); };
    messages = new SettingsMessages(dialogs, &window, std::move(sources));
    writeIni("[Params]\r\nParam02=0\r\n");
    file = std::make_unique<IniFile>(korvanta::ui::pathBytes(iniPath()));
    messages->watch(file.get());
  }

  QString folder;
  QString iniPath() const { return folder + "/Korvanta.ini"; }
  void writeIni(const QByteArray& text) {
    QFile f(iniPath());
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  void makeReadOnly(bool on) {
    QFile::setPermissions(iniPath(), on ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                        : QFile::ReadOwner | QFile::WriteOwner);
  }
  // A change of the user's, written at once (or refused and kept).
  bool change(const char* key, int value) { return file->writeInteger("Params", key, value); }
  // The last button held goes up, as the window system hands the release to the program.
  void release() {
    held = Qt::NoButton;
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&window, &up);
  }
};

}  // namespace

class SettingsMessagesTest : public QObject {
  Q_OBJECT
 private slots:
  // A message names a settings path as the judged folders along it show it: a folder whose
  // name has a twin beside it (a Latin "H" for the Cyrillic "Н") raw, at once where the
  // folder is small, and once judged beside the window where it is large, the window
  // answering meanwhile. The start's notice, a refusal and the close's word alike.
  void aMessageNamesAPathAsItsJudgedFolderShowsIt() {
    const QString name = QString::fromUtf8("Настройки"), twin = QString::fromUtf8("Hастройки");
    const QString raw =
        QString::fromUtf8("/‹U+041D›‹U+0430›‹U+0441›‹U+0442›‹U+0440›‹U+043E›‹U+0439›‹U+043A›‹U+0438›/");
    for (const bool large : {false, true}) {
      const QString parent = large ? QStringLiteral("big/") : QString();
      Harness h(parent + name);
      QDir(h.dir.path()).mkpath(parent + twin);
      // Past the names a folder is judged with where it is asked for.
      if (large)
        for (int k = 0; k < 3000; ++k)
          std::ofstream((korvanta::ui::pathBytes(h.dir.filePath("big")) + "/n" + std::to_string(k)).c_str());
      const QString shown = h.dir.path() + "/" + parent + raw.mid(1) + "Korvanta.ini";
      const auto isShownRaw = [&](const QString& told) {
        return told.contains(shown) && !told.contains(name) && !told.contains(twin);
      };
      h.messages->warnNaming(
          [path = korvanta::ui::pathBytes(h.iniPath())](const korvanta::app::PathInMessage& named) {
            return "Начало: " + named(path);
          });
      // A large folder is judged beside the window: nothing is told before it is.
      QCOMPARE(h.told.size(), qsizetype(large ? 0 : 1));
      QTRY_COMPARE(h.told.size(), qsizetype(1));
      QVERIFY2(isShownRaw(h.told[0]), qPrintable(h.told[0]));
      // A refusal not told yet (a load goes on) is told at the close, where nothing is
      // waited for: named as the folders were judged.
      h.loading = true;
      h.makeReadOnly(true);
      QVERIFY(!h.change("Param05", 1));
      QCoreApplication::processEvents();
      QCOMPARE(h.told.size(), qsizetype(1));
      h.messages->writeKeptChanges(false);
      QCOMPARE(h.told.size(), qsizetype(2));
      QVERIFY2(h.told[1].contains(QString::fromUtf8("Изменения настроек не сохранены")),
               qPrintable(h.told[1]));
      QVERIFY2(isShownRaw(h.told[1]), qPrintable(h.told[1]));
      h.makeReadOnly(false);
    }
  }

  // The start's notice naming a path in a large folder, whose judgement beside the window
  // has not come when the window closes: told in the close's last word, with the settings
  // file open or without one (it could not be made), and with the close's own word alike.
  void theStartsNoticeIsToldAtTheCloseAtTheLatest() {
    for (const bool fileOpen : {true, false}) {
      for (const bool refused : {false, true}) {
        if (refused && !fileOpen) continue;
        // The folder is large before the settings file is watched, whose first judging of it
        // is then read beside the window, the notice made while it reads: filled after, the
        // folder would be judged small at once and its change followed beside the window,
        // which could be over by the time the notice is made.
        Harness h(QStringLiteral("big/conf"), [](const QDir& dir) {
          for (int k = 0; k < 3000; ++k)
            std::ofstream((korvanta::ui::pathBytes(dir.filePath("big")) + "/n" + std::to_string(k)).c_str());
        });
        if (!fileOpen) h.messages->watch(nullptr);
        h.messages->warnNaming(
            [path = korvanta::ui::pathBytes(h.iniPath())](const korvanta::app::PathInMessage& named) {
              return "Начало: " + named(path);
            });
        QVERIFY(h.told.isEmpty());
        if (refused) {
          h.loading = true;
          h.makeReadOnly(true);
          QVERIFY(!h.change("Param05", 1));
        }
        h.messages->writeKeptChanges(false);
        QCOMPARE(h.told.size(), qsizetype(1));
        const QString notice = QString::fromUtf8("Начало: ") + h.iniPath();
        QVERIFY2(h.told[0].startsWith(notice), qPrintable(h.told[0]));
        QCOMPARE(h.told[0] == notice, !refused);
        if (refused)
          QVERIFY2(h.told[0].contains(QString::fromUtf8("Изменения настроек не сохранены")),
                   qPrintable(h.told[0]));
        h.makeReadOnly(false);
      }
    }
  }

  // A refusal met while an action goes on (a box or a question open, a long action such as
  // an export running, a mouse button held on a control, a load) waits, and is told once,
  // with its cause, as soon as the action is over.
  void aRefusalWaitsForTheActionAndIsToldOnceAfter() {
    enum class Action { QuestionOpen, LongAction, ButtonHeld, Load };
    for (const Action action : {Action::QuestionOpen, Action::LongAction, Action::ButtonHeld, Action::Load}) {
      Harness h;
      h.makeReadOnly(true);
      const auto refuseAndWait = [&h] {
        QVERIFY(!h.change("Param05", 1));
        QCoreApplication::processEvents();
        QVERIFY2(h.told.isEmpty(), qPrintable(h.told.join(" | ")));
      };
      switch (action) {
        case Action::QuestionOpen:
          h.whileAsked = refuseAndWait;
          QVERIFY(h.dialogs.ask(&h.window, QStringLiteral("?")));
          break;
        case Action::LongAction: {
          const std::unique_ptr<korvanta::ui::RunningAction> running = h.dialogs.runningAction();
          refuseAndWait();
          break;
        }
        case Action::ButtonHeld:
          h.held = Qt::LeftButton;
          refuseAndWait();
          h.release();
          break;
        case Action::Load:
          h.loading = true;
          refuseAndWait();
          h.loading = false;
          h.messages->tellWhatWaits();  // as the end of a load asks
          break;
      }
      QTRY_COMPARE(h.told.size(), 1);
      QVERIFY2(h.told[0].startsWith(kReadOnly), qPrintable(h.told[0]));
      QCOMPARE(h.beeps, 1);
      QVERIFY(!h.change("Param05", 0));
      QCoreApplication::processEvents();
      QCOMPARE(h.told.size(), 1);
    }
  }

  // Refusals of two causes met in one action are told in one box, each once, in the order
  // met; a box the action opens itself says what waits after its own text.
  void refusalsAreToldByCauseInTheOrderMet() {
    for (const bool ownBox : {false, true}) {
      Harness h;
      h.held = Qt::LeftButton;
      h.makeReadOnly(true);
      QVERIFY(!h.change("Param05", 1));
      h.makeReadOnly(false);
      {
        const LockHolder other(h.dir.path().toStdString());
        QVERIFY(!h.change("Param12", 1));
      }
      // The message of a set not written tells a cause already waiting: it is not doubled.
      h.messages->waitToTell(korvanta::app::IniWriteRefusal::ReadOnlyFile, h.iniPath().toStdString());
      QCoreApplication::processEvents();
      QVERIFY(h.told.isEmpty());
      if (ownBox) {
        h.dialogs.error(&h.window, QStringLiteral("Своё"));
        QCOMPARE(h.told.size(), 1);
        QVERIFY2(h.told[0].startsWith(QStringLiteral("Своё\r\n\r\n") + kReadOnly), qPrintable(h.told[0]));
      } else {
        h.release();
        QTRY_COMPARE(h.told.size(), 1);
        QVERIFY2(h.told[0].startsWith(kReadOnly), qPrintable(h.told[0]));
      }
      QCOMPARE(h.told[0].count(kReadOnly), 1);
      QVERIFY2(h.told[0].indexOf(kBusy) > h.told[0].indexOf(kReadOnly), qPrintable(h.told[0]));
      h.release();
      QCoreApplication::processEvents();
      QCOMPARE(h.told.size(), 1);
    }
  }

  // A button the toolkit still counts held, whose release went to another window (the
  // window was minimised, or left, while it was held), holds nothing back once the window
  // system says it is up: a refusal that waited for it is told when the program is active
  // again, with no click.
  void aReleaseTheProgramNeverHeardHoldsNothingBack() {
    Harness h;
    QWindow surface;
    surface.resize(100, 100);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(korvanta::ui::mouseButtonsHeld(std::nullopt), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(korvanta::ui::mouseButtonsHeld(Qt::MouseButtons(Qt::LeftButton)),
             Qt::MouseButtons(Qt::LeftButton));
    // The window system says the button is up: none holds a control of the program.
    QCOMPARE(korvanta::ui::mouseButtonsHeld(Qt::MouseButtons()), Qt::MouseButtons());

    h.held = Qt::LeftButton;
    h.makeReadOnly(true);
    QVERIFY(!h.change("Param05", 1));
    QCoreApplication::processEvents();
    QVERIFY(h.told.isEmpty());
    h.held = Qt::NoButton;  // let go over another window: no event reaches the program
    QCoreApplication::processEvents();
    QVERIFY(h.told.isEmpty());
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &active);
    QTRY_COMPARE(h.told.size(), 1);
    QVERIFY2(h.told[0].startsWith(kReadOnly), qPrintable(h.told[0]));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(10, 10));
  }

  // Kept changes that gave way to what another running copy wrote first are told once the
  // action is over, each named as the user knows it (a setting by its caption on the
  // settings tab, a set by its name, the caption its tab shows and its slot), and the
  // window is asked to show what the file keeps; at the close the message leaves out what
  // the window would show.
  void keptChangesThatGaveWayAreToldAndShown() {
    for (const bool atTheClose : {false, true}) {
      Harness h;
      h.tabCaptions[4] = korvanta::text::utf8ToCp1251("Доп. парам. 1");
      {
        const LockHolder other(h.dir.path().toStdString());
        QVERIFY(!h.change("Param31", 5));
        QVERIFY(
            !h.file->writeStrings("230b797", {{"N42", korvanta::text::utf8ToCp1251("Мой")}, {"B42", "001"}}));
      }
      QTRY_COMPARE(h.told.size(), 1);  // the lock: the changes wait for the file
      QVERIFY2(h.told[0].startsWith(kBusy), qPrintable(h.told[0]));
      {
        IniFile theirs(h.iniPath().toStdString());
        QVERIFY(theirs.writeInteger("Params", "Param31", 30));
        QVERIFY(
            theirs.writeStrings("230b797", {{"N42", korvanta::text::utf8ToCp1251("Их")}, {"B42", "002"}}));
      }
      h.held = Qt::LeftButton;
      if (atTheClose) {
        h.messages->writeKeptChanges(false);
      } else {
        QVERIFY(h.change("Param05", 1));
        QCoreApplication::processEvents();
        QCOMPARE(h.told.size(), 1);
        h.release();
      }
      QTRY_COMPARE(h.told.size(), 2);
      const QString& m = h.told[1];
      QVERIFY2(m.startsWith(QString::fromUtf8("Сохранены значения другой запущенной копии программы")),
               qPrintable(m));
      QVERIFY2(m.contains(
                   QString::fromUtf8("настройка «Окрашивать элементы ТАК после … несоответствующих кадров»")),
               qPrintable(m));
      QVERIFY2(m.contains(QString::fromUtf8("набор параметров «Мой» (вкладка «Доп. парам. 1», набор 2)")),
               qPrintable(m));
      QCOMPARE(m.contains(QString::fromUtf8("Теперь и здесь действуют")), !atTheClose);
      if (!atTheClose) {
        QTRY_COMPARE(h.shown.size(), std::size_t{3});
        QCOMPARE(h.shown[0].key, std::string("Param31"));
      }
      h.messages->writeKeptChanges(false);
      QCoreApplication::processEvents();
      QCOMPARE(h.told.size(), 2);
    }
  }

  // The close's last word, said while the window is still shown: changes promised to
  // reach the file once it was free that still cannot be written are told with why; changes
  // told to last until the close are not told again; one not heard of yet is told. Once the
  // window has gone, nothing opens.
  void theCloseSaysWhatCouldNotBeSavedOnce() {
    const QString notSaved = QString::fromUtf8("Изменения настроек не сохранены: ");
    const struct {
      const char* what;
      bool readOnly;  // else another process holds the lock, to the close
      bool toldBefore;
      bool gone;
      const char* said;  // a piece of the close's word, or nothing said
    } cases[] = {
        {"the lock held, the promise told", false, true, false, "файл настроек занят"},
        {"the lock held, not told yet", false, false, false, "файл настроек занят"},
        {"a read-only file, told", true, true, false, nullptr},
        {"a read-only file, not told yet", true, false, false, "файл настроек доступен только для чтения"},
        {"the window gone", false, false, true, nullptr},
    };
    for (const auto& c : cases) {
      Harness h;
      std::unique_ptr<LockHolder> other;
      if (c.readOnly)
        h.makeReadOnly(true);
      else
        other = std::make_unique<LockHolder>(h.dir.path().toStdString());
      if (!c.toldBefore) h.held = Qt::LeftButton;
      QVERIFY(!h.change("Param05", 1));
      QCoreApplication::processEvents();
      QCOMPARE(h.told.size(), c.toldBefore ? 1 : 0);
      const int before = static_cast<int>(h.told.size());
      h.gone = c.gone;
      h.messages->writeKeptChanges(true);
      QCoreApplication::processEvents();
      if (!c.said) {
        QVERIFY2(h.told.size() == before, c.what);
        continue;
      }
      QVERIFY2(h.told.size() == before + 1, c.what);
      QVERIFY2(h.told.last().startsWith(notSaved + QString::fromUtf8(c.said)), qPrintable(h.told.last()));
    }
  }
};

QTEST_MAIN(SettingsMessagesTest)
#include "test_settings_messages.moc"
