/*
 * Maps each decoder identifier to the address of one constant profile defined in a family's table
 * file, so a single lookup hands the caller a whole decoder as data. The profiles are
 * namespace-scope constants, so the returned pointers stay valid for the program's lifetime and
 * are never freed.
 */
#include "core/decoders/decoder_registry.h"

#include "core/decoders/dop/dop_profiles.h"
#include "core/decoders/gaz/gaz_family1.h"
#include "core/decoders/gaz/gaz_family23.h"
#include "core/decoders/vaz/vaz_engine_profiles.h"

namespace korvanta::decoders {

const DecoderProfile* FindDecoderProfile(profiles::DecoderId id) {
  using profiles::DecoderId;
  // Cases follow the family headers, not identifier order. For the dop cases, each profile's name
  // matches its identifier: Dop5 returns kDop2110, whose name is "DecodeLogDop5".
  switch (id) {
    case DecoderId::Vaz1:
      return &vaz::kVazB154r;
    case DecoderId::Vaz2:
      return &vaz::kVazB154e2;
    case DecoderId::Vaz3:
      return &vaz::kVazMp7e2;
    case DecoderId::Vaz4:
      return &vaz::kVazMp7e3;
    case DecoderId::Vaz5:
      return &vaz::kVazB797e2;
    case DecoderId::Vaz6:
      return &vaz::kVazB797;
    case DecoderId::Vaz7:
      return &vaz::kVazB1797v;
    case DecoderId::Vaz8:
      return &vaz::kVazM74can;
    case DecoderId::Gaz5:
      return &gaz::kGazM11e2;
    case DecoderId::Gaz6:
      return &gaz::kGazM11e3mt;
    case DecoderId::Gaz7:
      return &gaz::kGazM11e3;
    case DecoderId::Gaz8:
      return &gaz::kGazM12z405;
    case DecoderId::Gaz9:
      return &gaz::kGazM12_409;
    case DecoderId::Gaz10:
      return &gaz::kGazMik123;
    case DecoderId::Dop1:
      return &dop::kDopKaluga;
    case DecoderId::Dop2:
      return &dop::kDopMahahkala;
    case DecoderId::Dop3:
      return &dop::kDopDaaz;
    case DecoderId::Dop4:
      return &dop::kDopMando;
    case DecoderId::Dop5:
      return &dop::kDop2110;
    case DecoderId::Dop6:
      return &dop::kDop2170;
    case DecoderId::Dop7:
      return &dop::kDopPanas;
    case DecoderId::Dop8:
      return &dop::kDopHalla;
    case DecoderId::Gaz1:
      return &gaz::kGazB1797g;
    case DecoderId::Gaz2:
      return &gaz::kGazMik76;
    case DecoderId::Gaz3:
      return &gaz::kGazM103e2;
    case DecoderId::Gaz4:
      return &gaz::kGazM103e3;
    // An identifier without a case here gets nullptr, so a new decoder needs both its table and a
    // row in this switch.
    default:
      return nullptr;
  }
}

}  // namespace korvanta::decoders
