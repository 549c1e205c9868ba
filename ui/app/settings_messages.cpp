#include "ui/app/settings_messages.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/app/settings.h"
#include "ui/common/dialogs.h"
#include "ui/common/judged_paths.h"
#include "ui/common/mouse_buttons.h"
#include "ui/common/shown_path.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

namespace {

// Counts a box as open for as long as it lives.
class BoxOpen {
 public:
  explicit BoxOpen(int& open) : open_(open) { ++open_; }
  BoxOpen(const BoxOpen&) = delete;
  BoxOpen& operator=(const BoxOpen&) = delete;
  ~BoxOpen() { --open_; }

 private:
  int& open_;
};

}  // namespace

SettingsMessages::SettingsMessages(Dialogs& dialogs, QWidget* window, Sources sources)
    : QObject(window), window_(window), sources_(std::move(sources)) {
  if (!sources_.buttonsHeld)
    sources_.buttonsHeld = [] { return mouseButtonsHeld(windowSystemMouseButtons()); };
  makeBoxesTakeTurns(dialogs);
  beep_ = dialogs.beep;
  warnBox_ = dialogs.warn;
  // The release of the last button held, or the program coming back to the front, tells
  // what waited for it.
  QCoreApplication::instance()->installEventFilter(this);
}

void SettingsMessages::makeBoxesTakeTurns(Dialogs& d) {
  const QPointer<SettingsMessages> self(this);
  for (std::function<void(QWidget*, const QString&)>* box : {&d.warn, &d.error, &d.info}) {
    if (!*box) continue;
    *box = [self, show = std::move(*box)](QWidget* parent, const QString& text) {
      if (!self || self->gone()) return;
      const QString told = self->withWhatWaits(text);
      {
        const BoxOpen open(self->boxesOpen_);
        show(parent, told);
      }
      if (self) self->tellLater();
    };
  }
  for (std::function<bool(QWidget*, const QString&)>* question : {&d.ask, &d.confirm}) {
    if (!*question) continue;
    *question = [self, ask = std::move(*question)](QWidget* parent, const QString& text) {
      if (!self || self->gone()) return false;
      bool yes = false;
      {
        const BoxOpen open(self->boxesOpen_);
        yes = ask(parent, text);
      }
      if (self) self->tellLater();
      return yes;
    };
  }
  // A long action holds back what happened meanwhile until it is over.
  d.runningAction = [self] {
    if (self) ++self->actionsRunning_;
    return std::make_unique<RunningAction>([self] {
      if (!self) return;
      --self->actionsRunning_;
      self->tellLater();
    });
  };
}

void SettingsMessages::watch(app::IniFile* file) {
  file_ = file;
  if (!file_) return;
  // The folders along the settings file, judged now, name it at the close too, where
  // nothing is waited for.
  whenJudged(this, {pathLetters(file_->path().native())},
             [this](const HeldJudgements& judged) { hold(judged.judgements()); });
  // The first write of each spell of refusals says so, once the action that met it is
  // over, and never inside a load.
  file_->setRefusalHandler(
      [this](app::IniWriteRefusal why, const std::filesystem::path& place) { refused(why, place); });
  file_->setYieldHandler([this](const std::vector<app::IniFile::Yield>& yields) { yielded(yields); });
}

void SettingsMessages::warn(const QString& text) {
  if (gone()) return;
  if (beep_) beep_();
  if (warnBox_) warnBox_(window_, text);
}

// A button is up once the window system says so: a release it gave another window (the
// window minimised, or left, while the button was held) reaches no control of the program.
bool SettingsMessages::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease ||
      (e->type() == QEvent::ApplicationStateChange &&
       static_cast<QApplicationStateChangeEvent*>(e)->applicationState() == Qt::ApplicationActive))
    tellLater();
  return QObject::eventFilter(watched, e);
}

void SettingsMessages::warnNaming(const Build& build) {
  // Told at once where the folders are judged now; else it waits for them, and is then
  // told as what waits is: at the close at the latest, which names the paths as the latest
  // judgements show them.
  auto later = std::make_shared<bool>(false);
  const int id = ++notesMade_;
  const bool atOnce = whenNamed(build, [this, later, id](const QString& text) {
    if (!*later) return warn(text);
    for (Note& n : notes_)
      if (n.id == id) n.text = text;
    tellLater();
  });
  *later = true;
  if (!atOnce) notes_.push_back({app::IniWriteRefusal::None, QString(), id, build});
}

bool SettingsMessages::whenNamed(const Build& build, std::function<void(const QString&)> then) {
  // The paths the message names, and nothing where it says nothing.
  QStringList paths;
  const std::string said = build([&paths](std::string_view bytes) {
    paths << pathLetters(bytes);
    return std::string(bytes);
  });
  if (said.empty()) return true;
  return whenJudged(this, paths, [this, build, then = std::move(then)](const HeldJudgements& judged) {
    hold(judged.judgements());
    then(utf8(build(
        [&judged](std::string_view bytes) { return names::shownPathWith(bytes, judged.judgements()); })));
  });
}

void SettingsMessages::hold(const names::PathJudgements& judgements) {
  for (const auto& [folder, judgement] : judgements)
    if (judgement) held_.insert_or_assign(folder, judgement);
}

std::string SettingsMessages::namedAtClose(std::string_view pathBytes) const {
  names::PathJudgements now = judgementsHoldingNow({pathLetters(pathBytes)});
  for (const std::string& folder : names::foldersAlong(pathBytes))
    if (!now.contains(folder))
      if (const auto it = held_.find(folder); it != held_.end()) now.emplace(folder, it->second);
  return names::shownPathWith(pathBytes, now);
}

void SettingsMessages::refused(app::IniWriteRefusal why, const std::filesystem::path& place) {
  waitToTell(why, place.string());
  tellLater();
}

void SettingsMessages::waitToTell(app::IniWriteRefusal why, const std::string& place) {
  for (const Note& n : notes_)
    if (n.why == why) return;
  notes_.push_back({why, QString(), 0, {}});
  whenNamed([why, place](
                const app::PathInMessage& named) { return app::settingsNotSavedMessage(why, place, named); },
            [this, why](const QString& text) {
              for (Note& n : notes_)
                if (n.why == why && n.text.isEmpty()) n.text = text;
              tellLater();
            });
}

bool SettingsMessages::newsWaiting() const {
  return !yields_.empty() ||
         std::any_of(notes_.begin(), notes_.end(), [](const Note& n) { return !n.text.isEmpty(); });
}

bool SettingsMessages::actionGoesOn() const {
  return boxesOpen_ > 0 || actionsRunning_ > 0 || (sources_.loading && sources_.loading()) ||
         sources_.buttonsHeld() != Qt::NoButton;
}

void SettingsMessages::tellLater() {
  if (newsWaiting() && boxesOpen_ == 0)
    QMetaObject::invokeMethod(this, &SettingsMessages::tellWhatWaits, Qt::QueuedConnection);
}

void SettingsMessages::tellWhatWaits() {
  if (!newsWaiting() || gone() || actionGoesOn()) return;
  warn(withWhatWaits(QString()));
}

QString SettingsMessages::withWhatWaits(const QString& text) {
  // Each message whose folders are judged, in the order met; the others wait for theirs.
  QString told = text;
  std::vector<Note> notYet;
  for (Note& n : std::exchange(notes_, {})) {
    if (n.text.isEmpty()) {
      notYet.push_back(std::move(n));
      continue;
    }
    if (!told.isEmpty()) told += QStringLiteral("\r\n\r\n");
    told += n.text;
  }
  notes_ = std::move(notYet);
  return withYields(told, false);
}

// Kept changes that gave way to another running copy's values: the window shows those
// values once the action that wrote is over, and the user hears of them as of a refusal.
void SettingsMessages::yielded(const std::vector<app::IniFile::Yield>& yields) {
  for (const app::IniFile::Yield& y : yields)
    if (std::find(yields_.begin(), yields_.end(), y) == yields_.end()) yields_.push_back(y);
  if (sources_.showStored)
    QMetaObject::invokeMethod(
        this,
        [show = sources_.showStored, yields] {
          for (const app::IniFile::Yield& y : yields) show(y);
        },
        Qt::QueuedConnection);
  tellLater();
}

QString SettingsMessages::withYields(const QString& text, bool windowGoing) {
  if (yields_.empty() || !file_) return text;
  const selection::ShownTabCaptions tabs =
      sources_.setTabCaptions ? sources_.setTabCaptions() : selection::ShownTabCaptions{};
  const QString told =
      utf8(selection::yieldedChangesMessage(std::exchange(yields_, {}), *file_, tabs, windowGoing));
  return text.isEmpty() ? told : text + QStringLiteral("\r\n\r\n") + told;
}

void SettingsMessages::writeKeptChanges(bool lockWaitedFor) {
  // Refusals not told yet belong to the close now: they are told in the close's outcome,
  // or not at all when what they refused reaches the file.
  const std::vector<Note> notes = std::exchange(notes_, {});
  const bool untold = std::any_of(notes.begin(), notes.end(),
                                  [](const Note& n) { return n.why != app::IniWriteRefusal::None; });
  // The start's notices not told yet (an action went on, or their folders were not judged
  // yet) are told now, in the close's last word.
  QString notices;
  for (const Note& n : notes) {
    if (n.why != app::IniWriteRefusal::None) continue;
    QString text = n.text;
    if (text.isEmpty() && n.build)
      text = utf8(n.build([this](std::string_view bytes) { return namedAtClose(bytes); }));
    if (text.isEmpty()) continue;
    if (!notices.isEmpty()) notices += QStringLiteral("\r\n\r\n");
    notices += text;
  }
  const auto withNotices = [&notices](const QString& text) {
    return notices.isEmpty() ? text : text.isEmpty() ? notices : notices + QStringLiteral("\r\n\r\n") + text;
  };
  if (!file_) {
    if (!notices.isEmpty()) warn(notices);
    return;
  }
  // The user heard in this spell that the kept changes would be written once the file was
  // free, at the latest now.
  const bool promised = file_->refusalTold(app::IniWriteRefusal::Busy);
  // Kept changes that gave way to another copy's values, at this last write or before it
  // and not told yet, are said in the close's last word, while the window is shown.
  if (file_->writePending(lockWaitedFor ? std::chrono::milliseconds(0) : app::kIniLockWait) ||
      (!untold && !promised)) {
    if (!yields_.empty() || !notices.isEmpty()) warn(withNotices(withYields(QString(), true)));
    return;
  }
  // Other refusals were told as lasting until the close. A promise the close cannot keep,
  // whatever stops it now (the lock still held, the file made read-only meanwhile, a write
  // error), and a refusal the user has not heard yet are told with why.
  warn(withNotices(withYields(utf8(app::settingsNotSavedAtCloseMessage(
                                  file_->lastRefusal(), file_->lastRefusalPlace().string(),
                                  [this](std::string_view bytes) { return namedAtClose(bytes); })),
                              true)));
}

}  // namespace korvanta::ui
