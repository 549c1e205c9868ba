#include "core/text/time_text.h"

#include <cmath>

#include "core/text/numbers.h"

namespace korvanta::text {

namespace {

std::string decimal(std::uint64_t v) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::string out;
  while (n > 0) out.push_back(buf[--n]);
  return out;
}

}  // namespace

std::string padLeft(std::string_view text, std::uint16_t width, char fill) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out.append(text);
  return out;
}

std::string secondsToClockText(double seconds, char sep) {
  if (std::isnan(seconds)) return formatFixed(seconds, 1, sep);
  if (seconds < 0) return "-" + secondsToClockText(-seconds, sep);
  // The fraction and the seconds field are computed in long double: that decides how
  // the tenths round near an edge, and the clock texts must not change with it.
  const long double x = seconds;
  const long double whole = std::trunc(x);
  const long double fraction = x - whole;
  if (whole >= 1e18L) return formatFixed(x, 1, sep);  // no clock for such a count
  const auto w = static_cast<std::uint64_t>(whole);
  const std::uint64_t h = w / 3600;
  const std::uint64_t rest = w - h * 3600;
  const std::uint64_t m = rest / 60;
  const std::uint64_t s = rest - m * 60;
  const std::string sec = formatFixed(static_cast<long double>(s) + fraction, 1, sep);
  return decimal(h) + ":" + padLeft(decimal(m), 2, '0') + ":" + padLeft(sec, 4, '0');
}

std::string secondsToHms(std::uint32_t seconds) {
  const std::uint32_t h = seconds / 3600;
  const std::uint32_t rest = seconds - h * 3600;
  const std::uint32_t m = rest / 60;
  const std::uint32_t s = rest - m * 60;
  return decimal(h) + ":" + padLeft(decimal(m), 2, '0') + ":" + padLeft(decimal(s), 2, '0');
}

}  // namespace korvanta::text
