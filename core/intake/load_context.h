#pragma once
// LoadContext: the load state and the load stages that every decoder runs through.
//
// How the decoding routine uses it:
//
//   LoadContext ctx(log, normalised, options, progress);
//   log.GroupColCount = {69, 26, 15, 12};
//   ctx.beginLoad();                            // stage one: tables sized, FrameCount known
//   ... preset two-state columns (ParamMinTable 0 / ParamMaxTable 1, FlagTextTable) ...
//   while (!ctx.atEnd()) {
//     std::string_view line = ctx.readLine();   // sets LogLine; progress += 1
//     (ctx.lineHead(): the line's lower-cased head, made when first asked for)
//     (request handling: memory-read capture, request modes — every request line
//      reaches the loop, also the one that ended afterAnswerRow's look-ahead)
//     if (ctx.lineKind() != LineKind::Answer) { ctx.onOtherLine(); continue; }
//     if (++ctx.AnswerLineNo > ctx.options().LoadToFrame) break;
//     if (ctx.AnswerLineNo < ctx.options().LoadFromFrame) continue;
//     ... choose the group, ++ctx.LoadedFrameCount ...
//     ctx.afterAnswerRow();                     // frame timing for this row
//     row r = LoadedFrameCount - 1: setCell(r, 0, LoadContext::rawText(LogLine)),
//                                   setCell(r, 1, ctx.frameTimeText()), values ...
//   }
//   ctx.finishLoad();                           // extremes reset, LastFrameText, duration
//
// On a failure the routine calls ctx.abandonLoad(), which empties every table.
//
// Frame times: with TimeFromLog, FrameTime (ms) advances by the exchange-time lines
// (250 ms when a frame has none) and a total-time line sets it. With user-given times,
// total-time lines are ignored and the N frames of the range are spread so that the
// last one lands on DiagEndMs: row r (from 1) is at DiagStartMs + D(r) + r * AvgPause,
// D(r) being its log time measured from the first row and AvgPause = ((end - start) -
// D(N)) / N. frameTimeMs() / frameTimeText() give the time of the row being stored.
//
// The log times are added exactly as the decimals they are written as (in units of
// 10^-9 ms), and the row's time text is rounded from the exact value, so 0,1 + 128,2 +
// 21,7 ms is 150 ms, "0,2" s. A time the units cannot hold (finer than 10^-9 ms, or
// beyond 10^28 ms) ends the load with an exception, which the decoder's failure path
// reports; it is never shown as a wrong number.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/intake/normalised_log.h"
#include "core/intake/value_text.h"
#include "core/text/numbers.h"

namespace korvanta::intake {

// Load progress: `done` of `total` steps; called at most a few hundred times a load.
using ProgressSink = std::function<void(std::int64_t done, std::int64_t total)>;

inline constexpr std::int32_t kOpenEndFrame = 9999999;

// What the load command sets before the decoder runs.
struct LoadOptions {
  std::int32_t LoadFromFrame = 0;
  std::int32_t LoadToFrame = kOpenEndFrame;
  bool TimeFromLog = true;
  bool SkipBadFrames = false;
  std::int32_t DiagStartMs = 0;
  std::int32_t DiagEndMs = 0;
  char decimalSeparator = ',';
  std::string ProfileCode;
  // Set for the memory-read profiles: afterAnswerRow captures the next request's
  // argument into NextRequestArg.
  bool captureNextRequest = false;
  // Catalogue texts per group (group 2101: tab 2, or tab 0 when that is empty; 2102:
  // tab 4; 2103: tab 3; 2107: tab 5), from which stage one makes the general table's
  // columns. Missing entries give columns with an empty header.
  std::array<std::vector<std::string>, kGroupCount> gridDescriptors;
  // Set by a caller that owns the normalised lines and drops them after the load: the
  // memory of lines already decoded is given back to the system while the tables grow,
  // and those lines then read as zero bytes.
  bool releaseDecodedLines = false;
};

class LoadContext {
 public:
  LoadContext(LoadedLog& log, const NormalisedLog& lines, LoadOptions options, ProgressSink progress = {});

  const LoadOptions& options() const { return options_; }
  LoadedLog& log() { return log_; }

  // Stage one: empties and sizes every table from log.GroupColCount, counts FrameCount
  // in a first pass, makes the general table's columns and puts the reader back at the
  // first line with the decoding state reset.
  void beginLoad();

  bool atEnd() const { return reader_.atEnd(); }
  // Next line, trimmed; also into LogLine. LoadProgressCount += 1.
  std::string_view readLine();

  // Frame timing after a stored answer row (before its columns 0 and 1 are written).
  // Reads at most four lines: exchange-time lines add their time and are consumed; a
  // total-time line ends it (consumed); an answer or a request line ends it and is
  // left for the loop's next readLine() (a request adds 250 ms when no exchange-time
  // line came); any other line is consumed.
  void afterAnswerRow();
  // A line that is not an answer line, in LogLine: an exchange-time line adds its time,
  // a total-time line sets FrameTime (frame times from the log only).
  void onOtherLine();
  // Stage three: extremes still untouched become 0, LastFrameText, LogDurationText
  // (finishLoadedLog), and the progress reaches its end.
  void finishLoad();
  // Failure path: every table emptied, GroupAge and GroupLastTime zeroed.
  void abandonLoad();

  // Time of the row being stored (LoadedFrameCount), in ms and as its column-1 text
  // (seconds with one decimal, every digit written).
  double frameTimeMs() const;
  std::string frameTimeText() const;
  // The same time in tenths of a second, rounded as the text is (half away from zero).
  text::DecimalUnits frameTimeTenths() const;

  // Line kinds of the normalised log.
  static bool isAnswerLine(std::string_view line) { return startsWith(line, kAnswerLineText); }
  static bool isRequestLine(std::string_view line) { return startsWith(line, kRequestLineText); }
  // Column 0 of a row: the text after the first ":\t" (at most 5000 characters),
  // trimmed; the whole line when it has none.
  static std::string_view rawText(std::string_view line);
  // A request's argument: the text after "Запрос:\t" (at most 50 characters), blanks
  // removed, lower-cased ("23400007").
  static std::string requestArgument(std::string_view requestLine);

  // --- load state, named as the decoders know it ---
  std::string_view LogLine;  // current line, trimmed
  // Its kind: what isAnswerLine and the other tests tell of it.
  LineKind lineKind() const { return lineKind_; }
  // Its first 32 characters, lower-cased and trimmed: where answer headers and request
  // modes are sought. Made on the first call for a line, as most lines need none.
  std::string_view lineHead() {
    if (!headMade_) makeHead();
    return headView_;
  }
  // The 32 bytes lineHead() starts at and eight more: readable whole, those past its end
  // hold bytes of no meaning (the last eight are zero).
  const char* headBlock() const { return head_; }
  std::int32_t AnswerLineNo = -1;
  std::int32_t LoadedFrameCount = 0;
  std::int32_t FrameCount = 0;
  std::int64_t LoadProgressCount = 0;
  std::int64_t progressMaximum = 0;  // lines of the first pass + 2
  double FrameTime = 0;              // ms, running log time of the current frame (read-out
                                     // of the exact time the load keeps)
  double AvgPause = 0;               // ms per row, user-given times only
  std::array<std::int32_t, kGroupCount> GroupAge{};
  std::array<double, kGroupCount> GroupLastTime{};
  std::string NextRequestArg;  // memory-read profiles; empty at every load

 private:
  // What the first pass over the lines learns: the bytes of the frames' raw texts, and
  // with user-given times the log time of the first and the last row.
  struct FirstPass {
    std::size_t rawBytes = 0;
    double firstRowMs = 0;
    double lastRowMs = 0;
  };
  // The steps of beginLoad, in order.
  void clearForLoad();
  FirstPass countFrames();
  void spreadFrameTimes(const FirstPass& pass);
  void sizeTables(std::size_t rawBytes);
  void rewindForDecoding();

  void addExchangeTime(std::string_view line);
  bool totalTime(std::string_view line, text::DecimalUnits& units) const;
  void setFrameTime(text::DecimalUnits units);
  // Reads on past an answer for its exchange times; a total time line among them sets
  // the frame's time only when its kind says so.
  enum class TotalTimeLines { Apply, Skip };
  void lookAhead(TotalTimeLines totals);
  std::string_view pull();
  void unpull();
  void reportProgress();
  void makeGeneralColumns();
  void releaseDecodedLines();
  void makeHead();
  // Whether `line` starts with the keyword `k`, a constant: compared in place.
  static bool startsWith(std::string_view line, std::string_view k) {
    return line.size() >= k.size() && std::memcmp(line.data(), k.data(), k.size()) == 0;
  }

  LoadedLog& log_;
  const NormalisedLog& lines_;
  LoadOptions options_;
  ProgressSink progress_;
  LineReader reader_;
  char head_[40]{};  // the head in the first 32
  std::string_view headView_;
  LineKind lineKind_ = LineKind::Other;
  bool headMade_ = false;
  text::DecimalUnits frameUnits_ = 0;     // FrameTime exactly, in 10^-9 ms
  text::DecimalUnits firstRowUnits_ = 0;  // log time of the first row (user-given times)
  text::DecimalUnits lastRowUnits_ = 0;   // and of the last row of the range
  double firstRowLogMs_ = 0;
  std::int64_t nextReport_ = 0;
  // Decoding pass with releaseDecodedLines: lines before this point are given back.
  const char* releasedTo_ = nullptr;
  const char* nextRelease_ = nullptr;
};

// Stage three on tables filled without a decoding pass (the CSV import): extremes still
// at their start values become 0; LastFrameText and LogDurationText are written.
void finishLoadedLog(LoadedLog& log, char decimalSeparator);

}  // namespace korvanta::intake
