#pragma once
// What the program tells its user of the settings file, and when: a write the file refused
// (once per cause in a spell of refusals, in the order met), kept changes that gave way to
// values another running copy wrote first, and, at the close, changes that could not be
// written at all. Nothing opens over an action that goes on (a box or a question open, a
// long action such as an export running, a load, a mouse button held on a control): what
// waits is told once the action is over, or after the text of the action's next box.
//
// The window makes one before any page takes its copy of the dialogs, and the dialogs'
// boxes then take turns: none opens over another or once the window has gone.
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/ini_file.h"
#include "core/selection/yielded_changes.h"

class QWidget;

namespace korvanta::ui {

struct Dialogs;

class SettingsMessages : public QObject {
  Q_OBJECT
 public:
  // What the messages read from the window that composes them, each when it matters.
  struct Sources {
    // Whether nothing may open any more: the close went through, or the session ends.
    std::function<bool()> windowGone;
    // Whether a log or a CSV file loads now.
    std::function<bool()> loading;
    // The mouse buttons held on the program now; empty: as the toolkit and the window
    // system tell them (mouseButtonsHeld).
    std::function<Qt::MouseButtons()> buttonsHeld;
    // The captions the selection window's tabs show now, which name a parameter set's
    // tab; empty: the tabs' design captions.
    std::function<selection::ShownTabCaptions()> setTabCaptions;
    // Shows what the file keeps now for a key whose kept change gave way: a setting on the
    // settings tab, a parameter set on its button.
    std::function<void(const app::IniFile::Yield&)> showStored;
  };

  // Makes the boxes of `dialogs` take turns (the copies made of it afterwards with them);
  // the messages' own boxes open over `window`, which owns this object.
  SettingsMessages(Dialogs& dialogs, QWidget* window, Sources sources);

  // The settings file, once open: its refusals and yields are told from now on.
  void watch(app::IniFile* file);

  // A warning of the program's own, with the beep, unless the window has gone.
  void warn(const QString& text);
  // A refusal that an action tells in a message of its own (a parameter set that could
  // not be written): it waits for that message, unless one of its cause waits already.
  void waitToTell(app::IniWriteRefusal why, const std::string& place);
  // Tells what waits, unless an action goes on (the end of a load asks, for one).
  void tellWhatWaits();
  // Whether an action goes on that a message must not interrupt, read from the facts now:
  // a box or a question open, a long action (an export) running, a load, a mouse button
  // held on the program.
  bool actionGoesOn() const;

  // At the close: writes the kept changes (without waiting for the lock when the close
  // has waited for it already), then says the close's last word while the window is still
  // shown: that the changes were not saved, and why, when the user has not heard of their
  // refusal yet or was told they would be written; and the kept changes that gave way and
  // were not told yet.
  void writeKeptChanges(bool lockWaitedFor);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void makeBoxesTakeTurns(Dialogs& d);
  void refused(app::IniWriteRefusal why, const std::filesystem::path& place);
  void yielded(const std::vector<app::IniFile::Yield>& yields);
  // Tells what waits once the window's events come round again: a box the action opens
  // meanwhile tells it, and the close takes it over.
  void tellLater();
  bool newsWaiting() const { return !refusals_.empty() || !yields_.empty(); }
  bool gone() const { return sources_.windowGone && sources_.windowGone(); }
  // `text` followed by the refusals and the yields waiting, which are told so.
  QString withWhatWaits(const QString& text);
  // `text` followed by the yields waiting, which are told so (`windowGoing`: at the close).
  QString withYields(const QString& text, bool windowGoing);

  QWidget* window_;
  Sources sources_;
  std::function<void()> beep_;
  std::function<void(QWidget*, const QString&)> warnBox_;  // the warning box, taking its turn
  app::IniFile* file_ = nullptr;
  struct Refusal {
    app::IniWriteRefusal why = app::IniWriteRefusal::None;
    std::string place;
  };
  std::vector<Refusal> refusals_;            // not told yet, one per cause, in the order met
  std::vector<app::IniFile::Yield> yields_;  // kept changes that gave way, not told yet
  int boxesOpen_ = 0;                        // message boxes and questions open now
  int actionsRunning_ = 0;                   // long actions (exports) running now
};

}  // namespace korvanta::ui
