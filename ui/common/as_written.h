#pragma once
// A text a file, a file name, the settings file or the user gives is shown as the text it
// is, in every control: never read as markup (its "<", ">" and "&" shown as written,
// nothing named in it loaded), never as a button's mnemonic, never as a window title's
// modified mark. Texts are kept plain everywhere (data, accessible texts, the widgets' own
// tool tips); only the last step that hands one to a control that would interpret it
// goes through here:
// - hints: every tool tip is shown by showHint (HintRule does it for every widget's,
//   item view's, header's and tab bar's hint of the application);
// - labels: the program's labels show plain text (label(), ElidedLabel);
// - captions of buttons, tabs and group boxes: captionAsWritten;
// - window titles: titleAsWritten.
#include <QRect>
#include <QString>

class QHelpEvent;
class QPoint;
class QWidget;

namespace korvanta::ui {

// What a tool tip is handed to show `hint` (plain text, lines broken by "\n" or "\r\n")
// as written. The tool tip reads a text as markup or not by itself, so every hint is
// handed as markup that says only the text: its letters escaped, its spaces and line
// breaks kept as they stand, laid out in the same lines as the plain text would be.
QString hintMarkup(const QString& hint);

// Shows `hint` as written as the tool tip of `owner` at `globalPos` (kept while the
// pointer stays in `rect`, for `msecDisplayTime` or the toolkit's time when negative); an
// empty hint hides the tool tip.
void showHint(const QPoint& globalPos, const QString& hint, QWidget* owner, const QRect& rect = {},
              int msecDisplayTime = -1);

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
