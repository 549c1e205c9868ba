#pragma once
// A one-line text that shows a path (a window title "…, лог: /home/u/a.csv.", a completion
// row, a folder field) fitted to its room with the path's file name kept in sight, so that
// two files never read alike because their names were cut away.
#include <QFont>
#include <QString>

namespace korvanta::ui {

// `text` as `room` pixels of `font` show it, where the text holds a shown path from
// `pathFrom` on (the text's own words before it; what follows the path's last "/" is
// its file name, with whatever the text ends in after it, such as a caption's "."):
// - the text whole where it fits;
// - else the folders give way first: their beginning, "…" and the "/" before the file
//   name, down to "…/", the text's own words whole;
// - then the file name: one wider than what is left keeps its beginning, "…" and its
//   end with its extension ("…/nnnn…nnn.csv."), the end taking two thirds of that room,
//   so that two long names alike read apart by their ends; the words stay whole while
//   they leave the name the least it is read by (a dozen letters, a fifth of a wide room);
// - then the words, cut at their end, the name within that least;
// - where not even that fits, the text's beginning and "…".
// A cut falls between whole letters and never inside a mark ("‹U+XXXX›", "‹xHH›": every
// "‹" shown opens a mark that runs to the next "›"), which would read as another letter.
// A negative `pathFrom`: the text holds no path, and is cut at its end.
// Only what the room can show of each part is measured, whatever the text's length.
QString fittedKeepingFileName(const QString& text, const QFont& font, int room, qsizetype pathFrom = 0);

}  // namespace korvanta::ui
