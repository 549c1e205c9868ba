/*
 * Produces the texts and gauge numbers that the sector views show for one parameter at one frame
 * of a loaded log. panelValue reads the frame's cell and turns it into a flag text, upper-case
 * hex, h:mm:ss or the trimmed number, together with a gauge value. gaugeRange, gaugeFraction,
 * gaugeFillWidth and gaugePosition place that value between the log's per-column minimum and
 * maximum. extremeTexts formats those extremes, and chartCaption and fullNameReadout build them
 * into captions. groupAge reads a group's frame count and time at a frame from the log's tables.
 */
#include "core/selection/sector_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/saturating.h"
#include "core/text/text_room.h"
#include "core/text/time_text.h"

namespace korvanta::selection {

namespace {

// Shown for a cell that does not exist; panelValue also treats a cell whose trimmed text is
// exactly this as missing.
constexpr std::string_view kMissing = "---";

const std::string& errorText() {
  static const std::string e = "error";
  return e;
}

std::string_view cellAt(const intake::LoadedLog& log, int group, int frame, int column) {
  if (group < 0 || group >= intake::kGroupCount) return kMissing;
  const auto& table = log.FrameValueTable[group];
  // Any out-of-range group, frame or column reads as missing rather than failing.
  if (frame < 0 || frame >= table.rowCount() || column < 0 || column >= table.columnCount()) return kMissing;
  return table.cell(frame, column);
}

std::string flagText(const intake::LoadedLog& log, int group, int state, int column) {
  // State 1 reads the group's second flag-text row and 0 the first; a column past that row gives
  // an empty text.
  const auto& row = log.FlagTextTable[group].rows[state];
  if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return {};
  return std::string(text::trim1251(row[column]));
}

// Rounds to a whole number (halves to even) when it fits 64 bits.
std::optional<std::int64_t> wholeOf(double v) {
  // Magnitudes from 9.2e18 up are refused, since 2^63 is about 9.22e18 and the rounded value must
  // fit in 64 bits.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return std::nullopt;
  return text::roundHalfEven(v);
}

// A value a gauge can place: a finite one, in a finite range of some width.
bool placeable(const GaugeRange& range, std::optional<double> value) {
  // A zero-width or reversed range places nothing, as does a missing or non-finite value.
  return value && std::isfinite(*value) && std::isfinite(range.minimum) && std::isfinite(range.maximum) &&
         range.maximum > range.minimum;
}

}  // namespace

std::optional<std::int64_t> parseWholeNumber(std::string_view s) {
  s = text::trim1251(s);
  bool negative = false;
  std::size_t i = 0;
  // Only the first char may be a sign; a sign alone or an empty text gives nullopt.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  std::uint64_t v = 0;
  // Negative numbers may reach 2^63 in size so that the smallest int64 parses; positive ones stop
  // at 2^63-1.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    // v*10+d stays within limit exactly when v <= (limit-d)/10. Example: v = 922337203685477580
    // passes with d = 7 but fails with d = 8.
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  // For negatives, 0 - v wraps in uint64 and the C++20 conversion keeps the two's complement, so v
  // = 2^63 gives the smallest int64.
  return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

std::string hexText(std::int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Negative values show their 64-bit two's complement, so -1 gives sixteen F's.
  auto u = static_cast<std::uint64_t>(value);
  std::string out;
  do {
    out.push_back(kDigits[u & 0xF]);
    u >>= 4;
  } while (u != 0);
  while (out.size() < 4) out.push_back('0');
  std::reverse(out.begin(), out.end());
  return out;
}

std::string generalNumberText(double value, char sep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Fifteen significant digits and the decimal exponent of the first one.
  char buf[64];
  // Precision 14 after the point gives 15 significant digits in the form "d.dddddddddddddde+XX".
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  // The '+' of a positive exponent is skipped because from_chars accepts no leading plus.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  // Examples with sep ',': 1e-6 gives "1E-6", 1.5e15 gives "1,5E15", and 0.00012 (digits "12",
  // exponent -4) gives "0,00012".
  if (exponent < -5 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // 1200 (digits "12", exponent 3) pads to "1200"; 1234.5 (digits "12345") gives "1234,5".
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole);
      out += sep;
      out += digits.substr(whole);
    }
  }
  return out;
}

PanelValue panelValue(const intake::LoadedLog& log, const SectorParameter& p, int frame, char sep) {
  PanelValue out;
  const std::string_view v = text::trim1251(cellAt(log, p.group, frame, p.column));
  // A missing cell shows the missing text with no gauge value.
  if (v == kMissing) {
    out.text = kMissing;
    return out;
  }
  if (!p.hex) {
    // A non-hex cell must parse as a real with the given separator, or it shows "error" with no
    // gauge value. Hex cells never get a gauge value.
    const auto real = text::parseReal(v, sep);
    if (!real) {
      out.text = errorText();
      return out;
    }
    out.gaugeValue = text::saturatingCast<double>(*real);
  }
  out.text = std::string(v);
  // A two-state parameter shows flag text 1 only for a cell of exactly "1"; any other text reads
  // flag text 0, and the gauge value stays.
  if (p.twoState) out.text = flagText(log, p.group, v == "1" ? 1 : 0, p.column);
  if (p.hex) {
    const auto whole = parseWholeNumber(v);
    out.text = whole ? hexText(*whole) : errorText();
  }
  if (p.clockTime) {
    const auto whole = parseWholeNumber(v);
    if (whole) {
      // The count reaches secondsToHms as its low 32 bits, so -1 passes as 4294967295.
      out.text = text::secondsToHms(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*whole)));
    } else {
      out.text = errorText();
      // A clock-time cell that is no whole number, such as "12.5", loses its gauge value too.
      out.gaugeValue.reset();
    }
  }
  return out;
}

GaugeRange gaugeRange(const intake::LoadedLog& log, const SectorParameter& p, GaugeRange previous) {
  if (p.group < 0 || p.group >= intake::kGroupCount) return previous;
  const auto& lo = log.ParamMinTable[p.group];
  const auto& hi = log.ParamMaxTable[p.group];
  if (p.column < 0 || static_cast<std::size_t>(p.column) >= lo.size() ||
      static_cast<std::size_t>(p.column) >= hi.size())
    return previous;
  const double a = lo[p.column], b = hi[p.column];
  // Extremes that are missing, non-finite or reversed keep the previous range; equal extremes are
  // accepted here, but placeable refuses them later.
  if (!std::isfinite(a) || !std::isfinite(b) || a > b) return previous;
  return {a, b};
}

double gaugeFraction(const GaugeRange& range, std::optional<double> value) {
  if (!placeable(range, value)) return 0;
  const double v = std::clamp(*value, range.minimum, range.maximum);
  const double span = range.maximum - range.minimum;
  // Extremes of opposite signs may lie further apart than the largest double: their
  // halves never do.
  const double f = std::isfinite(span)
                       ? (v - range.minimum) / span
                       : (v / 2 - range.minimum / 2) / (range.maximum / 2 - range.minimum / 2);
  return std::clamp(f, 0.0, 1.0);
}

int gaugeFillWidth(double fraction, int barWidth) {
  // !(fraction > 0) also turns a NaN fraction into an empty bar.
  if (barWidth <= 0 || !(fraction > 0)) return 0;
  // Example: a fraction of 0.25 on an 80-pixel bar fills 20.
  return text::saturatingCast<int>(std::min(fraction, 1.0) * barWidth);
}

double gaugePosition(const GaugeRange& range, std::optional<double> value) {
  // A value that cannot be placed sits at the range minimum.
  if (!placeable(range, value)) return range.minimum;
  return std::clamp(*value, range.minimum, range.maximum);
}

GroupAge groupAge(const intake::LoadedLog& log, int group, int frame, int staleFrames, char sep) {
  GroupAge a;
  double seconds = 0;
  // A bad group, a negative frame or a frame past a table leaves 0 frames or 0 seconds.
  if (group >= 0 && group < intake::kGroupCount && frame >= 0) {
    if (static_cast<std::size_t>(frame) < log.GroupAgeTable.size())
      a.frames = log.GroupAgeTable[frame][group];
    if (static_cast<std::size_t>(frame) < log.GroupTimeTable.size())
      seconds = log.GroupTimeTable[frame][group];
  }
  static const std::string frameWord = text::utf8ToCp1251(" кадр");
  a.framesText = std::to_string(a.frames) + frameWord;
  a.timeText = text::secondsToClockText(seconds, sep);
  a.fresh = a.frames == 0;
  // Stale means strictly more frames than staleFrames: with 3, an age of 4 is stale and 3 is not.
  a.stale = a.frames > staleFrames;
  return a;
}

std::optional<ExtremeTexts> extremeTexts(const intake::LoadedLog& log, const SectorParameter& p, char sep,
                                         bool hexFromZero) {
  if (p.group < 0 || p.group >= intake::kGroupCount) return std::nullopt;
  const auto& lo = log.ParamMinTable[p.group];
  const auto& hi = log.ParamMaxTable[p.group];
  if (p.column < 0 || static_cast<std::size_t>(p.column) >= lo.size() ||
      static_cast<std::size_t>(p.column) >= hi.size())
    return std::nullopt;
  double x1 = lo[p.column];
  const double x2 = hi[p.column];
  if (p.clockTime) {
    const auto a = wholeOf(x1), b = wholeOf(x2);
    if (a && b)
      return ExtremeTexts{text::secondsToHms(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*a))),
                          text::secondsToHms(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*b)))};
  } else if (p.hex) {
    // With hexFromZero the minimum is shown as "0000" whatever the log holds.
    if (hexFromZero) x1 = 0;
    const auto a = wholeOf(x1), b = wholeOf(x2);
    if (a && b) return ExtremeTexts{hexText(*a), hexText(*b)};
  }
  // Clock or hex extremes that are non-finite or do not fit in 64 bits fall back to general number
  // texts here.
  return ExtremeTexts{generalNumberText(x1, sep), generalNumberText(x2, sep)};
}

namespace {
// A name as far as a text shown whole shows it, and one letter more that cuts it there.
std::string_view ShownPartOfName(std::string_view name) {
  return name.substr(0, text::kLongestWholeText + 1);
}
}  // namespace

std::string chartCaption(std::string_view valueText, const std::optional<ExtremeTexts>& extremes,
                         std::string_view shortName) {
  std::string range = "<";
  // Without extremes the range reads "<...>".
  if (extremes) range += extremes->minimum;
  range += "...";
  if (extremes) range += extremes->maximum;
  range += "> ";
  range += ShownPartOfName(text::trim1251(shortName));
  // With no value text the caption starts with one space; otherwise five spaces separate the value
  // from the range, as in "12,5     <0...100> T1".
  if (valueText.empty()) return " " + range;
  return std::string(valueText) + "     " + range;
}

std::string chartValueBox(std::string_view valueText) { return " " + std::string(valueText) + " "; }

std::string fullNameReadout(std::string_view fullName, const std::optional<ExtremeTexts>& extremes) {
  std::string out = "   " + std::string(ShownPartOfName(fullName));
  // The loaded-log range is added only when at least one extreme text is non-empty.
  if (extremes && !(extremes->minimum.empty() && extremes->maximum.empty())) {
    static const std::string lead = text::utf8ToCp1251("   <в загруженном логе: min...max = ");
    out += lead + extremes->minimum + "..." + extremes->maximum + ">";
  }
  return out;
}

}  // namespace korvanta::selection
