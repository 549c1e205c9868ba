#include "core/decoders/decoder_registry.h"

#include "core/decoders/gaz/gaz_family23.h"
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders {

const DecoderProfile* FindDecoderProfile(profiles::DecoderId id) {
  using profiles::DecoderId;
  switch (id) {
    case DecoderId::Vaz1: return &vaz::kVazB154r;
    case DecoderId::Vaz2: return &vaz::kVazB154e2;
    case DecoderId::Vaz3: return &vaz::kVazMp7e2;
    case DecoderId::Vaz4: return &vaz::kVazMp7e3;
    case DecoderId::Vaz5: return &vaz::kVazB797e2;
    case DecoderId::Vaz6: return &vaz::kVazB797;
    case DecoderId::Vaz7: return &vaz::kVazB1797v;
    case DecoderId::Vaz8: return &vaz::kVazM74can;
    case DecoderId::Gaz5: return &gaz::kGazM11e2;
    case DecoderId::Gaz6: return &gaz::kGazM11e3mt;
    case DecoderId::Gaz7: return &gaz::kGazM11e3;
    case DecoderId::Gaz8: return &gaz::kGazM12z405;
    case DecoderId::Gaz9: return &gaz::kGazM12_409;
    case DecoderId::Gaz10: return &gaz::kGazMik123;
    default: return nullptr;
  }
}

}  // namespace korvanta::decoders
