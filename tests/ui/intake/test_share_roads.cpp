// Roads onto a share that has stopped answering, with the window's file calls standing on
// a share that hangs (tests/ui/common/hung_share.h): the window's thread makes no call
// there. The file dialog opens toward a folder on the share as it is named, asking nothing
// of it; a load of a file on the share reads its bytes beside the window, the wait shown
// and left as a lookup's, and the stages then run on the bytes read.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app/ini_file.h"
#include "core/app/settings.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/common/hung_share.h"
#include "tests/ui/common/settled.h"
#include "tests/ui/common/written_csv.h"
#include "tests/ui/intake/large_folder.h"
#include "tests/ui/intake/load_window.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/shown_path.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::HungShare;
using korvanta::ui::testing::LargeFolder;
using korvanta::ui::testing::windowAnswers;
using korvanta::ui::testing::writeCsv;

namespace {

// A settings file of a window's own: made before the window, gone after it.
struct OwnSettings {
  QTemporaryDir settingsDir;
  app::IniFile ini{std::filesystem::path(pathBytes(settingsDir.path())) / "k.ini"};
  app::SettingsStore store{&ini};
  SettingsBinding binding{&store};
};

// The log tab with a settings file of its own, its file dialog answering nothing and
// telling the folder it was opened in.
struct ShareWindow : OwnSettings, ui::testing::LogTabWindow {
  QStringList dialogFolders;
  QStringList told;
  int loads = 0;

  ShareWindow()
      : LogTabWindow(
            QSize(1000, 700), [this](const QString& t) { told << t; }, {}, &binding,
            [this](QWidget*, const QString&, const QString& folder, const QString&, int) {
              dialogFolders << folder;
              return QString();
            }) {
    QObject::connect(cmd.get(), &LoadCommand::loadFinished, [this] { ++loads; });
  }
  ~ShareWindow() {
    waitForFileSystemThreads();
    QCoreApplication::processEvents();
  }
  LogPanel& panel() const { return *cmd->panel(); }
};

}  // namespace

class ShareRoadsTest : public QObject {
  Q_OBJECT

 private slots:
  // «…» and a profile's radio open the dialog in the folder the settings remember or the
  // log field's file lies in; a folder on the share is handed to the dialog as it is named,
  // with no call on it, a local one only where it is a folder.
  void theDialogOpensTowardAShareWithNoCallThere_data() {
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("remembered");  // under the local folder where relative
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opensIn");  // "~": the home folder
    QTest::newRow("a remembered folder on the share")
        << true << QStringLiteral("/hung-share/logs/") << QString() << QStringLiteral("/hung-share/logs/");
    QTest::newRow("a file on the share in the field")
        << false << QString() << QStringLiteral("/hung-share/logs/a.log")
        << QStringLiteral("/hung-share/logs");
    QTest::newRow("a remembered local folder")
        << true << QStringLiteral("kept") << QString() << QStringLiteral("kept");
    QTest::newRow("a remembered folder gone")
        << true << QStringLiteral("gone") << QString() << QStringLiteral("~");
  }
  void theDialogOpensTowardAShareWithNoCallThere() {
    QFETCH(bool, remember);
    QFETCH(QString, remembered);
    QFETCH(QString, field);
    QFETCH(QString, opensIn);
    QTemporaryDir local;
    QVERIFY(QDir(local.path()).mkdir("kept"));
    const auto placed = [&local](const QString& p) {
      if (p == QLatin1String("~")) return QDir::homePath();
      return p.startsWith('/') ? p : local.path() + QLatin1Char('/') + p;
    };
    HungShare share("/hung-share");
    ShareWindow w;
    QVERIFY(w.store.writeBool(app::SettingId::RememberLogFolder, remember));
    if (!remembered.isEmpty())
      QVERIFY(w.store.writeText(app::SettingId::LogFolder, pathBytes(placed(remembered))));
    w.panel().logPath->setText(field);
    w.panel().chooseFile->click();
    const auto radio = profiles::FindProfileRadio("RVazEbu_me1797v");
    QVERIFY(radio.has_value());
    w.cmd->chooserPage()->choose(*radio);
    QCOMPARE(w.dialogFolders, QStringList(2, placed(opensIn)));
    QCOMPARE(share.onWindowThread.load(), 0);
    QCOMPARE(share.beside.load(), 0);
  }

  // A load of a file on the share: its lookup and its bytes are read beside the window,
  // which answers meanwhile with the load's inputs waiting, the busy cursor over the panel;
  // the answer loads the file from the bytes read. Esc leaves the wait, and the close
  // answers it (the window gone, or the close answered and held for an export, which a load
  // would end unwritten): the answer, late, then loads nothing and opens no box.
  void aLoadOntoAShareReadsItsBytesBesideTheWindow_data() {
    QTest::addColumn<bool>("lookupsWait");
    QTest::addColumn<QString>("then");  // what comes while the bytes are read
    QTest::newRow("answered") << false << QStringLiteral("answer");
    QTest::newRow("answered, its lookup held too") << true << QStringLiteral("answer");
    QTest::newRow("left by Esc") << false << QStringLiteral("Esc");
    QTest::newRow("the window closed") << false << QStringLiteral("close");
    QTest::newRow("the close answered, held for an export") << false << QStringLiteral("close answered");
  }
  void aLoadOntoAShareReadsItsBytesBesideTheWindow() {
    QFETCH(bool, lookupsWait);
    QFETCH(QString, then);
    QTemporaryDir dir;
    const std::string folder = pathBytes(dir.path());
    QVERIFY(writeCsv(folder + "/log.csv", 5));
    HungShare share(folder);
    if (!lookupsWait) share.openLookups();
    ShareWindow w;
    const auto answered = qScopeGuard([&share] { share.open(); });
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.panel().csvKind->setChecked(true);
    w.dialogFolders.clear();
    w.panel().logPath->setText(pathLetters(folder + "/log.csv"));
    QVERIFY(w.panel().load->isEnabled());
    w.panel().load->setFocus(Qt::OtherFocusReason);
    w.panel().load->click();
    if (lookupsWait) {
      QTRY_COMPARE(share.entered.load(), 1);
      QCOMPARE(share.readsAhead.load(), 0);
      QVERIFY(w.cmd->loading());
      QVERIFY(windowAnswers());
      share.openLookups();
    }
    QTRY_COMPARE(share.readsAhead.load(), 1);
    // The wait shows while the bytes are read; the window answers.
    QVERIFY(w.cmd->loading());
    QVERIFY(!w.panel().load->isEnabled());
    QVERIFY(!w.panel().logKind->isEnabled());
    QCOMPARE(w.panel().cursor().shape(), Qt::BusyCursor);
    QVERIFY(windowAnswers());
    QCOMPARE(w.loads, 0);
    if (then == QLatin1String("Esc")) {
      QTest::keyClick(w.window.focusWidget() ? w.window.focusWidget() : &w.window, Qt::Key_Escape);
      QVERIFY(!w.cmd->loading());
      QVERIFY(w.panel().load->isEnabled());
      QCOMPARE(w.panel().cursor().shape(), Qt::ArrowCursor);
    } else if (then == QLatin1String("close")) {
      w.window.close();
    } else if (then == QLatin1String("close answered")) {
      w.cmd->setCloseAnswered([] { return true; });
    }
    share.open();
    waitForFileSystemThreads();
    QVERIFY(windowAnswers());
    QTRY_VERIFY(!w.cmd->loading());
    QCOMPARE(w.told, QStringList());
    QCOMPARE(share.onWindowThread.load(), 0);
    QCOMPARE(share.readsAhead.load(), 1);
    if (then != QLatin1String("answer")) {
      QCOMPARE(w.loads, 0);
      QCOMPARE(w.session.frameCount(), 0);
      return;
    }
    QCOMPARE(w.loads, 1);
    QCOMPARE(w.session.frameCount(), 5);
    QCOMPARE(w.panel().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.window.focusWidget(), w.panel().load);
  }

  // Presses on a share that has stopped, each left by Esc, more of them than a pool has
  // room for, hold no lookup on a local disk: a name typed into a large local folder is
  // then looked up beside the window at once, and loads.
  void pressesLeftOnAStoppedShareHoldNoLocalLookup() {
    HungShare share("/hung-share");
    const LargeFolder local{{"Отче\u0308т.csv", 5}};
    ShareWindow w;
    const auto answered = qScopeGuard([&share] { share.open(); });
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.panel().csvKind->setChecked(true);
    for (int k = 0; k < kFileSystemThreadsEach + 6; ++k) {
      w.panel().logPath->setText(QStringLiteral("/hung-share/logs/%1.csv").arg(k));
      w.panel().load->click();
      QVERIFY(w.cmd->loading());
      QTest::keyClick(w.window.focusWidget() ? w.window.focusWidget() : &w.window, Qt::Key_Escape);
      QVERIFY(!w.cmd->loading());
    }
    QTRY_COMPARE(share.entered.load(), kFileSystemThreadsEach);
    // Put in unheard: the press is the first to ask for the folder, beside the window.
    w.panel().logPath->blockSignals(true);
    w.panel().logPath->setText(local.path("Отчёт.csv"));
    w.panel().logPath->blockSignals(false);
    w.cmd->applyButtonStates();
    w.panel().load->click();
    QTRY_COMPARE(w.loads, 1);
    QCOMPARE(w.session.frameCount(), 5);
    QCOMPARE(w.told, QStringList());
    QCOMPARE(share.onWindowThread.load(), 0);
  }
};

QTEST_MAIN(ShareRoadsTest)
#include "test_share_roads.moc"
