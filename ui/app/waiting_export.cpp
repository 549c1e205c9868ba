#include "ui/app/waiting_export.h"

#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <utility>

#include "ui/tables/csv_export_command.h"

namespace korvanta::ui {

namespace {

const char* const kCloseQuestion = "Действительно закончить работу с программой?";
const char* const kExportWaits =
    "Экспорт файла ещё не закончен: проверяется папка файла, файл ещё не сохранён. Программа "
    "закончит работу, когда экспорт закончится.";
const char* const kExportWrites =
    "Экспорт файла ещё не закончен: файл записывается и ещё не сохранён. Программа "
    "закончит работу, когда экспорт закончится.";
const char* const kEndWithoutFile = "Закончить работу сейчас, не сохранив файл?";

// What the export waits for, as it is now: the check of the file's folder, or its write.
QString waitText(const CsvExportCommand& exporter) {
  return QString::fromUtf8(exporter.writing() ? kExportWrites : kExportWaits);
}

}  // namespace

WaitingExport::WaitingExport(Parts parts, Dialogs dialogs, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), dialogs_(std::move(dialogs)) {
  connect(parts_.exporter, &CsvExportCommand::waitingChanged, this, &WaitingExport::waitingChanged);
  connect(parts_.exporter, &CsvExportCommand::finished, this, &WaitingExport::exportOver);
  parts_.button->installEventFilter(this);
}

bool WaitingExport::closeMayGo(bool confirm) {
  const auto ending = [this] { return parts_.sessionEnding && parts_.sessionEnding(); };
  // The close goes: an export still waiting is dropped, nothing written or opened for it.
  const auto goes = [this] {
    parts_.exporter->abandonWait();
    closeHeld_ = false;
    closeWent_ = true;
    return true;
  };
  // The session's end asks nothing.
  if (ending()) return goes();
  CsvExportCommand& exporter = *parts_.exporter;
  // The export held for is over: the close answered before goes now, asking nothing again.
  if (closeHeld_ && !exporter.running()) return goes();
  if (!closeHeld_ && confirm) {
    // A refusal of the settings waiting to be told waits past the question: told after it
    // when the window stays, by the close's outcome when it goes.
    QString text = QString::fromUtf8(kCloseQuestion);
    if (exporter.waiting()) text += QStringLiteral("\r\n\r\n") + waitText(exporter);
    const bool yes = !dialogs_.ask || dialogs_.ask(parts_.window, text);
    // The session may end while the question is open: it is then left as answered Yes.
    if (ending()) return goes();
    if (!yes) return false;
  } else if (exporter.waiting()) {
    // Closed again while the export waits, or closed with no question asked: the user may
    // end now, without the file; No waits for the export, and the window closes after it.
    const QString text = waitText(exporter) + QStringLiteral("\r\n\r\n") + QString::fromUtf8(kEndWithoutFile);
    if ((dialogs_.ask && dialogs_.ask(parts_.window, text)) || ending()) return goes();
  }
  // The window stays open while the export goes on, and closes once it is over.
  if (exporter.waiting()) {
    closeHeld_ = true;
    return false;
  }
  closeWent_ = true;
  return true;
}

void WaitingExport::waitingChanged(bool waiting) {
  QWidget* window = parts_.window;
  QPushButton* button = parts_.button;
  if (waiting) {
    focusWasOnButton_ = window->focusWidget() == button;
    // A control disabled while it had the focus hands it to the next one of the window,
    // where a key would act on a control the user never chose (Space would switch the frame
    // sync on): the panel that holds the button keeps the focus meanwhile, and acts on no
    // key.
    if (focusWasOnButton_ && button->parentWidget()) button->parentWidget()->setFocus(Qt::OtherFocusReason);
    button->setEnabled(false);
    focusMovedTo_ = window->focusWidget();
    // The window answers meanwhile: the busy cursor, not the wait cursor.
    window->setCursor(Qt::BusyCursor);
    return;
  }
  window->unsetCursor();
  if (parts_.buttonStates) parts_.buttonStates();
  // The focus that greying the button moved goes back to it, unless the user moved it since.
  if (focusWasOnButton_ && button->isEnabled() && window->focusWidget() == focusMovedTo_)
    button->setFocus(Qt::OtherFocusReason);
  focusWasOnButton_ = false;
  focusMovedTo_ = nullptr;
}

void WaitingExport::exportOver() {
  if (!closeHeld_) return;
  // Later: the export's last hold is being let go now.
  QMetaObject::invokeMethod(
      this,
      [window = QPointer<QWidget>(parts_.window)] {
        if (window) window->close();
      },
      Qt::QueuedConnection);
}

// The load's button states enable the button as the log allows; while the export waits,
// it stays greyed.
bool WaitingExport::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parts_.button && e->type() == QEvent::EnabledChange && parts_.exporter->waiting() &&
      parts_.button->isEnabled())
    parts_.button->setEnabled(false);
  return QObject::eventFilter(watched, e);
}

}  // namespace korvanta::ui
