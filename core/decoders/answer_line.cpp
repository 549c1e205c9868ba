#include "core/decoders/answer_line.h"

namespace korvanta::decoders {
namespace {

// Trim as the log's own runtime did: every byte up to 0x20 at either end.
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

// Two hex digits of a field code at 0-based index i.
int CodeHexPair(std::string_view code, std::size_t i) {
  int hi = i < code.size() ? HexDigit(code[i]) : -1;
  int lo = i + 1 < code.size() ? HexDigit(code[i + 1]) : -1;
  if (hi < 0 || lo < 0) {
    throw FieldCodeError("field code \"" + std::string(code) + "\" is not hexadecimal");
  }
  return hi * 16 + lo;
}

}  // namespace

std::string MakeZeroRunPatternVaz(std::int32_t lineLength) {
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

std::string PadLeftVaz(std::string_view text, std::uint16_t width, char pad) {
  if (text.size() >= width) return std::string(text);
  std::string out(width - text.size(), pad);
  out += text;
  return out;
}

std::int32_t DescriptorPosVaz(std::string_view fieldCode, std::int32_t answerHeaderPos) {
  return 3 * CodeHexPair(fieldCode, 4) + answerHeaderPos + 6;
}

std::int32_t DescriptorBitIndexVaz(std::string_view fieldCode) {
  return 16 - CodeHexPair(fieldCode, 6);
}

std::string HexToBitsVaz(std::string_view byteText) {
  const std::string_view t = TrimControl(byteText);
  // Up to eight digits fit the 32-bit reading; anything else is unreadable.
  if (t.empty() || t.size() > 8) return "--------";
  std::uint32_t v = 0;
  for (char c : t) {
    const int d = HexDigit(c);
    if (d < 0) return "--------";
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  } while (v);
  return PadLeftVaz(digits, 8, '0');
}

int HexWindowByte(std::string_view window) {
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

}  // namespace korvanta::decoders
