#include "core/tables/frame_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace korvanta::tables {

std::string FrameLabelText(int frame, std::string_view lastFrameText) {
  return text::utf8ToCp1251("кадр: ") + std::to_string(frame) + " / " + std::string(lastFrameText);
}

std::string TimeLabelText(const intake::LoadedLog& log, int frame, char decimalSeparator) {
  std::string time = "---";
  if (frame >= 0 && frame < log.rowCount()) {
    const auto seconds =
        text::parseReal(text::trim1251(log.FrameValueTable[0].cell(frame, 1)), decimalSeparator);
    if (seconds) time = text::secondsToClockText(static_cast<double>(*seconds), decimalSeparator);
  }
  return time + " / " + log.LogDurationText;
}

namespace {
// A token of character mode as its character: read lower-cased as a hexadecimal number of
// at most 32 bits (leading zeros any number), its lowest 8 bits; "00", "10", "0d", an
// empty token and any other as one blank. Read in place, whatever the token's length.
char TokenChar(std::string_view token) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (token.size() == 2 && token[0] == '0' && (token[1] == '0' || lower(token[1]) == 'd')) return ' ';
  if (token == "10" || token.empty()) return ' ';
  std::uint64_t value = 0;
  for (const char c : token) {
    const int d = text::hexDigitValue(c);
    if (d < 0) return ' ';
    value = value * 16 + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) return ' ';
  }
  return static_cast<char>(static_cast<unsigned char>(value & 0xFF));
}
}  // namespace

RawLineStart RawLineStartOf(std::string_view raw, bool hexMode, std::size_t letters) {
  RawLineStart start;
  if (text::trim1251(raw).empty()) return start;
  if (hexMode) {
    start.more = raw.size() > letters;
    start.letters.assign(raw.substr(0, letters));
    return start;
  }
  // Every blank ends a token, and the last token ends the line: one letter each.
  std::size_t at = 0;
  while (true) {
    if (start.letters.size() == letters) {
      start.more = true;
      return start;
    }
    const std::size_t blank = raw.find(' ', at);
    start.letters.push_back(
        TokenChar(raw.substr(at, blank == std::string_view::npos ? raw.npos : blank - at)));
    if (blank == std::string_view::npos) return start;
    at = blank + 1;
  }
}

std::string RawLineText(std::string_view raw, bool hexMode) {
  std::string line = RawLineStartOf(raw, hexMode, std::string_view::npos).letters;
  if (!line.empty()) line += " ...";
  return line;
}

namespace {

constexpr std::string_view kRawLineMark = " ...";

// Every place a head of the line read (the line less its mark, or its beginning) may
// end: before each of the row's separators in hex mode, after every character in
// character mode.
std::vector<std::size_t> RawLineHeadEnds(std::string_view line, bool hexMode, char separator) {
  std::vector<std::size_t> ends;
  if (hexMode) {
    for (std::size_t i = 1; i < line.size(); ++i)
      if (line[i] == separator && line[i - 1] != separator) ends.push_back(i);
  } else {
    for (std::size_t i = 1; i < line.size(); ++i) ends.push_back(i);
  }
  return ends;
}

std::string RawLineHead(std::string_view line, std::size_t end) {
  std::string out(line.substr(0, end));
  out += kRawLineMark;
  return out;
}

}  // namespace

std::string RawLineTextUpTo(std::string_view raw, bool hexMode, std::size_t letters) {
  const std::size_t room = letters > kRawLineMark.size() ? letters - kRawLineMark.size() : 0;
  RawLineStart start = RawLineStartOf(raw, hexMode, room);
  if (start.letters.empty() && !start.more) return {};
  return start.letters + std::string(kRawLineMark);
}

namespace {
// The line a field of at most `mostLetters` letters can show: its letters up to them, and
// the whole line (with its mark) where it has no more. `whole` is empty where the line
// runs on past them, and so never fits.
struct ReadLine {
  std::string letters;
  std::string whole;
};
ReadLine ReadRawLine(std::string_view raw, bool hexMode, std::size_t mostLetters) {
  RawLineStart start = RawLineStartOf(raw, hexMode, mostLetters);
  ReadLine read;
  if (!start.more && !start.letters.empty()) read.whole = start.letters + std::string(kRawLineMark);
  read.letters = std::move(start.letters);
  return read;
}
}  // namespace

std::string FittedRawLineText(std::string_view raw, bool hexMode,
                              const std::function<bool(std::string_view)>& fits, std::size_t mostLetters,
                              char separator) {
  const ReadLine read = ReadRawLine(raw, hexMode, mostLetters);
  const std::string& whole = read.whole;
  if (read.letters.empty()) return {};
  if (!whole.empty() && fits(whole)) return whole;
  const std::string_view line = read.letters;
  const std::vector<std::size_t> ends =
      RawLineHeadEnds(line, hexMode, separator != 0 ? separator : intake::RawTextSeparator(raw));
  if (ends.empty()) return RawLineHead(line, line.size());
  // The longest head that fits, by halving: a longer head never fits where a shorter fails.
  std::size_t low = 0;
  std::size_t high = ends.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (fits(RawLineHead(line, ends[mid]))) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return RawLineHead(line, ends[low == 0 ? 0 : low - 1]);
}

std::string FittedRawLineTextGuided(std::string_view raw, bool hexMode,
                                    const std::function<bool(std::string_view)>& guess,
                                    const std::function<bool(std::string_view)>& fits,
                                    std::size_t mostLetters, char separator) {
  const ReadLine read = ReadRawLine(raw, hexMode, mostLetters);
  const std::string& whole = read.whole;
  if (read.letters.empty()) return {};
  const std::string_view line = read.letters;
  const std::vector<std::size_t> ends =
      RawLineHeadEnds(line, hexMode, separator != 0 ? separator : intake::RawTextSeparator(raw));
  if (ends.empty()) return whole.empty() ? RawLineHead(line, line.size()) : whole;
  // Candidate k is the head ending at ends[k]; the last one, ends.size(), is the whole
  // line, which never fits where the line runs on past the letters read. `taken` counts
  // the candidates from the first that fit.
  const std::size_t last = ends.size();
  const auto candidate = [&](std::size_t k) { return k == last ? whole : RawLineHead(line, ends[k]); };
  const auto guessOf = [&](std::size_t k) { return !(k == last && whole.empty()) && guess(candidate(k)); };
  const auto fitsOf = [&](std::size_t k) { return !(k == last && whole.empty()) && fits(candidate(k)); };
  std::size_t low = 0;
  std::size_t high = last + 1;
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (guessOf(mid)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::size_t taken = low;
  while (taken > 0 && !fitsOf(taken - 1)) --taken;
  if (taken == low)
    while (taken <= last && fitsOf(taken)) ++taken;
  if (taken > last) return whole;
  return RawLineHead(line, ends[taken == 0 ? 0 : taken - 1]);
}

void RedrawThrottle::setIntervalUnits(int intervalUnits) {
  // One unit is 1e-8 day = 0.864 ms.
  intervalMs_ = std::max(0, intervalUnits) * 0.864;
}

bool RedrawThrottle::admit(double nowMs) {
  if (nowMs - lastMs_ > intervalMs_) {
    lastMs_ = nowMs;
    trailing_ = false;
    return true;
  }
  trailing_ = true;
  return false;
}

void RedrawThrottle::recordDraw(double nowMs) {
  lastMs_ = nowMs;
  trailing_ = false;
}

int RedrawThrottle::retryInMs(double nowMs) const {
  const double wait = lastMs_ + intervalMs_ - nowMs;
  return std::max(1, static_cast<int>(std::ceil(wait)) + 1);
}

}  // namespace korvanta::tables
