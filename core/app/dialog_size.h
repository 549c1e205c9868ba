#pragma once
// The size the file dialogs open at, kept in the settings file once the user has
// resized one. It lives in a section of its own, "FileDialog" (keys "Width" and
// "Height"), beside "Params", whose keys are fixed. A kept size that is missing, no
// number or out of reason reads as none, and the dialogs take their built-in size.
#include <optional>
#include <string_view>

#include "core/app/ini_file.h"

namespace korvanta::app {

inline constexpr std::string_view kFileDialogSection = "FileDialog";

// Sizes outside these bounds (either side) are none a user gave a dialog.
inline constexpr int kDialogSideMin = 200;
inline constexpr int kDialogSideMax = 16000;

struct DialogSize {
  int width = 0;
  int height = 0;
  bool operator==(const DialogSize&) const = default;
};

// Nothing without a file, with a key missing or no number, or a side out of bounds.
std::optional<DialogSize> readFileDialogSize(const IniFile* file);
// Both keys in one write; false without a file, for a side out of bounds (nothing is
// written), or when the write does not reach the file.
bool writeFileDialogSize(IniFile* file, DialogSize size);

}  // namespace korvanta::app
