// A logout or a shutdown (SIGTERM, or SIGHUP when the terminal goes) ends the program as
// its close does when the user answers Yes. The window runs in another process: the
// program itself, or this test program started again with --window-with-a-kept-change,
// which builds the window as the program does, makes a change while the test holds the
// settings folder's lock and reports every box and question on its standard output.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "core/app/ini_file.h"
#include "tests/core/support/lock_holder.h"
#include "ui/app/main_window.h"
#include "ui/app/session_end.h"

using korvanta::ui::MainWindow;
using korvanta::ui::SessionEnd;
using korvanta::ui::StartUpOptions;

namespace {

constexpr std::string_view kWindowMode = "--window-with-a-kept-change";

void report(const char* what, const QString& text) {
  std::printf("%s %s\n", what, text.simplified().toUtf8().constData());
  std::fflush(stdout);
}

// The other process: the window over the settings file in `folder`, with the change of
// "Аппроксимировать значения параметров" made at once (the test holds the lock then, so
// the change is kept); "open" leaves every box open, a real modal box, until the session
// ends, "answered" answers each at once. Prints "kept" once the change is made.
int runWindowWithAKeptChange(const QString& folder, const QString& boxes) {
  StartUpOptions o;
  o.settingsPath = (folder + "/Korvanta.ini").toStdString();
  o.programFolder = folder.toStdString();
  o.screens = {QRect(0, 0, 1280, 800)};
  o.dialogs.beep = [] {};
  const bool leftOpen = boxes == QLatin1String("open");
  const auto box = [leftOpen](QWidget* parent, const QString& text) {
    report("box", text);
    if (leftOpen) QMessageBox::warning(parent, QStringLiteral("Korvanta"), text);
  };
  o.dialogs.warn = box;
  o.dialogs.error = box;
  o.dialogs.info = box;
  o.dialogs.ask = [](QWidget*, const QString& text) {
    report("question", text);
    return false;
  };
  o.dialogs.confirm = o.dialogs.ask;
  MainWindow window(o);
  SessionEnd sessionEnd(window);
  window.show();
  window.findChild<QCheckBox*>("CBox05")->setChecked(true);
  std::printf("kept\n");
  std::fflush(stdout);
  return sessionEnd.run();
}

// The lines a process wrote, read as they come.
class Output {
 public:
  explicit Output(QProcess& process) : process_(process) {}

  // Waits until a line beginning with `start` has come; false after `ms`.
  bool waitFor(const QString& start, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
      for (int i = seen_; i < lines_.size(); ++i)
        if (lines_[i].startsWith(start)) {
          seen_ = i + 1;
          return true;
        }
      if (process_.state() == QProcess::NotRunning) return false;
      process_.waitForReadyRead(50);
    }
    return false;
  }
  // Every line after the last one waited for, the process's end included.
  QStringList rest() {
    while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    const QString tail = QString::fromUtf8(process_.readAll()).trimmed();
    if (!tail.isEmpty()) lines_ << tail;
    return lines_.mid(seen_);
  }
  const QStringList& lines() const { return lines_; }

 private:
  QProcess& process_;
  QStringList lines_;
  int seen_ = 0;
};

QString value(const QString& ini, const char* key) {
  const korvanta::app::IniFile file(ini.toStdString());
  const auto v = file.value("Params", key);
  return v ? QString::fromStdString(*v) : QStringLiteral("<missing>");
}

const char* signalName(int signal) { return signal == SIGTERM ? "SIGTERM" : "SIGHUP"; }

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT
 private slots:
  // A change made while another program held the lock was promised to reach the file at
  // the latest at the close. The lock let go, the signal ends the program as its close
  // does: the change and the window's place are written, no question is asked (though
  // "Спрашивать подтверждение" is on), no box opens, and the program ends with the status
  // of a close. A box still open when the signal comes is left as if closed. A program
  // started with the other signal ignored (SIGHUP under nohup) outlives it, changing
  // nothing, until the signal it takes ends it so.
  void aSignalWritesTheKeptChangeAndEndsTheProgram() {
    const struct {
      int signal;
      const char* boxes;
      int ignored = 0;  // the signal the program is started with ignored, sent first
    } cases[] = {{SIGTERM, "answered"},
                 {SIGHUP, "answered"},
                 {SIGTERM, "open"},
                 {SIGTERM, "answered", SIGHUP},
                 {SIGHUP, "answered", SIGTERM}};
    for (const auto& c : cases) {
      QString what = QString("%1, the promise's box %2").arg(signalName(c.signal), c.boxes);
      if (c.ignored != 0) what += QString(", started with %1 ignored").arg(signalName(c.ignored));
      QTemporaryDir dir;
      const QString ini = dir.path() + "/Korvanta.ini";
      {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Params]\r\nParam04=1\r\nParam13=1\r\n");
      }
      auto other = std::make_unique<LockHolder>(dir.path().toStdString());
      QProcess window;
      window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      if (c.ignored != 0) {
        const int ignored = c.ignored;
        window.setChildProcessModifier([ignored] { ::signal(ignored, SIG_IGN); });
      }
      window.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kWindowMode.data(), kWindowMode.size()), dir.path(), c.boxes});
      Output out(window);
      QVERIFY2(out.waitFor("kept"), qPrintable(what));
      // The promise is told once the change's action is over.
      QVERIFY2(out.waitFor("box"), qPrintable(what + ": " + out.lines().join(" | ")));
      QVERIFY2(out.lines().last().contains(QString::fromUtf8("будут записаны, когда файл освободится")),
               qPrintable(out.lines().last()));
      other.reset();
      if (c.ignored != 0) {
        QCOMPARE(::kill(static_cast<pid_t>(window.processId()), c.ignored), 0);
        QVERIFY2(!window.waitForFinished(1500), qPrintable(what));
        QCOMPARE(value(ini, "Param05"), QString("<missing>"));
      }
      QCOMPARE(::kill(static_cast<pid_t>(window.processId()), c.signal), 0);
      QVERIFY2(window.waitForFinished(30000), qPrintable(what));
      QCOMPARE(window.exitStatus(), QProcess::NormalExit);
      QCOMPARE(window.exitCode(), 0);
      const QStringList after = out.rest();
      QVERIFY2(after.isEmpty(), qPrintable(what + ": " + after.join(" | ")));
      QCOMPARE(value(ini, "Param05"), QString("1"));
      for (const char* key : {"Param14", "Param15", "Param16", "Param17"})
        QVERIFY2(value(ini, key) != "<missing>", key);
    }
  }

  // The program itself, started as a user starts it, with its settings beside it: each
  // signal ends it as its close does, the window's place written, no question asked,
  // with the status of a close.
  void theProgramEndsOnASignalAsItsCloseDoes() {
    for (const int signal : {SIGTERM, SIGHUP}) {
      QTemporaryDir dir;
      // The program keeps its settings beside itself, in a folder of the user's own.
      const QString program = dir.path() + "/korvanta";
      if (::link(KORVANTA_PROGRAM, program.toLocal8Bit().constData()) != 0) {
        QVERIFY(QFile::copy(QStringLiteral(KORVANTA_PROGRAM), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
      }
      QVERIFY(QDir(dir.path()).mkdir("Bug"));
      const QString ini = dir.path() + "/Korvanta.ini";
      {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Params]\r\nParam04=1\r\nParam13=1\r\n");
      }
      QProcess korvanta;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.insert("HOME", dir.path());
      env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
      korvanta.setProcessEnvironment(env);
      korvanta.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      // The trace's first line is written once the window is up, the signals caught.
      korvanta.start(program, {"UseFileBug", "Yes"});
      QVERIFY(korvanta.waitForStarted(10000));
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.path() + "/Bug/FileBug.log").size() > 0, 30000);
      QCOMPARE(::kill(static_cast<pid_t>(korvanta.processId()), signal), 0);
      QVERIFY2(korvanta.waitForFinished(30000), signalName(signal));
      QCOMPARE(korvanta.exitStatus(), QProcess::NormalExit);
      QCOMPARE(korvanta.exitCode(), 0);
      for (const char* key : {"Param14", "Param15", "Param16", "Param17"})
        QVERIFY2(value(ini, key) != "<missing>", key);
      QVERIFY(value(ini, "Param16").toInt() > 0);
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc >= 4 && std::string_view(argv[1]) == kWindowMode)
    return runWindowWithAKeptChange(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]));
  SessionEndTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_session_end.moc"
