#include "core/text/byte_scan.h"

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

}  // namespace portable

std::size_t countLineBreaks(std::string_view text) {
#if defined(__SSE2__)
  // Per 16 bytes: the LFs and CRs as bit masks; an LF right after a CR (in the block or
  // at the end of the one before) is the second byte of a pair and is not counted.
  std::size_t breaks = 0;
  std::size_t i = 0;
  bool crBefore = false;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, lf)));
    const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, cr)));
    const unsigned pairedLfs = lfs & ((crs << 1) | (crBefore ? 1u : 0u));
    breaks += static_cast<std::size_t>(std::popcount(lfs & ~pairedLfs) + std::popcount(crs));
    crBefore = (crs & 0x8000u) != 0;
  }
  if (i == 0) return portable::countLineBreaks(text);
  // The rest, with the byte before it so that a pair across the edge is seen.
  return breaks + portable::countLineBreaks(text.substr(i - 1)) - (text[i - 1] == '\r' || text[i - 1] == '\n');
#else
  return portable::countLineBreaks(text);
#endif
}

}  // namespace korvanta::text
