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
#include <string_view>
#include <vector>

#include "core/app/ini_file.h"
#include "core/names/file_names.h"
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
  // A message built in core that names paths (`build` names each through the namer it is
  // given), as warn() tells it, once the folders along its paths are judged: at once where
  // they are, else when judged beside the window, and then as what waits is told. Nothing
  // where `build` says nothing.
  using Build = std::function<std::string(const app::PathInMessage& named)>;
  void warnNaming(const Build& build);
  // A refusal that an action tells in a message of its own (a parameter set that could
  // not be written): it waits for that message, unless one of its cause waits already.
  // Its place (bytes) is named as the folders along it are judged: where they are judged
  // beside the window, it is told once they are.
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
  // refusal yet or was told they would be written; the start's notices not told yet (their
  // folders not judged yet, or an action going on); and the kept changes that gave way and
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
  bool newsWaiting() const;
  // Calls `then` with the text `build` makes, each path named as the folders along it are
  // judged now, or once they are judged beside the window; `then` is never called after
  // this object has gone. Returns whether it was called at once.
  bool whenNamed(const Build& build, std::function<void(const QString&)> then);
  // The namer of a message built now, at the close: the judgements holding now, else those
  // held from the messages before (the settings file's path from the start).
  std::string namedAtClose(std::string_view pathBytes) const;
  void hold(const names::PathJudgements& judgements);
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
  // A message not told yet: a refusal (one per cause, in the order met) or a notice of the
  // start (no cause), its text empty until the folders along its paths are judged.
  struct Note {
    app::IniWriteRefusal why = app::IniWriteRefusal::None;
    QString text;
    int id = 0;   // a notice's own number
    Build build;  // a notice's text, built again at the close while it is not judged
  };
  std::vector<Note> notes_;
  int notesMade_ = 0;
  // The latest judgements of the folders the settings messages named, for the close.
  names::PathJudgements held_;
  std::vector<app::IniFile::Yield> yields_;  // kept changes that gave way, not told yet
  int boxesOpen_ = 0;                        // message boxes and questions open now
  int actionsRunning_ = 0;                   // long actions (exports) running now
};

}  // namespace korvanta::ui
