// Fuzz target: number texts of any bytes through every reader and writer of numbers. An
// exact decimal agrees with the real read from the same text; a fixed-point text of a
// real reads back within half its last place.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/text/numbers.h"
#include "core/text/time_text.h"

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char sep = data[0] & 1 ? '.' : ',';
  const int decimals = (data[0] >> 1) % 13;
  const std::string_view t(reinterpret_cast<const char*>(data) + 1, size - 1);
  (void)text::parseInt(t);
  const auto real = text::parseReal(t, sep);
  const text::ExactDecimal exact = text::parseExactDecimal(t, sep, decimals);
  if (real.has_value() != (exact.read != text::ExactRead::NoNumber)) std::abort();
  if (exact.read == text::ExactRead::Exact) {
    const long double v = static_cast<long double>(exact.units) / std::pow(10.0L, decimals);
    if (std::fabs(v - *real) > std::fabs(*real) * 1e-15L + 1e-300L) std::abort();
    (void)text::tenthsText(text::divideRoundingHalfAway(exact.units, 7), sep);
  }
  if (real) {
    const std::string fixed = text::formatFixed(*real, decimals % 7, sep);
    const auto back = text::parseReal(fixed, sep);
    if (std::isfinite(*real) && std::fabs(*real) < 1e30L &&
        (!back || std::fabs(*back - *real) >
                      0.5L * std::pow(10.0L, -(decimals % 7)) * (1 + 1e-12L) + std::fabs(*real) * 1e-17L))
      std::abort();
    (void)text::roundHalfEven(*real);
  }
  if (size >= 1 + sizeof(long double)) {
    long double bits;
    std::memcpy(&bits, data + 1, sizeof bits);
    (void)text::formatFixed(bits, decimals, sep);
    (void)text::roundHalfEven(bits);
    (void)text::secondsToClockText(static_cast<double>(bits), sep);
  }
  return 0;
}
