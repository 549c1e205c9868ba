#pragma once
// Tables of the four GAZ engine-unit decoders of the first family, in dispatch order.
// DecodeLog runs each with its table; every word is read high byte first.

#include "core/decoders/decoder_profile.h"

namespace korvanta::decoders::gaz {

// Model keys as the load dispatches them.
extern const DecoderProfile kGaz1;  // b1797g: one "61 01" answer carries all four groups
extern const DecoderProfile kGaz2;  // mik76: "61 01", "61 e0", "61 e2"; group 2107 off
extern const DecoderProfile kGaz3;  // m103e2: "61 01", "61 e0", "61 e2", "61 f0"
extern const DecoderProfile kGaz4;  // m103e3: as kGaz3 with eight converter channels

}  // namespace korvanta::decoders::gaz
