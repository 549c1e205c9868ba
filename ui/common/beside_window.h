#pragma once
// Work beside the window whose answer the window takes: the work runs on a thread of its
// own kind and holds nothing of the window's, while what takes the answer stays on the
// window's thread with the object it belongs to, so that it is let go there whatever
// happens to the work (a thread a hung mount holds for good included).
#include <QObject>

#include <functional>

namespace korvanta::ui {

// Starts a job on a thread beside the window (a pool's, or a test's own).
using BesideRunner = std::function<void(std::function<void()> job)>;

// Runs `work` by `run` (empty: a thread of the lookups' pool), then calls `then` on the
// window's thread once no modal box is open (whenNoModalBox). `then` is kept by `context`
// meanwhile: it is never called once `context` has gone, nor once the program is ending
// (FolderNews::programEnding, looked at before the answer is handed over and as it comes),
// and is let go on the window's thread either way.
void besideThenOnWindow(QObject* context, std::function<void()> work, std::function<void()> then,
                        const BesideRunner& run = {});

}  // namespace korvanta::ui
