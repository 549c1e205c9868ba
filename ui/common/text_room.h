#pragma once
// What a view is given of a text of any length (a parameter's name from a CSV file, a
// set's name, a path): the beginning its room can show, and a hint or accessible text
// bounded, so that laying the text out costs what the room shows, never the text's
// length. The whole text stays in the data, the export and the saved sets.
#include <QFont>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>

namespace korvanta::ui {

// The narrowest letter with any width in `font` among the letters the program's texts
// are made of (those of Windows-1251), measured once per font.
qreal narrowestLetter(const QFont& font);

// The most letters `lines` lines of `width` pixels in `font` can need of a text (see
// text::LettersARoomCanShow).
std::size_t lettersARoomCanShow(const QFont& font, qreal width, long long lines = 1);

// A letter a line shows nothing of where it stands (a format character such as the soft
// hyphen, a zero-width space or a tag, a mark set on the letter before it such as a
// variation selector), in the basic plane or beyond it: the letters a room can show do
// not count it (text::RoomPartLength), and a letter beyond the basic plane counts as one
// letter, not as its two halves.
bool letterOfNoWidth(char32_t letter);

// `text` where it has no more letters than the room can show (those of no width apart),
// else that beginning and "…": laid out in the room it shows what the whole text would,
// at the cost of the room.
QString roomPart(const QString& text, const QFont& font, qreal width, long long lines = 1);
// The same of a Windows-1251 text, of which only the part shown is converted.
QString roomPartOfCp(std::string_view cp1251, const QFont& font, qreal width, long long lines = 1);
// Whether roomPart cuts `text`: it has more letters than the room can show.
bool longerThanRoomShows(QStringView text, const QFont& font, qreal width, long long lines = 1);

// A hint as the screen shows it (text::HintLines): its lines broken into lines of at most
// a hundred letters, a few for each of its lines, a longer line's beginning and "…", and
// a few dozen lines in all; lines joined by "\n", as a tool tip takes them.
QString wrappedHint(const QString& hint);
QString wrappedHintOfCp(std::string_view cp1251);

// An accessible text (or a text handed on whole): whole up to text::kLongestWholeText
// letters, else that beginning and "…".
QString boundedWhole(const QString& text);
QString boundedWholeOfCp(std::string_view cp1251);

}  // namespace korvanta::ui
