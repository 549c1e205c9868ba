#pragma once
// A message that names a path names it as the judged folders along it show it, never as a
// folder not judged yet would (every name outside printable ASCII raw), which a title
// drops once the folder is judged but a modal box would keep. A large folder is judged
// beside the window: the message waits for it there, with the window answering meanwhile,
// and is built on the window's thread from the judgements it holds, so that a folder
// changed since (the export's own file written in it) or a judgement the store has let go
// of names the path as it was judged.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/names/file_names.h"

namespace korvanta::ui {

// Judges a folder (its bytes) in full; called beside the window, never on its thread.
using FolderJudge =
    std::function<std::shared_ptr<const names::FolderJudgement>(const std::string& folderBytes)>;

// The judgements held for a message, and the paths shown with them.
class HeldJudgements {
 public:
  HeldJudgements() = default;
  explicit HeldJudgements(names::PathJudgements judgements) : judgements_(std::move(judgements)) {}

  // The path (letters) as the held judgements show it (names::shownPathWith), in UTF-8
  // and, for a message built in core, in Windows-1251 (a letter it cannot hold marked).
  QString shown(const QString& path) const;
  std::string shownCp(const QString& path) const;
  std::string shownCpOfBytes(std::string_view pathBytes) const;

  const names::PathJudgements& judgements() const { return judgements_; }

 private:
  names::PathJudgements judgements_;
};

// The judgements of the folders along `paths` (letters) that hold now, a small folder
// judged where asked (one inline budget for them all); a folder that would be judged beside
// the window is left out, and is judged there meanwhile for a later ask. Never waits.
names::PathJudgements judgementsHoldingNow(const QStringList& paths);

// Calls `then` on the window's thread with the judgements of every folder along `paths`
// (letters): at once where the store holds them all now, else once the missing ones are
// judged beside the window, by `judge` on a worker thread (empty: the store's judgement,
// waited for there), while the window answers, and then once no modal box is open (a box
// it shows never opens over another: whenNoModalBox). `then` is never called once
// `context` has gone (the box it would show has nothing to stand on) or once the program is
// ending, and is let go on the window's thread either way. Returns whether `then` was
// called at once.
bool whenJudged(QObject* context, const QStringList& paths, std::function<void(const HeldJudgements&)> then,
                const FolderJudge& judge = {});

// Returns once no folder for a message is judged beside the window, and each judgement's
// answer has been handed to the window's thread or dropped (tests).
void waitForMessageJudgements();

}  // namespace korvanta::ui
