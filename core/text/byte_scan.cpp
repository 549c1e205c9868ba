#include "core/text/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

std::size_t findLineEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
  return std::max(i, std::min(from, text.size()));
}

}  // namespace portable

std::size_t findLineEnd(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::size_t i = from;
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr))));
    if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends));
  }
  return portable::findLineEnd(text, i);
#else
  return portable::findLineEnd(text, from);
#endif
}

std::size_t countLineBreaks(std::string_view text) {
#if defined(__SSE2__)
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
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i - 1));
      const __m128i lfs = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(b, lf));
      counts = _mm_sub_epi8(counts, _mm_or_si128(lfs, _mm_cmpeq_epi8(b, cr)));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  // The rest, with the byte before it so that a pair across the edge is seen.
  return breaks + portable::countLineBreaks(text.substr(i - 1)) - (text[i - 1] == '\n' || text[i - 1] == '\r');
#else
  return portable::countLineBreaks(text);
#endif
}

}  // namespace korvanta::text
