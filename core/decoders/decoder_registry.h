#pragma once
// The table a decoder identifier runs with. Every family's table file defines its
// `extern const DecoderProfile` objects in its own namespace; the registry ties them to
// the identifiers of the profile codes (one row per decoder in decoder_registry.cpp).

#include "core/decoders/decoder_profile.h"
#include "core/profiles/profile_codes.h"

namespace korvanta::decoders {

// The table of a decoder, or nullptr when no table serves the identifier.
const DecoderProfile* FindDecoderProfile(profiles::DecoderId id);

}  // namespace korvanta::decoders
