#pragma once
// Helpers of the intake tests: Windows-1251 texts from UTF-8 literals, normalised logs
// written line by line, and a minimal decoding loop that runs the load stages the way
// every decoder does (one group, the answer's bytes as its one value).
#include <string>
#include <string_view>
#include <vector>

#include "core/intake/load_context.h"
#include "core/intake/normalised_log.h"
#include "core/text/cp1251.h"

namespace korvanta::intake::testing {

inline std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

// A normalised log from UTF-8 lines.
inline NormalisedLog linesLog(const std::vector<std::string>& utf8Lines) {
  NormalisedLog log;
  for (const auto& l : utf8Lines) {
    log.text += cp(l);
    log.text += '\n';
    ++log.lineCount;
  }
  return log;
}

// Runs a load over `lines` with group 2101 of three columns (raw, time, the raw text
// again); returns the request lines the loop saw.
inline std::vector<std::string> runMiniDecoder(LoadedLog& log, const NormalisedLog& lines,
                                               const LoadOptions& options) {
  std::vector<std::string> requests;
  LoadContext ctx(log, lines, options);
  log.GroupColCount = {3, 2, 2, 2};
  ctx.beginLoad();
  while (!ctx.atEnd()) {
    const std::string_view line = ctx.readLine();
    if (LoadContext::isRequestLine(line)) requests.emplace_back(line);
    if (!LoadContext::isAnswerLine(line)) {
      ctx.onOtherLine();
      continue;
    }
    if (++ctx.AnswerLineNo > options.LoadToFrame) break;
    if (ctx.AnswerLineNo < options.LoadFromFrame) continue;
    ++ctx.LoadedFrameCount;
    const int r = ctx.LoadedFrameCount - 1;
    log.FrameValueTable[0].ensureRows(r + 1);
    log.ensureAgeRows(r + 1);
    ctx.afterAnswerRow();
    auto& t = log.FrameValueTable[0];
    t.setCell(r, 0, LoadContext::rawText(ctx.LogLine));
    const std::string time = ctx.frameTimeText();
    t.setCell(r, 1, time);
    t.setCell(r, 2, LoadContext::rawText(ctx.LogLine));
    const auto seconds = static_cast<double>(ctx.frameTimeMs() / 1000);
    if (seconds < log.ParamMinTable[0][1]) log.ParamMinTable[0][1] = seconds;
    if (seconds > log.ParamMaxTable[0][1]) log.ParamMaxTable[0][1] = seconds;
  }
  ctx.finishLoad();
  return requests;
}

}  // namespace korvanta::intake::testing
