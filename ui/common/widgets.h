#pragma once
// Small helpers every page builds with: named widgets, painted panels, the width
// of the stale-count marks, table grids and width bars, and the shared texts and hints.
#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <string_view>

class QAbstractItemView;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTableView;
class QWidget;

namespace korvanta::ui {

class SetButton;

// A widget whose property of this name is false shows no hint (its tool tip is
// kept for when hints are switched on again).
inline constexpr const char* kShowHint = "showHint";

// The one width of every stale-count mark (PNoIzm1_1..9, PNoIzmTbl1_1..6): room for
// its frame count and time read-outs.
inline constexpr int kStaleMarkWidth = 75;

// The prompt of a sector that shows nothing yet: "Выбор набора отображаемых параметров".
QString emptySectorPrompt();
// The same prompt as a table or chart caption, indented like the chosen captions.
QString emptySectorCaption();
// The caption of a sector while its choice is open: "Ожидание выбора пользователя".
QString waitingCaption();
// The hint of every sector header that opens the choice, with its line break as "\r\n".
QString sectorHeaderHint();
// The hint of a value that highlights on a double click.
QString highlightHint();
// The warning of every action that needs a loaded log: "Выберите профиль и загрузите лог."
QString noLogMessage();

template <typename W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

inline QString utf8(const char* text) { return QString::fromUtf8(text); }
inline QString utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Two digits, as the panels' object names count them ("00".."11").
QString twoDigits(int n);

QWidget* panel(QWidget* parent, const QString& name);
QLabel* label(QWidget* parent, const QString& name, const QString& text = QString());
// A chart group's header: the prompt to choose, bold, white on grey; a narrow chooser
// breaks it onto a second line rather than cutting it.
QLabel* groupHeaderLabel(QWidget* parent, const QString& name);
// Back and text colours of a widget that fills its own background.
void paint(QWidget* w, const QColor& back, const QColor& fore);
// The same for the window colours only: lists and fields inside keep their own base.
void paintWindow(QWidget* w, const QColor& back, const QColor& fore);
// A table's column-width track bar: 30..110, 70 when made, page 10.
QSlider* widthSlider(QWidget* parent, const QString& name);
// An empty read-only grid without headers.
QTableView* grid(QWidget* parent, const QString& name);
// A scroll box named `boxName` holding a column of `count` set buttons one pixel apart
// from its top, inside `margins`, each as wide as the box shows (a name wider than that
// is cut with "…"); a click on one (by mouse, by Space and by the accessibility action
// alike) is one clicked(). `dress(button, k)` names, styles and connects the button of
// set k (1..count). The box itself is no tab stop (a click still focuses it).
QScrollArea* setButtonColumn(QWidget* parent, const QString& boxName, const QMargins& margins, int count,
                             const std::function<void(SetButton*, int)>& dress);

// The list is a tab stop only while it has rows: an empty list would take the focus
// from the Tab key and show none (a click still focuses it).
void tabStopWhileFilled(QAbstractItemView* view);

// The widest any of the screens is: the most room a window's text can ever have.
int widestScreenWidth();

// Hints keep their "\r\n" line breaks in the texts; a tool tip wants "\n".
QString hintForDisplay(const QString& hint);
// The hint of the stale-group marks, with its line breaks as "\r\n".
QString staleHintText(int staleFrames);

}  // namespace korvanta::ui
