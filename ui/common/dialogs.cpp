#include "ui/common/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

// Fits the size, type and date columns of a file dialog's list to what they show and
// gives the name the rest of the list's width, each time the list is resized or a folder
// has been read: they are cut only when the dialog is too narrow for them and a name.
class ColumnFitter : public QObject {
 public:
  explicit ColumnFitter(QTreeView* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
    if (auto* files = qobject_cast<QFileSystemModel*>(list->model()))
      connect(files, &QFileSystemModel::directoryLoaded, this, [this] { fit(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    QHeaderView* header = list_->header();
    if (header->count() < 2) return;
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const int need =
          std::max(static_cast<QAbstractItemView*>(list_)->sizeHintForColumn(c), header->sectionSizeHint(c));
      header->resizeSection(c, need);
      others += need;
    }
    header->resizeSection(0, std::max(header->sectionSizeHint(0), list_->viewport()->width() - others));
  }

  QTreeView* list_;
};

// A file dialog's size from the one kept, or its own, within the screen; the user's new
// size is kept when the dialog closes. A dialog the platform draws itself keeps its own
// size, and nothing is kept for it.
int runSized(QFileDialog& dialog, FileDialogSize& size) {
  const QScreen* screen =
      dialog.parentWidget() ? dialog.parentWidget()->screen() : QApplication::primaryScreen();
  const QSize room = screen ? screen->availableSize() : QSize(1024, 768);
  const std::optional<QSize> kept = size.kept ? size.kept() : std::nullopt;
  const QSize start = (kept ? *kept : builtInFileDialogSize(dialog.parentWidget())).boundedTo(room);
  dialog.resize(start);
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) new ColumnFitter(list);
  const int result = dialog.exec();
  if (dialog.size() != start && size.keep) size.keep(dialog.size());
  return result;
}

// Where the toolkit's own settings of the user go from then on: under a character
// device, where no folder or file can ever be made, by anyone, the superuser included.
// The toolkit then finds that it cannot write there and gives up at once, without a lock.
constexpr const char* kNowhere = "/dev/null";

}  // namespace

namespace {

// The frame the desktop puts around a window, as far as the program can tell before the
// window is shown: a title bar above it and a narrow border on every side.
QMargins desktopFrame(const QWidget& window) {
  constexpr int kBorder = 4;
  return {kBorder, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + kBorder, kBorder, kBorder};
}

// A message box on the screen of its parent's window, centred over that window and
// within the screen. The toolkit sizes a box by the screen at its place when it is shown
// (the first screen for a box not yet placed), and only then places it over its parent:
// so the box is first put on its parent's screen, and placed once it has its size.
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(Icon icon, const QString& title, StandardButtons buttons, QWidget* parent)
      : QMessageBox(icon, title, QString(), buttons, parent) {
    const QWidget* over = parent ? parent->window() : nullptr;
    screen_ = over && over->screen() ? over->screen() : QApplication::primaryScreen();
    if (screen_) move(screen_->availableGeometry().topLeft());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!screen_) return;
    // Within the screen with the frame the desktop adds; where it is larger, its top left.
    const QRect room = screen_->availableGeometry().marginsRemoved(desktopFrame(*this));
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect place(QPoint(), size());
    place.moveCenter(over ? over->frameGeometry().center() : room.center());
    place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
    place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    move(place.topLeft());
  }

 private:
  QScreen* screen_ = nullptr;
};

// A modal box with the program's name as its title; its text shown as the text it is,
// never read as markup, in what the box's room shows of it (boxText). The button the
// user ends it with, or NoButton.
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButton byDefault,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
  PlacedBox box(icon, QApplication::applicationName(), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(byDefault);
  box.setText(boxText(text, box));
  if (box.exec() == -1) return QMessageBox::NoButton;
  return box.standardButton(box.clickedButton());
}

}  // namespace

namespace {

// The box's label: the one that is not its icon.
QLabel* boxLabel(QMessageBox& box) {
  for (QLabel* label : box.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (label->pixmap().isNull() && label->objectName() != QLatin1String("qt_msgboxex_icon_label"))
      return label;
  return nullptr;
}

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// The width `text` is drawn at, or more than `room` where it has more letters than the
// room can show: a long text is never laid out whole.
int widthWithin(const QFont& font, QStringView text, int room) {
  if (static_cast<std::size_t>(text.size()) > lettersARoomCanShow(font, room)) return room + 1;
  return measureTextOnce(font, text).drawn;
}

// The longest ending of `whole` drawn within `room`, cut between whole letters; only the
// ending the room can show is measured.
QString fittedEnding(const QFont& font, QStringView whole, int room) {
  if (room <= 0) return {};
  const qsizetype most = static_cast<qsizetype>(lettersARoomCanShow(font, room));
  QString text = whole.right(std::min(most, whole.size())).toString();
  if (text.size() < whole.size() && !text.isEmpty() && text.front().isLowSurrogate()) text.remove(0, 1);
  if (drawnWidth(font, text) <= room) return text;
  std::vector<qsizetype> starts;
  QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = letters.toNextBoundary(); at > 0 && at < text.size(); at = letters.toNextBoundary())
    starts.push_back(at);
  // The earliest start whose ending fits, by halving: a later start is never wider.
  std::size_t low = 0, high = starts.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (drawnWidth(font, text.mid(starts[mid])) <= room)
      high = mid;
    else
      low = mid + 1;
  }
  return low == starts.size() ? QString() : text.mid(starts[low]);
}

// An unbreakable stretch of a line as the box shows it: cut to the widest room where it is
// wider, then its trailing blanks.
struct Run {
  QString shown;
  int width = 0;  // with its trailing blanks, as within a line
  int body = 0;   // without them, as at a line's end
};

// One line of the text (between its line breaks), as far as it was read.
struct SourceLine {
  std::vector<Run> runs;
  QString lineBreak;  // the break that ends it; empty at the text's end or where not read
  bool startsCut = false, endsCut = false;  // goes on before / after what was read
};

class BoxTextFit {
 public:
  // A box's text is laid out with room for a text cursor after a line's last letter.
  static constexpr int kCursorWidth = 2;

  BoxTextFit(const QFont& font, const BoxTextRoom& room)
      : font_(font),
        widest_(std::max(1, room.widest - kCursorWidth)),
        narrowest_(std::clamp(room.narrowest - kCursorWidth, 1, widest_)),
        lines_(std::max(1, room.lines)),
        mark_(ellipsis()),
        markWidth_(drawnWidth(font, mark_)) {}

  QString fit(const QString& text) const {
    // The most letters the box's lines can show: a longer text is read only by its
    // beginning and its end, that many letters of each.
    const qsizetype most = static_cast<qsizetype>(lettersARoomCanShow(font_, widest_, lines_));
    if (text.size() <= most) {
      const std::vector<SourceLine> lines = readLines(text, false, false);
      std::size_t count = 0;
      for (const SourceLine& line : lines) count += forwardLineStarts(line.runs).size();
      if (count <= static_cast<std::size_t>(lines_)) {
        QString out;
        for (const SourceLine& line : lines) out += joined(line.runs, 0, line.runs.size()) + line.lineBreak;
        return out;
      }
      return cutMiddle(lines, lines);
    }
    qsizetype headEnd = most;
    if (text.at(headEnd - 1).isHighSurrogate()) --headEnd;
    qsizetype tailStart = text.size() - most;
    if (text.at(tailStart).isLowSurrogate()) ++tailStart;
    return cutMiddle(readLines(QStringView(text).left(headEnd), false, true),
                     readLines(QStringView(text).mid(tailStart), true, false));
  }

 private:
  std::vector<SourceLine> readLines(QStringView text, bool startsCut, bool endsCut) const {
    std::vector<SourceLine> lines;
    qsizetype at = 0;
    while (true) {
      qsizetype end = at;
      while (end < text.size() && !isLineBreak(text.at(end))) ++end;
      SourceLine line;
      line.startsCut = startsCut && at == 0;
      line.endsCut = endsCut && end == text.size();
      line.runs = runsOf(text.mid(at, end - at), line.startsCut, line.endsCut);
      if (end == text.size()) {
        lines.push_back(std::move(line));
        return lines;
      }
      const qsizetype breakLength =
          text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1;
      line.lineBreak = text.mid(end, breakLength).toString();
      lines.push_back(std::move(line));
      at = end + breakLength;
    }
  }

  std::vector<Run> runsOf(QStringView line, bool startsCut, bool endsCut) const {
    std::vector<Run> runs;
    const QString whole = line.toString();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, whole);
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
      if (at <= from) continue;
      qsizetype bodyEnd = at;
      while (bodyEnd > from && whole.at(bodyEnd - 1).isSpace()) --bodyEnd;
      const QStringView body = QStringView(whole).mid(from, bodyEnd - from);
      const QStringView blanks = QStringView(whole).mid(bodyEnd, at - bodyEnd);
      const bool first = from == 0, last = at == whole.size();
      if (widthWithin(font_, body, widest_) <= widest_) {
        runs.push_back(measured(body.toString(), blanks));
      } else {
        // A line may break after the "…" of a cut: the parts on each side of it are
        // stretches of their own.
        const QString cut = cutRun(body, startsCut && first, endsCut && last);
        QTextBoundaryFinder parts(QTextBoundaryFinder::Line, cut);
        qsizetype partFrom = 0;
        for (qsizetype end = parts.toNextBoundary(); end > 0; end = parts.toNextBoundary()) {
          if (end <= partFrom) continue;
          runs.push_back(
              measured(cut.mid(partFrom, end - partFrom), end == cut.size() ? blanks : QStringView()));
          partFrom = end;
          if (end == cut.size()) break;
        }
      }
      from = at;
      if (at == whole.size()) break;
    }
    return runs;
  }

  Run measured(const QString& body, QStringView blanks) const {
    Run run;
    run.shown = body;
    run.body = measureTextOnce(font_, body).drawn;
    run.shown += blanks;
    run.width = blanks.isEmpty() ? run.body : widthWithin(font_, run.shown, widest_ * 2);
    return run;
  }

  // A stretch wider than the widest room, within it.
  QString cutRun(QStringView body, bool startsCut, bool endsCut) const {
    if (endsCut) return fittedText(font_, body.toString(), widest_);
    if (startsCut) return mark_ + fittedEnding(font_, body, widest_ - markWidth_);
    // What follows the last "/" but one at the very end is a file name; a folder's name
    // ends in "/". That end stays and the beginning before it is cut.
    QStringView end;
    if (body.endsWith(u'/')) {
      end = body.right(1);
    } else {
      const qsizetype slash = body.lastIndexOf(u'/');
      if (slash > 0) end = body.mid(slash);
    }
    if (!end.isEmpty()) {
      const int endWidth = widthWithin(font_, end, widest_);
      if (endWidth + markWidth_ <= widest_)
        return fittedText(font_, body.chopped(end.size()).toString(), widest_ - endWidth) + end.toString();
    }
    // The name alone is wider than the room: its beginning and its end (the extension),
    // the end given at most half the room.
    const QStringView name = end.isEmpty() ? body : end;
    const QString ending = fittedEnding(font_, name, (widest_ - markWidth_) / 2);
    const QString rest = name.chopped(ending.size()).toString();
    const QString beginning = fittedText(font_, rest, widest_ - drawnWidth(font_, ending));
    if (beginning == rest) return mark_ + fittedEnding(font_, name, widest_ - markWidth_);
    return beginning + ending;
  }

  // Greedy wrapping at the narrowest room, as a box wraps (never in fewer lines than the
  // box shows at any wider room): the first run of each line.
  std::vector<std::size_t> forwardLineStarts(const std::vector<Run>& runs) const {
    std::vector<std::size_t> starts{0};
    int width = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (i > starts.back() && width + runs[i].body > narrowest_) {
        starts.push_back(i);
        width = 0;
      }
      width += runs[i].width;
    }
    return starts;
  }

  // The same from the line's end: the first run of its last line, of the line before, and
  // so on. Its last lines wrap from that run in no more lines.
  std::vector<std::size_t> backwardLineStarts(const std::vector<Run>& runs) const {
    std::vector<std::size_t> starts;
    if (runs.empty()) return {0};
    int width = 0;
    std::size_t lineEnd = runs.size();
    for (std::size_t i = runs.size(); i-- > 0;) {
      const int add = i + 1 == lineEnd ? runs[i].body : runs[i].width;
      if (i + 1 < lineEnd && width + add > narrowest_) {
        starts.push_back(i + 1);
        lineEnd = i + 1;
        width = runs[i].body;
      } else {
        width += add;
      }
    }
    starts.push_back(0);
    return starts;
  }

  int widthOf(const std::vector<Run>& runs, std::size_t from, std::size_t to) const {
    int width = 0;
    for (std::size_t i = from; i < to; ++i) width += i + 1 == to ? runs[i].body : runs[i].width;
    return width;
  }

  // Whether runs [from, to) and "…" (unless one of them holds it) fit one line: the
  // narrowest room, or the widest for a run alone, which a box grows to.
  bool fitsWithMark(const std::vector<Run>& runs, std::size_t from, std::size_t to, bool marked) const {
    const int width = widthOf(runs, from, to) + (marked ? 0 : markWidth_);
    return width <= (to - from <= 1 ? widest_ : narrowest_);
  }

  static QString joined(const std::vector<Run>& runs, std::size_t from, std::size_t to) {
    QString out;
    for (std::size_t i = from; i < to; ++i) out += runs[i].shown;
    return out;
  }

  std::size_t countLines(const std::vector<SourceLine>& lines, bool backward) const {
    std::size_t count = 0;
    for (const SourceLine& line : lines)
      count += backward ? backwardLineStarts(line.runs).size() : forwardLineStarts(line.runs).size();
    return count;
  }

  // The beginning of the text in `head` lines of `headLines` and its end in `tail` lines of
  // `tailLines`, with "…" where the text between them gives way.
  QString cutMiddle(const std::vector<SourceLine>& headLines,
                    const std::vector<SourceLine>& tailLines) const {
    const std::size_t budget = static_cast<std::size_t>(lines_) - 1;  // one for the "…" line
    const std::size_t headHas = countLines(headLines, false), tailHas = countLines(tailLines, true);
    std::size_t head = std::min(budget / 2, headHas);
    const std::size_t tail = std::min(budget - head, tailHas);
    head = std::min(budget - tail, headHas);

    QString prefix;
    bool prefixAtBreak = true;
    std::size_t left = head;
    for (const SourceLine& line : headLines) {
      if (left == 0) break;
      const std::vector<std::size_t> starts = forwardLineStarts(line.runs);
      if (starts.size() <= left && !line.endsCut) {
        prefix += joined(line.runs, 0, line.runs.size()) + line.lineBreak;
        left -= starts.size();
        continue;
      }
      // Its first lines, the last of them ending in "…".
      const std::size_t taken = std::min(left, starts.size());
      const std::size_t lastStart = starts[taken - 1];
      std::size_t to = taken < starts.size() ? starts[taken] : line.runs.size();
      while (to > lastStart &&
             !fitsWithMark(line.runs, lastStart, to, line.runs[to - 1].shown.endsWith(mark_)))
        --to;
      prefix += joined(line.runs, 0, to);
      if (!prefix.endsWith(mark_)) prefix += mark_;
      prefixAtBreak = false;
      break;
    }

    QString suffix;
    bool suffixAtLine = true;
    left = tail;
    for (auto it = tailLines.rbegin(); it != tailLines.rend(); ++it) {
      if (left == 0) break;
      const SourceLine& line = *it;
      const std::vector<std::size_t> starts = backwardLineStarts(line.runs);
      if (starts.size() <= left && !line.startsCut) {
        suffix = joined(line.runs, 0, line.runs.size()) + line.lineBreak + suffix;
        left -= starts.size();
        continue;
      }
      // Its last lines, the first of them beginning with "…".
      const std::size_t taken = std::min(left, starts.size());
      std::size_t from = starts[taken - 1];
      const std::size_t firstEnd = taken > 1 ? starts[taken - 2] : line.runs.size();
      while (from < firstEnd &&
             !fitsWithMark(line.runs, from, firstEnd, line.runs[from].shown.startsWith(mark_)))
        ++from;
      QString part = joined(line.runs, from, line.runs.size());
      if (!part.startsWith(mark_)) part.prepend(mark_);
      suffix = part + line.lineBreak + suffix;
      suffixAtLine = false;
      break;
    }

    if (prefixAtBreak && suffixAtLine) return prefix + mark_ + QLatin1Char('\n') + suffix;
    if (!prefixAtBreak) prefix += QLatin1Char('\n');
    return prefix + suffix;
  }

  QFont font_;
  int widest_, narrowest_, lines_;
  QString mark_;
  int markWidth_;
};

}  // namespace

BoxTextRoom boxTextRoom(QMessageBox& box) {
  const QScreen* screen = QGuiApplication::screenAt(box.pos());
  if (!screen) screen = box.screen();
  if (!screen) screen = QApplication::primaryScreen();
  const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // The box's widths by the screen's, as the toolkit sets them.
  const int widestBox =
      available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
  const int narrowestBox = std::min(available.width() / 2, 500);
  // What the rest of the box takes beside and below its text: the box laid out at some
  // size with a text of a few lines, taller than its icon.
  QLabel* label = boxLabel(box);
  const QString before = box.text();
  int besideText = 73, belowText = 56;
  const QFont font = label ? label->font() : QApplication::font("QMessageBox");
  if (label && box.layout()) {
    box.setText(QStringLiteral("x\nx\nx\nx\nx\nx\nx\nx"));
    box.layout()->invalidate();
    constexpr int kProbeWidth = 4000;
    box.layout()->setGeometry(QRect(0, 0, kProbeWidth, 4000));
    besideText = kProbeWidth - label->width();
    belowText = box.layout()->totalMinimumSize().height() - label->sizeHint().height();
    box.setText(before);
  }
  const QMargins frame = desktopFrame(box);
  const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(font).lineSpacing()));
  BoxTextRoom room;
  room.widest =
      std::max(1, std::min(widestBox, available.width() - frame.left() - frame.right()) - besideText);
  room.narrowest = std::clamp(narrowestBox - besideText, 1, room.widest);
  room.lines =
      std::max(1, (available.height() - belowText - frame.top() - frame.bottom()) / std::max(1, lineHeight));
  return room;
}

QString boxText(const QString& text, const QFont& font, const BoxTextRoom& room) {
  return leftToRightLines(BoxTextFit(font, room).fit(text));
}

QString leftToRightLines(const QString& text) {
  // A line takes the direction of its first letter that has one: a line that begins with
  // a path whose first folder is named in right-to-left letters would be laid out from
  // the right, its closing "." and the program's words around the name moved. A left-to-
  // right mark in front of such a line keeps the program's own order.
  QString out;
  qsizetype lineBegin = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isLineBreak(text.at(i))) continue;
    const QStringView line = QStringView(text).mid(lineBegin, i - lineBegin);
    bool fromTheRight = false;
    for (const QChar c : line) {
      const QChar::Direction d = c.direction();
      if (d == QChar::DirL) break;
      if (d == QChar::DirR || d == QChar::DirAL) {
        fromTheRight = true;
        break;
      }
    }
    if (fromTheRight) out += QChar(0x200E);
    out += line;
    if (i < text.size()) out += text.at(i);
    lineBegin = i + 1;
  }
  return out;
}

QString boxText(const QString& text, QMessageBox& box) {
  const QLabel* label = boxLabel(box);
  return boxText(text, label ? label->font() : QApplication::font("QMessageBox"), boxTextRoom(box));
}

void keepNoFileDialogState() {
  // The toolkit reads and writes its file-dialog state through the default format of
  // the user's scope; both formats are pointed at nowhere.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

QSize builtInFileDialogSize(const QWidget* parent) {
  // The columns the dialog's list starts with (name, size, type, date) and its side
  // panel of places, at the text size in use.
  const QFontMetrics m(parent ? parent->font() : QApplication::font());
  const int width = std::max(900, m.averageCharWidth() * 120);
  const int height = std::max(560, m.height() * 30);
  const QScreen* screen = parent ? parent->screen() : QApplication::primaryScreen();
  return screen ? QSize(width, height).boundedTo(screen->availableSize()) : QSize(width, height);
}

Dialogs Dialogs::standard() {
  Dialogs d;
  d.beep = [] { QApplication::beep(); };
  d.warn = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Warning, t, QMessageBox::Ok); };
  d.error = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Critical, t, QMessageBox::Ok); };
  d.info = [](QWidget* p, const QString& t) { showBox(p, QMessageBox::Information, t, QMessageBox::Ok); };
  d.ask = [](QWidget* p, const QString& t) {
    return showBox(p, QMessageBox::Question, t, QMessageBox::No, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  d.confirm = [](QWidget* p, const QString& t) {
    return showBox(p, QMessageBox::Question, t, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  d.exec = [](QDialog& dialog) { return dialog.exec(); };
  const std::shared_ptr<FileDialogSize> size = d.fileDialogSize;
  d.openFile = [size](QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      int filterIndex) {
    QFileDialog dialog(parent, title, folder, filter);
    // The toolkit's own dialog, never the desktop's: that keeps a history of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
  };
  d.saveFile = [size](QWidget* parent, const QString& title, const QString& proposed,
                      const QStringList& filters, int& filterIndex) {
    QFileDialog dialog(parent, title, proposed, filters.join(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks before replacing, naming the file that is replaced (a link's target).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (runSized(dialog, *size) != QDialog::Accepted) return QString();
    filterIndex = std::max<int>(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return dialog.selectedFiles().value(0);
  };
  return d;
}

}  // namespace korvanta::ui
