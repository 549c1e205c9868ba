#pragma once
// A CSV file is text. A file that holds NUL bytes or other control bytes (a program, a
// picture, an archive, random bytes chosen by mistake) is no table: read as one it gives
// thousands of frames of noise, so it is refused before anything is taken from it.
//
// Text is every byte from 0x20 up except DEL (0x7F), which no editor types into a table
// (Windows-1251 letters, 0x80 and up, are text), and TAB, CR and LF; a run of 0x1A at the
// very end (the end-of-file mark old editors append) is allowed too.
#include <string_view>

#include "core/profiles/csv_import_result.h"

namespace korvanta::profiles {

// True when `bytes` hold a byte that is no text by the rule above (a NUL included):
// looked at 32 bytes at a time (text::controlBytesOf32), the last few one by one.
bool HoldsNonTextBytes(std::string_view bytes);

namespace portable {
// The same answer, byte by byte: the twin the tests hold the fast way against.
bool HoldsNonTextBytes(std::string_view bytes);
}  // namespace portable

// For a file that is no text: fills `result` as a refused import (its message for the
// error box, the fatal load status) and returns true; otherwise leaves it and returns
// false.
bool RefuseNonText(std::string_view bytes, CsvImportResult& result);

}  // namespace korvanta::profiles
