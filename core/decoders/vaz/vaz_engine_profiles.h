#pragma once
// Tables of the eight VAZ engine-unit decoders, in dispatch order, with the decoder
// name each one reports in messages and traces.

#include "core/decoders/decoder_profile.h"

namespace korvanta::decoders::vaz {

extern const DecoderProfile kVazB154r;   // "DecodeLogVaz1": Bosch M1.5.4 r83 and kin
extern const DecoderProfile kVazB154e2;  // "DecodeLogVaz2": Bosch M1.5.4 e2 and kin
extern const DecoderProfile kVazMp7e2;   // "DecodeLogVaz3": Bosch MP7.0 e2 (memory reads)
extern const DecoderProfile kVazMp7e3;   // "DecodeLogVaz4": Bosch MP7.0 e3 (memory reads)
extern const DecoderProfile kVazB797e2;  // "DecodeLogVaz5": Bosch M7.9.7 e2
extern const DecoderProfile kVazB797;    // "DecodeLogVaz6": Bosch M7.9.7 e3/e4 and kin
extern const DecoderProfile kVazB1797v;  // "DecodeLogVaz7": Bosch ME17.9.7 and kin
extern const DecoderProfile kVazM74can;  // "DecodeLogVaz8": M74 over CAN

}  // namespace korvanta::decoders::vaz
