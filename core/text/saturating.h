#pragma once
// Narrowing a number that comes from input (a log, a CSV file, the settings file) into a
// smaller type without undefined behaviour: a value beyond the type's range becomes the
// type's nearest end instead. A value inside the range converts as a cast would (a real
// to an integer drops its fraction, towards zero).
#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

namespace korvanta::text {

// A real to an integer type: beyond the range its nearest end, NaN `ifNaN`.
template <std::integral To, std::floating_point From>
To saturatingCast(From v, To ifNaN = To{0}) {
  if (std::isnan(v)) return ifNaN;
  // 2^digits is the first whole number past the largest value, exact in every real type.
  const From past = std::ldexp(From{1}, std::numeric_limits<To>::digits);
  if (v >= past) return std::numeric_limits<To>::max();
  if constexpr (std::numeric_limits<To>::is_signed) {
    // The least value is -2^digits; anything below it truncates to it or lies beyond.
    if (v <= -past) return std::numeric_limits<To>::min();
  } else {
    if (v <= From{0}) return To{0};
  }
  return static_cast<To>(v);
}

// A real to a narrower real type: a finite value beyond the range becomes the largest
// finite value of its sign (never an infinity it did not have); infinities and NaN stay.
template <std::floating_point To, std::floating_point From>
requires(sizeof(To) <= sizeof(From)) To saturatingCast(From v) {
  constexpr From kMax = static_cast<From>(std::numeric_limits<To>::max());
  if (std::isfinite(v)) {
    if (v > kMax) return std::numeric_limits<To>::max();
    if (v < -kMax) return -std::numeric_limits<To>::max();
  }
  return static_cast<To>(v);
}

// An integer to a narrower integer type: beyond the range its nearest end.
template <std::integral To, std::integral From>
constexpr To saturatingCast(From v) {
  if (std::cmp_greater(v, std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
  if (std::cmp_less(v, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
  return static_cast<To>(v);
}

}  // namespace korvanta::text
