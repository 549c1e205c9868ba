// The real boxes of the dialogs service: every box has the program's name as its
// title, the icon of its kind, and the questions their own default button, which
// Enter takes.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "ui/common/dialogs.h"

using korvanta::ui::Dialogs;

namespace {

// What a box showed and what Enter gave back.
struct Seen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
  bool answered = false;
};

// Runs `show`, reads the box it opens and closes it with Enter.
Seen readBox(const std::function<bool()>& show) {
  Seen seen;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    reader.stop();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    if (box->defaultButton()) seen.byDefault = box->standardButton(box->defaultButton());
    QTest::keyClick(box, Qt::Key_Return);
  });
  reader.start(10);
  seen.answered = show();
  return seen;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QApplication::setApplicationName(QStringLiteral("Korvanta test")); }

  void everyBoxHasTheProgramsNameAndItsKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("byDefault");
    QTest::addColumn<bool>("answered");
    QTest::newRow("warn") << "warn" << int(QMessageBox::Warning) << int(QMessageBox::Ok) << false;
    QTest::newRow("error") << "error" << int(QMessageBox::Critical) << int(QMessageBox::Ok) << false;
    QTest::newRow("info") << "info" << int(QMessageBox::Information) << int(QMessageBox::Ok) << false;
    // The plain question keeps No as the safe default; the go-ahead defaults to Yes.
    QTest::newRow("ask") << "ask" << int(QMessageBox::Question) << int(QMessageBox::No) << false;
    QTest::newRow("confirm") << "confirm" << int(QMessageBox::Question) << int(QMessageBox::Yes) << true;
  }

  void everyBoxHasTheProgramsNameAndItsKind() {
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(int, byDefault);
    QFETCH(bool, answered);
    const Dialogs d = Dialogs::standard();
    const QString text = QStringLiteral("Текст %1").arg(kind);
    QWidget parent;
    parent.show();
    const std::function<bool()> show = [&] {
      if (kind == "warn") d.warn(&parent, text);
      if (kind == "error") d.error(&parent, text);
      if (kind == "info") d.info(&parent, text);
      if (kind == "ask") return d.ask(&parent, text);
      if (kind == "confirm") return d.confirm(&parent, text);
      return false;
    };
    const Seen seen = readBox(show);
    QCOMPARE(seen.title, QStringLiteral("Korvanta test"));
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.byDefault), byDefault);
    QCOMPARE(seen.answered, answered);
  }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
