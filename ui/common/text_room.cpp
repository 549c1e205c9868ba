#include "ui/common/text_room.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <array>

#include "core/text/text_room.h"
#include "ui/common/cp1251_text.h"

namespace korvanta::ui {

namespace {

// The first `letters` letters of `text` and "…"; a letter of two halves (a surrogate pair)
// is never split.
QString cutWithMark(const QString& text, std::size_t letters) {
  qsizetype n = static_cast<qsizetype>(std::min<std::size_t>(letters, static_cast<std::size_t>(text.size())));
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n) + QChar(0x2026);
}

}  // namespace

namespace {

qreal measureNarrowest(const QFont& font) {
  const QFontMetricsF m(font);
  const QString letters = fromCp([] {
    std::string all;
    for (int b = 0x20; b < 0x100; ++b) all.push_back(static_cast<char>(b));
    return all;
  }());
  qreal narrowest = 0;
  for (const QChar c : letters) {
    const qreal w = m.horizontalAdvance(c);
    if (w > 0 && (narrowest == 0 || w < narrowest)) narrowest = w;
  }
  return narrowest;
}

}  // namespace

qreal narrowestLetter(const QFont& font) {
  // Each thread that lays texts out keeps its own. A few fonts serve the whole window and
  // take turns: the last ones asked for are compared first, without making their keys.
  struct Recent {
    QFont font;
    qreal narrowest = -1;
  };
  thread_local std::array<Recent, 8> recent;
  thread_local std::size_t next = 0;
  for (const Recent& r : recent)
    if (r.narrowest >= 0 && r.font == font) return r.narrowest;
  thread_local QHash<QString, qreal> known;
  const QString key = font.key();
  auto it = known.constFind(key);
  if (it == known.cend()) {
    if (known.size() > 64) known.clear();
    it = known.insert(key, measureNarrowest(font));
  }
  recent[next] = {font, *it};
  next = (next + 1) % recent.size();
  return *it;
}

std::size_t lettersARoomCanShow(const QFont& font, qreal width, long long lines) {
  return text::LettersARoomCanShow(width, narrowestLetter(font), lines);
}

bool letterOfNoWidth(char32_t letter) {
  switch (QChar::category(letter)) {
    // The soft hyphen, zero-width spaces and joiners, direction marks; beyond the basic
    // plane the tags and the musical format letters.
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:  // marks set on the letter before, variation selectors among them
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

namespace {
std::size_t roomPartLength(QStringView text, const QFont& font, qreal width, long long lines) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
  return text::RoomPartLength(units, lettersARoomCanShow(font, width, lines),
                              [](char32_t letter) { return letterOfNoWidth(letter); });
}
}  // namespace

bool longerThanRoomShows(QStringView text, const QFont& font, qreal width, long long lines) {
  return roomPartLength(text, font, width, lines) < static_cast<std::size_t>(text.size());
}

QString roomPart(const QString& text, const QFont& font, qreal width, long long lines) {
  const std::size_t kept = roomPartLength(text, font, width, lines);
  if (kept == static_cast<std::size_t>(text.size())) return text;
  return cutWithMark(text, kept);
}

QString roomPartOfCp(std::string_view cp1251, const QFont& font, qreal width, long long lines) {
  return fromCp(text::RoomPart(cp1251, lettersARoomCanShow(font, width, lines)));
}

namespace {
template <typename Char, typename Piece>
QString joinHintLines(std::basic_string_view<Char> hint, const Piece& piece) {
  QString out;
  bool first = true;
  for (const text::HintLine& line : text::HintLines(hint)) {
    if (!first) out += QLatin1Char('\n');
    first = false;
    out += piece(line.from, line.to - line.from);
    if (line.cut) out += QChar(0x2026);
  }
  return out;
}
}  // namespace

QString wrappedHint(const QString& hint) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(hint.utf16()),
                                  static_cast<std::size_t>(hint.size()));
  return joinHintLines(units, [&hint](std::size_t from, std::size_t letters) {
    qsizetype begin = static_cast<qsizetype>(from);
    qsizetype end = begin + static_cast<qsizetype>(letters);
    // A letter of two halves is never split: a line ending on its first half takes the
    // second, which the next line then leaves out.
    if (end > begin && end < hint.size() && hint.at(end - 1).isHighSurrogate()) ++end;
    if (begin > 0 && begin < hint.size() && hint.at(begin).isLowSurrogate()) ++begin;
    return hint.mid(begin, std::max<qsizetype>(0, end - begin));
  });
}

QString wrappedHintOfCp(std::string_view cp1251) {
  return joinHintLines(cp1251, [cp1251](std::size_t from, std::size_t letters) {
    return fromCp(cp1251.substr(from, letters));
  });
}

QString boundedWhole(const QString& text) {
  if (static_cast<std::size_t>(text.size()) <= text::kLongestWholeText) return text;
  return cutWithMark(text, text::kLongestWholeText);
}

QString boundedWholeOfCp(std::string_view cp1251) {
  return fromCp(text::CutWithMark(cp1251.substr(0, std::min(cp1251.size(), text::kLongestWholeText + 1)),
                                  text::kLongestWholeText));
}

}  // namespace korvanta::ui
