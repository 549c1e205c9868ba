/*
 * Gives each routine declared in vector_routines.h a byte-by-byte version in `portable`, and
 * defines out of line the SSE2 versions of countLineBreaks and mergeLeastAndGreatest, with plain
 * forwards to the portable ones where SSE2 is not offered. The SSE2 countLineBreaks hands short
 * texts, the first byte and the tail to the portable count, so the two agree on a CR LF pair split
 * across a 16-byte edge.
 */
#include "core/text/vector_routines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/text/cp1251.h"

namespace korvanta::text {

namespace portable {

// A lone CR and a CR LF pair each count once, at the CR; an LF counts only where no CR stands
// before it, so "\r\n\n" gives 2 and "\n\r" gives 2.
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

// The bound i + 1 < size keeps text[i + 1] inside the text; a `from` at or past size - 1 returns
// npos at once.
std::size_t findBytePair(std::string_view text, char c, std::size_t from) {
  for (std::size_t i = from; i + 1 < text.size(); ++i)
    if (text[i] == c && text[i + 1] == c) return i;
  return std::string_view::npos;
}

// Bytes past `size` are not read here, while the SSE2 version reads all 32 and masks them off;
// block "aab", size 3, c 'a' gives 0b011.
std::uint32_t placesOf32(const char* block, std::size_t size, char c) {
  std::uint32_t places = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 32); ++i)
    places |= static_cast<std::uint32_t>(block[i] == c) << i;
  return places;
}

std::uint32_t controlBytesOf32(const char* block) {
  std::uint32_t places = 0;
  for (std::uint32_t i = 0; i < 32; ++i) {
    const auto b = static_cast<unsigned char>(block[i]);
    const bool control = (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
    places |= static_cast<std::uint32_t>(control) << i;
  }
  return places;
}

// Reads seventeen bytes, p[0] to p[16]; a pair of equal bytes sets a bit in at most one of the two
// masks.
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

std::size_t countLineBreaks(std::string_view text) {
  // Per 16 bytes: each LF whose byte before is no CR, and each CR, adds one to its byte's
  // counter (the comparisons give -1, subtracted); the counters are summed before they
  // can pass 255.
  if (text.size() < 17) return portable::countLineBreaks(text);
  // Byte 0 has no byte before it, so it is counted alone and the vector loop starts at 1, each
  // block loading its preceding bytes from i - 1 to see a CR before its first LF.
  std::size_t breaks = portable::countLineBreaks(text.substr(0, 1));
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 1;
  while (i + 16 <= text.size()) {
    __m128i counts = zero;
    // At most 255 rounds add at most 255 to any 8-bit counter, the most it holds before it wraps
    // to zero.
    for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16) {
      const __m128i b = vector::load16(text.data() + i);
      const __m128i lfs =
          _mm_andnot_si128(_mm_cmpeq_epi8(vector::load16(text.data() + i - 1), cr), _mm_cmpeq_epi8(b, lf));
      counts = _mm_sub_epi8(counts, _mm_or_si128(lfs, _mm_cmpeq_epi8(b, cr)));
    }
    // Summing absolute differences against zero adds each half's eight counters into its 64-bit
    // lane; the low and high lanes are then added together.
    const __m128i sums = _mm_sad_epu8(counts, zero);
    breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  // The rest, with the byte before it so that a pair across the edge is seen.
  return breaks + portable::countLineBreaks(text.substr(i - 1)) -
         (text[i - 1] == '\n' || text[i - 1] == '\r');
}

// Eight 16-bit lanes a step, with unaligned loads and stores; the const_cast lets one helper serve
// all four arrays, and low and high are only loaded from.
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes) {
  std::size_t k = 0;
  auto at = [](auto* v, std::size_t i) {
    return reinterpret_cast<__m128i*>(const_cast<std::int16_t*>(v + i));
  };
  for (; k + 8 <= lanes; k += 8) {
    _mm_storeu_si128(at(least, k), _mm_min_epi16(_mm_loadu_si128(at(least, k)), _mm_loadu_si128(at(low, k))));
    _mm_storeu_si128(at(greatest, k),
                     _mm_max_epi16(_mm_loadu_si128(at(greatest, k)), _mm_loadu_si128(at(high, k))));
  }
  // Here lanes - k is 0 to 7; with fewer than eight lanes the whole merge happens in this call.
  portable::mergeLeastAndGreatest(least + k, greatest + k, low + k, high + k, lanes - k);
}

#else

std::size_t countLineBreaks(std::string_view text) { return portable::countLineBreaks(text); }
void mergeLeastAndGreatest(std::int16_t* least, std::int16_t* greatest, const std::int16_t* low,
                           const std::int16_t* high, std::size_t lanes) {
  portable::mergeLeastAndGreatest(least, greatest, low, high, lanes);
}

#endif

}  // namespace korvanta::text
