#pragma once
// The routines that read many bytes at a time (SSE2 where the compiler offers it),
// each behind a plain function. Each has a portable fallback in `portable` that gives
// the same result byte by byte; the tests hold every routine against it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvanta::text {

// Line ends of `text`: each LF, each CR LF pair and each lone CR counts once.
std::size_t countLineBreaks(std::string_view text);

// The first LF or CR in [p, end), or end.
const char* findLineEnd(const char* p, const char* end);
// The first LF, CR or colon in [p, end), or end.
const char* findLineEndOrColon(const char* p, const char* end);
// The offset of the first LF or CR at or after `from`, or text.size() when none.
inline std::size_t findLineEnd(std::string_view text, std::size_t from) {
  if (from >= text.size()) return text.size();
  return static_cast<std::size_t>(findLineEnd(text.data() + from, text.data() + text.size()) - text.data());
}

// The first i >= from with text[i] == text[i + 1] == c, or npos.
std::size_t findBytePair(std::string_view text, char c, std::size_t from);

// Bit i set for each i < min(size, 32) with block[i] == c; 32 bytes at `block` are read.
std::uint32_t placesOf32(const char* block, std::size_t size, char c);

// Of the sixteen bytes at p (and the one after them, read too): bit i of `blanks` set
// when p[i] and p[i + 1] are both blanks, of `zeros` when both are '0'.
struct PairPlaces {
  std::uint32_t blanks = 0;
  std::uint32_t zeros = 0;
};
PairPlaces blankAndZeroPairs16(const char* p);

// lower1251 (cp1251.h) of the 32 bytes at `block` into out[0..32); out may be block.
void lowerCase1251Block32(const char* block, char* out);

// least[k] = min(least[k], low[k]) and greatest[k] = max(greatest[k], high[k]) for
// k < lanes.
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes);

namespace portable {
std::size_t countLineBreaks(std::string_view text);
const char* findLineEnd(const char* p, const char* end);
const char* findLineEndOrColon(const char* p, const char* end);
std::size_t findBytePair(std::string_view text, char c, std::size_t from);
std::uint32_t placesOf32(const char* block, std::size_t size, char c);
PairPlaces blankAndZeroPairs16(const char* p);
void lowerCase1251Block32(const char* block, char* out);
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes);
}  // namespace portable

}  // namespace korvanta::text
