// A view that the main window knows nothing of follows a load and frame steps only by
// subscribing to the window's log session: the order of the session's signals, the
// frame the track bar and the peers set, and a load without frames that leaves it empty.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "core/intake/log_tables.h"
#include "core/profiles/profile_chooser.h"
#include "tests/ui/common/sample_session.h"
#include "ui/app/main_window.h"
#include "ui/intake/load_command.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

// The smallest view: it keeps a journal of what it was told and the first value
// cell of the frame it shows, read from the session's log.
class FrameFollower : public QObject {
 public:
  explicit FrameFollower(LogSession& session) : session_(session) {
    connect(&session, &LogSession::cleared, this, [this] { journal << "cleared"; });
    connect(&session, &LogSession::loaded, this,
            [this] { journal << QString("loaded %1").arg(session_.log().rowCount()); });
    connect(&session, &LogSession::frameChanged, this, [this](int frame, FrameOrigin origin) {
      journal << QString("frame %1%2").arg(frame).arg(origin == FrameOrigin::Peer ? " peer" : "");
      shownRaw = QString::fromStdString(std::string(session_.log().FrameValueTable[0].cell(frame, 0)));
    });
  }
  QStringList journal;
  QString shownRaw;

 private:
  LogSession& session_;
};

}  // namespace

class TestSessionViews : public QObject {
  Q_OBJECT
 private slots:
  void followsLoadAndFramesWithoutTheWindow();
  void aFailedLoadLeavesNoTablesBehind();
};

void TestSessionViews::followsLoadAndFramesWithoutTheWindow() {
  QTemporaryDir dir;
  const QString sample = QStringLiteral(KORVANTA_TEST_DATA "/sample/me1797_sample.log");
  QString file = sample;
  StartUpOptions options;
  options.settingsPath = dir.filePath("Korvanta.ini").toStdString();
  QStringList errors;
  options.dialogs.error = [&](QWidget*, const QString& t) { errors << t; };
  options.dialogs.beep = [] {};
  options.dialogs.openFile = [&](QWidget*, const QString&, const QString&, const QString&, int) {
    return file;
  };
  options.dialogs.help = [](const QString&, const QString&) {};
  options.dialogs.ask = [](QWidget*, const QString&) { return true; };
  MainWindow w(options);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  FrameFollower view(w.session());

  w.loadCommand()->chooserPage()->choose(*profiles::FindProfileRadio("RVazEbu_me1797v"));
  w.loadCommand()->panel()->load->click();
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join("|")));
  const int rows = w.session().log().rowCount();
  QVERIFY(rows > 10);
  // Emptied, then filled, then shown at frame 0 — each once, in that order.
  QCOMPARE(view.journal, (QStringList{"cleared", QString("loaded %1").arg(rows), "frame 0"}));

  // Frame steps from the track bar, one throttled step after another, reach the view.
  auto* track = w.findChild<QSlider*>("Track");
  view.journal.clear();
  for (int f : {1, 2, 7}) {
    track->setValue(f);
    QTRY_COMPARE(w.session().currentFrame(), f);
  }
  QCOMPARE(view.journal.last(), QString("frame 7"));
  QCOMPARE(view.shownRaw,
           QString::fromStdString(std::string(w.session().log().FrameValueTable[0].cell(7, 0))));

  // A frame from another running copy: the view is told where it came from, and the
  // track bar and the frame label follow without sending it on.
  w.session().setCurrentFrame(4, FrameOrigin::Peer);
  QCOMPARE(view.journal.last(), QString("frame 4 peer"));
  QCOMPARE(track->value(), 4);
  QCOMPARE(w.findChild<QLabel*>("LKadrTrack")->text(), QString("кадр: 4 / %1").arg(rows - 1));
  // Past the last frame is the last frame.
  w.session().setCurrentFrame(rows + 50);
  QCOMPARE(w.session().currentFrame(), rows - 1);

  // A load that yields no frames: the view is emptied and told there is nothing, and no
  // frame follows.
  view.journal.clear();
  file = dir.filePath("empty.log");
  QVERIFY(QFile(file).open(QIODevice::WriteOnly));  // an empty log: no answers to decode
  w.loadCommand()->panel()->logPath->setText(file);
  w.loadCommand()->panel()->load->click();
  QCOMPARE(view.journal, (QStringList{"cleared", "loaded 0"}));
  QVERIFY(!w.session().hasFrames());
  QVERIFY(!track->isEnabled());
}

// A load that fails after one that filled the tables leaves none of them: the views
// are told of zero frames and no frame follows. The profile's lists stay for the next
// load, and the load keeps the profile as it said at its start.
void TestSessionViews::aFailedLoadLeavesNoTablesBehind() {
  LogSession session;
  QVERIFY(testing::loadSample(session));
  const profiles::TabDescriptors tabs = session.tabs();
  const std::string code = session.profileCode();
  FrameFollower view(session);
  // The load is handed the tables as the last load left them, and fails before it
  // writes them.
  QVERIFY(session.beginLoad(true).rowCount() > 10);
  session.failLoad(tabs, session.tabCaptions(), code);
  QCOMPARE(view.journal, (QStringList{"cleared", "loaded 0"}));
  QCOMPARE(session.log().rowCount(), 0);
  QCOMPARE(session.log().generalColumns.columnCount(), 0);
  QVERIFY(!session.hasFrames());
  QVERIFY(!session.logLoaded());
  QCOMPARE(session.tabs(), tabs);
  QCOMPARE(session.profileCode(), code);
  QVERIFY(session.profileUnchanged());
}

QTEST_MAIN(TestSessionViews)
#include "test_session_views.moc"
