#pragma once
// The checks a load click makes on the log panel's fields before anything is loaded,
// without widgets: the panel hands in its texts, this returns the values to load with,
// or the message to show, the field to focus and how the click goes on.
//
// The UI: fill LoadRequestFields from the widgets (the frame and time texts as
// Windows-1251; the path as the file system wants it, since it is only trimmed and cut
// at its last '/'), call
// checkLoadRequest, write firstFrameText/lastFrameText back into the frame fields, store
// logFolderToStore under Param03 when it has a value (also when the click then stops),
// switch the frame sync off when releaseFrameSync is set, beep and show `message` when
// it is not empty, focus `focus`, then act on `next`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/intake/load_context.h"
#include "core/intake/regular_file.h"

namespace korvanta::intake {

struct LoadRequestFields {
  std::string logPath;          // ELogTime1, untrimmed
  bool diagnosticLog = true;    // RLogDiag checked
  bool csvFile = false;         // RCsv checked
  bool timeFromLog = true;      // RBTimeLog checked (else RBTimeAvi)
  std::string startTime;        // MaskDiag1, "hh:mm:ss"
  std::string endTime;          // MaskDiag2
  std::string firstFrame;       // EOtv1
  std::string lastFrame;        // EOtv2
  bool skipBadFrames = false;   // CBoxBug
  bool profileChosen = false;   // the trimmed ProfileCode is not empty
  bool storeLogFolder = false;  // Param02
};

enum class FocusField : std::uint8_t { None, FirstFrame, LastFrame, StartTime, EndTime };

enum class LoadClickNext : std::uint8_t {
  LoadLog,       // go on: profile, normalisation, decoder
  ImportCsv,     // go on with the CSV import
  Stop,          // end the click here
  Ending,        // skip to the ending (chart-tab tables, tab after loading, button states)
  ButtonStates,  // skip to the button states only
};

struct LoadRequestOutcome {
  std::string message;  // Windows-1251; empty when nothing is to be shown
  bool beep = false;
  FocusField focus = FocusField::None;
  LoadClickNext next = LoadClickNext::Stop;
  // The click got past the file check: the frame sync with other running copies is
  // switched off, also when a later check stops the click.
  bool releaseFrameSync = false;

  // Values, valid as far as the checks got.
  bool SkipBadFrames = false;
  bool TimeFromLog = true;
  std::int32_t LoadFromFrame = 0;
  std::int32_t LoadToFrame = 9999999;
  std::optional<std::int32_t> DiagStartMs;  // set only when the user's times were read
  std::optional<std::int32_t> DiagEndMs;
  std::string firstFrameText;  // the frame fields as they are to be shown afterwards
  std::string lastFrameText;
  std::optional<std::string> logFolderToStore;  // Param03: the log's folder with its '/'
};

// `pathKind` is asked with the untrimmed path (pathKindOf for the file system); only a
// regular file goes on to be loaded.
LoadRequestOutcome checkLoadRequest(const LoadRequestFields& fields,
                                    const std::function<PathKind(std::string_view)>& pathKind);

// The options a load goes on with after a click that got past the checks: the frame
// range, the time source and window (0 for a time not read) and the bad-frame choice
// of `outcome`, with the decimal separator of the views. The profile's part (its code,
// the general table's texts) is the decoder's to add.
LoadOptions loadOptionsFor(const LoadRequestOutcome& outcome, char decimalSeparator);

// Whether the sectors keep their choices (tab, set, remembered highlights) through a
// load, whether it succeeds or fails: a log read under the profile the choices were
// made in keeps them; a profile applied by this load or a CSV import starts afresh.
struct LoadKind {
  bool csvImport = false;             // a CSV file, not a log
  bool profileChangeApplied = false;  // the load applies a newly chosen profile
};
bool LoadKeepsSectorChoices(LoadKind load);

}  // namespace korvanta::intake
