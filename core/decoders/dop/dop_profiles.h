#pragma once
// Tables of the eight VAZ auxiliary-unit decoders (electric power steering, heater and
// climate control), in dispatch order. DecodeLog runs each with its table; they decode
// group 2101 only.

#include "core/decoders/decoder_profile.h"

namespace korvanta::decoders::dop {

// Model keys as the load dispatches them.
extern const DecoderProfile kDopKaluga;     // kaluga: power steering, flags in byte 26
extern const DecoderProfile kDopMahahkala;  // mahahkala: power steering, reciprocal speeds, flags in byte 25
extern const DecoderProfile kDopDaaz;       // daaz: power steering, flags in byte 26
extern const DecoderProfile kDopMando;      // mando: power steering answering "61 c2", six one-byte values
extern const DecoderProfile kDop2110;       // 2110: heater/climate, low byte first
extern const DecoderProfile kDop2170;       // 2170: heater, low byte first
extern const DecoderProfile kDopPanas;      // panas: climate, low byte first
extern const DecoderProfile kDopHalla;      // halla: climate, low byte first

}  // namespace korvanta::decoders::dop
