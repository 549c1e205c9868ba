#pragma once
// Tables of the four GAZ engine-unit decoders of the first family, in dispatch order.
// DecodeLog runs each with its table; every word is read high byte first.

#include "core/decoders/decoder_profile.h"

namespace korvanta::decoders::gaz {

// Model keys as the load dispatches them.
extern const DecoderProfile kGazB1797g;  // b1797g: one "61 01" answer carries all four groups
extern const DecoderProfile kGazMik76;   // mik76: "61 01", "61 e0", "61 e2"; group 2107 off
extern const DecoderProfile kGazM103e2;  // m103e2: "61 01", "61 e0", "61 e2", "61 f0"
extern const DecoderProfile kGazM103e3;  // m103e3: as kGazM103e2 with eight converter channels

}  // namespace korvanta::decoders::gaz
