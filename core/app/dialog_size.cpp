/*
 * Keeps the file dialog's size as two integer keys in their own section of the settings file.
 * Reading checks each side against the bounds; writing refuses a bad side before touching the
 * file, then sets both keys in one write.
 */
#include "core/app/dialog_size.h"

#include <cstdint>
#include <string>

#include "core/text/numbers.h"

namespace korvanta::app {

namespace {

constexpr std::string_view kWidthKey = "Width";
constexpr std::string_view kHeightKey = "Height";

bool withinBounds(int side) { return side >= kDialogSideMin && side <= kDialogSideMax; }

std::optional<int> readSide(const IniFile& file, std::string_view key) {
  const std::optional<std::string> text = file.value(kFileDialogSection, key);
  if (!text) return std::nullopt;
  const std::optional<std::int64_t> side = text::parseInt(*text);
  // The bounds are checked on the 64-bit value before narrowing, so a huge number fails here
  // rather than wrapping into an int.
  if (!side || *side < kDialogSideMin || *side > kDialogSideMax) return std::nullopt;
  return static_cast<int>(*side);
}

}  // namespace

std::optional<DialogSize> readFileDialogSize(const IniFile* file) {
  if (!file) return std::nullopt;
  const std::optional<int> width = readSide(*file, kWidthKey);
  const std::optional<int> height = readSide(*file, kHeightKey);
  // One good side alone gives nothing: width 800 with height missing reads as none.
  if (!width || !height) return std::nullopt;
  return DialogSize{*width, *height};
}

bool writeFileDialogSize(IniFile* file, DialogSize size) {
  // For example, width 150 returns false and writes neither key.
  if (!file || !withinBounds(size.width) || !withinBounds(size.height)) return false;
  return file->writeStrings(kFileDialogSection, {{std::string(kWidthKey), std::to_string(size.width)},
                                                 {std::string(kHeightKey), std::to_string(size.height)}});
}

}  // namespace korvanta::app
