#pragma once
// The texts of the frame row beside the track bar and the redraw throttle of frame
// navigation, decided without widgets. Texts are Windows-1251.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/intake/log_tables.h"

namespace korvanta::tables {

// "кадр: <frame> / <last frame>".
std::string FrameLabelText(int frame, std::string_view lastFrameText);

// "<clock text of the frame's time> / <log duration>"; the time is column 1 of group
// 2101. A time that is no number shows as "---".
std::string TimeLabelText(const intake::LoadedLog& log, int frame, char decimalSeparator);

// The raw answer line: in hex mode the text and " ..."; in character mode every token
// (blank-separated, lower-cased) read as a hexadecimal byte and shown as its
// Windows-1251 character, "00", "10", "0d" and tokens that are not hexadecimal as one
// blank, then " ...". An empty (blank) text gives an empty line.
std::string RawLineText(std::string_view raw, bool hexMode);

// The raw line (less its mark) read only as far as its first `letters` letters: a CSV
// row may run to millions of letters, of which a field shows a few. `more`: the line goes
// on past them.
struct RawLineStart {
  std::string letters;
  bool more = false;
};
RawLineStart RawLineStartOf(std::string_view raw, bool hexMode, std::size_t letters);

// The raw line as the field that holds the whole line to be scrolled and copied takes it,
// when it takes at most `letters` letters: the line whole, or its beginning and " ..."
// within them.
std::string RawLineTextUpTo(std::string_view raw, bool hexMode, std::size_t letters);

// The raw line as a field of limited width shows it. The whole line when `fits` takes
// it; otherwise the longest head of the line that ends on a whole field, followed by
// " ...", so the line never ends cut in the middle of a value. In hex mode a field is a
// byte of an answer or a value of a CSV row, parted by `separator`: the row's own, which
// the load decided from the whole row (FrameValueTable::rawSeparator: a CSV file's
// separator, a log line's tab, else semicolon, else comma, else the blank between its
// bytes); 0 decides it here from the whole of `raw` (intake::RawTextSeparator). In
// character mode every character is a field of its own. When not even the first field
// fits, it is shown with " ..." anyway (the field cuts it). `fits` must take every head
// of a text it takes.
//
// The field shows at most `mostLetters` letters (the most its room can show): the line is
// read no further, a text of more letters than that is taken not to fit without being
// measured, and where not even the first field fits within them, the first `mostLetters`
// letters stand for it (the field cuts them where it would cut the whole field). So the
// cost is the room's, whatever the line's length, where the separator is given.
std::string FittedRawLineText(std::string_view raw, bool hexMode,
                              const std::function<bool(std::string_view)>& fits,
                              std::size_t mostLetters = std::string_view::npos, char separator = 0);

// The same line as FittedRawLineText with `fits` gives, where `fits` is dear (it
// measures a text as drawn): a cheap `guess`, which may misjudge a head near the room's
// edge, finds about where the head ends, and `fits` alone decides there, the head
// growing while `fits` takes the next one and shrinking while it refuses its own. So
// `fits` measures a few heads near the edge, and the whole line only when every head
// fits. Both must take every head of a text they take.
std::string FittedRawLineTextGuided(std::string_view raw, bool hexMode,
                                    const std::function<bool(std::string_view)>& guess,
                                    const std::function<bool(std::string_view)>& fits,
                                    std::size_t mostLetters = std::string_view::npos, char separator = 0);

// Redraws at most once per interval; a change that comes sooner is not drawn at once,
// and the caller redraws once more when retryInMs() has passed, so the views never stay
// on an older frame than the track bar. Times are milliseconds of a monotonic clock.
class RedrawThrottle {
 public:
  // `intervalUnits` in 1e-8 day (the setting's unit): 40 -> 34.56 ms.
  void setIntervalUnits(int intervalUnits);

  // True: draw now (the time is recorded). False: skipped; a trailing redraw is due.
  bool admit(double nowMs);
  // A draw that bypassed the throttle (a sector rebuild) still counts as the last one.
  void recordDraw(double nowMs);
  bool trailingDue() const { return trailing_; }
  void clearTrailing() { trailing_ = false; }
  // Milliseconds from `nowMs` until a draw would be admitted (at least 1).
  int retryInMs(double nowMs) const;

 private:
  double intervalMs_ = 40 * 0.864;
  double lastMs_ = -1e300;
  bool trailing_ = false;
};

}  // namespace korvanta::tables
