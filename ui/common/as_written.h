#pragma once
// A text a file, a file name, the settings file or the user gives is shown as the text it
// is, in every control: never read as markup (its "<", ">" and "&" shown as written,
// nothing named in it loaded), never as a button's mnemonic, never as a window title's
// modified mark. Texts are kept plain everywhere (data, accessible texts, the widgets' own
// tool tips); only the last step that hands one to a control that would interpret it
// goes through here:
// - hints: every tool tip is shown by showHint, bounded as a hint is (AsWrittenRule does it
//   for every widget's, item view's, header's, tab bar's and menu's hint of the application);
// - labels: the program's labels show plain text (label(), ElidedLabel);
// - message boxes: every box's labels are plain text (AsWrittenRule), the boxes the
//   toolkit's own dialogs open included;
// - captions of buttons, tabs and group boxes: captionAsWritten;
// - window titles: titleAsWritten.
#include <QObject>
#include <QRect>
#include <QString>

class QHelpEvent;
class QModelIndex;
class QPoint;
class QWidget;

namespace korvanta::ui {

// What a tool tip is handed to show `hint` (plain text, lines broken by "\n" or "\r\n")
// as written. The tool tip reads a text as markup or not by itself, so every hint is
// handed as markup that says only the text: its letters escaped, its spaces and line
// breaks kept as they stand, laid out in the same lines as the plain text would be.
QString hintMarkup(const QString& hint);

// How long every hint of the program stays up while the pointer stays, whatever its
// length and whichever route it takes to the tool tip.
inline constexpr int kHintShownMs = 15000;

// Shows `hint` as written as the tool tip of `owner` at `globalPos`, kept while the
// pointer stays in `rect` (anywhere over `owner` when empty) for kHintShownMs; an empty
// hint hides the tool tip. The hint is bounded as every hint is (wrappedHint: a few lines
// of each of its lines, a few dozen in all), whatever its length: laying it out costs what
// the tool tip shows.
void showHint(const QPoint& globalPos, const QString& hint, QWidget* owner, const QRect& rect = {});

// Shows the hint of the item, the header section or the tab of a view under `help` when
// `viewport` is the view's area holding them and the model or the tab bar gives one;
// false when the view has none there (its own widget hint then answers).
bool showViewHint(QWidget* viewport, const QHelpEvent& help);

// A control that cuts its text where its room ends (a chart's caption, the full-name
// line) gives the whole text while it is cut, empty while the text shows whole: its hint
// then shows the whole text, bounded as every hint is, in front of the control's own hint,
// so that a cut name can be read where it is cut.
class CutTextHint {
 public:
  virtual ~CutTextHint() = default;
  virtual QString cutText() const = 0;
};

// An item view whose rows may not show their whole text (a name cut by its room, or
// scrolled sideways out of the list): over a row, its hint is the row's whole text while
// the row does not show it whole, in front of the view's own hint. The view's hint switch
// (kShowHint) turns both off: a list that scrolls sideways still shows the whole name.
class CutRowsHint {
 public:
  virtual ~CutRowsHint() = default;
  // The whole text of `index`'s row while the view does not show it whole, else empty.
  virtual QString cutRowText(const QModelIndex& index) const = 0;
};

// The as-written rule for what the toolkit shows by itself, one for the whole program, as
// the application's one event filter:
// - every hint of the application is shown as written and bounded (showHint): a widget's,
//   an item's, a header section's, a tab's, a menu action's, a cut text's (CutTextHint) or
//   a cut row's (CutRowsHint), each kept up for kHintShownMs. Hints of widgets whose
//   kShowHint property is false stay hidden;
// - every message box shows its texts as plain text, the boxes the toolkit's own dialogs
//   open included (the file dialog's "file not found", delete, overwrite and new-folder
//   boxes, built from a file name): a name is never read as markup, so "<b>" in it shows
//   as written, its line breaks stay, and nothing it names (an image of an endless file)
//   is ever loaded. Each label of a box (its text and its informative text) is made plain
//   as it is put into the box, before the box sets its text or lays it out, and again
//   when the box is polished for showing, in case a text format was set since; the
//   detailed text a box shows is plain already. A box added later needs nothing of its
//   own.
class AsWrittenRule : public QObject {
  Q_OBJECT
 public:
  // Watches every object of the application until it is destroyed.
  explicit AsWrittenRule(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// A button's, a tab's or a group box's caption that shows `text` as written: "&" is not
// taken as the mark of a shortcut letter.
QString captionAsWritten(const QString& text);
// What a caption shows: "&&" as "&", a single "&" (the mark of a shortcut letter) not at
// all. captionAsWritten's inverse.
QString shownCaption(const QString& caption);

// A window title that shows `text` as written: "[*]" is not taken as the place of the
// modified mark.
QString titleAsWritten(const QString& text);

}  // namespace korvanta::ui
