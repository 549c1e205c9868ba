#pragma once
// A CSV file is text. A file that holds NUL bytes (a program, a picture, an archive
// chosen by mistake) is no table: read as one it gives thousands of frames of noise, so
// it is refused before anything is taken from it.
#include <string_view>

#include "core/profiles/csv_import_result.h"

namespace korvanta::profiles {

// True when `bytes` hold a NUL byte.
bool HoldsNulBytes(std::string_view bytes);

// For a file that is no text: fills `result` as a refused import (its message for the
// error box, the fatal load status) and returns true; otherwise leaves it and returns
// false.
bool RefuseNonText(std::string_view bytes, CsvImportResult& result);

}  // namespace korvanta::profiles
