#include "ui/common/fitted_path.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/text/text_room.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"

namespace korvanta::ui {

namespace {

constexpr char16_t kMarkOpens = 0x2039;   // "‹"
constexpr char16_t kMarkCloses = 0x203A;  // "›"

// The code units of a text's beginning or end that `room` pixels can show: every letter
// the room can show, with the letters of no width it reads beside them, each possibly of
// two halves. A part of a text beyond them is never shown, so never measured.
qsizetype unitsARoomCanShow(const QFont& font, int room) {
  const std::size_t letters = lettersARoomCanShow(font, std::max(room, 0));
  const std::size_t units = 2 * (letters + text::NoWidthLettersARoomReads(letters)) + 2;
  return static_cast<qsizetype>(std::min<std::size_t>(units, std::numeric_limits<int>::max() / 2));
}

// Where `text` may be cut between `from` and `to` (both included), in increasing order:
// between whole letters, and never inside a mark. A stretch that does not begin the text
// may begin inside a mark (a "›" before any "‹"), and its first letter may be the second
// half of one: it is cut nowhere before that mark's end, nor at its own beginning.
std::vector<qsizetype> cutPoints(const QString& text, qsizetype from, qsizetype to) {
  std::vector<qsizetype> points;
  if (from > to) return points;
  const qsizetype length = to - from;
  std::vector<bool> letterStarts(static_cast<std::size_t>(length) + 1, false);
  QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text.constData() + from, length);
  for (qsizetype at = 0; at >= 0; at = letters.toNextBoundary())
    letterStarts[static_cast<std::size_t>(at)] = true;
  letterStarts[static_cast<std::size_t>(length)] = true;
  bool inMark = false;
  if (from > 0) {
    for (qsizetype i = from; i < to; ++i) {
      if (text.at(i).unicode() == kMarkOpens) break;
      if (text.at(i).unicode() == kMarkCloses) {
        inMark = true;
        break;
      }
    }
  }
  for (qsizetype at = from; at <= to; ++at) {
    const bool allowed =
        letterStarts[static_cast<std::size_t>(at - from)] && !inMark && (at > from || from == 0);
    if (allowed) points.push_back(at);
    if (at < to) {
      const char16_t c = text.at(at).unicode();
      if (c == kMarkOpens) inMark = true;
      if (c == kMarkCloses) inMark = false;
    }
  }
  return points;
}

// The first of `points` (in increasing order) for which `fits` holds, where it holds for
// every point after a point it holds for; points.size() where it holds for none.
std::size_t firstFitting(const std::vector<qsizetype>& points, const std::function<bool(qsizetype)>& fits) {
  std::size_t low = 0, high = points.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (fits(points[mid]))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

// The last of `points` for which `fits` holds, where it holds for every point before a
// point it holds for; none where it holds for none.
std::optional<qsizetype> lastFitting(const std::vector<qsizetype>& points,
                                     const std::function<bool(qsizetype)>& fits) {
  std::size_t low = 0, high = points.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (fits(points[mid]))
      low = mid + 1;
    else
      high = mid;
  }
  if (low == 0) return std::nullopt;
  return points[low - 1];
}

class Fitting {
 public:
  Fitting(const QFont& font, int room) : font_(font), room_(room), window_(unitsARoomCanShow(font, room)) {}

  bool fits(const QString& text) const { return fitsIn(text, room_); }
  bool fitsIn(const QString& text, int room) const {
    return !longerThanRoomShows(text, font_, room) && drawnWidth(font_, text) <= room;
  }
  int width(const QString& text) const {
    if (longerThanRoomShows(text, font_, room_)) return std::numeric_limits<int>::max() / 4;
    return drawnWidth(font_, text);
  }

  // `text` cut at its end: `before`, its longest beginning and "…" and `after`, as fits.
  std::optional<QString> beginning(const QString& before, const QString& text, const QString& after) const {
    const std::vector<qsizetype> points = cutPoints(text, 0, std::min(text.size(), window_));
    const auto composed = [&](qsizetype p) { return before + text.left(p) + ellipsis() + after; };
    const std::optional<qsizetype> at = lastFitting(points, [&](qsizetype p) { return fits(composed(p)); });
    if (!at) return std::nullopt;
    return composed(*at);
  }

  // `prefix` and `name` with the name cut in its middle: its beginning, "…" and its end,
  // within `room`. The end takes two thirds of the room the prefix leaves, and the
  // name's extension (from its last "." but one letter from its end) whole where that
  // leaves the beginning a quarter; the beginning takes the rest, and the end what the
  // beginning leaves. None where not even the prefix and "…" fit.
  std::optional<QString> middleCut(const QString& prefix, const QString& name, int room) const {
    if (fitsIn(prefix + name, room)) return prefix + name;
    const QString mark = ellipsis();
    if (!fitsIn(prefix + mark, room)) return std::nullopt;
    const qsizetype n = name.size();
    const std::vector<qsizetype> begins = cutPoints(name, 0, std::min(n, window_));
    const std::vector<qsizetype> ends = cutPoints(name, std::max<qsizetype>(0, n - window_), n);
    const int nameRoom = room - width(prefix);
    int endRoom = nameRoom * 2 / 3;
    const qsizetype extension = n >= 2 ? name.lastIndexOf(QLatin1Char('.'), n - 2) : -1;
    if (extension > 0 && n - extension <= window_) {
      const int extensionWidth = width(mark + name.mid(extension));
      if (extensionWidth > endRoom && extensionWidth <= nameRoom - nameRoom / 4) endRoom = extensionWidth;
    }
    const auto composed = [&](qsizetype b, qsizetype e) {
      return prefix + name.left(b) + mark + name.mid(e);
    };
    std::size_t e = firstFitting(ends, [&](qsizetype at) { return fitsIn(mark + name.mid(at), endRoom); });
    qsizetype end = e < ends.size() ? ends[e] : n;
    const auto beginFits = [&](qsizetype b) { return b <= end && fitsIn(composed(b, end), room); };
    std::optional<qsizetype> begin = lastFitting(begins, beginFits);
    if (!begin) {
      // Not even the end with nothing before it: the end alone, as much as fits.
      e = firstFitting(ends, [&](qsizetype at) { return fitsIn(composed(0, at), room); });
      end = e < ends.size() ? ends[e] : n;
      begin = 0;
    } else {
      // The end takes what the beginning leaves.
      std::vector<qsizetype> longer;
      for (qsizetype at : ends)
        if (at >= *begin && at <= end) longer.push_back(at);
      const std::size_t grown =
          firstFitting(longer, [&](qsizetype at) { return fitsIn(composed(*begin, at), room); });
      if (grown < longer.size()) end = longer[grown];
    }
    return composed(*begin, end);
  }

  int room() const { return room_; }

 private:
  const QFont& font_;
  int room_;
  qsizetype window_;
};

}  // namespace

QString fittedKeepingFileName(const QString& text, const QFont& font, int room, qsizetype pathFrom) {
  const Fitting fitting(font, room);
  if (fitting.fits(text)) return text;
  pathFrom = pathFrom < 0 ? text.size() : std::min(pathFrom, text.size());
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  const qsizetype nameFrom = slash >= pathFrom ? slash + 1 : pathFrom;
  const QString words = text.left(pathFrom);
  const QString folders = text.mid(pathFrom, nameFrom - pathFrom);
  const QString name = text.mid(nameFrom);
  const QString mark = ellipsis();

  // The folders give way first, the words and the file name whole.
  const bool foldersCut = folders.size() > 1;
  if (foldersCut) {
    if (std::optional<QString> shown =
            fitting.beginning(words, folders.chopped(1), QStringLiteral("/") + name))
      return *shown;
  }
  // Then the file name, in its middle, the words whole while they leave it the least a
  // name is read by: a dozen letters, or a fifth of a wide room.
  const QString least = foldersCut ? mark + QStringLiteral("/") : folders;
  const int floor =
      std::min(std::max(12 * QFontMetrics(font).averageCharWidth(), room / 5), std::max(room, 0));
  if (fitting.width(words + least) <= room - floor) {
    if (std::optional<QString> shown = fitting.middleCut(words + least, name, room)) return *shown;
  }
  // Then the words, cut at their end, the name within that least.
  if (!words.isEmpty()) {
    if (std::optional<QString> shownName = fitting.middleCut(QString(), name, floor)) {
      const QString after = (least.startsWith(mark) ? least.mid(mark.size()) : least) + *shownName;
      if (std::optional<QString> shown = fitting.beginning(QString(), words, after)) return *shown;
    }
  }
  // Where nothing of that fits: the text's beginning and "…", or nothing.
  if (std::optional<QString> shown = fitting.beginning(QString(), text, QString())) return *shown;
  return {};
}

}  // namespace korvanta::ui
