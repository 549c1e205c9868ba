#include "core/decoders/answer_line.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvanta::decoders {
namespace {

// Trims every byte up to 0x20 at either end: blanks, tabs and line-end remnants.
std::string_view TrimControl(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string MakeZeroRunPattern(std::int32_t lineLength) {
  if (lineLength <= 18) return "00";
  const std::int32_t n = (lineLength - 17) / 6;
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 3);
  for (std::int32_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += "00";
  }
  return out;
}

int HexWindowByte(std::string_view window) {
  // Two hexadecimal digits, the usual case, without the trimming.
  if (window.size() == 2) {
    const int hi = HexDigit(window[0]), lo = HexDigit(window[1]);
    if ((hi | lo) >= 0) return hi * 16 + lo;
  }
  const std::string_view t = TrimControl(window);
  if (t.empty() || t.size() > 2) return -1;
  int v = 0;
  for (char c : t) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

namespace {

// Bytes of `w` equal to `c`, as 0x80 in each such byte (exact, no carries between bytes).
inline std::uint64_t ByteMask(std::uint64_t w, unsigned char c) {
  constexpr std::uint64_t k7F = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t v = w ^ (0x0101010101010101ULL * c);
  return ~(((v & k7F) + k7F) | v | k7F);
}

// Position of the first i with line[i] == line[i + 1] == c, or npos. Eight bytes a step.
std::size_t FindPair(std::string_view line, char c, std::size_t from) {
  const auto uc = static_cast<unsigned char>(c);
  const char* s = line.data();
  const std::size_t n = line.size();
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen pair starts a step: the bytes at i.. and at i + 1.. compared at once.
  const __m128i wanted = _mm_set1_epi8(c);
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
    const int pairs =
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, wanted), _mm_cmpeq_epi8(after, wanted)));
    if (pairs) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(pairs)));
  }
#endif
  bool prevLast = false;  // the byte before the word matches c (pairs start at `from` or later)
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s + i, 8);
    const std::uint64_t m = ByteMask(w, uc);   // little-endian: byte k at bits 8k..8k+7
    if (prevLast && (m & 0x80)) return i - 1;  // the pair across the word boundary comes first
    const std::uint64_t pairs = m & (m >> 8);  // byte k and k + 1 both match
    if (pairs) return i + static_cast<std::size_t>(__builtin_ctzll(pairs) / 8);
    prevLast = (m >> 63) != 0;
  }
  for (; i < n; ++i) {
    if (s[i] == c) {
      if (prevLast) return i - 1;
      prevLast = true;
    } else {
      prevLast = false;
    }
  }
  return std::string_view::npos;
}

}  // namespace

// True when `line` holds n zero bytes in a row ("00 00 ... 00"), that is the zero-run
// pattern of n bytes, anywhere; n = 0 is the empty pattern, which no line holds.
bool LineHoldsZeroRun(std::string_view line, std::size_t n) {
  if (n == 0) return false;
  const std::size_t need = 3 * n - 1;
  if (line.size() < need) return false;
  const char* s = line.data();
  const std::size_t last = line.size() - need;
  std::size_t i = 0;
  while (i <= last) {
    i = FindPair(line, '0', i);
    if (i == std::string_view::npos || i > last) return false;
    std::size_t run = 1, j = i + 2;
    while (run < n && j + 2 < line.size() && s[j] == ' ' && s[j + 1] == '0' && s[j + 2] == '0') {
      ++run;
      j += 3;
    }
    if (run >= n) return true;
    // A later start inside this run is shorter; the next one can begin at its last '0'.
    i = i + 3 * (run - 1) + 1;
  }
  return false;
}

std::size_t FindHeaderWithin(std::string_view head, std::string_view text, int maxPos) {
  if (text.empty() || text.size() > head.size() || maxPos < 1) return std::string_view::npos;
  const std::size_t last = std::min(head.size() - text.size(), static_cast<std::size_t>(maxPos - 1));
  for (std::size_t i = 0; i <= last; ++i)
    if (head[i] == text[0] && head.compare(i, text.size(), text) == 0) return i;
  return std::string_view::npos;
}

std::uint32_t HeadPlacesOf(const char* block, std::size_t headSize, char c) {
  const std::size_t n = std::min<std::size_t>(headSize, 32);
  const std::uint32_t inHead = n == 32 ? ~0u : (1u << n) - 1;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  const auto low = static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), wanted)));
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16)), wanted)));
  return (low | high << 16) & inHead;
#else
  std::uint32_t places = 0;
  for (std::size_t i = 0; i < n; ++i) places |= static_cast<std::uint32_t>(block[i] == c) << i;
  return places;
#endif
}

std::size_t FindHeaderAt(std::string_view head, std::uint32_t firstChars, std::string_view text, int maxPos) {
  if (text.empty() || text.size() > head.size() || maxPos < 1) return std::string_view::npos;
  const std::size_t last =
      std::min({head.size() - text.size(), static_cast<std::size_t>(maxPos - 1), std::size_t{31}});
  std::uint32_t places = firstChars & (last == 31 ? ~0u : (2u << last) - 1);
  const char* const h = head.data();
  const char* const t = text.data();
  const std::size_t size = text.size();
  while (places != 0) {
    const auto i = static_cast<std::size_t>(__builtin_ctz(places));
    // Headers are a few characters: compared in place rather than by a call.
    std::size_t k = 0;
    while (k < size && h[i + k] == t[k]) ++k;
    if (k == size) return i;
    places &= places - 1;
  }
  return std::string_view::npos;
}

bool HeaderPlaces::add(std::string_view header) {
  if (header.empty() || header.size() > 8) return false;
  // The indexes of the first two characters, new ones added only when both fit.
  std::size_t count = charCount_;
  auto indexOf = [&](char c) -> std::size_t {
    for (std::size_t at = 0; at < count; ++at)
      if (broadcast_[at][0] == c) return at;
    if (count == kMaxChars) return kMaxChars;
    std::memset(broadcast_[count], c, 16);
    return count++;
  };
  const std::size_t first = indexOf(header[0]);
  const std::size_t second = header.size() >= 2 ? indexOf(header[1]) : kNone;
  if (first == kMaxChars || second == kMaxChars) return false;
  charCount_ = count;
  const Pair pair{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), header.size() < 2};
  std::size_t p = 0;
  while (p < pairs_.size() && !(pairs_[p].first == pair.first && pairs_[p].second == pair.second &&
                                pairs_[p].single == pair.single))
    ++p;
  if (p == pairs_.size()) {
    pairs_.push_back(pair);
    pairPlaces_.push_back(0);
  }
  Header h;
  const ShortHeader word = MakeShortHeader(header);
  h.word = {word.word, word.mask, word.size};
  h.pair = static_cast<std::uint8_t>(p);
  headers_.push_back(h);
  return true;
}

void HeaderPlaces::scan(const char* block, std::size_t headSize) {
  block_ = block;
  headSize_ = std::min<std::size_t>(headSize, 32);
  const std::uint32_t inHead = headSize_ == 32 ? ~0u : (1u << headSize_) - 1;
  std::uint32_t charPlaces[kMaxChars];
  const std::size_t chars = charCount_;
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
  for (std::size_t c = 0; c < chars; ++c) {
    const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(broadcast_[c]));
    const auto lowPlaces = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted)));
    const auto highPlaces = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted)));
    charPlaces[c] = (lowPlaces | highPlaces << 16) & inHead;
  }
#else
  for (std::size_t c = 0; c < chars; ++c) {
    std::uint32_t places = 0;
    for (std::size_t i = 0; i < headSize_; ++i)
      places |= static_cast<std::uint32_t>(block[i] == broadcast_[c][0]) << i;
    charPlaces[c] = places;
  }
#endif
  for (std::size_t p = 0; p < pairs_.size(); ++p) {
    const Pair& pair = pairs_[p];
    pairPlaces_[p] =
        pair.single ? charPlaces[pair.first] : charPlaces[pair.first] & charPlaces[pair.second] >> 1;
  }
}

ShortHeader MakeShortHeader(std::string_view text) {
  ShortHeader h;
  h.size = std::min<std::size_t>(text.size(), 8);
  unsigned char bytes[8] = {}, mask[8] = {};
  for (std::size_t i = 0; i < h.size; ++i) {
    bytes[i] = static_cast<unsigned char>(text[i]);
    mask[i] = 0xFF;
  }
  std::memcpy(&h.word, bytes, 8);
  std::memcpy(&h.mask, mask, 8);
  return h;
}

bool LineHasDoubleBlank(std::string_view line) { return FindPair(line, ' ', 0) != std::string_view::npos; }

bool LineHasDoubleBlankOrZeroRun(std::string_view line, std::size_t n) {
  const char* const s = line.data();
  const std::size_t size = line.size();
  // Zero pairs before this place lie inside a run already measured too short: a start
  // there makes a shorter run still (as in LineHoldsZeroRun).
  std::size_t zeroFrom = 0;
  // Whether the zero pair at `at` starts a run of n zero bytes; moves zeroFrom past it.
  auto runOfN = [&](std::size_t at) {
    if (n == 0 || at < zeroFrom) return false;
    std::size_t run = 1, j = at + 2;
    while (run < n && j + 2 < size && s[j] == ' ' && s[j + 1] == '0' && s[j + 2] == '0') {
      ++run;
      j += 3;
    }
    if (run >= n) return true;
    zeroFrom = at + 3 * (run - 1) + 1;
    return false;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen pair starts a step: a byte equal to the next one that is a blank or a zero
  // starts a pair of either kind; the rare step that has one is sorted out apart. The
  // last step may overlap the one before: a pair seen twice gives the same answer.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i bit4 = _mm_set1_epi8(0x10);
  // A byte that is a blank or a zero (0x20, 0x30) and equals the next one: x | 0x10 is
  // 0x30 for those two bytes only.
  auto pairsAt = [&](std::size_t at) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(here, after), _mm_cmpeq_epi8(_mm_or_si128(here, bit4), zero));
  };
  auto step = [&](std::size_t at) {
    const __m128i pairs = pairsAt(at);
    if (_mm_movemask_epi8(pairs) == 0) return false;
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    if (_mm_movemask_epi8(_mm_and_si128(pairs, _mm_cmpeq_epi8(here, blank))) != 0) return true;
    auto zeros = static_cast<unsigned>(_mm_movemask_epi8(pairs));
    while (zeros != 0) {
      if (runOfN(at + static_cast<std::size_t>(__builtin_ctz(zeros)))) return true;
      zeros &= zeros - 1;
    }
    return false;
  };
  if (size >= 17) {
    // Thirty-two pair starts a step while none is found, the usual case.
    for (; i + 33 <= size; i += 32) {
      if (_mm_movemask_epi8(_mm_or_si128(pairsAt(i), pairsAt(i + 16))) == 0) continue;
      if (step(i) || step(i + 16)) return true;
    }
    for (; i + 17 <= size; i += 16)
      if (step(i)) return true;
    return i + 1 < size && step(size - 17);
  }
#endif
  for (; i + 1 < size; ++i) {
    if (s[i] == ' ' && s[i + 1] == ' ') return true;
    if (s[i] == '0' && s[i + 1] == '0' && runOfN(i)) return true;
  }
  return false;
}

}  // namespace korvanta::decoders
