// Frame synchronisation between two running copies, offscreen: this test program
// is one copy and starts itself again with --sync-peer as the other, which it
// drives through lines on its standard input. Each test gets a private
// XDG_RUNTIME_DIR, so the copies of one test never meet those of another.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/frame_sync_channel.h"
#include "core/app/sync_folder.h"
#include "tests/ui/common/sample_session.h"
#include "ui/session/frame_sync.h"
#include "ui/session/log_session.h"

using namespace korvanta;
using namespace korvanta::ui;
namespace fs = std::filesystem;

namespace {

// Loads the sample up to answer line `lastLine` (all when 0); returns the frame count.
int loadSampleLog(LogSession& session, int lastLine = 0) {
  testing::loadSample(session, {.toFrame = lastLine > 0 ? lastLine : intake::kOpenEndFrame});
  return session.frameCount();
}

// One copy as the main window holds it: the session, the sync and its button.
struct Copy {
  LogSession session;
  QToolButton button;
  std::unique_ptr<FrameSync> sync;
  Copy() {
    button.setObjectName("ButExpImp");
    sync = std::make_unique<FrameSync>(session);
    sync->attachButton(&button);
  }
};

// The other copy: answers one line per command on standard output.
//   load N     loads the sample up to answer line N (all when 0)  -> "loaded <frames>"
//   press      clicks the button when it is up                     -> "ok"
//   release    clicks the button when it is down                   -> "ok"
//   frame N    moves to frame N as the user would                  -> "ok"
//   state      -> "state <frame> <button down 0/1>"
int runPeer() {
  Copy copy;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[128];
    if (!std::fgets(line, sizeof line, stdin)) {
      QCoreApplication::quit();
      return;
    }
    // Frames sent before this command are already queued on the socket: take
    // them first, so the answer reflects them.
    QCoreApplication::processEvents();
    const QStringList w = QString::fromLatin1(line).simplified().split(' ');
    const QString cmd = w.value(0);
    if (cmd == "load") {
      std::printf("loaded %d\n", loadSampleLog(copy.session, w.value(1).toInt()));
    } else if (cmd == "press" || cmd == "release") {
      if (copy.button.isChecked() != (cmd == "press")) copy.button.click();
      std::printf("ok\n");
    } else if (cmd == "frame") {
      copy.session.setCurrentFrame(w.value(1).toInt());
      std::printf("ok\n");
    } else if (cmd == "state") {
      std::printf("state %d %d\n", copy.session.currentFrame(), copy.button.isChecked() ? 1 : 0);
    } else {
      std::printf("unknown\n");
    }
    std::fflush(stdout);
  });
  return QCoreApplication::exec();
}

// The running peer copy, seen from the test.
class Peer {
 public:
  Peer() {
    proc_.setProgram(QCoreApplication::applicationFilePath());
    proc_.setArguments({"--sync-peer"});
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start();
  }
  ~Peer() {
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(5000)) proc_.kill();
  }
  bool started() { return proc_.waitForStarted(5000); }

  // Sends a command and waits for its answer line while this copy keeps
  // handling its own events.
  QString ask(const QString& cmd) {
    proc_.write((cmd + "\n").toLatin1());
    QElapsedTimer t;
    t.start();
    while (!proc_.canReadLine() && t.elapsed() < 10000) {
      QCoreApplication::processEvents();
      proc_.waitForReadyRead(10);
    }
    return QString::fromLatin1(proc_.readLine()).trimmed();
  }
  int load(int lastLine) { return ask(QString("load %1").arg(lastLine)).section(' ', 1).toInt(); }
  int frame() { return ask("state").section(' ', 1, 1).toInt(); }
  bool down() { return ask("state").section(' ', 2, 2) == "1"; }

 private:
  QProcess proc_;
};

// Lets this copy take what is already queued on its socket.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Sends raw bytes to a socket without waiting; false when they were not taken.
bool sendRaw(const fs::path& to, std::string_view bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, to.c_str(), sizeof a.sun_path - 1);
  const bool ok =
      ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&a),
               sizeof a) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return ok;
}

// Every message a listening socket got, in order.
QStringList drain(app::FrameSyncChannel& ch) {
  QStringList out;
  for (;;) {
    const app::FrameSyncReceipt r = ch.receive(1);
    if (r.read == 0) return out;
    out << (r.lastMessage ? QString::fromStdString(*r.lastMessage) : QString("<rejected>"));
  }
}

QRgb glyphCentre(const QIcon& icon, QIcon::State state) {
  return icon.pixmap(QSize(16, 16), QIcon::Normal, state).toImage().pixel(3, 8);
}

}  // namespace

class FrameSyncTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> runtime_;
  fs::path folder() const { return app::syncFolderPath(); }
  // A socket in the folder that hears every copy and says nothing.
  std::unique_ptr<app::FrameSyncChannel> listener() {
    std::string error;
    auto ch = app::FrameSyncChannel::open(folder(), &error);
    if (!ch) qWarning() << error.c_str();
    return ch;
  }
  // Turns frame sync on in `a`, then takes its folder away, puts a file in the folder's
  // name, and moves a frame: the copy cannot make the folder again. False where the sync
  // did not turn on.
  bool onThenTheFolderTakenByAFile(Copy& a) const {
    a.button.click();
    if (!a.sync->isOn()) return false;
    fs::remove_all(folder());
    std::FILE* f = std::fopen(folder().c_str(), "w");
    std::fclose(f);
    a.session.setCurrentFrame(20);
    return true;
  }

 private slots:
  void init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    ::chmod(runtime_->path().toLocal8Bit().constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit());
  }
  void cleanup() { runtime_.reset(); }

  void theOtherCopyFollowsBothWaysWithoutEcho() {
    Copy a;
    QVERIFY2(a.sync->isAvailable(), qPrintable(a.sync->unavailableReason()));
    QCOMPARE(a.sync->socketPath().parent_path(),
             fs::path(qgetenv("XDG_RUNTIME_DIR").toStdString()) / "korvanta-sync");
    const int aFrames = loadSampleLog(a.session);
    QVERIFY(aFrames > 1000);
    auto spy = listener();
    QVERIFY(spy);

    Peer b;
    QVERIFY(b.started());
    const int bFrames = b.load(80);  // a shorter log of the same drive
    QVERIFY(bFrames > 10 && bFrames < 120);
    a.button.click();
    QVERIFY(a.sync->isOn());
    QCOMPARE(b.ask("press"), QString("ok"));

    a.session.setCurrentFrame(50);
    QCOMPARE(b.frame(), 50);
    a.session.setCurrentFrame(120);  // beyond the peer's log: its last frame
    QCOMPARE(b.frame(), bFrames - 1);

    QSignalSpy moved(&a.session, &LogSession::frameChanged);
    QCOMPARE(b.ask("frame 30"), QString("ok"));
    QTRY_COMPARE(a.session.currentFrame(), 30);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(1).value<FrameOrigin>(), FrameOrigin::Peer);

    // Each move went out once, from the copy where it was made; nobody sent a
    // received frame on.
    b.frame();
    settle();
    QCOMPARE(drain(*spy), QStringList({"50", "120", "30"}));
  }

  void aCopyWithItsButtonUpNeitherSendsNorFollows() {
    Copy a;
    loadSampleLog(a.session);
    auto spy = listener();
    QVERIFY(spy);
    Peer b;
    QVERIFY(b.started());
    b.load(0);
    a.button.click();
    b.ask("press");
    a.session.setCurrentFrame(10);
    QCOMPARE(b.frame(), 10);

    // Peer's button up: it ignores this copy and sends nothing itself.
    b.ask("release");
    a.session.setCurrentFrame(200);
    QCOMPARE(b.frame(), 10);
    b.ask("frame 12");
    settle();
    QCOMPARE(a.session.currentFrame(), 200);

    // This copy's button up: the other's frames pass it by, and do not catch up
    // with it when the button goes down again.
    a.button.click();
    QVERIFY(!a.sync->isOn());
    b.ask("press");
    b.ask("frame 14");
    settle();
    QCOMPARE(a.session.currentFrame(), 200);
    a.session.setCurrentFrame(201);
    a.button.click();
    b.frame();
    settle();
    QCOMPARE(a.session.currentFrame(), 201);
    // 200 went out from this copy and was ignored there; 12 was never sent.
    QCOMPARE(drain(*spy), QStringList({"10", "200", "14"}));
  }

  void everyLoadReleasesTheButton() {
    Copy a;
    QVERIFY(a.button.isCheckable());
    QVERIFY(!a.button.isChecked());
    QVERIFY(a.button.isEnabled());
    // Red while down, grey while up.
    QCOMPARE(QColor(glyphCentre(a.button.icon(), QIcon::On)), QColor(255, 0, 0));
    QCOMPARE(QColor(glyphCentre(a.button.icon(), QIcon::Off)), QColor(128, 128, 128));

    QSignalSpy changes(a.sync.get(), &FrameSync::onChanged);
    a.button.click();
    a.session.beginLoad(true);  // released as soon as a load starts
    QVERIFY(!a.button.isChecked());
    QVERIFY(!a.sync->isOn());
    a.button.click();
    loadSampleLog(a.session);
    QVERIFY(!a.button.isChecked());
    QCOMPARE(changes.count(), 4);

    // Pressed with no log loaded: nothing goes out and nothing comes in.
    LogSession empty;
    FrameSync c(empty);
    c.setOn(true);
    auto spy = listener();
    empty.setCurrentFrame(5, FrameOrigin::Local, LogSession::Announce::Always);
    QVERIFY(sendRaw(c.socketPath(), "5"));
    settle();
    QCOMPARE(empty.currentFrame(), 0);
    QVERIFY(drain(*spy).isEmpty());

    // The other copy too.
    Peer b;
    QVERIFY(b.started());
    b.load(80);
    b.ask("press");
    QVERIFY(b.down());
    b.load(80);
    QVERIFY(!b.down());
  }

  void hostileMessagesChangeNothingAndBlockNothing() {
    Copy a;
    loadSampleLog(a.session);
    a.button.click();
    a.session.setCurrentFrame(100);
    QSignalSpy moved(&a.session, &LogSession::frameChanged);
    const std::string overlong(4096, '7');
    for (std::string_view m :
         {std::string_view("abc"), std::string_view("-5"), std::string_view("+5"), std::string_view(""),
          std::string_view("2147483648"), std::string_view("99999999999"), std::string_view("1.5"),
          std::string_view(overlong),
          std::string_view("8\0"
                           "0",
                           3)})
      QVERIFY(sendRaw(a.sync->socketPath(), m));
    settle();
    QCOMPARE(a.session.currentFrame(), 100);
    QCOMPARE(moved.count(), 0);

    // A flood of 10,000 frames: whatever the queue cannot hold is dropped at the
    // sender, this copy handles the rest in batches and stays on a sent frame.
    int taken = 0;
    for (int i = 0; i < 10000; ++i) {
      taken += sendRaw(a.sync->socketPath(), std::to_string(1000 + i % 500));
      if (i % 100 == 0) QCoreApplication::processEvents();
    }
    QVERIFY(taken > 0);
    settle();
    QVERIFY(moved.count() <= taken);
    QVERIFY(a.session.currentFrame() >= 1000 && a.session.currentFrame() < 1500);
    QVERIFY(sendRaw(a.sync->socketPath(), "777"));
    QTRY_COMPARE(a.session.currentFrame(), 777);

    // A peer that never reads: this copy's 10,000 frame steps all return.
    auto deaf = listener();
    QVERIFY(deaf);
    for (int i = 0; i < 10000; ++i) a.session.setCurrentFrame(i % 2000);
    QVERIFY(drain(*deaf).size() < 10000);
  }

  void aBusyCopyStillGetsTheFrameWhereTheUserStopped() {
    Copy a;
    loadSampleLog(a.session);
    a.button.click();
    auto busy = listener();
    QVERIFY(busy);
    // While the other copy takes nothing, its queue fills and the rest
    // of the drag is lost to it.
    for (int f = 1; f <= 100; ++f) a.session.setCurrentFrame(f);
    QStringList heard = drain(*busy);
    QVERIFY(heard.size() < 100);
    QVERIFY(!heard.contains("100"));
    // Free again, it is offered the frame the drag ended on, once.
    QTRY_VERIFY((heard += drain(*busy)).contains("100"));
    QTRY_VERIFY(!a.sync->retryPending());
    QCOMPARE(heard.count("100") + drain(*busy).count("100"), 1);

    // A frame that came from another copy since is not offered: that copy sent it.
    for (int f = 200; f <= 300; ++f) a.session.setCurrentFrame(f);
    QVERIFY(sendRaw(a.sync->socketPath(), "5"));
    QTRY_COMPARE(a.session.currentFrame(), 5);
    heard = drain(*busy);
    QTRY_VERIFY(!a.sync->retryPending());
    heard += drain(*busy);
    QVERIFY(!heard.contains("300"));
  }

  // The folder removed while the copies run (by hand, by a cleaner of temporary
  // folders): each copy makes it again, private, binds anew and the frames flow again.
  void aRemovedFolderIsMadeAgain() {
    Copy a, b;
    loadSampleLog(a.session);
    loadSampleLog(b.session);
    a.button.click();
    b.button.click();
    a.session.setCurrentFrame(10);
    QTRY_COMPARE(b.session.currentFrame(), 10);
    fs::remove_all(folder());
    a.session.setCurrentFrame(20);  // nobody to hear it yet: a makes the folder again
    QVERIFY(fs::is_directory(folder()));
    QCOMPARE(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    QVERIFY(fs::is_socket(a.sync->socketPath()));
    // b finds its socket gone while it waits, and binds again.
    QTRY_VERIFY(fs::is_socket(b.sync->socketPath()));
    QVERIFY(a.sync->isOn() && b.sync->isOn());
    a.session.setCurrentFrame(30);
    QTRY_COMPARE(b.session.currentFrame(), 30);
    b.session.setCurrentFrame(40);
    QTRY_COMPARE(a.session.currentFrame(), 40);
  }

  // The folder removed and its name taken by something that is no private folder: the
  // button comes up and is disabled, and the copy says why.
  void aFolderThatCannotBeMadeAgainReleasesTheButton() {
    Copy a;
    loadSampleLog(a.session);
    QSignalSpy stopped(a.sync.get(), &FrameSync::stopped);
    QVERIFY(onThenTheFolderTakenByAFile(a));
    QVERIFY(!a.sync->isOn());
    QVERIFY(!a.button.isChecked());
    QVERIFY(!a.button.isEnabled());
    QCOMPARE(stopped.count(), 1);
    const QString why = stopped.at(0).at(0).toString();
    QVERIFY2(why.startsWith("Синхронизация кадров с другими запущенными копиями программы выключена") &&
                 why.contains(QString::fromStdString(folder().string())),
             qPrintable(why));
    QCOMPARE(a.button.toolTip(), why);
  }

  // The same with a folder whose name is no UTF-8 on the way: the message names it as the
  // title does, by its Windows-1251 reading (it has no twin), never as U+FFFD.
  void theMessageShowsAByteThatIsNoUtf8ByItsMark() {
    const fs::path runtime = fs::path(qgetenv("XDG_RUNTIME_DIR").toStdString()) / "run\xFF";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // The toolkit cannot name the folder to remove it: removed by its bytes.
    const auto removed = qScopeGuard([runtime] {
      std::error_code error;
      fs::remove_all(runtime, error);
    });
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.native()));
    Copy a;
    loadSampleLog(a.session);
    QSignalSpy stopped(a.sync.get(), &FrameSync::stopped);
    QVERIFY(onThenTheFolderTakenByAFile(a));
    QCOMPARE(stopped.count(), 1);
    const QString why = stopped.at(0).at(0).toString();
    QVERIFY2(why.contains(QString::fromUtf8("/runя/korvanta-sync")), qPrintable(why));
    QVERIFY(!why.contains(QChar(0xFFFD)));
  }

  // The runtime folder's name stands among more names than are judged where they are
  // asked for: the word waits for that folder's judgement beside the window and then names
  // the folder plain, as the judged folder shows it, once.
  void theWordWaitsForALargeFolderAndNamesItPlain() {
    const fs::path parent = runtime_->path().toStdString();
    for (int k = 0; k < 3000; ++k) std::ofstream((parent / ("n" + std::to_string(k))).c_str());
    const fs::path runtime = parent / "Ряд";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.native()));
    Copy a;
    loadSampleLog(a.session);
    QSignalSpy stopped(a.sync.get(), &FrameSync::stopped);
    QVERIFY(onThenTheFolderTakenByAFile(a));
    QVERIFY(!a.sync->isOn());
    QVERIFY(!a.button.isEnabled());
    QCOMPARE(stopped.count(), 0);
    QTRY_COMPARE(stopped.count(), 1);
    const QString why = stopped.at(0).at(0).toString();
    QVERIFY2(why.contains(QString::fromStdString(runtime.string()) + "/korvanta-sync"), qPrintable(why));
    QCOMPARE(a.button.toolTip(), why);
    a.session.setCurrentFrame(30);
    QCOMPARE(stopped.count(), 1);
  }

  void refusedFolderLeavesTheCopyAlone_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("link to a private folder") << "link";
    QTest::newRow("open to others") << "open";
    QTest::newRow("a file") << "file";
    if (::geteuid() == 0) QTest::newRow("another user's") << "foreign";
  }
  void refusedFolderLeavesTheCopyAlone() {
    QFETCH(QString, setup);
    const fs::path root = qgetenv("XDG_RUNTIME_DIR").toStdString();
    const fs::path target = root / "elsewhere";
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
    if (setup == "link") {
      fs::create_directory_symlink(target, folder());
    } else if (setup == "open") {
      fs::create_directory(folder());
      fs::permissions(folder(), fs::perms::all, fs::perm_options::replace);
    } else if (setup == "file") {
      std::FILE* f = std::fopen(folder().c_str(), "w");
      std::fclose(f);
    } else {
      fs::create_directory(folder());
      QCOMPARE(::chown(folder().c_str(), 65534, 65534), 0);
      ::chmod(folder().c_str(), 0700);
    }
    Copy a;
    QVERIFY(!a.sync->isAvailable());
    QVERIFY(a.sync->unavailableReason().contains("korvanta-sync"));
    QVERIFY(!a.button.isEnabled());
    QVERIFY(a.sync->socketPath().empty());
    loadSampleLog(a.session);
    a.sync->setOn(true);
    a.session.setCurrentFrame(42);
    QCOMPARE(a.session.currentFrame(), 42);
    QVERIFY(fs::is_empty(target));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc >= 2 && std::string_view(argv[1]) == "--sync-peer") return runPeer();
  FrameSyncTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_frame_sync.moc"
