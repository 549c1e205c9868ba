#include "core/decoders/answer_line.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/vector_routines.h"

namespace korvanta::decoders {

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
    const int hi = text::hexDigitValue(window[0]), lo = text::hexDigitValue(window[1]);
    if ((hi | lo) >= 0) return hi * 16 + lo;
  }
  const std::string_view t = text::trim1251(window);
  if (t.empty() || t.size() > 2) return -1;
  int v = 0;
  for (char c : t) {
    const int d = text::hexDigitValue(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

namespace {}  // namespace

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
    i = text::findBytePair(line, '0', i);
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
  return text::placesOf32(block, headSize, c);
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
  std::uint32_t charPlaces[kMaxChars];
  const std::size_t chars = charCount_;
  for (std::size_t c = 0; c < chars; ++c)
    charPlaces[c] = text::placesOf32(block, headSize_, broadcast_[c][0]);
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

bool LineHasDoubleBlank(std::string_view line) {
  return text::findBytePair(line, ' ', 0) != std::string_view::npos;
}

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
  // Sixteen pair starts a step: the rare step that has a blank or zero pair is sorted
  // out apart. The last step may overlap the one before: a pair seen twice gives the
  // same answer.
  auto step = [&](std::size_t at) {
    const text::PairPlaces pairs = text::blankAndZeroPairs16(s + at);
    if (pairs.blanks != 0) return true;
    for (std::uint32_t zeros = pairs.zeros; zeros != 0; zeros &= zeros - 1)
      if (runOfN(at + static_cast<std::size_t>(std::countr_zero(zeros)))) return true;
    return false;
  };
  if (size >= 17) {
    // Thirty-two pair starts a step while none is found, the usual case.
    for (; i + 33 <= size; i += 32) {
      const text::PairPlaces a = text::blankAndZeroPairs16(s + i), b = text::blankAndZeroPairs16(s + i + 16);
      if ((a.blanks | a.zeros | b.blanks | b.zeros) == 0) continue;
      if (step(i) || step(i + 16)) return true;
    }
    for (; i + 17 <= size; i += 16)
      if (step(i)) return true;
    return i + 1 < size && step(size - 17);
  }
  for (; i + 1 < size; ++i) {
    if (s[i] == ' ' && s[i + 1] == ' ') return true;
    if (s[i] == '0' && s[i + 1] == '0' && runOfN(i)) return true;
  }
  return false;
}

}  // namespace korvanta::decoders
