// Fuzz target: a settings file of any bytes, read, then written once with a section, key
// and value cut from the input. A write that succeeds reads back its value; one that is
// refused leaves the file byte for byte as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "core/app/ini_file.h"
#include "core/app/layout.h"
#include "core/app/settings.h"
#include "core/text/cp1251.h"

using namespace korvanta;

namespace {
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("korvanta-fuzz-" + std::to_string(::getpid()) + ".ini");
  // The input: file bytes, then section, key and value, split at the last three 0x01 bytes.
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string_view parts[4];
  for (int i = 3; i > 0; --i) {
    const std::size_t at = in.rfind('\x01');
    if (at == std::string_view::npos) return 0;
    parts[i] = in.substr(at + 1);
    in = in.substr(0, at);
  }
  parts[0] = in;
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << parts[0]; }
  app::IniFile ini(path);
  for (const auto& key : ini.sectionKeys(parts[1])) (void)ini.value(parts[1], key);
  (void)ini.readInteger(parts[1], parts[2], 7);
  // Every integer of "Params" as the window reckons with it: the place and size fitted to
  // a work area, the frame window width through the width bars' arithmetic.
  {
    const app::SettingsStore store(&ini);
    app::SettingContext ctx;
    ctx.screenWidth = 1280;
    ctx.screenHeight = 800;
    for (const app::SettingKey& k : app::kSettingKeys)
      if (k.type != app::SettingType::Text) (void)store.readInt(k.id, ctx);
    layout::StoredGeometry g;
    g.left = store.readInt(app::SettingId::WindowLeft, ctx);
    g.top = store.readInt(app::SettingId::WindowTop, ctx);
    g.height = store.readInt(app::SettingId::WindowHeight, ctx);
    g.width = store.readInt(app::SettingId::WindowWidth, ctx);
    const layout::Rect area{0, 0, 1280, 760};
    const layout::Rect r = layout::keepInWorkArea(layout::restoredWindowRect(g, 1280, 800), {area});
    if (r.left < area.left || r.top < area.top || r.width > area.width || r.height > area.height ||
        r.left + r.width > area.left + area.width || r.top + r.height > area.top + area.height)
      std::abort();
    const int width = store.intOr(app::SettingId::FrameWindowWidth, ctx);
    const layout::Bounds b = layout::initialWidthBounds(width);
    (void)layout::frameWindowWidth(layout::storedWidthLowerBound(width), b.upper, b.upper - width);
    (void)layout::frameWindowAround(std::numeric_limits<int>::max() / 2, width);
  }
  const std::string before = ReadAll(path);
  if (ini.writeString(parts[1], parts[2], parts[3])) {
    // The file is re-read: a fresh reader sees what the writer wrote.
    app::IniFile again(path);
    const auto v = again.value(parts[1], parts[2]);
    if (!v || *v != text::trim1251(parts[3])) std::abort();
  } else if (ReadAll(path) != before) {
    std::abort();
  }
  return 0;
}
