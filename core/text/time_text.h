#pragma once
// Clock texts of frame times, group times, table time columns, the log's
// duration and engine-hour counters.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta::text {

// (width - length) copies of fill, then text; a text at least as
// long as width comes back unchanged (never shortened).
std::string padLeft(std::string_view text, std::uint16_t width, char fill);

// "h:mm:ss.s" with one decimal and the given separator.
// The seconds field is rounded on its own (59.96 gives "0:00:60.0") and the
// hours are not taken modulo 24. Hours beyond 65535 are written in full; a
// negative time is written as "-" followed by the text of its magnitude.
std::string secondsToClockText(double seconds, char sep);

// "h:mm:ss" of a whole count of seconds.
std::string secondsToHms(std::uint32_t seconds);

}  // namespace korvanta::text
