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
char TokenChar(std::string_view token) {
  if (token == "00" || token == "10" || token == "0d") return ' ';
  const auto v = text::parseInt("$" + std::string(token));
  if (!v) return ' ';
  return static_cast<char>(static_cast<unsigned char>(*v & 0xFF));
}
}  // namespace

std::string RawLineText(std::string_view raw, bool hexMode) {
  if (text::trim1251(raw).empty()) return {};
  if (hexMode) return std::string(raw) + " ...";
  std::string out;
  std::string token;
  for (char ch : raw) {
    if (ch == ' ') {
      out += TokenChar(token);
      token.clear();
    } else {
      token += text::lowerCase1251(std::string_view(&ch, 1));
    }
  }
  out += TokenChar(token);
  return out + " ...";
}

namespace {
// The character that parts the fields of a hex-mode line.
char FieldSeparator(std::string_view line) {
  for (char c : {'\t', ';', ','})
    if (line.find(c) != std::string_view::npos) return c;
  return ' ';
}
}  // namespace

namespace {

constexpr std::string_view kRawLineMark = " ...";

// Every place a head of the line (the whole line less its mark) may end: before each
// separator in hex mode, after every character in character mode.
std::vector<std::size_t> RawLineHeadEnds(std::string_view line, bool hexMode) {
  std::vector<std::size_t> ends;
  if (hexMode) {
    const char separator = FieldSeparator(line);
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

std::string FittedRawLineText(std::string_view raw, bool hexMode,
                              const std::function<bool(std::string_view)>& fits) {
  std::string whole = RawLineText(raw, hexMode);
  if (whole.empty() || fits(whole)) return whole;
  const std::string_view line = std::string_view(whole).substr(0, whole.size() - kRawLineMark.size());
  const std::vector<std::size_t> ends = RawLineHeadEnds(line, hexMode);
  if (ends.empty()) return whole;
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
                                    const std::function<bool(std::string_view)>& fits) {
  std::string whole = RawLineText(raw, hexMode);
  if (whole.empty()) return whole;
  const std::string_view line = std::string_view(whole).substr(0, whole.size() - kRawLineMark.size());
  const std::vector<std::size_t> ends = RawLineHeadEnds(line, hexMode);
  if (ends.empty()) return whole;
  // Candidate k is the head ending at ends[k]; the last one, ends.size(), is the whole
  // line. `taken` counts the candidates from the first that fit.
  const std::size_t last = ends.size();
  const auto candidate = [&](std::size_t k) { return k == last ? whole : RawLineHead(line, ends[k]); };
  std::size_t low = 0;
  std::size_t high = last + 1;
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (guess(candidate(mid))) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::size_t taken = low;
  while (taken > 0 && !fits(candidate(taken - 1))) --taken;
  if (taken == low)
    while (taken <= last && fits(candidate(taken))) ++taken;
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
