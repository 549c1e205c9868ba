#pragma once
// One modal box at a time: a box or a question an action brings after a wait beside the
// window (a folder's judgement) waits for a modal box open then (the close's question,
// another box of the program) to close first, so that its answer is never taken for the
// other box's.
#include <QObject>

#include <functional>

namespace korvanta::ui {

// Calls `then` on the window's thread once no modal box is open: at once where none is,
// else once the last one has closed and its answer has reached the code that asked (its
// own event loop returned), never from inside that loop. `waitBegan` is the event loop
// (QThread::loopLevel) the caller's wait began in, where it has one: called inside a loop
// begun since, which may be a box's answered in this very pass, `then` waits as for a box
// seen open there. `then` is never called once `context` has gone, and is let go either
// way. Returns whether `then` was called at once.
bool whenNoModalBox(QObject* context, std::function<void()> then, int waitBegan = -1);

}  // namespace korvanta::ui
