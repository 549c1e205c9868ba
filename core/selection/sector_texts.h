#pragma once
// What a sector's views show for a frame, decided without widgets: the value
// text and gauge place of a panel, the sector header's group age, the chart
// caption of a parameter's chart, and the full-name read-out with the
// parameter's extremes. Texts are Windows-1251; the decimal separator of value
// texts and of written numbers is handed in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/intake/log_tables.h"
#include "core/selection/sector_selection.h"

namespace korvanta::selection {

// A whole decimal number with an optional sign (blanks around it allowed), as a
// 64-bit value; nullopt for anything else.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

// Upper-case hexadecimal of at least four digits ("255" -> "00FF", 65536 ->
// "10000"); a negative value is written as its 64-bit two's complement.
std::string hexText(std::int64_t value);

// A real in the general form: at most 15 significant digits, no trailing zeros,
// `sep` as the decimal separator, exponent form ("1E-6", "1,5E20") only below
// 0.00001 or with more than 15 integer digits.
std::string generalNumberText(double value, char sep);

// A panel's value for one frame.
struct PanelValue {
  std::string text;                  // "---", a flag text, hex, h:mm:ss, the value or "error"
  std::optional<double> gaugeValue;  // where the gauge stands; nullopt: at its minimum
  friend bool operator==(const PanelValue&, const PanelValue&) = default;
};

// The value of `p` at `frame`:
//  - "---" stays "---" with the gauge at its minimum;
//  - otherwise the gauge takes the value read as a real ("error" when it is no
//    number), except for hexadecimal parameters, whose gauge stays at its minimum;
//  - a two-state parameter shows its column's flag text for "1", the other text
//    for anything else;
//  - a hexadecimal one its whole value in hexadecimal ("error" when not whole);
//  - an hour meter its whole count of seconds (low 32 bits) as h:mm:ss.
// A frame or column outside the tables reads as "---".
PanelValue panelValue(const intake::LoadedLog& log, const SectorParameter& p, int frame, char sep);

// A gauge's range. Ranges and positions are reals: a counter of millions of
// seconds keeps its place on the bar.
struct GaugeRange {
  double minimum = 0;
  double maximum = 99;  // the range of an empty panel
  friend bool operator==(const GaugeRange&, const GaugeRange&) = default;
};

// The range of `p` from its column's extremes over the loaded log; extremes in
// the wrong order (or none) keep `previous`.
GaugeRange gaugeRange(const intake::LoadedLog& log, const SectorParameter& p, GaugeRange previous = {});

// Share of the bar filled, 0..1: the value held inside the range; an empty range,
// no value, NaN or an infinity fills nothing. Extremes as far apart as the largest
// doubles of both signs divide the bar as any others.
double gaugeFraction(const GaugeRange& range, std::optional<double> value);

// The filled pixels of a bar `barWidth` wide at `fraction` (0..1; anything else is held
// inside, NaN fills nothing).
int gaugeFillWidth(double fraction, int barWidth);

// Where the gauge stands in the parameter's own units, as the bar shows it: the
// value held inside the range; the minimum for no value or an empty range.
double gaugePosition(const GaugeRange& range, std::optional<double> value);

// The sector header for one frame: frames and time since the sector's group last
// answered.
struct GroupAge {
  int frames = 0;
  std::string framesText;  // "<frames> кадр"
  std::string timeText;    // clock text with one decimal
  bool fresh = false;      // the group answered in this frame
  bool stale = false;      // more frames than `staleFrames` since its last answer
  friend bool operator==(const GroupAge&, const GroupAge&) = default;
};
GroupAge groupAge(const intake::LoadedLog& log, int group, int frame, int staleFrames, char sep);

// The extremes of `p` over the loaded log as texts: h:mm:ss for an hour meter,
// hexadecimal for a "(hex)" parameter (both in the decimal form when either
// cannot be written so), otherwise the general decimal form. A chart's caption
// starts a hexadecimal parameter's range at 0 (`hexFromZero`), as its chart
// does. Nullopt when the group has no extremes for the column.
struct ExtremeTexts {
  std::string minimum;
  std::string maximum;
  friend bool operator==(const ExtremeTexts&, const ExtremeTexts&) = default;
};
std::optional<ExtremeTexts> extremeTexts(const intake::LoadedLog& log, const SectorParameter& p, char sep,
                                         bool hexFromZero = false);

// The caption above a parameter's chart, rebuilt from its parts on every call:
// before any frame is shown (empty `valueText`) " <min...max> name", then
// "value", five blanks, "<min...max> name". The short name is trimmed, and taken no
// further than a text shown whole (text::kLongestWholeText letters) and one letter more:
// the caption is shown cut there, and a name of megabytes is not copied.
std::string chartCaption(std::string_view valueText, const std::optional<ExtremeTexts>& extremes,
                         std::string_view shortName);

// The value box beside a chart's caption: the value text with a blank each side.
std::string chartValueBox(std::string_view valueText);

// The full-name read-out: three blanks and the full name, then, when extremes are
// known, "   <в загруженном логе: min...max = " min "..." max ">". The name is taken as
// far as in chartCaption.
std::string fullNameReadout(std::string_view fullName, const std::optional<ExtremeTexts>& extremes);

}  // namespace korvanta::selection
