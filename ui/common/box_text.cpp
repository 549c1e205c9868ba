#include "ui/common/box_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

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

constexpr char16_t kMarkOpen = u'\u2039';
constexpr char16_t kMarkClose = u'\u203A';
// The longest mark of a hidden letter: "‹U+", eight digits and "›".
constexpr qsizetype kLongestMark = 12;

bool isHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// The length of the mark of a hidden letter that begins at `at`: "‹U+", four to eight
// hexadecimal digits and "›", or a byte's "‹x", two digits and "›"; 0 where none begins.
qsizetype markLengthAt(QStringView text, qsizetype at) {
  if (at >= text.size() || text.at(at) != kMarkOpen) return 0;
  qsizetype j = at + 1;
  qsizetype least = 0, most = 0;
  if (j + 1 < text.size() && text.at(j) == u'U' && text.at(j + 1) == u'+') {
    j += 2;
    least = 4;
    most = 8;
  } else if (j < text.size() && text.at(j) == u'x') {
    j += 1;
    least = most = 2;
  } else {
    return 0;
  }
  const qsizetype digitsFrom = j;
  while (j < text.size() && j - digitsFrom < most && isHexDigit(text.at(j))) ++j;
  if (j - digitsFrom < least || j >= text.size() || text.at(j) != kMarkClose) return 0;
  return j + 1 - at;
}

// Where a cut of `text` at `at` stands clear of every mark: `at` itself, or, where it would
// fall inside a mark, the mark's beginning (`forward`: its end). A mark holds a single "‹",
// so only the last "‹" before `at` can begin one around it.
qsizetype clearOfMarks(QStringView text, qsizetype at, bool forward) {
  for (qsizetype p = at - 1; p >= 0 && p > at - kLongestMark; --p) {
    if (text.at(p) != kMarkOpen) continue;
    const qsizetype length = markLengthAt(text, p);
    if (length > at - p) return forward ? p + length : p;
    break;
  }
  return at;
}

// The width `text` is drawn at, or more than `room` where it has more letters than the
// room can show: a long text is never laid out whole.
int widthWithin(const QFont& font, QStringView text, int room) {
  if (static_cast<std::size_t>(text.size()) > lettersARoomCanShow(font, room)) return room + 1;
  return measureTextOnce(font, text).drawn;
}

// `whole` where it is drawn within `room`, else its longest beginning that, followed by
// "…", is (fittedText), cut before a mark rather than inside it.
QString fittedBeginning(const QFont& font, QStringView whole, int room) {
  const QString text = fittedText(font, whole.toString(), room);
  const QString mark = ellipsis();
  if (QStringView(text) == whole || !text.endsWith(mark)) return text;
  const qsizetype kept = text.size() - mark.size();
  const qsizetype clear = clearOfMarks(whole, kept, false);
  return clear == kept ? text : whole.left(clear).toString() + mark;
}

// The longest ending of `whole` drawn within `room`, cut between whole letters and never
// inside a mark; only the ending the room can show is measured.
QString fittedEnding(const QFont& font, QStringView whole, int room) {
  if (room <= 0) return {};
  const qsizetype most = static_cast<qsizetype>(lettersARoomCanShow(font, room));
  QString text = whole.right(std::min(most, whole.size())).toString();
  if (text.size() < whole.size() && !text.isEmpty() && text.front().isLowSurrogate()) text.remove(0, 1);
  const auto clear = [&](const QString& ending) {
    const qsizetype start = whole.size() - ending.size();
    const qsizetype from = clearOfMarks(whole, start, true);
    return from == start ? ending : whole.mid(from).toString();
  };
  if (drawnWidth(font, text) <= room) return clear(text);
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
  return low == starts.size() ? QString() : clear(text.mid(starts[low]));
}

// The room a tab takes at most in a box's text: the distance between the tab stops of
// the box's text, to the next of which a tab advances.
int tabStopWidth(const QFont& font) {
  QTextLayout layout(QStringLiteral("\t"), font);
  layout.setTextOption(QTextDocument().defaultTextOption());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return std::max(1, static_cast<int>(std::ceil(line.cursorToX(1))));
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
        lines_(static_cast<std::size_t>(std::max(1, room.lines))),
        mark_(ellipsis()),
        markWidth_(drawnWidth(font, mark_)),
        tabWidth_(tabStopWidth(font)) {}

  QString fit(const QString& text) const {
    // The most letters the box's lines can show: a longer text is read only by its
    // beginning and its end, that many letters of each, and of those only the lines the
    // box can show.
    const qsizetype most =
        static_cast<qsizetype>(lettersARoomCanShow(font_, widest_, static_cast<long long>(lines_)));
    const bool cutByLetters = text.size() > most;
    QStringView head(text), tail(text);
    if (cutByLetters) {
      qsizetype headEnd = clearOfMarks(text, most, false);
      if (headEnd > 0 && text.at(headEnd - 1).isHighSurrogate()) --headEnd;
      qsizetype tailStart = text.size() - most;
      if (text.at(tailStart).isLowSurrogate()) ++tailStart;
      tailStart = clearOfMarks(text, tailStart, true);
      head = head.left(headEnd);
      tail = tail.mid(tailStart);
    }
    std::size_t headCount = 0;
    const std::vector<SourceLine> headLines = readForward(head, cutByLetters, headCount);
    if (!cutByLetters && headCount <= lines_) {
      QString out;
      for (const SourceLine& line : headLines) out += joined(line.runs, 0, line.runs.size()) + line.lineBreak;
      return out;
    }
    return cutMiddle(headLines, readBackward(tail, cutByLetters));
  }

 private:
  // The lines of `text` from its beginning, until they wrap in more lines than the box
  // shows; `count` is how many they wrap in. `endsCut`: the text goes on after `text`.
  std::vector<SourceLine> readForward(QStringView text, bool endsCut, std::size_t& count) const {
    std::vector<SourceLine> lines;
    count = 0;
    qsizetype at = 0;
    while (true) {
      qsizetype end = at;
      while (end < text.size() && !isLineBreak(text.at(end))) ++end;
      SourceLine line;
      line.endsCut = endsCut && end == text.size();
      line.runs = runsOf(text.mid(at, end - at), false, line.endsCut);
      count += forwardLineStarts(line.runs).size();
      if (end == text.size()) {
        lines.push_back(std::move(line));
        return lines;
      }
      const qsizetype breakLength =
          text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n' ? 2 : 1;
      line.lineBreak = text.mid(end, breakLength).toString();
      lines.push_back(std::move(line));
      at = end + breakLength;
      if (count > lines_) return lines;
    }
  }

  // The same from the end of `text`, until its last lines wrap in more lines than the box
  // shows; in the text's order. `startsCut`: the text goes on before `text`.
  std::vector<SourceLine> readBackward(QStringView text, bool startsCut) const {
    std::vector<SourceLine> lines;
    std::size_t count = 0;
    qsizetype end = text.size();
    QString lineBreak;
    while (true) {
      qsizetype begin = end;
      while (begin > 0 && !isLineBreak(text.at(begin - 1))) --begin;
      SourceLine line;
      line.startsCut = startsCut && begin == 0;
      line.runs = runsOf(text.mid(begin, end - begin), line.startsCut, false);
      line.lineBreak = lineBreak;
      count += backwardLineStarts(line.runs).size();
      lines.push_back(std::move(line));
      if (begin == 0 || count > lines_) break;
      qsizetype breakStart = begin - 1;
      if (text.at(breakStart) == u'\n' && breakStart > 0 && text.at(breakStart - 1) == u'\r') --breakStart;
      lineBreak = text.mid(breakStart, begin - breakStart).toString();
      end = breakStart;
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
  }

  std::vector<Run> runsOf(QStringView line, bool startsCut, bool endsCut) const {
    std::vector<Run> runs;
    const QString whole = line.toString();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, whole);
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
      if (at <= from) continue;
      // The box breaks a line after any tab, and a tab takes its room at a line's end (it
      // does not hang past it as a blank does): each tab is a stretch of its own. It also
      // breaks a line after blanks wherever they stand (before "." too), unless they are
      // no-break ones.
      qsizetype partFrom = from;
      for (qsizetype i = from; i < at; ++i) {
        const QChar c = whole.at(i);
        if (c == u'\t') {
          if (i > partFrom)
            addStretch(runs, QStringView(whole).mid(partFrom, i - partFrom), startsCut && partFrom == 0,
                       false);
          runs.push_back(Run{QStringLiteral("\t"), tabWidth_, tabWidth_});
          partFrom = i + 1;
        } else if (i > partFrom && !c.isSpace() && breaksAfter(whole.at(i - 1))) {
          addStretch(runs, QStringView(whole).mid(partFrom, i - partFrom), startsCut && partFrom == 0, false);
          partFrom = i;
        }
      }
      if (partFrom < at)
        addStretch(runs, QStringView(whole).mid(partFrom, at - partFrom), startsCut && partFrom == 0,
                   endsCut && at == whole.size());
      from = at;
      if (at == whole.size()) break;
    }
    return runs;
  }

  // Whether a box's line may break after `c`: a blank that is no no-break one.
  static bool breaksAfter(QChar c) {
    return c.isSpace() && c != u'\t' && c.decompositionTag() != QChar::NoBreak;
  }

  // A stretch the line cannot break inside, and its trailing blanks.
  void addStretch(std::vector<Run>& runs, QStringView stretch, bool startsCut, bool endsCut) const {
    qsizetype bodyEnd = stretch.size();
    while (bodyEnd > 0 && stretch.at(bodyEnd - 1).isSpace()) --bodyEnd;
    const QStringView body = stretch.left(bodyEnd);
    const QStringView blanks = stretch.mid(bodyEnd);
    if (widthWithin(font_, body, widest_) <= widest_) {
      runs.push_back(measured(body.toString(), blanks));
      return;
    }
    // A line may break after the "…" of a cut: the parts on each side of it are stretches
    // of their own.
    const QString cut = cutRun(body, startsCut, endsCut);
    QTextBoundaryFinder parts(QTextBoundaryFinder::Line, cut);
    qsizetype partFrom = 0;
    for (qsizetype end = parts.toNextBoundary(); end > 0; end = parts.toNextBoundary()) {
      if (end <= partFrom) continue;
      runs.push_back(measured(cut.mid(partFrom, end - partFrom), end == cut.size() ? blanks : QStringView()));
      partFrom = end;
      if (end == cut.size()) break;
    }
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
    if (endsCut) return fittedBeginning(font_, body, widest_);
    if (startsCut) return mark_ + fittedEnding(font_, body, widest_ - markWidth_);
    // What follows the last "/" but one at the very end is a file name; a folder's name
    // ends in "/". That end stays and the beginning before it is cut.
    QStringView end;
    if (body.endsWith(u'/')) {
      end = body.right(1);
    } else {
      const qsizetype slash = body.lastIndexOf(u'/');
      if (slash >= 0) end = body.mid(slash);
    }
    if (!end.isEmpty()) {
      const int endWidth = widthWithin(font_, end, widest_);
      if (endWidth + markWidth_ <= widest_)
        return fittedBeginning(font_, body.chopped(end.size()), widest_ - endWidth) + end.toString();
    }
    if (end.isEmpty()) return cutName(body, widest_);
    // The file name alone is wider than the room. The folders the line cannot break from
    // it (as before a name that begins with a quotation mark) keep what a quarter of the
    // room shows of them, "…" at least, so that none is dropped unmarked; the name gets
    // the rest.
    QString folders = fittedBeginning(font_, body.chopped(end.size()), std::max(markWidth_, widest_ / 4));
    folders += QLatin1Char('/');
    return folders + cutName(end.mid(1), widest_ - drawnWidth(font_, folders));
  }

  // A file name wider than `room`: its beginning and its end (the extension), the end
  // given at most half the room.
  QString cutName(QStringView name, int room) const {
    const QString ending = fittedEnding(font_, name, (room - markWidth_) / 2);
    const QStringView rest = name.chopped(ending.size());
    const QString beginning = fittedBeginning(font_, rest, room - drawnWidth(font_, ending));
    if (QStringView(beginning) == rest) return mark_ + fittedEnding(font_, name, room - markWidth_);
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

  // Whether a line may break between `before` and `after`, as the box's line breaks them.
  static bool breakBetween(const QString& before, const QString& after) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, before + after);
    breaks.setPosition(before.size());
    return breaks.isAtBoundary();
  }

  // Whether runs [from, to) and "…" after them (unless the last holds it) fit one line:
  // the narrowest room, or the widest for a run alone that "…" cannot be broken from,
  // which a box grows to.
  bool fitsWithMarkAfter(const std::vector<Run>& runs, std::size_t from, std::size_t to) const {
    const Run& last = runs[to - 1];
    if (last.shown.endsWith(mark_)) return widthOf(runs, from, to) <= (to - from <= 1 ? widest_ : narrowest_);
    const int width = widthOf(runs, from, to) - last.body + last.width + markWidth_;
    return width <= (to - from <= 1 && !breakBetween(last.shown, mark_) ? widest_ : narrowest_);
  }

  // The same with "…" in front of them (unless the first holds it).
  bool fitsWithMarkInFront(const std::vector<Run>& runs, std::size_t from, std::size_t to) const {
    const Run& first = runs[from];
    if (first.shown.startsWith(mark_))
      return widthOf(runs, from, to) <= (to - from <= 1 ? widest_ : narrowest_);
    const int width = widthOf(runs, from, to) + markWidth_;
    return width <= (to - from <= 1 && !breakBetween(mark_, first.shown) ? widest_ : narrowest_);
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

  // A text cut in its middle and the lines it wraps in.
  struct Cut {
    QString text;
    std::size_t lines = 0;
  };

  // The beginning of the text in `head` lines of `headLines` and its end in `tail` lines of
  // `tailLines`, with "…" where the text between them gives way: at the end of a line cut
  // in its middle, at the beginning of one, else on a line of its own, or, `markOnTail`, at
  // the beginning of the first line of the end.
  Cut cutAt(const std::vector<SourceLine>& headLines, const std::vector<SourceLine>& tailLines,
            std::size_t head, std::size_t tail, bool markOnTail) const {
    Cut cut;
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
      while (to > lastStart && !fitsWithMarkAfter(line.runs, lastStart, to)) --to;
      prefix += joined(line.runs, 0, to);
      if (!prefix.endsWith(mark_)) prefix += mark_;
      prefixAtBreak = false;
      left -= taken;
      break;
    }
    cut.lines = head - left;

    QString suffix;
    bool suffixAtLine = true;
    left = tail;
    for (auto it = tailLines.rbegin(); it != tailLines.rend(); ++it) {
      if (left == 0) break;
      const SourceLine& line = *it;
      const std::vector<std::size_t> starts = backwardLineStarts(line.runs);
      const bool first = starts.size() >= left;  // the first line of the end
      if (starts.size() <= left && !line.startsCut && !(first && markOnTail && prefixAtBreak)) {
        suffix = joined(line.runs, 0, line.runs.size()) + line.lineBreak + suffix;
        left -= starts.size();
        continue;
      }
      // Its last lines, the first of them beginning with "…".
      const std::size_t taken = std::min(left, starts.size());
      std::size_t from = starts[taken - 1];
      const std::size_t firstEnd = taken > 1 ? starts[taken - 2] : line.runs.size();
      while (from < firstEnd && !fitsWithMarkInFront(line.runs, from, firstEnd)) ++from;
      QString part = joined(line.runs, from, line.runs.size());
      if (!part.startsWith(mark_)) part.prepend(mark_);
      suffix = part + line.lineBreak + suffix;
      suffixAtLine = false;
      left -= taken;
      break;
    }
    cut.lines += tail - left;

    if (prefixAtBreak && suffixAtLine) {
      cut.text = prefix + mark_ + QLatin1Char('\n') + suffix;
      ++cut.lines;
    } else {
      cut.text = prefixAtBreak ? prefix + suffix : prefix + QLatin1Char('\n') + suffix;
    }
    return cut;
  }

  // The text in no more lines than the box shows, its middle given way to "…".
  QString cutMiddle(const std::vector<SourceLine>& headLines,
                    const std::vector<SourceLine>& tailLines) const {
    const std::size_t headHas = countLines(headLines, false), tailHas = countLines(tailLines, true);
    // A single line: "…" and what it shows of the text's end.
    if (lines_ == 1) return cutAt(headLines, tailLines, 0, 1, true).text;
    // A line for "…" of its own, the others shared between the beginning and the end.
    const std::size_t budget = lines_ - 1;
    std::size_t head = std::min(budget / 2, headHas);
    const std::size_t tail = std::min(budget - head, tailHas);
    head = std::min(budget - tail, headHas);
    Cut cut = cutAt(headLines, tailLines, head, tail, false);
    if (cut.lines >= lines_) return cut.text;
    // "…" went with a line cut in its middle, or the text has fewer lines than reckoned:
    // the line left shows one more line of the end, or of the beginning.
    const bool moreTail = tail < tailHas;
    if (!moreTail && head >= headHas) return cut.text;
    const std::size_t nextHead = moreTail ? head : head + 1, nextTail = moreTail ? tail + 1 : tail;
    for (const bool markOnTail : {false, true}) {
      Cut more = cutAt(headLines, tailLines, nextHead, nextTail, markOnTail);
      if (more.lines <= lines_ && more.lines > cut.lines) return more.text;
    }
    return cut.text;
  }

  QFont font_;
  int widest_, narrowest_;
  std::size_t lines_;
  QString mark_;
  int markWidth_;
  int tabWidth_;
};

}  // namespace

QMargins desktopFrame(const QWidget& window) {
  constexpr int kBorder = 4;
  return {kBorder, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + kBorder, kBorder, kBorder};
}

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

}  // namespace korvanta::ui
