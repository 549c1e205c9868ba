#include "core/decoders/decoder_registry.h"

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
    default: return nullptr;
  }
}

}  // namespace korvanta::decoders
