#include "ui/common/judged_paths.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/text/hidden_letters.h"
#include "ui/common/beside_window.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {

// The threads the messages' folders are judged on, for as long as the program runs. The
// program's end stops the store (FolderNews), and every judgement waited for here is
// answered at once; the pool is never destroyed, so that a thread a mount that never
// answers holds is not waited for either.
class JudgingBeside {
 public:
  static JudgingBeside* instance() {
    static JudgingBeside* const judging = new JudgingBeside;
    return judging;
  }
  QThreadPool pool;

 private:
  JudgingBeside() {
    FolderNews::instance();
    pool.setMaxThreadCount(2);
  }
};

// The folders one message waits for, judged beside the window.
struct Judging {
  names::PathJudgements held;
  std::vector<std::string> missing;
  FolderJudge judge;
};

}  // namespace

QString HeldJudgements::shown(const QString& path) const {
  const std::string shown = names::shownPathWith(pathBytes(path), judgements_);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::string HeldJudgements::shownCp(const QString& path) const { return shownCpOfBytes(pathBytes(path)); }

std::string HeldJudgements::shownCpOfBytes(std::string_view pathBytes) const {
  return text::shownTextCp1251(names::shownPathWith(pathBytes, judgements_));
}

namespace {

// The folders along `paths`, each once, and those of them whose judgement holds now.
struct HoldingNow {
  names::PathJudgements held;
  std::vector<std::string> missing;
};
HoldingNow holdingNow(const QStringList& paths) {
  HoldingNow now;
  std::vector<std::string> folders;
  for (const QString& path : paths)
    for (std::string& folder : names::foldersAlong(pathBytes(path))) folders.push_back(std::move(folder));
  // One inline budget for the message's folders; the store answers only judgements that
  // hold now.
  names::FolderNames::Budget budget = names::FolderNames::shared().pathBudget(folders);
  for (std::string& folder : folders) {
    if (now.held.contains(folder) ||
        std::find(now.missing.begin(), now.missing.end(), folder) != now.missing.end())
      continue;
    if (auto judgement = names::FolderNames::shared().of(folder, budget))
      now.held.emplace(std::move(folder), std::move(judgement));
    else
      now.missing.push_back(std::move(folder));
  }
  return now;
}

}  // namespace

names::PathJudgements judgementsHoldingNow(const QStringList& paths) { return holdingNow(paths).held; }

bool whenJudged(QObject* context, const QStringList& paths, std::function<void(const HeldJudgements&)> then,
                const FolderJudge& judge) {
  HoldingNow now = holdingNow(paths);
  if (now.missing.empty()) {
    then(HeldJudgements(std::move(now.held)));
    return true;
  }
  // The worker holds the judgements alone; `then` stays with `context` on the window's
  // thread, where what it holds (a running action) belongs, and is let go there. A box
  // open on the window by then (the close's question, another box) is answered first:
  // what `then` shows comes after it.
  auto judging = std::make_shared<Judging>();
  judging->held = std::move(now.held);
  judging->missing = std::move(now.missing);
  judging->judge = judge;
  besideThenOnWindow(
      context,
      [judging] {
        for (const std::string& folder : judging->missing)
          judging->held[folder] =
              judging->judge ? judging->judge(folder)
                             : names::FolderNames::shared().of(folder, names::FolderNames::Wait::Yes);
      },
      [judging, then = std::move(then)] { then(HeldJudgements(std::move(judging->held))); },
      [](std::function<void()> job) { JudgingBeside::instance()->pool.start(std::move(job)); });
  return false;
}

void waitForMessageJudgements() { JudgingBeside::instance()->pool.waitForDone(); }

}  // namespace korvanta::ui
