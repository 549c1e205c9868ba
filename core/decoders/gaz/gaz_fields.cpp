/*
 * Forwards each GAZ field routine to its VAZ counterpart with the arguments unchanged, so both
 * decoder families read answer lines through one implementation and return the same results.
 */
#include "core/decoders/gaz/gaz_fields.h"

#include "core/decoders/answer_line.h"

namespace korvanta::decoders::gaz {

std::string MakeZeroRunPatternGaz(std::int32_t lineLength) { return MakeZeroRunPatternVaz(lineLength); }

std::string PadLeftGaz(std::string_view text, std::uint16_t width, char fill) {
  return PadLeftVaz(text, width, fill);
}

std::int32_t DescriptorPosGaz(std::string_view fieldCode, std::int32_t answerHeaderPos) {
  return DescriptorPosVaz(fieldCode, answerHeaderPos);
}

std::string HexToBitsGaz(std::string_view byteText) { return HexToBitsVaz(byteText); }

std::int32_t DescriptorBitIndexGaz(std::string_view fieldCode) { return DescriptorBitIndexVaz(fieldCode); }

}  // namespace korvanta::decoders::gaz
