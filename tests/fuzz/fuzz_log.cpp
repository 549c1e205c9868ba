// Fuzz target: an exchange log of any bytes, normalised and decoded by one profile's
// decoder with load options taken from the input's first bytes. A load ends in one of
// its three results with tables that agree with it; nothing else may happen. A flag of the
// input takes the load's blocks the plain way, so that both ways run under the sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/decoders/load_log.h"
#include "core/intake/memory/load_memory_hooks.h"
#include "core/intake/normalised_log.h"
#include "core/profiles/profile_codes.h"

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> v;
    for (const auto& k : profiles::ModelKeys())
      if (k.decoder != profiles::DecoderId::None) v.push_back(profiles::MakeProfileCode(k.key));
    return v;
  }();
  intake::LoadOptions o;
  o.ProfileCode = codes[data[0] % codes.size()];
  const std::uint8_t flags = data[1];
  intake::setLargeBlocksWanted((flags & 16) == 0);
  o.decimalSeparator = flags & 1 ? '.' : ',';
  o.SkipBadFrames = flags & 2;
  if (flags & 4) {
    o.TimeFromLog = false;
    o.DiagStartMs = data[2] * 1000;
    o.DiagEndMs = o.DiagStartMs + 1 + data[3] * 997;
  }
  if (flags & 8) {
    o.LoadFromFrame = data[2] % 8;
    o.LoadToFrame = o.LoadFromFrame + data[3] % 16;
  }
  const std::string_view raw(reinterpret_cast<const char*>(data) + 4, size - 4);
  intake::LoadedLog log;
  const intake::NormalisedLog lines = intake::normaliseLog(raw);
  const decoders::DecodeOutcome out = decoders::DecodeNormalisedLog(lines, o, log);
  const bool consistent =
      out.ok == (out.result == decoders::DecodeResult::Loaded) &&
      (out.ok ? log.rowCount() > 0 && out.message.empty() : log.rowCount() == 0 && !out.message.empty());
  if (!consistent) std::abort();
  return 0;
}
