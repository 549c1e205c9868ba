#pragma once
// Frame-field routines of the GAZ decoders: the empty-answer text of a line, left
// padding, a field's position in the answer line, the bit text of a flag byte and a
// bit's index in it. They read an answer line exactly as the VAZ routines do, so they
// share one implementation; the names are the ones the GAZ tables are written against.
// Positions are 1-based character positions in the line, as field codes count.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvanta::decoders::gaz {

// "00" for lines up to 18 characters, else (L - 17) div 6 zero bytes joined by blanks;
// "" for lengths 19 to 22, which rejects no line.
std::string MakeZeroRunPatternGaz(std::int32_t lineLength);

// `text` preceded by `fill` up to `width` characters; a longer text comes back unchanged.
std::string PadLeftGaz(std::string_view text, std::uint16_t width, char fill);

// 3 * (characters 5-6 of the code, hexadecimal) + answerHeaderPos + 6.
// Throws FieldCodeError when those characters are not hexadecimal.
std::int32_t DescriptorPosGaz(std::string_view fieldCode, std::int32_t answerHeaderPos);

// Eight "0"/"1", most significant bit first, of a trimmed hexadecimal text;
// "--------" for an empty or unreadable one.
std::string HexToBitsGaz(std::string_view byteText);

// 16 - (characters 7-8 of the code, hexadecimal): bit codes "08".."0F" give 8..1.
// Throws FieldCodeError when those characters are not hexadecimal.
std::int32_t DescriptorBitIndexGaz(std::string_view fieldCode);

}  // namespace korvanta::decoders::gaz
