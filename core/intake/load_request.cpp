/*
 * Checks a load click's texts in a fixed order and stops at the first failure: the path kind, then
 * the first and last frame, then either the CSV time window or the profile and time window. Each
 * failure goes through fail(), which fills the message, beep, focus and next step together. The
 * values checked before the stop are left in the outcome. loadOptionsFor copies a passed outcome
 * into the LoadOptions the decoder starts from, and LoadKeepsSectorChoices decides from the load's
 * kind.
 */
#include "core/intake/load_request.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::intake {

namespace {

// Each message is converted from UTF-8 to Windows-1251 once, when messages() first builds the
// struct.
struct Messages {
  std::string fileNotFound = text::utf8ToCp1251("Файл не найден.");
  std::string badFirstFrame = text::utf8ToCp1251("Ошибка формата начального кадра для загрузки.");
  std::string badLastFrame = text::utf8ToCp1251("Ошибка формата конечного кадра для загрузки.");
  std::string frameOrder = text::utf8ToCp1251("Конечный кадр для загрузки не может быть меньше начального.");
  std::string badStart = text::utf8ToCp1251("Ошибка формата времени - \"Начало диагностики\".");
  std::string badEnd = text::utf8ToCp1251("Ошибка формата времени - \"Окончание диагностики\".");
  std::string timeOrder =
      text::utf8ToCp1251("Время начала диагностики должно быть меньше времени её окончания.");
  std::string noProfile = text::utf8ToCp1251("Не выбран профиль.");
};

// Never destroyed: a load the program's end does not wait for may still read them.
const Messages& messages() {
  static const Messages* const m = new Messages;
  return *m;
}

// 24 bytes hold any int64 in decimal with its sign, so to_chars cannot run out of room.
std::string intText(std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A frame field: an integer (as text::parseInt reads it) whose absolute value is the frame.
std::optional<std::int32_t> frameNumber(std::string_view trimmed) {
  const auto v = text::parseInt(trimmed);
  if (!v) return std::nullopt;
  // A negative frame counts as its absolute value: "-12" loads from frame 12.
  const std::int64_t a = *v < 0 ? -*v : *v;
  // A value beyond INT32_MAX, such as 3000000000, is a format error rather than being cut to 32
  // bits.
  if (a > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(a);
}

// "hh:mm:ss": characters 1-2, 4-5 and 7-8 as integers; minutes and seconds are not
// range-checked.
std::optional<std::int32_t> clockMs(std::string_view t) {
  // A position past the end of t hands parseInt an empty view instead of reading out of range.
  const auto part = [&](std::size_t at) -> std::optional<std::int64_t> {
    return text::parseInt(at < t.size() ? t.substr(at, 2) : std::string_view{});
  };
  const auto h = part(0), m = part(3), s = part(6);
  if (!h || !m || !s) return std::nullopt;
  // Worked: "01:02:03" gives (3600 + 120 + 3) * 1000 = 3723000 ms.
  const std::int64_t ms = (*h * 3600 + *m * 60 + *s) * 1000;
  // Hours too large for int32 milliseconds (above about 596) fail here rather than wrapping.
  if (ms > std::numeric_limits<std::int32_t>::max() || ms < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(ms);
}

// The folder part of a path, with its trailing separator ("" when it has none).
std::string folderOf(std::string_view path) {
  // Only '/' is sought: "logs/a.txt" gives "logs/", a bare "a.txt" gives "".
  const std::size_t p = path.find_last_of('/');
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

// Returns o so that callers can stop with a single `return fail(...)`.
LoadRequestOutcome& fail(LoadRequestOutcome& o, const std::string& message, FocusField focus,
                         LoadClickNext next) {
  o.message = message;
  o.beep = true;
  o.focus = focus;
  o.next = next;
  return o;
}

// The user's start and end times; false when a message stops the click.
bool readTimeWindow(const LoadRequestFields& f, LoadRequestOutcome& o) {
  const Messages& msg = messages();
  // DiagStartMs is stored before the end is read, so a bad end time still leaves the start set;
  // equal times fail the order check.
  const auto start = clockMs(f.startTime);
  if (!start) {
    fail(o, msg.badStart, FocusField::StartTime, LoadClickNext::Stop);
    return false;
  }
  o.DiagStartMs = *start;
  const auto end = clockMs(f.endTime);
  if (!end) {
    fail(o, msg.badEnd, FocusField::EndTime, LoadClickNext::Stop);
    return false;
  }
  o.DiagEndMs = *end;
  if (*start >= *end) {
    fail(o, msg.timeOrder, FocusField::StartTime, LoadClickNext::Stop);
    return false;
  }
  return true;
}

}  // namespace

LoadRequestOutcome checkLoadRequest(const LoadRequestFields& f,
                                    const std::function<PathKind(std::string_view)>& pathKind) {
  const Messages& msg = messages();
  LoadRequestOutcome o;
  o.SkipBadFrames = f.skipBadFrames;
  o.TimeFromLog = f.timeFromLog;
  o.firstFrameText = f.firstFrame;
  o.lastFrameText = f.lastFrame;

  // A blank path, or no pathKind callback, counts as missing without any call; otherwise the
  // untrimmed path is passed.
  const PathKind kind =
      text::trim1251(f.logPath).empty() || !pathKind ? PathKind::Missing : pathKind(f.logPath);
  if (kind == PathKind::Missing)
    return fail(o, msg.fileNotFound, FocusField::None, LoadClickNext::ButtonStates);
  // A folder, a pipe or a device exists: it is named for what it is.
  if (kind != PathKind::RegularFile)
    return fail(o, notRegularFileText(), FocusField::None, LoadClickNext::ButtonStates);
  // Set only once the file check has passed, so every later failure still switches the frame sync
  // off.
  o.releaseFrameSync = true;

  // The log's folder is remembered before the frame fields are checked, so it is kept
  // even when the click stops there.
  if (f.storeLogFolder) o.logFolderToStore = folderOf(f.logPath);

  std::string_view first = text::trim1251(f.firstFrame);
  // An empty first-frame field means frame 0.
  if (first.empty()) first = "0";
  const auto from = frameNumber(first);
  if (!from) {
    if (text::trim1251(f.firstFrame).empty()) o.firstFrameText.assign(1, '0');
    return fail(o, msg.badFirstFrame, FocusField::FirstFrame, LoadClickNext::Stop);
  }
  o.LoadFromFrame = *from;
  // The field is written back as the number it was read as: "-7" is shown as "7".
  o.firstFrameText = intText(*from);

  const std::string_view last = text::trim1251(f.lastFrame);
  o.lastFrameText = std::string(last);
  // An empty last-frame field keeps the range open-ended and stays empty on screen.
  if (!last.empty()) {
    const auto to = frameNumber(last);
    if (!to) return fail(o, msg.badLastFrame, FocusField::LastFrame, LoadClickNext::Stop);
    o.LoadToFrame = *to;
    o.lastFrameText = intText(*to);
    // The order check uses the absolute values and puts the focus on the first field.
    if (*to < *from) return fail(o, msg.frameOrder, FocusField::FirstFrame, LoadClickNext::Stop);
  } else {
    o.LoadToFrame = 9999999;
  }

  // With neither a log nor a CSV file chosen, the click skips to its ending without a message.
  if (!f.diagnosticLog) {
    if (!f.csvFile) {
      o.next = LoadClickNext::Ending;
      return o;
    }
    if (!f.timeFromLog && !readTimeWindow(f, o)) return o;
    o.next = LoadClickNext::ImportCsv;
    return o;
  }

  // A profile is needed only for a diagnostic log; without one the click beeps and skips to the
  // ending.
  if (!f.profileChosen) return fail(o, msg.noProfile, FocusField::None, LoadClickNext::Ending);

  if (!f.timeFromLog && !readTimeWindow(f, o)) return o;
  o.next = LoadClickNext::LoadLog;
  return o;
}

LoadOptions loadOptionsFor(const LoadRequestOutcome& outcome, char decimalSeparator) {
  LoadOptions options;
  options.LoadFromFrame = outcome.LoadFromFrame;
  options.LoadToFrame = outcome.LoadToFrame;
  options.TimeFromLog = outcome.TimeFromLog;
  options.SkipBadFrames = outcome.SkipBadFrames;
  // With times from the log, neither time was read, and both become 0.
  options.DiagStartMs = outcome.DiagStartMs.value_or(0);
  options.DiagEndMs = outcome.DiagEndMs.value_or(0);
  options.decimalSeparator = decimalSeparator;
  return options;
}

// Choices survive only a log load under an unchanged profile.
bool LoadKeepsSectorChoices(LoadKind load) { return !load.csvImport && !load.profileChangeApplied; }

}  // namespace korvanta::intake
