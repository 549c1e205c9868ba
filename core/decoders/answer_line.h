#pragma once
// Answer-line routines: how a decoder reads one answer line of the normalised log
// ("Ответ:\t" and hex byte text, two digits per byte, one blank between bytes).
// Positions are 1-based character positions in the line, as the field codes count.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::decoders {

// A field code whose offset or bit code is not hexadecimal: a faulty table.
struct FieldCodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The empty-answer text for a line of `lineLength` characters: "00" for lengths up to
// 18, otherwise (L - 17) div 6 zero bytes ("" for 19..22). A line containing it is empty.
std::string MakeZeroRunPattern(std::int32_t lineLength);

// The byte value of a window of at most two characters: its hexadecimal digits once every
// byte up to 0x20 is trimmed from both ends; -1 when nothing is left, more than two
// characters are left or one of them is not hexadecimal. The decoding loop takes a field's
// bit from it, and -1 holds the row.
int HexWindowByte(std::string_view window);

// The same tests as the loop makes them, without building the pattern: whether `line`
// contains MakeZeroRunPattern's text for n zero bytes ("00 00 ... 00"; n = 0 is the
// empty pattern, which no line holds), and whether it holds two blanks in a row.
bool LineHoldsZeroRun(std::string_view line, std::size_t n);
bool LineHasDoubleBlank(std::string_view line);
// LineHasDoubleBlank(line) || LineHoldsZeroRun(line, n), in one pass over the line.
bool LineHasDoubleBlankOrZeroRun(std::string_view line, std::size_t n);

// Where an answer header stands in a line's head: head.find(text) when found at a
// 1-based position up to maxPos, npos otherwise.
std::size_t FindHeaderWithin(std::string_view head, std::string_view text, int maxPos);

// The places of one byte value in a head of at most 32 characters, as bit i for place i,
// found in one pass over the 32 bytes at `block` (bytes past the head's end are read and
// ignored), and FindHeaderWithin answered from such places (`firstChars`: a set of places
// holding every place where text starts, such as the places of text[0] in head, or those
// where text[0] is followed by text[1]); the same answer, without a comparison per place.
std::uint32_t HeadPlacesOf(const char* block, std::size_t headSize, char c);
std::size_t FindHeaderAt(std::string_view head, std::uint32_t firstChars, std::string_view text, int maxPos);

// Answer headers of one to eight characters sought together in heads of at most 32
// characters: the places where each distinct pair of first characters stands are found
// once per head (the places of both characters, the second's shifted back by one,
// ANDed), and a header is compared as one word at its pair's places only, the first
// place first. The same answers as FindHeaderWithin.
class HeaderPlaces {
 public:
  static constexpr std::size_t kMaxChars = 16;
  // Adds a header of 1..8 characters as number size(); false, and nothing added, when
  // it is empty or longer, or would take the distinct first characters past kMaxChars.
  bool add(std::string_view header);
  std::size_t size() const { return headers_.size(); }
  // The pairs' places in the head of `headSize` (at most 32) characters at `block`,
  // which is readable 40 bytes (those past the head are ignored).
  void scan(const char* block, std::size_t headSize);
  // FindHeaderWithin(head, header i, maxPos) for the head last scanned.
  std::size_t find(std::size_t i, int maxPos) const {
    const Header& h = headers_[i];
    if (h.word.size > headSize_ || maxPos < 1) return std::string_view::npos;
    std::size_t last = headSize_ - h.word.size;
    if (last > static_cast<std::size_t>(maxPos - 1)) last = static_cast<std::size_t>(maxPos - 1);
    // last <= 31: 2 << 31 is 0 in 32 bits, and the mask all ones.
    std::uint32_t places = pairPlaces_[h.pair] & ((2u << last) - 1);
    while (places != 0) {
      const auto at = static_cast<std::size_t>(__builtin_ctz(places));
      std::uint64_t w;
      std::memcpy(&w, block_ + at, sizeof w);
      if (((w ^ h.word.word) & h.word.mask) == 0) return at;
      places &= places - 1;
    }
    return std::string_view::npos;
  }

 private:
  struct ShortWord {
    std::uint64_t word = 0;
    std::uint64_t mask = 0;
    std::size_t size = 0;
  };
  struct Header {
    ShortWord word;
    std::uint8_t pair = 0;  // index in pairs_
  };
  struct Pair {
    std::uint8_t first = 0, second = 0;  // indexes in chars_; second: none for a header of one
    bool single = false;
  };
  static constexpr std::uint8_t kNone = 0xFF;
  alignas(16) char broadcast_[kMaxChars][16]{};  // each character sixteen times
  std::size_t charCount_ = 0;
  std::vector<Pair> pairs_;
  std::vector<Header> headers_;
  std::vector<std::uint32_t> pairPlaces_;
  const char* block_ = nullptr;
  std::size_t headSize_ = 0;
};

// A header of one to eight characters as one word: its bytes in memory order (a load of
// eight bytes from where it stands, compared under `mask`, tells whether it is there).
struct ShortHeader {
  std::uint64_t word = 0;
  std::uint64_t mask = 0;
  std::size_t size = 0;
};
ShortHeader MakeShortHeader(std::string_view text);  // text of 1..8 characters
// FindHeaderAt for such a header, on the head of `headSize` characters at `block`, which
// is readable eight bytes past its 32nd: the same answer, one comparison per place.
inline std::size_t FindShortHeaderAt(const char* block, std::size_t headSize, std::uint32_t firstChars,
                                     const ShortHeader& h, int maxPos) {
  if (h.size > headSize || maxPos < 1) return std::string_view::npos;
  std::size_t last = headSize - h.size;
  if (last > static_cast<std::size_t>(maxPos - 1)) last = static_cast<std::size_t>(maxPos - 1);
  if (last > 31) last = 31;
  std::uint32_t places = firstChars & (last == 31 ? ~0u : (2u << last) - 1);
  while (places != 0) {
    const auto i = static_cast<std::size_t>(__builtin_ctz(places));
    std::uint64_t w;
    std::memcpy(&w, block + i, sizeof w);
    if (((w ^ h.word) & h.mask) == 0) return i;
    places &= places - 1;
  }
  return std::string_view::npos;
}

}  // namespace korvanta::decoders
