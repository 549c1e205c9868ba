#pragma once
// Answer-line routines: how a decoder reads one answer line of the normalised log
// ("Ответ:\t" and hex byte text, two digits per byte, one blank between bytes).
// Positions are 1-based character positions in the line, as the field codes count.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvanta::decoders {

// A field code whose offset or bit code is not hexadecimal: a faulty table.
struct FieldCodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The empty-answer text for a line of `lineLength` characters: "00" for lengths up to
// 18, otherwise (L - 17) div 6 zero bytes ("" for 19..22). A line containing it is empty.
std::string MakeZeroRunPatternVaz(std::int32_t lineLength);

// `text` preceded by `pad` up to `width` characters; a longer text comes back unchanged.
std::string PadLeftVaz(std::string_view text, std::uint16_t width, char pad);

// Position of the field's first byte: 3 * offset + answerHeaderPos + 6.
// Throws FieldCodeError when characters 5-6 of the code are not hexadecimal.
std::int32_t DescriptorPosVaz(std::string_view fieldCode, std::int32_t answerHeaderPos);

// Bit text of one byte of hex byte text: eight "0"/"1", most significant bit first;
// "--------" for an empty or non-hexadecimal text. Values above 255 are not padded.
std::string HexToBitsVaz(std::string_view byteText);

// Index (1..8) of the field's bit in the bit text: 16 - bit code.
// Throws FieldCodeError when characters 7-8 of the code are not hexadecimal.
std::int32_t DescriptorBitIndexVaz(std::string_view fieldCode);

// The byte value that HexToBitsVaz would spell for a window of at most two characters,
// or -1 for "--------". The decoding loop uses it to take a bit without building text.
int HexWindowByte(std::string_view window);

// The same tests as the loop makes them, without building the pattern: whether `line`
// contains MakeZeroRunPatternVaz's text for n zero bytes ("00 00 ... 00"; n = 0 is the
// empty pattern, which no line holds), and whether it holds two blanks in a row.
bool LineHoldsZeroRun(std::string_view line, std::size_t n);
bool LineHasDoubleBlank(std::string_view line);

}  // namespace korvanta::decoders
