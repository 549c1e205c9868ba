#pragma once
// What a CSV import ends with: how it went, the texts it shows, and what it learnt of the
// file. Its own header, so that the checks that refuse a file before the import read it
// fill the same result without the import's entry points.

#include <array>
#include <string>

#include "core/profiles/profile_application.h"

namespace korvanta::profiles {

enum class CsvImportOutcome {
  Imported,
  EmptyHeader,     // the first line holds no parameter names
  TooManyColumns,  // more columns than three-digit parameter numbers can name
  NoFrames,        // a header, but no data line in the range
  TooLarge,        // more bytes than maxBytes, or rows x columns beyond maxCells
  NotText,         // the file holds NUL or other control bytes: no text table
  Failed,          // unreadable file, a time cell that is no number, ...
  OutOfMemory,     // the memory ran out while reading or building the tables
};

struct CsvImportResult {
  CsvImportOutcome outcome = CsvImportOutcome::Failed;
  // For the error box (Windows-1251); "" after a successful import.
  std::string message;
  // The load status: "" on success, else a text holding "Фатальная ошибка".
  std::string MessageText;

  char separator = '\t';
  int columns = 0;  // parameter columns of the file
  int twoStateColumns = 0;
  bool LogTimesPresent = false;
  int timeColumn = -1;  // table column of the time column, -1 when none
  TabDescriptors tabs;  // tabs 0 to 2 only
  // Captions of the selection window's six tabs after the import.
  std::array<std::string, kTabCount> tabCaptions;
  bool LogLoaded = false;  // true only after a successful import
};

}  // namespace korvanta::profiles
