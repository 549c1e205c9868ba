#include "core/text/vector_routines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/text/cp1251.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvanta::text {

namespace portable {

std::size_t countLineBreaks(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      // The LF of a CR LF pair was counted with its CR.
      if (i == 0 || text[i - 1] != '\r') ++breaks;
    } else if (text[i] == '\r') {
      ++breaks;
    }
  }
  return breaks;
}

const char* findLineEnd(const char* p, const char* end) {
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

const char* findLineEndOrColon(const char* p, const char* end) {
  while (p < end && *p != '\n' && *p != '\r' && *p != ':') ++p;
  return p;
}

std::size_t findBytePair(std::string_view text, char c, std::size_t from) {
  for (std::size_t i = from; i + 1 < text.size(); ++i)
    if (text[i] == c && text[i + 1] == c) return i;
  return std::string_view::npos;
}

std::uint32_t placesOf32(const char* block, std::size_t size, char c) {
  std::uint32_t places = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 32); ++i)
    places |= static_cast<std::uint32_t>(block[i] == c) << i;
  return places;
}

PairPlaces blankAndZeroPairs16(const char* p) {
  PairPlaces pp;
  for (std::uint32_t i = 0; i < 16; ++i) {
    if (p[i] != p[i + 1]) continue;
    if (p[i] == ' ') pp.blanks |= 1u << i;
    if (p[i] == '0') pp.zeros |= 1u << i;
  }
  return pp;
}

void lowerCase1251Block32(const char* block, char* out) {
  for (std::size_t i = 0; i < 32; ++i) out[i] = lower1251(block[i]);
}

void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes) {
  for (std::size_t k = 0; k < lanes; ++k) {
    least[k] = std::min(least[k], low[k]);
    greatest[k] = std::max(greatest[k], high[k]);
  }
}

}  // namespace portable

#if defined(__SSE2__)

namespace {
inline __m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline std::uint32_t maskOf(__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }
}  // namespace

std::size_t countLineBreaks(std::string_view text) {
  // Per 16 bytes: each LF whose byte before is no CR, and each CR, adds one to its byte's
  // counter (the comparisons give -1, subtracted); the counters are summed before they
  // can pass 255.
  if (text.size() < 17) return portable::countLineBreaks(text);
  std::size_t breaks = portable::countLineBreaks(text.substr(0, 1));
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 1;
  while (i + 16 <= text.size()) {
    __m128i counts = zero;
    for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16) {
      const __m128i b = load16(text.data() + i);
      const __m128i lfs = _mm_andnot_si128(_mm_cmpeq_epi8(load16(text.data() + i - 1), cr), _mm_cmpeq_epi8(b, lf));
      counts = _mm_sub_epi8(counts, _mm_or_si128(lfs, _mm_cmpeq_epi8(b, cr)));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  // The rest, with the byte before it so that a pair across the edge is seen.
  return breaks + portable::countLineBreaks(text.substr(i - 1)) - (text[i - 1] == '\n' || text[i - 1] == '\r');
}

const char* findLineEnd(const char* p, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i b = load16(p);
    const std::uint32_t ends = maskOf(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
    if (ends != 0) return p + std::countr_zero(ends);
  }
  return portable::findLineEnd(p, end);
}

const char* findLineEndOrColon(const char* p, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i colon = _mm_set1_epi8(':');
  for (; end - p >= 16; p += 16) {
    const __m128i b = load16(p);
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr));
    const std::uint32_t hits = maskOf(_mm_or_si128(ends, _mm_cmpeq_epi8(b, colon)));
    if (hits != 0) return p + std::countr_zero(hits);
  }
  return portable::findLineEndOrColon(p, end);
}

std::size_t findBytePair(std::string_view text, char c, std::size_t from) {
  // Sixteen pair starts a step: the bytes at i.. and at i + 1.. compared at once.
  const char* s = text.data();
  std::size_t i = from;
  const __m128i wanted = _mm_set1_epi8(c);
  for (; i + 17 <= text.size(); i += 16) {
    const std::uint32_t pairs =
        maskOf(_mm_and_si128(_mm_cmpeq_epi8(load16(s + i), wanted), _mm_cmpeq_epi8(load16(s + i + 1), wanted)));
    if (pairs) return i + static_cast<std::size_t>(std::countr_zero(pairs));
  }
  return portable::findBytePair(text, c, i);
}

std::uint32_t placesOf32(const char* block, std::size_t size, char c) {
  const std::size_t n = std::min<std::size_t>(size, 32);
  const std::uint32_t inBlock = n == 32 ? ~0u : (1u << n) - 1;
  const __m128i wanted = _mm_set1_epi8(c);
  const std::uint32_t low = maskOf(_mm_cmpeq_epi8(load16(block), wanted));
  const std::uint32_t high = maskOf(_mm_cmpeq_epi8(load16(block + 16), wanted));
  return (low | high << 16) & inBlock;
}

PairPlaces blankAndZeroPairs16(const char* p) {
  // A byte that is a blank or a zero (0x20, 0x30) and equals the next one: x | 0x10 is
  // 0x30 for those two bytes only.
  const __m128i here = load16(p);
  const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(here, load16(p + 1)),
                                      _mm_cmpeq_epi8(_mm_or_si128(here, _mm_set1_epi8(0x10)), _mm_set1_epi8('0')));
  if (maskOf(pairs) == 0) return {};
  const std::uint32_t blanks = maskOf(_mm_and_si128(pairs, _mm_cmpeq_epi8(here, _mm_set1_epi8(' '))));
  return {blanks, maskOf(pairs) & ~blanks};
}

void lowerCase1251Block32(const char* block, char* out) {
  // Signed bytes: 'A'..'Z' and 0xC0..0xDF (-64..-33) gain 0x20; 0x80..0xBF (-128..-65),
  // whose lower cases are irregular, send the block byte by byte.
  __m128i lowered[2];
  int irregular = 0;
  for (int half = 0; half < 2; ++half) {
    const __m128i b = load16(block + 16 * half);
    const __m128i latin =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(b, _mm_set1_epi8('Z' + 1)));
    const __m128i cyrillic =
        _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(-65)), _mm_cmplt_epi8(b, _mm_set1_epi8(-32)));
    irregular |= _mm_movemask_epi8(_mm_cmplt_epi8(b, _mm_set1_epi8(-64)));
    lowered[half] = _mm_add_epi8(b, _mm_and_si128(_mm_or_si128(latin, cyrillic), _mm_set1_epi8(0x20)));
  }
  if (irregular != 0) return portable::lowerCase1251Block32(block, out);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lowered[0]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), lowered[1]);
}

void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes) {
  std::size_t k = 0;
  auto at = [](auto* v, std::size_t i) { return reinterpret_cast<__m128i*>(const_cast<std::int16_t*>(v + i)); };
  for (; k + 8 <= lanes; k += 8) {
    _mm_storeu_si128(at(least, k), _mm_min_epi16(_mm_loadu_si128(at(least, k)), _mm_loadu_si128(at(low, k))));
    _mm_storeu_si128(at(greatest, k),
                     _mm_max_epi16(_mm_loadu_si128(at(greatest, k)), _mm_loadu_si128(at(high, k))));
  }
  portable::mergeLeastAndGreatest(least + k, greatest + k, low + k, high + k, lanes - k);
}

#else

std::size_t countLineBreaks(std::string_view text) { return portable::countLineBreaks(text); }
const char* findLineEnd(const char* p, const char* end) { return portable::findLineEnd(p, end); }
const char* findLineEndOrColon(const char* p, const char* end) { return portable::findLineEndOrColon(p, end); }
std::size_t findBytePair(std::string_view text, char c, std::size_t from) {
  return portable::findBytePair(text, c, from);
}
std::uint32_t placesOf32(const char* block, std::size_t size, char c) {
  return portable::placesOf32(block, size, c);
}
PairPlaces blankAndZeroPairs16(const char* p) { return portable::blankAndZeroPairs16(p); }
void lowerCase1251Block32(const char* block, char* out) { portable::lowerCase1251Block32(block, out); }
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes) {
  portable::mergeLeastAndGreatest(least, greatest, low, high, lanes);
}

#endif

}  // namespace korvanta::text
