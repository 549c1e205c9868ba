#pragma once
// The routines that read many bytes at a time (SSE2 where the compiler offers it),
// each behind a plain function. Each has a portable fallback in `portable` that gives
// the same result byte by byte; the tests hold every routine against it. The short
// ones are inline: the load calls them per line and per answer head.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvanta::text {

// Of the sixteen bytes at p (and the one after them, read too): bit i of `blanks` set
// when p[i] and p[i + 1] are both blanks, of `zeros` when both are '0'.
struct PairPlaces {
  std::uint32_t blanks = 0;
  std::uint32_t zeros = 0;
};

namespace portable {
std::size_t countLineBreaks(std::string_view text);
const char* findLineEnd(const char* p, const char* end);
const char* findLineEndOrColon(const char* p, const char* end);
std::size_t findBytePair(std::string_view text, char c, std::size_t from);
std::uint32_t placesOf32(const char* block, std::size_t size, char c);
std::uint32_t controlBytesOf32(const char* block);
PairPlaces blankAndZeroPairs16(const char* p);
void lowerCase1251Block32(const char* block, char* out);
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes);
}  // namespace portable

// Line ends of `text`: each LF, each CR LF pair and each lone CR counts once.
std::size_t countLineBreaks(std::string_view text);

// least[k] = min(least[k], low[k]) and greatest[k] = max(greatest[k], high[k]) for
// k < lanes.
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes);

#if defined(__SSE2__)
namespace vector {
inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline std::uint32_t maskOf(__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }
}  // namespace vector
#endif

// The first LF or CR in [p, end), or end.
inline const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i b = vector::load16(p);
    const std::uint32_t ends = vector::maskOf(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
    if (ends != 0) return p + std::countr_zero(ends);
  }
#endif
  return portable::findLineEnd(p, end);
}

// The first LF, CR or colon in [p, end), or end.
inline const char* findLineEndOrColon(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i colon = _mm_set1_epi8(':');
  for (; end - p >= 16; p += 16) {
    const __m128i b = vector::load16(p);
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr));
    const std::uint32_t hits = vector::maskOf(_mm_or_si128(ends, _mm_cmpeq_epi8(b, colon)));
    if (hits != 0) return p + std::countr_zero(hits);
  }
#endif
  return portable::findLineEndOrColon(p, end);
}

// The offset of the first LF or CR at or after `from`, or text.size() when none.
inline std::size_t findLineEnd(std::string_view text, std::size_t from) {
  if (from >= text.size()) return text.size();
  return static_cast<std::size_t>(findLineEnd(text.data() + from, text.data() + text.size()) - text.data());
}

// The first i >= from with text[i] == text[i + 1] == c, or npos.
inline std::size_t findBytePair(std::string_view text, char c, std::size_t from) {
#if defined(__SSE2__)
  // Sixteen pair starts a step: the bytes at i.. and at i + 1.. compared at once.
  const char* s = text.data();
  const __m128i wanted = _mm_set1_epi8(c);
  for (; from + 17 <= text.size(); from += 16) {
    const std::uint32_t pairs =
        vector::maskOf(_mm_and_si128(_mm_cmpeq_epi8(vector::load16(s + from), wanted),
                                     _mm_cmpeq_epi8(vector::load16(s + from + 1), wanted)));
    if (pairs) return from + static_cast<std::size_t>(std::countr_zero(pairs));
  }
#endif
  return portable::findBytePair(text, c, from);
}

// Bit i set for each i < min(size, 32) with block[i] == c; 32 bytes at `block` are read.
inline std::uint32_t placesOf32(const char* block, std::size_t size, char c) {
#if defined(__SSE2__)
  const std::uint32_t inBlock = size >= 32 ? ~0u : (1u << size) - 1;
  const __m128i wanted = _mm_set1_epi8(c);
  const std::uint32_t low = vector::maskOf(_mm_cmpeq_epi8(vector::load16(block), wanted));
  const std::uint32_t high = vector::maskOf(_mm_cmpeq_epi8(vector::load16(block + 16), wanted));
  return (low | high << 16) & inBlock;
#else
  return portable::placesOf32(block, size, c);
#endif
}

// Bit i set for each of the 32 bytes at `block` that is a control byte of no text: below
// 0x20 but TAB, LF and CR, or DEL (0x7F). Bytes from 0x80 up are letters of Windows-1251.
inline std::uint32_t controlBytesOf32(const char* block) {
#if defined(__SSE2__)
  const auto controlsOf16 = [](__m128i b) {
    // Signed bytes: 0x00..0x1F lie in 0..31, the letters from 0x80 up below zero.
    const __m128i low =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(-1)), _mm_cmplt_epi8(b, _mm_set1_epi8(0x20)));
    const __m128i allowed = _mm_or_si128(
        _mm_cmpeq_epi8(b, _mm_set1_epi8('\t')),
        _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))));
    return vector::maskOf(
        _mm_or_si128(_mm_andnot_si128(allowed, low), _mm_cmpeq_epi8(b, _mm_set1_epi8(0x7F))));
  };
  return controlsOf16(vector::load16(block)) | controlsOf16(vector::load16(block + 16)) << 16;
#else
  return portable::controlBytesOf32(block);
#endif
}

inline PairPlaces blankAndZeroPairs16(const char* p) {
#if defined(__SSE2__)
  // A byte that is a blank or a zero (0x20, 0x30) and equals the next one: x | 0x10 is
  // 0x30 for those two bytes only.
  const __m128i here = vector::load16(p);
  const __m128i pairs =
      _mm_and_si128(_mm_cmpeq_epi8(here, vector::load16(p + 1)),
                    _mm_cmpeq_epi8(_mm_or_si128(here, _mm_set1_epi8(0x10)), _mm_set1_epi8('0')));
  const std::uint32_t any = vector::maskOf(pairs);
  if (any == 0) return {};
  const std::uint32_t blanks = vector::maskOf(_mm_and_si128(pairs, _mm_cmpeq_epi8(here, _mm_set1_epi8(' '))));
  return {blanks, any & ~blanks};
#else
  return portable::blankAndZeroPairs16(p);
#endif
}

// lower1251 (cp1251.h) of the 32 bytes at `block` into out[0..32); out may be block.
inline void lowerCase1251Block32(const char* block, char* out) {
#if defined(__SSE2__)
  // Signed bytes: 'A'..'Z' and 0xC0..0xDF (-64..-33) gain 0x20; 0x80..0xBF (-128..-65),
  // whose lower cases are irregular, send the block byte by byte.
  __m128i lowered[2];
  int irregular = 0;
  for (int half = 0; half < 2; ++half) {
    const __m128i b = vector::load16(block + 16 * half);
    const __m128i latin =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(b, _mm_set1_epi8('Z' + 1)));
    const __m128i cyrillic =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(-65)), _mm_cmplt_epi8(b, _mm_set1_epi8(-32)));
    irregular |= _mm_movemask_epi8(_mm_cmplt_epi8(b, _mm_set1_epi8(-64)));
    lowered[half] = _mm_add_epi8(b, _mm_and_si128(_mm_or_si128(latin, cyrillic), _mm_set1_epi8(0x20)));
  }
  if (irregular == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lowered[0]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), lowered[1]);
    return;
  }
#endif
  portable::lowerCase1251Block32(block, out);
}

}  // namespace korvanta::text
