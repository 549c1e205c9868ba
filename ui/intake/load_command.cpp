#include "ui/intake/load_command.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

#include "core/app/version.h"
#include "core/decoders/load_log.h"
#include "core/intake/interpolation.h"
#include "core/intake/load_request.h"
#include "core/intake/log_tables.h"
#include "core/intake/out_of_memory.h"
#include "core/names/file_names.h"
#include "core/profiles/csv_import.h"
#include "core/profiles/csv_import_options.h"
#include "core/text/cp1251.h"
#include "ui/common/busy_cursor.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/file_system_threads.h"
#include "ui/common/folder_news.h"
#include "ui/common/modal_turn.h"
#include "ui/common/shown_path.h"
#include "ui/common/window_file_calls.h"
#include "ui/intake/help_window.h"
#include "ui/intake/log_panel.h"
#include "ui/intake/profile_chooser_page.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

namespace {
// File paths stay in the file system's own bytes from the edit to the open call (the window
// carries them as path letters, pathBytes/pathLetters): a name with characters outside
// Windows-1251 must still be found, and a name that is no UTF-8 is carried byte for byte.
// A typed text is read back to its file by the log field (a name typed as its reading
// leads back to its file there), so the bytes here are the file's own.
std::filesystem::path pathOf(const std::string& bytes) { return std::filesystem::path(bytes); }
QString fromPath(std::string_view bytes) { return pathLetters(bytes); }
// The path without the blanks and control letters around it, as the load trims a path.
QString trimmedPath(const QString& given) {
  qsizetype from = 0, to = given.size();
  while (from < to && given.at(from).unicode() <= 0x20) ++from;
  while (to > from && given.at(to - 1).unicode() <= 0x20) --to;
  return given.mid(from, to - from);
}
const QString kFilter =
    QStringLiteral("файлы *.log, *.txt (*.log *.txt);;файлы *.csv, *.txt (*.csv *.txt);;все файлы (*)");
}  // namespace

LoadCommand::LoadCommand(Parts parts, QWidget* chooserParent, QWidget* panelParent, Dialogs dialogs,
                         QObject* parent)
    : QObject(parent), parts_(std::move(parts)), dialogs_(std::move(dialogs)) {
  chooser_ = new ProfileChooserPage(chooserParent);
  if (chooserParent && chooserParent->layout()) chooserParent->layout()->addWidget(chooser_);
  panel_ = new LogPanel(&dialogs_, panelParent);
  if (panelParent && panelParent->layout()) panelParent->layout()->addWidget(panel_);
  help_ = new HelpWindow(parts_.window);
  if (!dialogs_.help) dialogs_.help = [this](const QString& c, const QString& t) { help_->showHelp(c, t); };
  paintClock_.start();

  connect(chooser_, &ProfileChooserPage::choiceChanged, this, [this](bool offer) {
    panel_->oldProfile->setText(fromCp(chooser_->chooser().oldLabel()));
    panel_->newProfile->setText(fromCp(chooser_->chooser().newLabel()));
    panel_->setLoadFace(chooser_->chooser().loadButtonFace());
    applyButtonStates();
    if (offer) chooseLogFile();
  });
  connect(panel_->load, &QPushButton::clicked, this, &LoadCommand::loadClicked);
  // Esc leaves a lookup awaited, and only then: anywhere in the window, while no box is open.
  leaveWait_ = new QShortcut(QKeySequence(Qt::Key_Escape), parts_.window ? parts_.window : panel_);
  leaveWait_->setContext(Qt::WindowShortcut);
  leaveWait_->setEnabled(false);
  connect(leaveWait_, &QShortcut::activated, this, &LoadCommand::leaveLookUp);
  connect(panel_->saveCsv, &QPushButton::clicked, this, [this] {
    // The file loaded, not the one the log field names now.
    const QString& path = loadedFile_.path;
    emit csvExportRequested(path.isEmpty() ? QString() : fromPath(folderOfPath(pathBytes(path))), path,
                            loadedFile_.identity);
  });
  connect(panel_->chooseFile, &QToolButton::clicked, this, &LoadCommand::chooseLogFile);
  connect(panel_->logPath, &QLineEdit::textChanged, this, &LoadCommand::logPathChanged);
  // A folder on the captioned path has been judged beside the window: the caption names
  // the path as the folder now stands, where that reads otherwise than it did.
  connect(FolderNews::instance(), &FolderNews::judged, this, [this] {
    if (!captionLog_.isNull() && shownPath(captionLog_) != captionShown_)
      setCaption(captionProfile_, captionLog_, captionLogKind_);
  });
  connect(panel_->logKind, &QRadioButton::toggled, this, [this](bool) {
    if (!loading_) logKindChanged();
  });
  applyButtonStates();
}

app::SettingsStore& LoadCommand::settings() {
  static app::SettingsStore none;
  app::SettingsStore* store = parts_.settings ? parts_.settings->store() : nullptr;
  return store ? *store : none;
}

// --- panel rules -----------------------------------------------------------------------

void LoadCommand::chooseLogFile() {
  if (loading_ || !dialogs_.openFile) return;
  const std::string home = pathBytes(QDir::homePath());
  QString folder = fromPath(home);
  if (settings().readBool(app::SettingId::RememberLogFolder).value_or(false)) {
    // The folder's bytes, as the load stored them. A folder on a share is not asked here
    // (it may wait): it is handed to the dialog as it is, which lists it beside the window.
    const std::string stored = settings().textOr(app::SettingId::LogFolder, home);
    if (onWindowIsFolder(stored).value_or(true)) folder = fromPath(stored);
  }
  const QString current = panel_->logPathText();
  if (!current.trimmed().isEmpty()) folder = fromPath(folderOfPath(pathBytes(current)));
  const int filterIndex = panel_->csvKind->isChecked() ? 2 : 1;
  // The dialog lists a folder by its bytes: it opens in that very folder, whatever its name.
  const QString chosen =
      dialogs_.openFile(parts_.window, QStringLiteral("Выбор файла лога"), folder, kFilter, filterIndex);
  if (chosen.isEmpty()) return;
  // The file chosen is taken as it is named: a name may end in a blank.
  panel_->setLogPath(chosen);
  panel_->logPath->setFocus(Qt::OtherFocusReason);
}

void LoadCommand::logKindChanged() {
  // Either kind: the next load applies the profile afresh and every view is emptied,
  // under the wait cursor.
  BusyCursor busy;
  chooser_->chooser().MarkChangePending();
  profileTabs_ = {};
  parts_.session->clearViews();
  emit logKindSwitched();
  panel_->logPath->blockSignals(true);
  panel_->logPath->clear();
  panel_->logPath->blockSignals(false);
  busy.restore();
  if (panel_->csvKind->isChecked()) chooser_->enterCsvSource();
  logPathChanged();
  if (panel_->csvKind->isChecked()) chooseLogFile();
}

void LoadCommand::logPathChanged() {
  // An edit during the lookup leaves it: the text looked up is no longer the one to load.
  if (awaited_.id && panel_->logPath->text() != awaited_.text) leaveLookUp();
  // The chosen path shown anew names the same file: the load and the export stay as they
  // were (the caption follows the folder's judgement on its own).
  if (panel_->reshowingChosenPath()) return;
  auto& ch = chooser_->chooser();
  const bool csv = panel_->csvKind->isChecked();
  chooser_->setVisible(!csv);
  panel_->oldProfile->setVisible(!csv);
  panel_->newProfile->setVisible(!csv);
  if (csv) {
    panel_->oldProfile->clear();
    panel_->newProfile->setText(fromCp(ch.newLabel()));
    // The caption names the path as the load would read it; while the path as typed names
    // nothing, the blanks around it are not shown (one typed blank is no log yet).
    const QString given = panel_->logPathText();
    setCaption(QStringLiteral("не выбран"), namesSomething(given) ? given : trimmedPath(given));
    panel_->setLoadFace(profiles::LoadButtonFace::ConfirmCsv);
  }
  applyButtonStates();
}

intake::PathKind LoadCommand::kindOf(const std::string& bytes, const FoundPaths& found) const {
  if (parts_.fileExists)
    return parts_.fileExists(bytes) ? intake::PathKind::RegularFile : intake::PathKind::Missing;
  if (const auto it = found.find(bytes); it != found.end()) return it->second.kind;
  // A path that may wait is not asked here: taken as a file, it is opened beside the
  // window, whose read tells what it is.
  return onWindowKindOf(bytes).value_or(intake::PathKind::RegularFile);
}

bool LoadCommand::namesSomething(const QString& path, const FoundPaths& found) const {
  const std::string bytes = pathBytes(path);
  if (!parts_.fileExists && !found.contains(bytes) && onWindowMayWait(bytes)) return true;
  return kindOf(bytes, found) != intake::PathKind::Missing;
}

// The path without the blanks around it, or a null text where it has none to drop or
// nothing is left.
static QString trimmedText(const QString& given) {
  const std::string bytes = pathBytes(given);
  const std::string_view trimmed = text::trim1251(bytes);
  if (trimmed.size() == bytes.size() || trimmed.empty()) return {};
  return fromPath(trimmed);
}

ReadBackPath LoadCommand::trimmedReadBack(const QString& given, names::FolderNames::Wait wait) const {
  const QString trimmed = trimmedText(given);
  if (trimmed.isNull() || namesSomething(given)) return {};
  if (parts_.fileExists) {
    ReadBackPath asGiven;
    asGiven.path = trimmed;
    return asGiven;
  }
  // The trimmed text is read back as a typed one is.
  return readBackPath(trimmed, wait);
}

QString LoadCommand::pathToLoad(const QString& given, const ReadBackPath& trimmed,
                                const FoundPaths& found) const {
  // Blanks around a typed path are dropped only where the path as given names nothing and
  // the path without them names a file a load can open: a file whose name begins or ends
  // in a blank is loaded, and shown, by its own name, and a typed path that trims to a
  // folder ("./ ") is refused as it was typed, never as a folder the user did not type.
  if (trimmed.path.isEmpty() || trimmedText(given).isNull() || namesSomething(given, found)) return given;
  const QString& without = trimmed.path;
  return kindOf(pathBytes(without), found) == intake::PathKind::RegularFile ? without : given;
}

void LoadCommand::applyButtonStates() {
  const bool pathGiven = !panel_->logPath->text().trimmed().isEmpty();
  bool canLoad = pathGiven;
  if (panel_->logKind->isChecked())
    canLoad = pathGiven && panel_->newProfile->text() != QStringLiteral("Выберите профиль");
  if (loading_) canLoad = false;
  panel_->load->setEnabled(canLoad);
  const bool rows = parts_.session->hasFrames();
  panel_->saveCsv->setEnabled(!chooser_->chooser().ProfileMaker().empty() && profileCanLoad_ && rows &&
                              !panel_->loadFaceIsConfirm() && panel_->load->isEnabled());
  panel_->skipBad->setEnabled(panel_->load->isEnabled());
}

void LoadCommand::setCaption(const QString& profilePart, const QString& logPath, LogInCaption log) {
  captionProfile_ = profilePart;
  captionLog_ = logPath;
  captionLogKind_ = log;
  captionShown_ = shownPath(logPath);
  const QString logPart =
      log == LogInCaption::Named ? QStringLiteral(",   лог: ") : QStringLiteral(",   лог не загружен: ");
  // The log's path with its hidden and direction letters marked: it never reads as another
  // file's, nor turns the caption's own letters around. The title fits the caption by its
  // parts, so it is told where the path begins.
  const QString words = QString::fromUtf8(kAppTitle).trimmed() + QStringLiteral(", ") +
                        QString::fromStdString(shortVersion()) + QStringLiteral(". Профиль: ") + profilePart +
                        logPart;
  parts_.session->requestCaption(words + captionShown_ + QStringLiteral("."), words.size());
}

// --- the load ----------------------------------------------------------------------------

void LoadCommand::showMessage(const std::string& cp1251Text, Sound sound) {
  showMessage(fromCp(cp1251Text), sound);
}

void LoadCommand::showMessage(const QString& text, Sound sound) {
  if (sound == Sound::Beep && dialogs_.beep) dialogs_.beep();
  if (dialogs_.error) dialogs_.error(parts_.window, text);
}

void LoadCommand::setBusy(Busy busy) {
  loading_ = busy != Busy::Idle;
  QWidget* top = panel_->window();
  QWidget* had = top->focusWidget();
  // Everything that could start or disturb another load waits for this one; a lookup
  // leaves the log field open, whose edit leaves the wait.
  for (QWidget* w : std::initializer_list<QWidget*>{
           static_cast<QWidget*>(chooser_), panel_->logKind, panel_->csvKind, panel_->chooseFile,
           panel_->timeFromLog, panel_->timeGiven, panel_->startTime, panel_->endTime, panel_->firstFrame,
           panel_->lastFrame, panel_->allFrames, panel_->skipBad, panel_->load, panel_->saveCsv})
    w->setEnabled(!loading_);
  panel_->logPath->setEnabled(busy != Busy::Loading);
  leaveWait_->setEnabled(busy == Busy::LookingUp);
  // The wait shows over the panel; the window answers meanwhile.
  if (busy == Busy::LookingUp) {
    panel_->setCursor(Qt::BusyCursor);
  } else {
    panel_->unsetCursor();
  }
  if (loading_) {
    // A control disabled while it had the focus hands it to the next one of the window,
    // where a key would act on a control the user never chose (Space would switch the
    // frame sync on): the panel holds the focus meanwhile, and acts on no key.
    if (had && !had->isEnabled()) {
      focusBack_ = had;
      panel_->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  applyButtonStates();
  const QPointer<QWidget> back = std::exchange(focusBack_, nullptr);
  if (back && back->isEnabled() && back->isVisible() && top->focusWidget() == panel_)
    back->setFocus(Qt::OtherFocusReason);
}

void LoadCommand::leaveLookUp() {
  if (!awaited_.id) return;
  awaited_.id = 0;
  setBusy(Busy::Idle);
}

void LoadCommand::progress(std::int64_t done, std::int64_t total) {
  if (paintClock_.elapsed() < 50 && done < total) return;
  paintClock_.restart();
  panel_->gauge->setMaximum(static_cast<int>(std::min<std::int64_t>(total, 1 << 30)));
  panel_->gauge->setValue(static_cast<int>(std::min(done, total)));
  QCoreApplication::processEvents();
}

void LoadCommand::finishLoad(LoadEnd end, const std::array<std::string, profiles::kTabCount>& tabCaptions) {
  const std::string& code = chooser_->chooser().ProfileCode();
  if (end == LoadEnd::Succeeded) {
    parts_.session->finishLoad(profileTabs_, tabCaptions, code);
    return;
  }
  // The caption was set before the reading; it keeps the profile, as the profile's radio
  // and the line under the buttons do, and says that the log it names was not loaded.
  if (!captionLog_.isEmpty()) setCaption(captionProfile_, captionLog_, LogInCaption::NotLoaded);
  parts_.session->failLoad(profileTabs_, tabCaptions, code);
}

void LoadCommand::loadClicked() {
  if (loading_) return;
  using Wait = names::FolderNames::Wait;
  // A path that names a file opens by its bytes at once; a text that names nothing in a
  // folder not judged yet is looked up beside the window, never waited for here.
  TypedPath path;
  path.typed = panel_->logPathToLoad();
  if (path.typed.judged) path.trimmed = trimmedReadBack(path.typed.path, Wait::No);
  // A path that may wait is found beside the window too, never here.
  if (!path.typed.judged || !path.trimmed.judged ||
      (!parts_.fileExists && onWindowMayWait(pathBytes(path.typed.path)))) {
    lookUpBeside(std::move(path));
    return;
  }
  loadTyped(path);
}

void LoadCommand::lookUpBeside(TypedPath known) {
  const std::uint64_t id = ++lookUps_;
  awaited_ = {id, panel_->logPath->text(), panel_->csvKind->isChecked()};
  // The inputs wait as during a load: a second press or a switch of the log kind cannot
  // come before the answer. The log field stays open: an edit of it, or Esc, leaves the
  // wait, whose answer then does nothing.
  setBusy(Busy::LookingUp);
  std::function<ReadBackPath(const QString&)> lookUp =
      parts_.lookUp ? parts_.lookUp : std::function<ReadBackPath(const QString&)>(&LogPanel::lookUpLogPath);
  const bool readsTrimmed = !parts_.fileExists;
  // Beside the window; the answer is handed to the window's thread, where this object
  // lives and may have gone. The store answers every wait at once after its stop, so the
  // task never holds the program's end.
  const std::string waitsOn = pathBytes(awaited_.text);
  const int waitBegan = QThread::currentThread()->loopLevel();
  runBesideWindow(FileSystemWait::Lookup, waitsOn,
                  [self = QPointer<LoadCommand>(this), id, path = std::move(known), text = awaited_.text,
                   lookUp = std::move(lookUp), readsTrimmed, waitBegan]() mutable {
                    if (FolderNews::programEnding()) return;
                    if (!path.typed.judged) {
                      path.typed = lookUp(text);
                      path.trimmed = {};
                      const QString trimmed = trimmedText(path.typed.path);
                      if (!trimmed.isNull() &&
                          fileCalls().kindOf(pathBytes(path.typed.path)) == intake::PathKind::Missing) {
                        if (readsTrimmed) {
                          path.trimmed = lookUp(trimmed);
                        } else {
                          path.trimmed.path = trimmed;
                        }
                      }
                    } else if (!path.trimmed.judged) {
                      path.trimmed = lookUp(trimmedText(path.typed.path));
                    }
                    // What the load asks of the paths, asked here: a share whose calls may wait holds
                    // no call of the window's thread.
                    for (const ReadBackPath* found : {&path.typed, &path.trimmed}) {
                      if (found->path.isEmpty()) continue;
                      const std::string bytes = pathBytes(found->path);
                      path.found[bytes] = {fileCalls().kindOf(bytes), fileCalls().identityOf(bytes)};
                    }
                    if (FolderNews::programEnding()) return;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, id, path, waitBegan] {
                          if (self) self->lookedUp(id, path, waitBegan);
                        },
                        Qt::QueuedConnection);
                  });
}

bool LoadCommand::windowGone() const {
  // Shown once and hidden since: closed.
  const QWidget* top = parts_.window ? parts_.window->window() : nullptr;
  return top && top->testAttribute(Qt::WA_WState_ExplicitShowHide) && top->isHidden();
}

void LoadCommand::lookedUp(std::uint64_t id, const TypedPath& path, int waitBegan) {
  if (id != awaited_.id) return;
  // A box opened meanwhile (the close's question, another window's) is answered first, and
  // its answer reaches the code that asked (the close held) before the load and its
  // messages: a box answered in the very pass the answer comes in is hidden already while
  // its loop has not returned yet.
  whenNoModalBox(
      this, [this, id, path] { takeLookedUp(id, path); }, waitBegan);
}

void LoadCommand::takeLookedUp(std::uint64_t id, const TypedPath& path) {
  if (id != awaited_.id) return;
  awaited_.id = 0;
  setBusy(Busy::Idle);
  // Nothing loads, and no box opens, once the window has gone or its close was answered.
  if (windowGone() || FolderNews::programEnding() || (closeAnswered_ && closeAnswered_())) return;
  if (panel_->logPath->text() != awaited_.text || panel_->csvKind->isChecked() != awaited_.csv) return;
  loadTyped(path);
}

void LoadCommand::loadTyped(const TypedPath& path) {
  notices_.clear();
  // The field names, from the press on, the path loaded, as every path the field shows:
  // with its hidden and direction letters marked, so that the file loaded never reads
  // like another. A path that names nothing is left as the user typed it: the refusal
  // is about that text, and the user corrects it where it stands.
  const ReadBackPath& typed = path.typed;
  const QString toLoad = pathToLoad(typed.path, path.trimmed, path.found);
  const bool named = namesSomething(toLoad, path.found);
  if (named) panel_->setLogPath(toLoad);
  auto& ch = chooser_->chooser();
  const bool storeFolder = settings().readBool(app::SettingId::RememberLogFolder).value_or(false);
  intake::LoadRequestFields fields =
      panel_->requestFields(!text::trim1251(ch.ProfileCode()).empty(), storeFolder);
  fields.logPath = pathBytes(toLoad);
  const intake::LoadRequestOutcome out = intake::checkLoadRequest(
      fields, [this, &path](std::string_view p) { return kindOf(std::string(p), path.found); });
  if (out.releaseFrameSync) parts_.session->releaseFrameSync();
  if (out.logFolderToStore) settings().writeText(app::SettingId::LogFolder, *out.logFolderToStore);
  if (out.next != intake::LoadClickNext::ButtonStates)
    panel_->setFrameTexts(out.firstFrameText, out.lastFrameText);
  if (!out.message.empty()) {
    // A typed name that reads as several files loads none of them: the refusal names
    // each, as the window shows it.
    QString message = fromCp(out.message);
    if (!named && !typed.alike.isEmpty())
      message += QStringLiteral("\n\n") + severalNamesParagraph(typed.alike);
    showMessage(message, out.beep ? Sound::Beep : Sound::Silent);
  }
  panel_->focusField(out.focus);

  const intake::LoadOptions options = intake::loadOptionsFor(out, parts_.session->decimalSeparator());

  switch (out.next) {
    case intake::LoadClickNext::ButtonStates:
      applyButtonStates();
      return;
    case intake::LoadClickNext::Stop:
      return;
    case intake::LoadClickNext::Ending:
      ending(PageAfterLoad::Show);
      applyButtonStates();
      reportShownPage();
      return;
    case intake::LoadClickNext::ImportCsv:
    case intake::LoadClickNext::LoadLog:
      break;
  }
  StagesToRun stages{out.next, options, fields.logPath};
  // A file on a local disk is opened here and read through its descriptor as the stages
  // go; a file that may wait is read beside the window first.
  if (std::optional<intake::RegularFile> file = onWindowOpen(stages.path)) {
    runStages(stages, *file);
    return;
  }
  readBeside(std::move(stages));
}

void LoadCommand::readBeside(StagesToRun stages) {
  // The file is opened once and its bytes read beside the window, the wait shown as a
  // lookup's (Esc or an edit leaves it); the stages then run on the bytes in memory, so
  // that a share that stops answering mid-load holds nothing of the window. Memory that
  // runs out for the bytes is told as a load out of memory.
  const std::uint64_t id = ++lookUps_;
  awaited_ = {id, panel_->logPath->text(), panel_->csvKind->isChecked()};
  setBusy(Busy::LookingUp);
  // One byte past the limit tells a longer file.
  const std::size_t room =
      (stages.next == intake::LoadClickNext::ImportCsv ? profiles::kMaxCsvBytes : intake::kMaxLogBytes) + 1;
  const std::string path = stages.path;
  const int waitBegan = QThread::currentThread()->loopLevel();
  runBesideWindow(
      FileSystemWait::Lookup, path,
      [self = QPointer<LoadCommand>(this), id, stages = std::move(stages), room, waitBegan]() mutable {
        if (FolderNews::programEnding()) return;
        std::shared_ptr<intake::RegularFile> file;
        try {
          file = std::make_shared<intake::RegularFile>(fileCalls().readAhead(stages.path, room));
        } catch (const std::bad_alloc&) {
          file = nullptr;
        }
        if (FolderNews::programEnding()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, stages, file, waitBegan] {
              if (self) self->readAheadCame(id, stages, file, waitBegan);
            },
            Qt::QueuedConnection);
      });
}

void LoadCommand::readAheadCame(std::uint64_t id, const StagesToRun& stages,
                                const std::shared_ptr<intake::RegularFile>& file, int waitBegan) {
  if (id != awaited_.id) return;
  // A box opened meanwhile (the close's question) is answered first, and its answer reaches
  // the code that asked before the load, as for a lookup's answer.
  whenNoModalBox(
      this, [this, id, stages, file] { takeReadAhead(id, stages, file); }, waitBegan);
}

void LoadCommand::takeReadAhead(std::uint64_t id, const StagesToRun& stages,
                                const std::shared_ptr<intake::RegularFile>& file) {
  if (id != awaited_.id) return;
  awaited_.id = 0;
  setBusy(Busy::Idle);
  // Nothing loads, and no box opens, once the window has gone or its close was answered.
  if (windowGone() || FolderNews::programEnding() || (closeAnswered_ && closeAnswered_())) return;
  if (panel_->logPath->text() != awaited_.text || panel_->csvKind->isChecked() != awaited_.csv) return;
  if (!file) {
    showMessage(intake::OutOfMemoryMessage(), Sound::Beep);
    emit loadFinished(false);
    return;
  }
  runStages(stages, *file);
}

void LoadCommand::runStages(const StagesToRun& stages, intake::RegularFile& file) {
  auto& ch = chooser_->chooser();
  setBusy(Busy::Loading);
  bool ok = false;
  // The file as the load read it: an export later refuses it under any name.
  std::optional<app::FileIdentity> identity;
  if (file.isOpen())
    identity = app::FileIdentity{static_cast<dev_t>(file.device()), static_cast<ino_t>(file.inode())};
  try {
    if (stages.next == intake::LoadClickNext::ImportCsv) {
      ok = runCsv(stages.options, file, stages.path);
    } else {
      ok = runDiagnostic(stages.options, file, stages.path, ch.ProfileChangePending());
    }
  } catch (const std::bad_alloc&) {
    // The memory ran out past the reading (the views' models): the window stays, with
    // an empty session.
    ok = false;
    finishLoad(LoadEnd::Failed, parts_.session->tabCaptions());
    finishStage();
    showMessage(intake::OutOfMemoryMessage(), Sound::Beep);
  }
  loadedFile_ = ok ? LoadedFile{fromPath(stages.path), identity} : LoadedFile{};
  ending(ok ? PageAfterLoad::Show : PageAfterLoad::Stay);
  setBusy(Busy::Idle);
  // What the load has to tell comes once it is over: it never holds the load up.
  for (const std::string& notice : std::exchange(notices_, {}))
    if (dialogs_.warn) dialogs_.warn(parts_.window, fromCp(notice));
  emit loadFinished(ok);
  reportShownPage();
}

// Reported once the load has ended and its controls are idle again: a receiver may
// open a window of its own (the offer to choose parameters for an empty page).
void LoadCommand::reportShownPage() {
  if (const std::optional<app::WindowPage> page = std::exchange(shownPage_, std::nullopt))
    emit pageShownAfterLoad(*page);
}

bool LoadCommand::runDiagnostic(const intake::LoadOptions& base, intake::RegularFile& file,
                                const std::string& path, bool pending) {
  auto& ch = chooser_->chooser();
  // The wait cursor while the views are emptied and the profile is applied; the
  // decoding that follows shows its progress on the gauge.
  BusyCursor busy;
  intake::LoadedLog& log =
      parts_.session->beginLoad(intake::LoadKeepsSectorChoices({.profileChangeApplied = pending}));
  panel_->setStageCaption(QStringLiteral("Проверяю..."));
  panel_->gauge->setValue(panel_->gauge->minimum());
  panel_->gauge->show();

  if (pending) {
    ch.ApplyPendingChange();
    const profiles::AppliedProfile applied = profiles::ApplyProfile(ch.ProfileMaker(), ch.ProfileCode());
    busy.restore();
    if (applied.outcome != profiles::ApplyOutcome::Applied)
      showMessage(profiles::ApplyOutcomeMessage(applied.outcome), Sound::Beep);
    profileCanLoad_ = applied.logLoaded;
    profileTabs_ = applied.tabs;
  }
  busy.restore();
  chooser_->sync();
  panel_->oldProfile->setText(fromCp(ch.LoadedProfileLabel()));
  panel_->newProfile->clear();
  const std::string loadedName = profiles::ProfileChooser::ProfileName(ch.loadedRadio(), ch.loadedSuffix());
  setCaption(fromCp(loadedName), fromPath(path));

  bool ok = false;
  if (profileCanLoad_) {
    QCoreApplication::processEvents();

    panel_->setStageCaption(QStringLiteral("Загружаю..."));
    intake::LoadOptions options = base;
    options.ProfileCode = ch.ProfileCode();
    options.gridDescriptors = profiles::GridDescriptors(profileTabs_);
    decoders::DecodeOutcome result;
    try {
      result = decoders::LoadLogFile(file, pathOf(path), options, log,
                                     [this](std::int64_t d, std::int64_t t) { progress(d, t); });
    } catch (const std::bad_alloc&) {
      result.ok = false;
      result.message = intake::OutOfMemoryMessage();
    } catch (const std::exception& e) {
      result.ok = false;
      result.message = text::utf8ToCp1251("Не удалось прочитать лог: ") + e.what();
    }
    if (result.ok && !intake::addressRoomFor(intake::addressRoomToShow(log.rowCount()))) {
      // Loaded, but with no room left to show it: said as a load out of memory.
      result.ok = false;
      result.message = intake::OutOfMemoryMessage();
    }
    if (result.ok) {
      ok = true;
      notices_ = result.notices;
      if (settings().readBool(app::SettingId::SmoothValues).value_or(false)) {
        panel_->setStageCaption(QStringLiteral("Аппроксимация..."));
        intake::InterpolateStaleRuns(log, parts_.session->decimalSeparator(),
                                     [this](std::int64_t d, std::int64_t t) { progress(d, t); });
      }
      panel_->setStageCaption(QStringLiteral("Обработка..."));
      finishLoad(LoadEnd::Succeeded, result.tabCaptions);
    } else {
      // A failed or unreadable load leaves no half-loaded data behind.
      finishLoad(LoadEnd::Failed, result.tabCaptions);
      // The decoder's failure beeps, as the checks' messages do; a profile without a
      // decoder is told without a beep.
      const std::string& message = result.message.empty() ? decoders::FatalLoadMessage() : result.message;
      showMessage(message, message == decoders::FatalLoadMessage() ? Sound::Beep : Sound::Silent);
    }
  } else {
    finishLoad(LoadEnd::Failed, parts_.session->tabCaptions());
  }
  finishStage();
  return ok;
}

bool LoadCommand::runCsv(const intake::LoadOptions& base, intake::RegularFile& file,
                         const std::string& path) {
  auto& ch = chooser_->chooser();
  intake::LoadedLog& log = parts_.session->beginLoad(intake::LoadKeepsSectorChoices({.csvImport = true}));
  profileTabs_ = {};
  setCaption(QStringLiteral("не выбран"), fromPath(path));
  panel_->setStageCaption(QStringLiteral("Проверяю..."));
  panel_->gauge->setValue(panel_->gauge->minimum());
  panel_->gauge->show();
  QCoreApplication::processEvents();

  const profiles::CsvImportOptions options = profiles::csvImportOptionsFrom(base);
  panel_->setStageCaption(QStringLiteral("Загружаю..."));
  ch.SetCsvProfile();
  profiles::CsvImportResult result =
      profiles::ImportCsvFile(file, options, log, [this](std::int64_t d, std::int64_t t) { progress(d, t); });
  if (result.outcome == profiles::CsvImportOutcome::Imported &&
      !intake::addressRoomFor(intake::addressRoomToShow(log.rowCount()))) {
    // Imported, but with no room left to show it: said as an import out of memory.
    result.outcome = profiles::CsvImportOutcome::OutOfMemory;
    result.message = intake::OutOfMemoryMessage();
  }
  bool ok = result.outcome == profiles::CsvImportOutcome::Imported;
  if (ok) {
    profileCanLoad_ = true;
    profileTabs_ = result.tabs;
    panel_->setStageCaption(QStringLiteral("Обработка..."));
    finishLoad(LoadEnd::Succeeded, result.tabCaptions);
  } else {
    finishLoad(LoadEnd::Failed, parts_.session->tabCaptions());
    showMessage(result.message.empty() ? result.MessageText : result.message, Sound::Beep);
  }
  finishStage();
  return ok;
}

void LoadCommand::finishStage() {
  QCoreApplication::processEvents();
  panel_->setLoadFace(profiles::LoadButtonFace::Load);
  panel_->gauge->hide();
}

void LoadCommand::ending(PageAfterLoad page) {
  if (page == PageAfterLoad::Show) showTabAfterLoading();
}

void LoadCommand::showTabAfterLoading() {
  const int item = settings().readInt(app::SettingId::TabAfterLoad).value_or(0);
  const app::WindowPage shown = app::pageAfterLoad(item);
  parts_.session->requestPage(shown);
  shownPage_ = shown;
}

}  // namespace korvanta::ui
