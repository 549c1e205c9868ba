#include "core/intake/load_context.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/intake/formulas.h"
#include "core/intake/memory/load_memory.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/time_text.h"

namespace korvanta::intake {

namespace {

std::string intText(std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Log times are kept in units of 10^-9 ms: a ms text keeps 9 decimals, a seconds text 12.
constexpr int kUnitDecimalsOfMs = 9;
constexpr text::DecimalUnits kUnitsPerMs = 1'000'000'000;
constexpr text::DecimalUnits kUnitsPerTenthSecond = 100 * kUnitsPerMs;
constexpr text::DecimalUnits kFallbackExchangeUnits = 250 * kUnitsPerMs;

[[noreturn]] void timeBeyondRange() { throw std::range_error("a log time cannot be held exactly"); }

text::DecimalUnits checkedAdd(text::DecimalUnits a, text::DecimalUnits b) {
  text::DecimalUnits r;
  if (__builtin_add_overflow(a, b, &r)) timeBeyondRange();
  return r;
}

text::DecimalUnits checkedMul(text::DecimalUnits a, text::DecimalUnits b) {
  text::DecimalUnits r;
  if (__builtin_mul_overflow(a, b, &r)) timeBeyondRange();
  return r;
}

}  // namespace

LoadContext::LoadContext(LoadedLog& log, const NormalisedLog& lines, LoadOptions options,
                         ProgressSink progress)
    : log_(log),
      lines_(lines),
      options_(std::move(options)),
      progress_(std::move(progress)),
      reader_(lines_) {}

std::string_view LoadContext::rawText(std::string_view line) {
  // An answer line's first ":\t" is its keyword's own.
  if (isAnswerLine(line)) return text::trim1251(line.substr(kAnswerLineText.size(), 5000));
  const std::size_t p = line.find(":\t");
  if (p == std::string_view::npos) return text::trim1251(line);
  return text::trim1251(line.substr(p + 2, 5000));
}

std::string LoadContext::requestArgument(std::string_view requestLine) {
  constexpr std::size_t key = kRequestLineText.size();
  std::string_view arg = key < requestLine.size() ? requestLine.substr(key, 50) : std::string_view{};
  arg = text::trim1251(arg);
  std::string out;
  out.reserve(arg.size());
  for (char c : arg)
    if (c != ' ') out.push_back(text::lower1251(c));
  return std::string(text::trim1251(out));
}

void LoadContext::setFrameTime(text::DecimalUnits units) {
  frameUnits_ = units;
  // The same long double either way: it holds every 64-bit integer exactly, and the
  // 64-bit conversion needs no call.
  const long double exact =
      units >= std::numeric_limits<std::int64_t>::min() && units <= std::numeric_limits<std::int64_t>::max()
          ? static_cast<long double>(static_cast<std::int64_t>(units))
          : static_cast<long double>(units);
  FrameTime = static_cast<double>(exact / kUnitsPerMs);
}

void LoadContext::addExchangeTime(std::string_view line) {
  constexpr std::size_t at = kExchangeLineText.size();  // the time starts at position 15
  const std::string_view field = text::trim1251(at < line.size() ? line.substr(at, 8) : std::string_view{});
  text::DecimalUnits plain;
  if (text::readPlainDecimal(field, options_.decimalSeparator, kUnitDecimalsOfMs, plain)) {
    setFrameTime(checkedAdd(frameUnits_, plain));
    return;
  }
  const text::ExactDecimal v = text::parseExactDecimal(field, options_.decimalSeparator, kUnitDecimalsOfMs);
  if (v.read == text::ExactRead::Beyond) timeBeyondRange();
  setFrameTime(checkedAdd(frameUnits_, v.read == text::ExactRead::Exact ? v.units : kFallbackExchangeUnits));
}

bool LoadContext::totalTime(std::string_view line, text::DecimalUnits& units) const {
  constexpr std::size_t at = kTotalLineText.size();  // the time starts at position 26
  std::string_view rest = text::trim1251(at < line.size() ? line.substr(at, 50) : std::string_view{});
  if (rest.empty()) return false;
  std::size_t p = rest.find(':');
  if (p == std::string_view::npos) return false;
  const auto hours = text::parseInt(text::trim1251(rest.substr(0, p)));
  if (!hours) return false;
  rest = text::trim1251(rest.substr(p + 1, 50));
  p = rest.find(':');
  if (p == std::string_view::npos) return false;
  const auto minutes = text::parseInt(text::trim1251(rest.substr(0, p)));
  if (!minutes) return false;
  const std::string_view secText = text::trim1251(rest.substr(p + 1, 50));
  // Seconds in the same units as the ms of an exchange time: 12 decimals.
  constexpr int kSecondDecimals = kUnitDecimalsOfMs + 3;
  auto seconds = text::parseExactDecimal(secText, options_.decimalSeparator, kSecondDecimals);
  if (seconds.read == text::ExactRead::NoNumber) {
    // The time may come from a machine with the other decimal separator.
    std::string other(secText);
    if (other.find(',') != std::string::npos)
      std::replace(other.begin(), other.end(), ',', '.');
    else
      std::replace(other.begin(), other.end(), '.', ',');
    seconds = text::parseExactDecimal(text::trim1251(other), options_.decimalSeparator, kSecondDecimals);
    if (seconds.read == text::ExactRead::NoNumber) return false;
  }
  if (seconds.read == text::ExactRead::Beyond) timeBeyondRange();
  const text::DecimalUnits wholeSeconds =
      checkedAdd(checkedMul(static_cast<text::DecimalUnits>(*hours), 3600),
                 checkedMul(static_cast<text::DecimalUnits>(*minutes), 60));
  units = checkedAdd(checkedMul(wholeSeconds, 1000 * kUnitsPerMs), seconds.units);
  return true;
}

std::string_view LoadContext::pull() {
  ++LoadProgressCount;
  if (LoadProgressCount >= nextReport_) reportProgress();
  return reader_.next();
}

void LoadContext::unpull() {
  reader_.pushBack();
  --LoadProgressCount;
}

void LoadContext::reportProgress() {
  const std::int64_t step = std::max<std::int64_t>(1, progressMaximum / 200);
  nextReport_ = LoadProgressCount + step;
  if (progress_) progress_(std::min(LoadProgressCount, progressMaximum), progressMaximum);
}

std::string_view LoadContext::readLine() {
  LogLine = pull();
  lineKind_ = reader_.kind();
  headMade_ = false;
  if (LogLine.data() >= nextRelease_ && nextRelease_ != nullptr) releaseDecodedLines();
  return LogLine;
}

void LoadContext::makeHead() {
  // The head in which answer headers are sought: 32 characters, lower case, trimmed.
  static const std::array<char, 256> kLower = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = text::lower1251(static_cast<char>(c));
    return t;
  }();
  constexpr std::size_t kHead = 32;
  const std::size_t n = std::min<std::size_t>(LogLine.size(), kHead);
  if (static_cast<std::size_t>(lines_.text.data() + lines_.text.size() - LogLine.data()) >= kHead)
    text::lowerCase1251Block32(LogLine.data(), head_);  // bytes past the head: read, never used
  else
    for (std::size_t i = 0; i < n; ++i) head_[i] = kLower[static_cast<unsigned char>(LogLine[i])];
  headView_ = text::trim1251(std::string_view(head_, n));
  headMade_ = true;
}

// The lines before the current one go back: no stage reads a line before the one in
// hand again (the look-ahead only reads on and gives back lines after it), and every
// text kept from a line was copied into the tables (memory/load_memory.h, contract 4).
void LoadContext::releaseDecodedLines() {
  releasedTo_ = giveBackDecodedLines(lines_.text.data(), releasedTo_, LogLine.data());
  nextRelease_ = releasedTo_ + kGiveBackStepBytes;
}

void LoadContext::lookAhead(TotalTimeLines totals) {
  if (options_.captureNextRequest) NextRequestArg.clear();
  bool exchangeSeen = false;
  std::string_view totalLine;
  for (int step = 0; step < 4 && !reader_.atEnd(); ++step) {
    const std::string_view line = pull();
    const LineKind kind = reader_.kind();
    if (kind == LineKind::Request) {
      // The next frame's request ends this frame; the loop reads it again, so that
      // request handling sees every request line.
      if (options_.captureNextRequest) NextRequestArg = requestArgument(line);
      if (!exchangeSeen) setFrameTime(checkedAdd(frameUnits_, kFallbackExchangeUnits));
      unpull();
      break;
    }
    if (kind == LineKind::Exchange) {
      exchangeSeen = true;
      addExchangeTime(line);
      continue;
    }
    if (kind == LineKind::TotalTime) {
      if (totals == TotalTimeLines::Apply) totalLine = line;
      break;
    }
    if (kind == LineKind::Answer) {
      // The next answer is a frame of its own: leave it to the loop.
      unpull();
      break;
    }
  }
  text::DecimalUnits units = 0;
  if (!totalLine.empty() && totalTime(totalLine, units)) setFrameTime(units);
}

void LoadContext::afterAnswerRow() {
  lookAhead(options_.TimeFromLog ? TotalTimeLines::Apply : TotalTimeLines::Skip);
}

void LoadContext::onOtherLine() {
  if (lineKind_ == LineKind::Exchange) {
    addExchangeTime(LogLine);
  } else if (options_.TimeFromLog && lineKind_ == LineKind::TotalTime) {
    text::DecimalUnits units = 0;
    if (totalTime(LogLine, units)) setFrameTime(units);
  }
}

void LoadContext::beginLoad() {
  clearForLoad();
  const FirstPass pass = countFrames();
  spreadFrameTimes(pass);
  sizeTables(pass.rawBytes);
  rewindForDecoding();
}

void LoadContext::clearForLoad() {
  log_.clear();
  GroupAge = {};
  GroupLastTime = {};
  NextRequestArg.clear();
  for (int g = 0; g < kGroupCount; ++g) {
    if (!log_.groupActive(g)) continue;
    const auto cols = static_cast<std::size_t>(std::max(log_.GroupColCount[g], 0));
    log_.ParamMinTable[g].assign(cols, kMinUntouched);
    log_.ParamMaxTable[g].assign(cols, kMaxUntouched);
  }
}

LoadContext::FirstPass LoadContext::countFrames() {
  // Frames in range; with user-given times also the log time of the first and the last
  // row, which the spread of the frames needs.
  const bool userTimes = !options_.TimeFromLog;
  reader_.rewind();
  setFrameTime(0);
  FrameCount = 0;
  AnswerLineNo = -1;
  LoadProgressCount = 0;
  nextReport_ = std::numeric_limits<std::int64_t>::max();  // the first pass is not shown
  FirstPass pass;
  firstRowUnits_ = lastRowUnits_ = 0;
  // The whole log with frame times from it: normalisation has counted the frames.
  const bool counted =
      lines_.answersCounted && !userTimes && options_.LoadFromFrame <= 0 &&
      lines_.answerCount <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
      static_cast<std::int64_t>(lines_.answerCount) - 1 <= options_.LoadToFrame;
  if (counted) {
    FrameCount = static_cast<std::int32_t>(lines_.answerCount);
    pass.rawBytes = lines_.answerTextBytes;
    LoadProgressCount = static_cast<std::int64_t>(lines_.lineCount);
    return pass;
  }
  while (!reader_.atEnd()) {
    LogLine = pull();
    lineKind_ = reader_.kind();
    if (lineKind_ == LineKind::Answer) {
      ++AnswerLineNo;
      if (AnswerLineNo > options_.LoadToFrame) break;
      if (AnswerLineNo < options_.LoadFromFrame) continue;
      ++FrameCount;
      pass.rawBytes += rawText(LogLine).size();
      if (userTimes) {
        lookAhead(TotalTimeLines::Skip);
        if (FrameCount == 1) {
          pass.firstRowMs = FrameTime;
          firstRowUnits_ = frameUnits_;
        }
        pass.lastRowMs = FrameTime;
        lastRowUnits_ = frameUnits_;
      }
    } else if (userTimes) {
      onOtherLine();
    }
  }
  return pass;
}

void LoadContext::spreadFrameTimes(const FirstPass& pass) {
  progressMaximum = LoadProgressCount + 2;
  AvgPause = 0;
  firstRowLogMs_ = pass.firstRowMs;
  if (!options_.TimeFromLog && FrameCount > 0) {
    const std::int64_t window = static_cast<std::int64_t>(options_.DiagEndMs) - options_.DiagStartMs;
    AvgPause = (static_cast<double>(window) - (pass.lastRowMs - pass.firstRowMs)) / FrameCount;
  }
}

void LoadContext::sizeTables(std::size_t rawBytes) {
  LoadedLog& log = log_;
  for (int g = 0; g < kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    const int cols = std::max(log.GroupColCount[g], 0);
    log.FrameValueTable[g].setShape(FrameCount, cols);
    log.FlagTextTable[g].rows[0].assign(static_cast<std::size_t>(cols), std::string());
    log.FlagTextTable[g].rows[1].assign(static_cast<std::size_t>(cols), std::string());
  }
  // Every row's raw text is its answer's: stored once, in one buffer of the exact size.
  log.rowHeads.reserveRawBytes(rawBytes);
  // Tables of a row per frame: their pages are made ready at once, then written.
  const auto sizeRows = [rows = static_cast<std::size_t>(FrameCount)](auto& table) {
    table.reserve(rows);
    prepareWholePages(table.data(), rows * sizeof(table[0]));
    table.assign(rows, {});
  };
  sizeRows(log.GroupAgeTable);
  sizeRows(log.GroupTimeTable);
  makeGeneralColumns();
}

void LoadContext::rewindForDecoding() {
  reader_.rewind();
  LogLine = {};
  lineKind_ = LineKind::Other;
  headView_ = {};
  headMade_ = true;
  LoadedFrameCount = 0;
  setFrameTime(0);
  LoadProgressCount = 0;
  AnswerLineNo = -1;
  NextRequestArg.clear();
  nextReport_ = 0;
  if (options_.releaseDecodedLines && !lines_.text.empty()) {
    releasedTo_ = lines_.text.data();
    nextRelease_ = releasedTo_ + kGiveBackStepBytes;
  }
}

void LoadContext::makeGeneralColumns() {
  GeneralTableColumns& cols = log_.generalColumns;
  cols.clear();
  static constexpr int kOrder[kGroupCount] = {0, 2, 1, 3};  // 2101, 2103, 2102, 2107
  for (int g : kOrder) {
    if (!log_.groupActive(g)) continue;
    const auto& list = options_.gridDescriptors[g];
    for (int i = 0; i + 2 < log_.GroupColCount[g]; ++i) {
      std::int16_t kind = 0;
      std::string header;
      if (static_cast<std::size_t>(i) < list.size()) {
        const std::string_view entry = text::trim1251(list[static_cast<std::size_t>(i)]);
        if (!entry.empty() && entry[0] >= '0' && entry[0] <= '9')
          kind = static_cast<std::int16_t>(entry[0] - '0');
        // Short name with its unit: from the fifth character up to the first "$".
        if (entry.size() > 4) {
          std::string_view name = entry.substr(4);
          name = name.substr(0, name.find('$'));
          header = std::string(text::trim1251(name));
        }
      }
      cols.GridColKind.push_back(kind);
      cols.GridColGroup.push_back(static_cast<std::uint16_t>(g));
      cols.GridColHeaders.push_back(std::move(header));
      cols.GridColColumn.push_back(static_cast<std::uint16_t>(i + 2));
    }
  }
  // The spacer column: a header without text, kind, group or table column.
  cols.GridColKind.push_back(0);
  cols.GridColGroup.push_back(0);
  cols.GridColHeaders.emplace_back();
  cols.GridColColumn.push_back(0);
}

void finishLoadedLog(LoadedLog& log, char sep) {
  for (int g = 0; g < kGroupCount; ++g) {
    if (!log.groupActive(g)) continue;
    for (double& v : log.ParamMinTable[g])
      if (v == kMinUntouched) v = 0;
    for (double& v : log.ParamMaxTable[g])
      if (v == kMaxUntouched) v = 0;
  }
  log.LastFrameText = intText(static_cast<std::int64_t>(log.FrameValueTable[0].rowCount()) - 1);
  // The log's duration: the largest frame time of any active group's time column.
  double longest = 0;
  bool any = false;
  for (int g = 0; g < kGroupCount; ++g) {
    if (!log.groupActive(g) || log.ParamMaxTable[g].size() < 2) continue;
    if (!any || log.ParamMaxTable[g][1] > longest) longest = log.ParamMaxTable[g][1];
    any = true;
  }
  log.LogDurationText = text::secondsToClockText(longest, sep);
}

void LoadContext::finishLoad() {
  finishLoadedLog(log_, options_.decimalSeparator);
  if (progress_) progress_(progressMaximum, progressMaximum);
}

void LoadContext::abandonLoad() {
  log_.clear();
  GroupAge = {};
  GroupLastTime = {};
}

double LoadContext::frameTimeMs() const {
  if (options_.TimeFromLog) return FrameTime;
  return options_.DiagStartMs + (FrameTime - firstRowLogMs_) + LoadedFrameCount * AvgPause;
}

std::string LoadContext::frameTimeText() const {
  return text::tenthsText(frameTimeTenths(), options_.decimalSeparator);
}

text::DecimalUnits LoadContext::frameTimeTenths() const {
  using text::DecimalUnits;
  if (options_.TimeFromLog)
    return text::divideRoundingHalfAwayBy<static_cast<std::int64_t>(kUnitsPerTenthSecond)>(frameUnits_);
  // start + D(r) + r * ((end - start) - D(N)) / N, as one fraction over N.
  const DecimalUnits n = std::max<DecimalUnits>(FrameCount, 1);
  const DecimalUnits start = checkedMul(options_.DiagStartMs, kUnitsPerMs);
  const DecimalUnits window =
      checkedMul(static_cast<DecimalUnits>(options_.DiagEndMs) - options_.DiagStartMs, kUnitsPerMs);
  const DecimalUnits pauses =
      FrameCount > 0 ? checkedAdd(window, -checkedAdd(lastRowUnits_, -firstRowUnits_)) : 0;
  const DecimalUnits numerator =
      checkedAdd(checkedMul(checkedAdd(start, checkedAdd(frameUnits_, -firstRowUnits_)), n),
                 checkedMul(LoadedFrameCount, pauses));
  return text::divideRoundingHalfAway(numerator, checkedMul(n, kUnitsPerTenthSecond));
}

}  // namespace korvanta::intake
