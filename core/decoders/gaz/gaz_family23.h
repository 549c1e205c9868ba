#pragma once
// Tables of the six decoders of the gaz11 and gaz12 GAZ engine units: gaz11 (m11e2,
// m11e3mt, m11e3) and gaz12 (m12z405, m12_409, mik123), in dispatch order.
// DecodeLog runs them; mik123 also follows its definition requests (request modes).

#include <cstdint>

#include "core/decoders/decoder_profile.h"

namespace korvanta::decoders::gaz {

extern const DecoderProfile kGazM11e2;    // "DecodeLogGaz5": Микас 11, VS8 e2
extern const DecoderProfile kGazM11e3mt;  // "DecodeLogGaz6": Микас 11MT e3 (мех. дроссель)
extern const DecoderProfile kGazM11e3;    // "DecodeLogGaz7": Микас 11ET e3 (эл. дроссель)
extern const DecoderProfile kGazM12z405;  // "DecodeLogGaz8": Микас 12 (дв. 405, 4216)
extern const DecoderProfile kGazM12_409;  // "DecodeLogGaz9": Микас 12 (дв. 409)
extern const DecoderProfile kGazMik123;   // "DecodeLogGaz10": Микас 12.3

// Request modes of mik123: the last definition request of local identifier F0 decides
// whether an answer "61 f0" carries the main parameters or the hour meters.
inline constexpr std::int8_t kMik123MainParameters = 1;
inline constexpr std::int8_t kMik123HourMeters = 0;

}  // namespace korvanta::decoders::gaz
