#pragma once
// A message box's text fitted to the room its box has on the screen: every line in sight
// and the box within the screen, whatever the text, at the cost of that room.
#include <QFont>
#include <QMargins>
#include <QString>

class QMessageBox;
class QWidget;

namespace korvanta::ui {

// The room a message box gives its text on the screen it opens on. A box grows with its
// text up to a width the toolkit sets by the screen's (the whole of a narrow screen, else
// that less 480 pixels, at most 1000), wraps a text wider than a narrower width (half the
// screen, at most 500) at that width or at its widest unbreakable stretch, and grows in
// height with its lines, past the screen's edge.
struct BoxTextRoom {
  int widest = 0;     // the text's width in a box at its widest: wider lines are clipped
  int narrowest = 0;  // the text's width in a box wrapping it at its narrowest
  int lines = 1;      // lines of text the screen shows with the rest of the box and its frame
};

// The room of the text of `box` (its icon and buttons set) on the screen the toolkit sizes
// it by: the one at the box's place (the first screen for a box not yet placed).
BoxTextRoom boxTextRoom(QMessageBox& box);

// A message box's text as a box with `room` shows it in `font`, so that every line is in
// sight and the box is within the screen, in no more lines than the room has, at the cost
// of the room whatever the text's length. A line breaks where the text allows (after a
// blank, after "/" in a path, after a tab, which the box wraps like a letter as wide as a
// tab stop); an unbreakable stretch wider than the room is cut with "…": a folder's name
// keeps its beginning and its "/", so that the file name after it stays whole; a file
// name (what follows the stretch's last "/") wider than the room keeps its beginning and
// its end, where its extension is, and the folders of its stretch before it (a name that
// begins with a quotation mark cannot be broken from them) keep their beginning or at
// least "…". A cut never falls inside a mark of a hidden letter ("‹U+200B›", "‹xFF›").
// Where the lines are more than the screen shows, the middle of the text gives way to "…"
// (a line of its own between whole lines where the room has a line for it), so that the
// beginning of the message and its end, with the file name and the question, stay.
QString boxText(const QString& text, const QFont& font, const BoxTextRoom& room);
// The same in the room and font of `box`.
QString boxText(const QString& text, QMessageBox& box);

// `text` with a left-to-right mark in front of each line whose first letter with a
// direction is a right-to-left one, so that a name in such letters never turns the line
// of the program's message around it.
QString leftToRightLines(const QString& text);

// The frame the desktop puts around a window, as far as the program can tell before the
// window is shown: a title bar above it and a narrow border on every side.
QMargins desktopFrame(const QWidget& window);

}  // namespace korvanta::ui
