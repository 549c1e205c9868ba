#include "core/decoders/decode_log.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/decoders/answer_line.h"
#include "core/decoders/row_fill.h"
#include "core/intake/formulas.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/vector_routines.h"

namespace korvanta::decoders {
namespace {

using intake::Formula;
using intake::LoadContext;
using intake::LoadedLog;

constexpr std::string_view kMissing = "---";
constexpr std::string_view kMemoryReadMarker = "234000";
constexpr int kNoPos = 0;

// ---------------------------------------------------------------------------
// The profile as the loop needs it: field codes read once, formulas resolved.

struct PlanField {
  std::uint16_t column = 2;
  std::int32_t charOffset = 0;  // 3 * byte offset + 6: added to the header position
  std::uint8_t bit = 0;         // bit number 0..7 of a bit field
  bool isBit = false;
  bool littleEndian = false;
  Formula formula{};
  std::uint16_t bitSlot = 0;    // index of the field's byte in the group's flag bytes
  std::int16_t cache = -1;      // one-byte formula: index of its result cache
  std::uint8_t inputBytes = 0;  // formulaInputBytes: 1 or 2 for a routine of one value
  intake::QuickFormula quick;   // the routine's quick way, for two-byte inputs
};

struct PlanGroup {
  int columns = 2;
  std::vector<PlanField> fields;
  std::vector<std::int32_t> flagBytes;  // char offsets of the bytes bit fields read, once each
  // Characters a line needs after the header position less one for every value field
  // to find five characters at its place.
  std::size_t reach = 0;
  // Characters a line needs after the header position less one for every flag byte.
  std::size_t flagReach = 0;
};

struct PlanRule {
  int group = 0;
  std::string header;       // Windows-1251, lower case
  ShortHeader shortHeader;  // the header as a word, when it has 2..8 characters
  bool isShort = false;
  int maxPos = 26;
  std::size_t minLength = 40;
  int shift = 0;
  int mode = -1;
  std::uint8_t alsoFills = 0;
};

struct PlanMemoryRead {
  std::string address;
  std::uint16_t column = 2;
  Formula formula{};
  bool littleEndian = false;
};

struct PlanModeRule {
  std::string pattern;
  int maxPos = 12;
  std::size_t minLength = 40;
  int mode = 1;
};

struct Plan {
  std::array<PlanGroup, kGroupCount> groups;
  std::vector<PlanRule> rules;
  // The rules' headers in rule order, when they can be sought together.
  HeaderPlaces headerPlaces;
  bool headersTogether = false;
  std::vector<PlanMemoryRead> memoryReads;
  std::vector<PlanModeRule> modeRules;
  // Two-state columns per group with their texts (Windows-1251).
  struct FlagColumn {
    int group;
    int column;
    std::string off, on;
  };
  std::vector<FlagColumn> flagColumns;
  std::string fixedZeroRun;
  int fixedZeroBytes = -1;  // the fixed text as a count of zero bytes, -1 when it is no such run
  std::vector<std::pair<Formula, bool>> cachedFormulas;  // one-byte routines with their byte order
  bool loopRequestCapture = false;
  bool sharedAge = false;
  int initialMode = 1;
};

int HexPair(std::string_view code, std::size_t i) {
  const int hi = i < code.size() ? text::hexDigitValue(code[i]) : -1;
  const int lo = i + 1 < code.size() ? text::hexDigitValue(code[i + 1]) : -1;
  if (hi < 0 || lo < 0) throw FieldCodeError("field code \"" + std::string(code) + "\" is not hexadecimal");
  return hi * 16 + lo;
}

std::string Cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

inline int HexValue(char c) { return text::hexDigitValue(c); }

// Value of a byte text of two hex digits, by the two characters as they lie in memory
// (the first in the low byte); -1 when either is no hex digit. Made at start-up: too many
// steps for some compilers to make it while compiling.
const std::array<std::int16_t, 65536> kHexByte = [] {
  std::array<std::int16_t, 65536> t{};
  for (int i = 0; i < 65536; ++i) {
    const int hi = text::kHexDigitValues[static_cast<std::size_t>(i & 255)],
              lo = text::kHexDigitValues[static_cast<std::size_t>(i >> 8)];
    t[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(hi < 0 || lo < 0 ? -1 : hi * 16 + lo);
  }
  return t;
}();

inline int HexByte(const char* p) {
  std::uint16_t pair;
  std::memcpy(&pair, p, 2);
  return kHexByte[pair];
}

Plan MakePlan(const DecoderProfile& p) {
  Plan plan;
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupSpec& group = p.groups[g];
    PlanGroup& pg = plan.groups[g];
    pg.columns = group.columns;
    if (pg.columns < 2) throw std::invalid_argument("group with fewer than two columns");
    for (const FieldSpec& f : group.fields) {
      if (f.column < 2 || f.column >= pg.columns) throw std::invalid_argument("field column out of range");
      PlanField pf;
      pf.column = f.column;
      pf.charOffset = 3 * HexPair(f.code, 4) + 6;
      if (f.kind == FieldKind::Bit) {
        const int bitCode = HexPair(f.code, 6);
        if (bitCode < 8 || bitCode > 15) throw FieldCodeError("bit code of \"" + std::string(f.code) + "\"");
        pf.isBit = true;
        pf.bit = static_cast<std::uint8_t>(bitCode - 8);
        // Each column converts its own byte; columns sharing a byte share the conversion.
        auto at = std::find(pg.flagBytes.begin(), pg.flagBytes.end(), pf.charOffset);
        if (at == pg.flagBytes.end()) at = pg.flagBytes.insert(pg.flagBytes.end(), pf.charOffset);
        pg.flagReach = std::max(pg.flagReach, static_cast<std::size_t>(pf.charOffset) + 2);
        pf.bitSlot = static_cast<std::uint16_t>(at - pg.flagBytes.begin());
      } else {
        pf.formula = f.formula;
        pf.littleEndian = f.byteOrder != 0;
        pf.inputBytes = static_cast<std::uint8_t>(intake::formulaInputBytes(pf.formula));
        pf.quick = intake::quickFormula(pf.formula);
        // One-byte results are kept per byte value, as a log repeats the same bytes all
        // the time.
        if (pf.inputBytes == 1) {
          const std::pair<Formula, bool> key{pf.formula, pf.littleEndian};
          auto at = std::find(plan.cachedFormulas.begin(), plan.cachedFormulas.end(), key);
          if (at == plan.cachedFormulas.end())
            at = plan.cachedFormulas.insert(plan.cachedFormulas.end(), key);
          pf.cache = static_cast<std::int16_t>(at - plan.cachedFormulas.begin());
        }
      }
      if (!pf.isBit) pg.reach = std::max(pg.reach, static_cast<std::size_t>(pf.charOffset) + 5);
      if (f.kind != FieldKind::Value) plan.flagColumns.push_back({g, f.column, {}, {}});
      pg.fields.push_back(pf);
    }
  }
  static const std::string kNo = Cp("нет"), kYes = Cp("да");
  for (auto& fc : plan.flagColumns) {
    fc.off = kNo;
    fc.on = kYes;
    for (const FlagText& t : p.flagTexts) {
      if (t.group == fc.group && t.column == fc.column) {
        fc.off = Cp(t.off);
        fc.on = Cp(t.on);
      }
    }
  }
  for (const HeaderRule& r : p.headers) {
    PlanRule pr;
    pr.group = r.group;
    pr.header = text::lowerCase1251(Cp(r.header));
    if (pr.header.empty()) throw std::invalid_argument("empty answer header");
    pr.isShort = pr.header.size() >= 2 && pr.header.size() <= 8;
    if (pr.isShort) pr.shortHeader = MakeShortHeader(pr.header);
    pr.maxPos = r.maxPos;
    pr.minLength = r.minLength;
    pr.shift = r.shift;
    pr.mode = r.mode;
    pr.alsoFills = static_cast<std::uint8_t>(r.alsoFills & ~(1u << r.group));
    plan.rules.push_back(std::move(pr));
  }
  plan.headersTogether = true;
  for (const PlanRule& pr : plan.rules) plan.headersTogether &= plan.headerPlaces.add(pr.header);
  for (const MemoryReadSpec& m : p.memoryReads) {
    if (m.column < 2 || m.column >= plan.groups[G2103].columns)
      throw std::invalid_argument("memory-read column out of range");
    plan.memoryReads.push_back({text::lowerCase1251(Cp(m.address)), m.column, m.formula, m.byteOrder != 0});
  }
  for (const RequestModeRule& m : p.requestModes) {
    plan.modeRules.push_back({text::lowerCase1251(Cp(m.pattern)), m.maxPos, m.minLength, m.mode});
  }
  plan.fixedZeroRun = Cp(p.fixedZeroRun);
  if (!plan.fixedZeroRun.empty() && (plan.fixedZeroRun.size() + 1) % 3 == 0 &&
      plan.fixedZeroRun ==
          MakeZeroRunPattern(static_cast<std::int32_t>(17 + 6 * ((plan.fixedZeroRun.size() + 1) / 3))))
    plan.fixedZeroBytes = static_cast<int>((plan.fixedZeroRun.size() + 1) / 3);
  plan.loopRequestCapture = p.loopRequestCapture;
  plan.sharedAge = p.sharedAge;
  plan.initialMode = p.initialMode;
  return plan;
}

// A value text read back as a number, with the decimal separator of the load. Formula
// texts are plain decimals; the general reader handles anything else.
std::optional<double> ReadNumber(std::string_view s, char sep) {
  // Fast path for the texts the formulas write: [-]digits[sep digits], at most 15 digits,
  // which a double holds exactly; anything else goes to the general reader.
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  p += negative;
  const char* const first = p;
  std::uint64_t mantissa = 0;
  unsigned d;
  while (p != end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
    mantissa = mantissa * 10 + d;
    ++p;
  }
  std::ptrdiff_t digits = p - first, decimals = 0;
  if (p != end && *p == sep) {
    const char* const fraction = ++p;
    while (p != end && (d = static_cast<unsigned char>(*p) - '0') <= 9) {
      mantissa = mantissa * 10 + d;
      ++p;
    }
    decimals = p - fraction;
    digits += decimals;
  }
  if (p == end && digits > 0 && digits <= 15) {
    static constexpr double kPow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    return negative ? -v : v;
  }
  const auto v = text::parseReal(s, sep);
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

std::string_view Window(std::string_view line, std::int32_t pos1, std::size_t length) {
  if (pos1 < 1 || static_cast<std::size_t>(pos1 - 1) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(pos1 - 1), length);
}

// ---------------------------------------------------------------------------
// One run over the normalised log.

class Run {
 public:
  Run(const Plan& plan, LoadContext& ctx)
      : plan_(plan),
        ctx_(ctx),
        log_(ctx.log()),
        sep_(ctx.options().decimalSeparator),
        skipBad_(ctx.options().SkipBadFrames),
        mode_(plan.initialMode),
        plainNumbers_(!(sep_ >= '0' && sep_ <= '9') && sep_ != '-'),
        headerPlaces_(plan.headerPlaces) {
    for (int g = 0; g < kGroupCount; ++g) {
      bits_[g].resize(plan.groups[g].flagBytes.size());
      memos_[g].resize(plan.groups[g].fields.size());
      PrepareInputCells(g);
    }
    std::size_t fields = 0;
    for (const PlanGroup& pg : plan.groups) fields += pg.fields.size();
    pending_.reserve(fields + 1);
    caches_.resize(plan.cachedFormulas.size() * 256);
  }

  void Execute() {
    for (int g = 0; g < kGroupCount; ++g) log_.GroupColCount[g] = plan_.groups[g].columns;
    ctx_.beginLoad();
    PresetTwoStateColumns();
    // The rules of active groups as ChooseHeader tests them, in rule order.
    for (std::size_t i = 0; i < plan_.rules.size(); ++i) {
      const PlanRule& r = plan_.rules[i];
      if (log_.groupActive(r.group))
        activeRules_.push_back({static_cast<std::uint32_t>(i), r.minLength, r.mode, r.maxPos});
    }
    // Two-state columns only ever show "0", "1" or "---": one byte per row each.
    for (int g = 0; g < kGroupCount; ++g) {
      if (!log_.groupActive(g)) continue;
      std::vector<int> columns;
      for (const auto& fc : plan_.flagColumns)
        if (fc.group == g) columns.push_back(fc.column);
      log_.FrameValueTable[g].setOneByteColumns(columns);
    }
    while (!ctx_.atEnd()) {
      const std::string_view line = ctx_.readLine();
      OnRequestLine(line);
      if (ctx_.lineKind() != intake::LineKind::Answer) {
        ctx_.onOtherLine();
        continue;
      }
      if (++ctx_.AnswerLineNo > ctx_.options().LoadToFrame) break;
      if (ctx_.AnswerLineNo < ctx_.options().LoadFromFrame) continue;
      OnAnswerLine(line);
    }
    StoreTimeExtremes();
    StoreInputExtremes();
    ctx_.finishLoad();
  }

 private:
  struct Choice {
    int rule = -1;
    std::int32_t pos = kNoPos;  // header position, shift included
  };

  void PresetTwoStateColumns() {
    for (const auto& fc : plan_.flagColumns) {
      if (!log_.groupActive(fc.group)) continue;
      const auto c = static_cast<std::size_t>(fc.column);
      auto& texts = log_.FlagTextTable[fc.group].rows;
      for (auto& row : texts)
        if (row.size() <= c) row.resize(c + 1);
      texts[0][c] = fc.off;
      texts[1][c] = fc.on;
      log_.ParamMinTable[fc.group][c] = 0;
      log_.ParamMaxTable[fc.group][c] = 1;
    }
  }

  // Request lines: the memory-read capture of the loop and the request modes.
  void OnRequestLine(std::string_view line) {
    if (plan_.loopRequestCapture && ctx_.lineKind() == intake::LineKind::Request)
      ctx_.NextRequestArg = LoadContext::requestArgument(line);
    if (!plan_.modeRules.empty() && line.find(intake::keywords().requestLine) != std::string_view::npos) {
      const std::string_view head = ctx_.lineHead();
      for (const auto& m : plan_.modeRules) {
        if (line.size() < m.minLength) continue;
        const std::size_t at = head.find(m.pattern);
        if (at != std::string_view::npos && static_cast<int>(at) + 1 <= m.maxPos) {
          mode_ = m.mode;
          break;
        }
      }
    }
  }

  // --- answer lines --------------------------------------------------------

  void OnAnswerLine(std::string_view line) {
    line_ = line;
    const Choice choice = ChooseHeader(line);
    if (choice.rule >= 0) {
      FreshFrame(plan_.rules[static_cast<std::size_t>(choice.rule)], choice.pos);
      return;
    }
    if (!plan_.memoryReads.empty() && IsMemoryReadRecord(line)) {
      MemoryReadRecord();
      return;
    }
    FrameWithoutAnswer();
  }

  // The tests of a line that do not depend on the header: no empty answer (zero run),
  // no two blanks in a row, a length divisible by 3.
  bool LineTests(std::string_view line) const {
    if (line.size() % 3 != 0) return false;
    if (plan_.fixedZeroRun.empty()) {
      const std::size_t n = line.size() <= 18 ? 1 : (line.size() - 17) / 6;
      return !LineHasDoubleBlankOrZeroRun(line, n);
    }
    if (plan_.fixedZeroBytes >= 0)
      return !LineHasDoubleBlankOrZeroRun(line, static_cast<std::size_t>(plan_.fixedZeroBytes));
    return !LineHasDoubleBlank(line) && line.find(plan_.fixedZeroRun) == std::string_view::npos;
  }

  Choice ChooseHeader(std::string_view line) {
    // Made once per line, and only when a header is there to be tested.
    int lineOk = -1;
    auto lineTests = [&] {
      if (lineOk < 0) lineOk = LineTests(line);
      return lineOk == 1;
    };
    const std::string_view head = ctx_.lineHead();
    if (plan_.headersTogether && head.data() == ctx_.headBlock() && head.size() <= 32) {
      // Every header's first place from the places of the headers' characters, found
      // once for the head.
      headerPlaces_.scan(ctx_.headBlock(), head.size());
      Choice best;
      for (const ActiveRule& r : activeRules_) {
        if (line.size() < r.minLength || (r.mode >= 0 && r.mode != mode_)) continue;
        const std::size_t i = r.rule;
        const std::size_t at = headerPlaces_.find(i, r.maxPos);
        if (at == std::string_view::npos) continue;
        if (!lineTests()) return {};
        // When several headers qualify, the one that stands first in the line is the
        // answer's header; rules tried earlier win a tie.
        const auto pos = static_cast<std::int32_t>(at) + 1;
        if (best.rule < 0 || pos < best.pos) best = {static_cast<int>(i), pos};
      }
      if (best.rule >= 0) best.pos += plan_.rules[static_cast<std::size_t>(best.rule)].shift;
      return best;
    }
    // The places of a header's first character, found for the whole head at once and
    // kept while the next rule's header starts with the same character.
    const bool inBlock = head.data() == ctx_.headBlock() && head.size() <= 32;
    // Kept per first character, and narrowed to the places followed by the header's
    // second character while the rules share it.
    char placesOf = 0, pairOf = 0;
    std::uint32_t places = 0, pairPlaces = 0;
    bool placesFound = false, pairFound = false;
    Choice best;
    for (std::size_t i = 0; i < plan_.rules.size(); ++i) {
      const PlanRule& r = plan_.rules[i];
      if (!log_.groupActive(r.group)) continue;
      if (line.size() < r.minLength) continue;
      std::size_t at;
      if (inBlock) {
        if (!placesFound || placesOf != r.header[0]) {
          placesOf = r.header[0];
          places = HeadPlacesOf(ctx_.headBlock(), head.size(), placesOf);
          placesFound = true;
          pairFound = false;
        }
        if (r.header.size() < 2) {
          at = FindHeaderAt(head, places, r.header, r.maxPos);
        } else {
          if (!pairFound || pairOf != r.header[1]) {
            pairOf = r.header[1];
            pairPlaces = places & (HeadPlacesOf(ctx_.headBlock(), head.size(), pairOf) >> 1);
            pairFound = true;
          }
          at = r.isShort
                   ? FindShortHeaderAt(ctx_.headBlock(), head.size(), pairPlaces, r.shortHeader, r.maxPos)
                   : FindHeaderAt(head, pairPlaces, r.header, r.maxPos);
        }
      } else {
        at = FindHeaderWithin(head, r.header, r.maxPos);
      }
      if (at == std::string_view::npos) continue;
      const auto pos = static_cast<std::int32_t>(at) + 1;
      if (r.mode >= 0 && r.mode != mode_) continue;
      if (!lineTests()) return {};
      // When several headers qualify, the one that stands first in the line is the
      // answer's header; rules tried earlier win a tie.
      if (best.rule < 0 || pos < best.pos) best = {static_cast<int>(i), pos};
    }
    if (best.rule >= 0) best.pos += plan_.rules[static_cast<std::size_t>(best.rule)].shift;
    return best;
  }

  bool IsMemoryReadRecord(std::string_view line) const {
    const std::string_view arg = text::trim1251(ctx_.NextRequestArg);
    return !arg.empty() && arg.find(kMemoryReadMarker) != std::string_view::npos &&
           line.find("  ") == std::string_view::npos && line.size() % 3 == 0;
  }

  // Starts row r of an answer line: counts it, sizes the tables, runs the frame timing
  // and writes the raw text and the time.
  int StartRow() { return StartRow(LoadContext::rawText(line_)); }
  int StartRow(std::string_view raw) {
    const int r = ctx_.LoadedFrameCount++;
    EnsureRows(r + 1);
    ctx_.afterAnswerRow();
    // Columns 0 and 1 are kept once for every group: written straight into the row heads
    // (EnsureRows gave the row).
    auto& heads = log_.FrameValueTable[0];
    log_.rowHeads.setRaw(r, raw);
    const text::DecimalUnits tenths = ctx_.frameTimeTenths();
    log_.rowHeads.setTimeTenths(r, tenths, sep_);
    // The row's time as a number straight from its tenths; the text is read back only
    // where the two could differ.
    std::optional<double> t = detail::tenthsSeconds(tenths, sep_);
    if (!t) t = ReadNumber(heads.cell(r, 1), sep_);
    t_ = t ? *t : ctx_.frameTimeMs() / 1000.0;
    if (t) {
      if (!anyTime_ || *t < minTime_) minTime_ = *t;
      if (!anyTime_ || *t > maxTime_) maxTime_ = *t;
      anyTime_ = true;
    }
    return r;
  }

  // The first pass sized every table for the frames it counted: rows up to the fewest
  // any table then had need no check.
  void EnsureRows(int rows) {
    if (rows <= rowsReady_) return;
    for (int g = 0; g < kGroupCount; ++g)
      if (log_.groupActive(g) && log_.FrameValueTable[g].rowCount() < rows)
        log_.FrameValueTable[g].ensureRows(rows);
    log_.ensureAgeRows(rows);
    int ready = static_cast<int>(std::min(log_.GroupAgeTable.size(), log_.GroupTimeTable.size()));
    for (int g = 0; g < kGroupCount; ++g)
      if (log_.groupActive(g)) ready = std::min(ready, log_.FrameValueTable[g].rowCount());
    rowsReady_ = ready;
  }

  // Columns 2.. of row r repeat row r - 1 ("---" in the first row).
  void Repeat(int g, int r) {
    auto& t = log_.FrameValueTable[g];
    if (r == 0)
      t.fillValues(r, kMissing);
    else
      t.copyValues(r, r - 1);
  }

  void FreshFrame(const PlanRule& rule, std::int32_t headerPos) {
    const int g = rule.group;
    ReadFlagBytes(g, headerPos);
    for (int c = 0; c < kGroupCount; ++c)
      if (rule.alsoFills & (1u << c) && log_.groupActive(c)) ReadFlagBytes(c, headerPos);
    pending_.clear();
    KeepInputRangesWhenRowMayBeHeld(g, rule.alsoFills);
    const int r = StartRow();
    // The row starts as a repeat of the one before, so that a column no field names
    // keeps its last value instead of going blank; fields that write every column make
    // the row whole (a held row repeats the one before in every group anyway).
    if (!wholeRow_[g]) Repeat(g, r);
    if (!FillFields(g, r, headerPos)) return HoldRow(r);
    for (int h = 0; h < kGroupCount; ++h)
      if (h != g && log_.groupActive(h)) Repeat(h, r);
    MarkFresh(g, r);
    for (int c = 0; c < kGroupCount; ++c) {
      if (!(rule.alsoFills & (1u << c)) || !log_.groupActive(c)) continue;
      if (!FillFields(c, r, headerPos)) return HoldRow(r);
    }
    CommitExtremes();
  }

  // The bytes of the group's bit fields, before the row is made; -1 for a byte that is
  // missing or not hexadecimal (its bits read "-").
  void ReadFlagBytes(int g, std::int32_t headerPos) {
    const PlanGroup& pg = plan_.groups[g];
    bool bad = false;
    if (headerPos >= 1 && static_cast<std::size_t>(headerPos - 1) + pg.flagReach <= line_.size()) {
      // Every flag byte's two characters in the line (the common case).
      const char* const lineStart = line_.data() + (headerPos - 1);
      for (std::size_t i = 0; i < pg.flagBytes.size(); ++i) {
        const char* const w = lineStart + pg.flagBytes[i];
        int v = HexByte(w);
        if (v < 0) v = HexWindowByte(std::string_view(w, 2));
        bits_[g][i] = static_cast<std::int16_t>(v);
        bad |= v < 0;
      }
      badFlags_ = static_cast<std::uint8_t>(bad ? badFlags_ | 1u << g : badFlags_ & ~(1u << g));
      return;
    }
    for (std::size_t i = 0; i < pg.flagBytes.size(); ++i) {
      const std::string_view window = Window(line_, headerPos + pg.flagBytes[i], 2);
      // Two hex digits, the usual case, straight from the table of pairs.
      int v = window.size() == 2 ? HexByte(window.data()) : -1;
      if (v < 0) v = HexWindowByte(window);
      bits_[g][i] = static_cast<std::int16_t>(v);
      bad |= v < 0;
    }
    badFlags_ = static_cast<std::uint8_t>(bad ? badFlags_ | 1u << g : badFlags_ & ~(1u << g));
  }

  // Cells of group g's row r from the answer; false when the row is to be held.
  bool FillFields(int g, int r, std::int32_t headerPos) {
    // A line that holds five characters from every field's place on (the common case)
    // needs no check per field.
    const PlanGroup& pg = plan_.groups[g];
    if (headerPos >= 1 && static_cast<std::size_t>(headerPos - 1) + pg.reach <= line_.size())
      return FillFieldsOf<true>(g, r, headerPos);
    return FillFieldsOf<false>(g, r, headerPos);
  }

  template <bool kWholeLine>
  bool FillFieldsOf(int g, int r, std::int32_t headerPos) {
    if constexpr (kWholeLine) {
      if (fills_[g].distinctColumns) return FillFieldsByKind(g, r, headerPos);
    }
    // When the fields write every value column the row's cells are not copied first.
    auto row = wholeRow_[g] ? log_.FrameValueTable[g].writeWholeRow(r) : log_.FrameValueTable[g].writeRow(r);
    const PlanGroup& pg = plan_.groups[g];
    const PlanField* const fields = pg.fields.data();
    const std::size_t fieldCount = pg.fields.size();
    const std::int16_t* const bits = bits_[g].data();
    for (std::size_t i = 0; i < fieldCount; ++i) {
      const PlanField& f = fields[i];
      if (f.isBit) {
        const int v = bits[f.bitSlot];
        if (v < 0) return false;
        row.put(f.column, row_fill::kBitCells[(v >> f.bit) & 1]);
        continue;
      }
      if (!FillValueField<kWholeLine>(row, g, i, headerPos)) return false;
    }
    return true;
  }

  // FillFieldsOf for a line that holds every field's bytes and a group whose fields
  // name distinct columns, so that the order of the writes does not matter: the bit
  // fields, then the fields whose cells keep their input, then the rest, each through
  // the cells' places in the row found once per table layout.
  bool FillFieldsByKind(int g, int r, std::int32_t headerPos) {
    // A bit field of a byte that is bad holds the row: nothing of it is kept.
    if (badFlags_ & (1u << g)) return false;
    intake::FrameValueTable& table = log_.FrameValueTable[g];
    GroupFill& fill = fills_[g];
    if (fill.layout != table.layoutChanges()) PlaceFills(g);
    auto row = wholeRow_[g] ? table.writeWholeRow(r) : table.writeRow(r);
    const std::int16_t* const bits = bits_[g].data();
    if (fill.bitsInOneByte) {
      // The eight bit texts of each flag byte at once, then one byte per bit field.
      std::uint64_t* const chars = bitChars_.data();
      for (std::size_t k = 0; k < fill.flagBytes; ++k)
        chars[k] = row_fill::kBitChars[static_cast<std::uint8_t>(bits[k])];
      const auto* const codes = reinterpret_cast<const unsigned char*>(chars);
      // Runs of bits in order into columns side by side, eight bytes at a time.
      for (const BitRun& run : fill.bitRuns) {
        std::uint64_t word;
        std::memcpy(&word, codes + run.code, sizeof word);
        row.putCodesAt(run.slot, word, run.mask);
      }
      for (const BitWrite& b : fill.bitWrites) row.putCodeAt(b.slot, codes[b.code]);
    } else {
      for (const BitWrite& b : fill.bitWrites) {
        const auto code = static_cast<unsigned char>('0' + ((bits[b.code >> 3] >> (b.code & 7)) & 1));
        if (b.slot < 0)
          row.putCodeAt(b.slot, code);
        else
          row.putAt(b.slot, row_fill::kBitCells[code - '0']);
      }
    }
    const char* const lineStart = line_.data() + (headerPos - 1);
    // Inputs of one byte, then of two bytes first byte high, then first byte low; each
    // input's key into the row's keys (see KeyRanges), an input that is no pair of hex
    // digits the general way, its keys left out.
    KeyRanges& keys = keyRanges_[g];
    std::int16_t* const lowKeys = keys.rowLow.data();
    std::int16_t* const highKeys = keys.rowHigh.data();
    const InputWrite* const writes = fill.inputWrites.data();
    const std::size_t oneByte = fill.oneByteInputs, highFirst = oneByte + fill.highFirstInputs;
    const std::size_t inputs = fill.inputWrites.size();
    auto store = [&](std::size_t k, std::uint32_t raw) {
      const InputWrite& in = writes[k];
      const auto key = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw ^ in.flip));
      lowKeys[k] = key;
      highKeys[k] = key;
      row.putAt(in.slot, row_fill::inputCell(in.base, raw));
    };
    auto general = [&](std::size_t k) {
      lowKeys[k] = INT16_MAX;
      highKeys[k] = INT16_MIN;
      return FillValueField<true>(row, g, writes[k].field, headerPos);
    };
    for (std::size_t k = 0; k < oneByte; ++k) {
      const int b0 = HexByte(lineStart + writes[k].charOffset);
      if (b0 < 0) {
        if (!general(k)) return false;
        continue;
      }
      store(k, static_cast<std::uint32_t>(b0));
    }
    // Two-byte inputs, one loop per byte order so that neither tests the order per field.
    const auto twoBytes = [&](std::size_t from, std::size_t to, auto firstIsHigh) {
      for (std::size_t k = from; k < to; ++k) {
        const char* const w = lineStart + writes[k].charOffset;
        const int b0 = HexByte(w), b1 = HexByte(w + 3);
        if ((b0 | b1) < 0) {
          if (!general(k)) return false;
          continue;
        }
        store(k, static_cast<std::uint32_t>(firstIsHigh ? b0 << 8 | b1 : b1 << 8 | b0));
      }
      return true;
    };
    if (!twoBytes(oneByte, highFirst, std::true_type{}) || !twoBytes(highFirst, inputs, std::false_type{}))
      return false;
    // Two-state routines of one byte into two-state columns: the code of the byte's text.
    // Their numbers, 0 and 1, are the column's preset extremes already.
    for (const FlagWrite& fw : fill.flagWrites) {
      const int b = HexByte(lineStart + fw.charOffset);
      if (b < 0) {
        if (!FillValueField<true>(row, g, fw.field, headerPos)) return false;
        continue;
      }
      row.putCodeAt(fw.slot, flagCodes_[fw.codes + static_cast<std::uint32_t>(b)]);
    }
    // Four-byte scales whose window holds four hex pairs: their quick way, as a rule.
    const char* const lineEnd = line_.data() + line_.size();
    for (const WideWrite& ww : fill.wideWrites) {
      const char* const w = lineStart + ww.charOffset;
      intake::FormulaValue v;
      bool quick = lineEnd - w >= 11;
      if (quick) {
        const int b0 = HexByte(w), b1 = HexByte(w + 3), b2 = HexByte(w + 6), b3 = HexByte(w + 9);
        quick = (b0 | b1 | b2 | b3) >= 0 &&
                intake::quickScale32Value(
                    ww.formula,
                    static_cast<std::uint32_t>(b0) << 24 | static_cast<std::uint32_t>(b1) << 16 |
                        static_cast<std::uint32_t>(b2) << 8 | static_cast<std::uint32_t>(b3),
                    sep_, v);
      }
      if (!quick) {
        if (!FillValueField<true>(row, g, ww.field, headerPos)) return false;
        continue;
      }
      row.set(ww.column, v.text);
      Memo m;
      SetNumber(m, v);
      if (m.numeric) pending_.push_back({g, ww.column, m.number});
    }
    for (const std::uint16_t i : fill.otherFields)
      if (!FillValueField<true>(row, g, i, headerPos)) return false;
    keys.merge();
    return true;
  }

  // Field i of group g (a value field) into row r; false when the row is to be held.
  template <bool kWholeLine>
  bool FillValueField(intake::FrameValueTable::RowWriter& row, int g, std::size_t i, std::int32_t headerPos) {
    const PlanField& f = plan_.groups[g].fields[i];
    Memo* const memos = memos_[g].data();
    const InputCells& in = inputCells_[g][i];
    const char* const lineStart = line_.data() + (headerPos - 1);
    const char sep = sep_;
    std::string_view window;
    std::size_t available;
    if constexpr (kWholeLine) {
      available = 5;  // at least; the full window is made only for the general way
    } else {
      window = Window(line_, headerPos + f.charOffset, 11);
      available = window.size();
    }
    const char* const w = kWholeLine ? lineStart + f.charOffset : window.data();
    // Byte texts of two hex digits each make the routine's whole input. A routine that
    // follows its input gets a cell of the input, made into text when it is read; its
    // extremes come from the least and greatest input at the end of the load.
    if (in.base != 0 && available >= (f.inputBytes == 1 ? 2u : 5u)) {
      const int h0 = HexValue(w[0]), l0 = HexValue(w[1]);
      const int h1 = f.inputBytes == 1 ? 0 : HexValue(w[3]), l1 = f.inputBytes == 1 ? 0 : HexValue(w[4]);
      if ((h0 | l0 | h1 | l1) >= 0) {
        const auto first = static_cast<std::uint32_t>(h0 * 16 + l0);
        const auto second = static_cast<std::uint32_t>(h1 * 16 + l1);
        const std::uint32_t raw = f.inputBytes == 1 ? first
                                  : f.littleEndian  ? second << 8 | first
                                                    : first << 8 | second;
        const std::int32_t x =
            static_cast<std::int32_t>(raw ^ in.signBit) - static_cast<std::int32_t>(in.signBit);
        InputRange& range = ranges_[g][i];
        range.least = x < range.least ? x : range.least;
        range.greatest = x > range.greatest ? x : range.greatest;
        row.put(f.column, row_fill::inputCell(in.base, raw));
        return true;
      }
    }
    // Otherwise the result comes from the joined bytes, kept per byte value or per field.
    if (f.inputBytes == 1 && available >= 2) {
      const int hi = HexValue(w[0]), lo = HexValue(w[1]);
      if ((hi | lo) >= 0) {
        const CachedValue& c = Cached(f, static_cast<std::uint32_t>(hi * 16 + lo));
        if (c.inlineText)
          row.put(f.column, c.cell);
        else
          row.set(f.column, c.text);
        if (c.numeric) pending_.push_back({g, f.column, c.number});
        return true;
      }
    }
    if (f.inputBytes == 2 && available >= 5) {
      const int h0 = HexValue(w[0]), l0 = HexValue(w[1]);
      const int h1 = HexValue(w[3]), l1 = HexValue(w[4]);
      if ((h0 | l0 | h1 | l1) >= 0) {
        const auto first = static_cast<std::uint32_t>(h0 * 16 + l0);
        const auto second = static_cast<std::uint32_t>(h1 * 16 + l1);
        const std::uint32_t raw = f.littleEndian ? second << 8 | first : first << 8 | second;
        // A field mostly repeats its last value from one frame to the next.
        Memo& m = memos[i];
        if (m.raw != raw) {
          intake::ShortFormulaValue sv;
          m.raw = raw;
          if (intake::quickValue(f.quick, raw, sep, sv)) {
            m.cell = row_fill::shortValueCell(sv);
            row.put(f.column, m.cell);
            SetShortNumber(m, sv);
          } else {
            const intake::FormulaValue v = intake::formulaValue(f.formula, raw, sep);
            m.cell = row.set(f.column, v.text);
            SetNumber(m, v);
          }
        } else {
          row.put(f.column, m.cell);
        }
        if (m.numeric) pending_.push_back({g, f.column, m.number});
        return true;
      }
    }
    if constexpr (kWholeLine) window = Window(line_, headerPos + f.charOffset, 11);
    const intake::ValueText text = intake::applyFormula(f.formula, window, f.littleEndian, sep);
    row.set(f.column, text);
    if (text.view() == kMissing) return !skipBad_;
    if (const auto v = ReadNumber(text, sep)) pending_.push_back({g, f.column, *v});
    return true;
  }

  void MarkFresh(int g, int r) {
    if (plan_.sharedAge) {
      ctx_.GroupAge[0] = 0;
      ctx_.GroupLastTime[0] = t_;
      log_.GroupAgeTable[static_cast<std::size_t>(r)].fill(0);
      log_.GroupTimeTable[static_cast<std::size_t>(r)].fill(0);
      return;
    }
    for (int h = 0; h < kGroupCount; ++h) ctx_.GroupAge[h] = h == g ? 0 : ctx_.GroupAge[h] + 1;
    ctx_.GroupLastTime[g] = t_;
    StoreAgesAndTimes(r);
  }

  void StoreAgesAndTimes(int r) {
    const auto row = static_cast<std::size_t>(r);
    for (int h = 0; h < kGroupCount; ++h) {
      log_.GroupAgeTable[row][h] = plan_.sharedAge ? ctx_.GroupAge[0] : ctx_.GroupAge[h];
      log_.GroupTimeTable[row][h] = t_ - (plan_.sharedAge ? ctx_.GroupLastTime[0] : ctx_.GroupLastTime[h]);
    }
  }

  // Row r repeats the row before in every group; the frame is fresh for none. The
  // extremes of the values it was about to show are dropped with it.
  void HoldRow(int r) {
    pending_.clear();
    RestoreInputRanges();
    for (int g = 0; g < kGroupCount; ++g)
      if (log_.groupActive(g)) Repeat(g, r);
    if (plan_.sharedAge) {
      ctx_.GroupAge[0] += 1;
    } else {
      for (auto& age : ctx_.GroupAge) age += 1;
    }
    StoreAgesAndTimes(r);
  }

  void FrameWithoutAnswer() {
    pending_.clear();
    HoldRow(StartRow());
  }

  // --- memory reads ----------------------------------------------------------

  void MemoryReadRecord() {
    // The value is the answer's last data byte, for every answer length: the record's
    // text is read whole, and kept whole as its raw text.
    const std::size_t key = line_.find(":\t");
    const std::string_view raw =
        text::trim1251(key == std::string_view::npos ? line_ : line_.substr(key + 2));
    const std::string_view value = text::trim1251(raw.substr(raw.size() >= 2 ? raw.size() - 2 : 0));
    const PlanMemoryRead* address = nullptr;
    for (const auto& m : plan_.memoryReads) {
      if (ctx_.NextRequestArg.find(m.address) != std::string::npos) {
        address = &m;
        break;
      }
    }
    // The value is read before the frame timing, which replaces the remembered request.
    std::optional<intake::ValueText> cell;
    if (address) cell = intake::applyFormula(address->formula, value, address->littleEndian, sep_);
    pending_.clear();
    const int r = StartRow(raw);
    if (cell && skipBad_ && cell->view() == kMissing) return HoldRow(r);
    Repeat(G2103, r);
    if (cell) {
      log_.FrameValueTable[G2103].setCell(r, address->column, *cell);
      if (const auto v = ReadNumber(*cell, sep_)) pending_.push_back({G2103, address->column, *v});
    }
    for (int h = 0; h < kGroupCount; ++h)
      if (h != G2103 && log_.groupActive(h)) Repeat(h, r);
    MarkFresh(G2103, r);
    CommitExtremes();
  }

  // --- extremes ---------------------------------------------------------------

  // Per field of a routine that follows its input (intake::formulaFollowsInput): the
  // cell without its input, and the least and greatest input (signed as the routine
  // reads it) of the rows kept.
  struct InputCells {
    std::uint64_t base = 0;  // 0: the field's cells hold texts
    std::uint32_t signBit = 0;
  };
  struct InputRange {
    std::int32_t least = INT32_MAX;
    std::int32_t greatest = INT32_MIN;
  };

  // The least and greatest input of each input of FillFieldsByKind, as 16-bit keys that
  // order as the inputs do: a row stores its keys (the least, left out, as the greatest
  // key, and the greatest as the least), and a row that is kept merges them eight at a
  // time.
  struct KeyRanges {
    std::vector<std::int16_t> least, greatest;  // per input, eight to a step
    std::vector<std::int16_t> rowLow, rowHigh;  // the keys of the row in the making
    void reset(std::size_t inputs) {
      const std::size_t lanes = (inputs + 7) / 8 * 8;
      least.assign(lanes, INT16_MAX);
      greatest.assign(lanes, INT16_MIN);
      rowLow.assign(lanes, INT16_MAX);
      rowHigh.assign(lanes, INT16_MIN);
    }
    void merge() {
      const std::size_t lanes = least.size();
      text::mergeLeastAndGreatest(least.data(), greatest.data(), rowLow.data(), rowHigh.data(), lanes);
    }
  };

  void PrepareInputCells(int g) {
    const PlanGroup& pg = plan_.groups[g];
    inputCells_[g].assign(pg.fields.size(), InputCells{});
    ranges_[g].assign(pg.fields.size(), InputRange{});
    // A separator that could be read as part of a number makes the extremes come from
    // the texts; two-state columns keep one byte per row, never a cell of an input.
    std::vector<bool> written(static_cast<std::size_t>(pg.columns), false);
    for (std::size_t i = 0; i < pg.fields.size(); ++i) {
      const PlanField& f = pg.fields[i];
      written[f.column] = true;
      if (f.isBit || !plainNumbers_ || !intake::formulaFollowsInput(f.formula)) continue;
      bool twoState = false;
      for (const auto& fc : plan_.flagColumns) twoState |= fc.group == g && fc.column == f.column;
      if (twoState) continue;
      InputCells& in = inputCells_[g][i];
      in.base = row_fill::inputCellBase(f.formula, sep_);
      in.signBit = f.quick.signBits == 8 ? 0x80u : f.quick.signBits == 16 ? 0x8000u : 0;
    }
    wholeRow_[g] = std::all_of(written.begin() + 2, written.end(), [](bool b) { return b; });
    std::vector<int> writes(static_cast<std::size_t>(pg.columns), 0);
    for (const PlanField& f : pg.fields) ++writes[f.column];
    fills_[g].distinctColumns = std::all_of(writes.begin(), writes.end(), [](int n) { return n <= 1; });
  }

  // The writes of FillFieldsByKind with the places of their cells in the table's rows.
  struct BitWrite {
    std::int32_t slot;   // FrameValueTable::columnSlot
    std::uint32_t code;  // the field's flag byte * 8 + its bit
  };
  struct InputWrite {
    std::int32_t charOffset;
    std::int32_t slot;  // FrameValueTable::columnSlot, a full cell
    std::uint64_t base;
    std::uint32_t signBit;
    std::uint32_t flip;  // the input's key: raw ^ flip as a 16-bit signed number
    std::uint16_t field;
  };
  struct FlagWrite {
    std::int32_t charOffset;
    std::int32_t slot;    // FrameValueTable::columnSlot, a one-byte column
    std::uint32_t codes;  // the field's 256 codes in flagCodes_
    std::uint16_t field;
  };
  struct WideWrite {
    std::int32_t charOffset;
    int column;
    intake::Formula formula;
    std::uint16_t field;
  };
  struct BitRun {
    std::int32_t slot;   // the first column's, a one-byte column
    std::uint32_t code;  // the first field's flag byte * 8 + its bit
    std::uint64_t mask;  // one 0xFF byte per column of the run
  };
  struct GroupFill {
    bool distinctColumns = false;
    std::uint32_t layout = ~0u;  // FrameValueTable::layoutChanges the places are for
    bool bitsInOneByte = true;   // every bit field's column is a one-byte column
    std::size_t flagBytes = 0;
    std::vector<BitRun> bitRuns;  // bitsInOneByte: runs of bit writes, the rest in bitWrites
    std::vector<BitWrite> bitWrites;
    // Inputs of one byte, then of two bytes first byte high, then first byte low.
    std::vector<InputWrite> inputWrites;
    std::size_t oneByteInputs = 0, highFirstInputs = 0;
    std::vector<FlagWrite> flagWrites;
    std::vector<WideWrite> wideWrites;
    std::vector<std::uint16_t> otherFields;
  };

  void PlaceFills(int g) {
    const PlanGroup& pg = plan_.groups[g];
    const intake::FrameValueTable& table = log_.FrameValueTable[g];
    GroupFill& fill = fills_[g];
    fill.layout = table.layoutChanges();
    fill.bitWrites.clear();
    fill.bitRuns.clear();
    FoldKeyRanges(g);
    fill.inputWrites.clear();
    fill.otherFields.clear();
    fill.wideWrites.clear();
    fill.flagWrites.clear();
    fill.bitsInOneByte = true;
    fill.flagBytes = pg.flagBytes.size();
    std::vector<std::size_t> inputs;
    // One more word: a run reads eight bytes from its first bit's.
    if (bitChars_.size() < fill.flagBytes + 1) bitChars_.resize(fill.flagBytes + 1);
    for (std::size_t i = 0; i < pg.fields.size(); ++i) {
      const PlanField& f = pg.fields[i];
      const std::int32_t slot = table.columnSlot(f.column);
      const InputCells& in = inputCells_[g][i];
      if (f.isBit) {
        fill.bitWrites.push_back({slot, static_cast<std::uint32_t>(f.bitSlot) * 8 + f.bit});
        fill.bitsInOneByte &= slot < 0;
      } else if (in.base != 0 && slot >= 0) {
        inputs.push_back(i);
      } else if (slot < 0 && f.inputBytes == 1 && intake::isTwoStateFormula(f.formula) &&
                 PresetExtremesAreZeroAndOne(g, f.column)) {
        const auto codes = static_cast<std::uint32_t>(flagCodes_.size());
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
          // A two-state routine's text is one character, "0" or "1".
          const intake::ValueText text = intake::formulaValue(f.formula, byte, sep_).text;
          flagCodes_.push_back(static_cast<unsigned char>(text.view()[0]));
        }
        fill.flagWrites.push_back({f.charOffset, slot, codes, static_cast<std::uint16_t>(i)});
      } else if (slot >= 0 && intake::formulaFamily(f.formula) == intake::FormulaFamily::Scale32) {
        fill.wideWrites.push_back({f.charOffset, f.column, f.formula, static_cast<std::uint16_t>(i)});
      } else {
        fill.otherFields.push_back(static_cast<std::uint16_t>(i));
      }
    }
    // Bits in order whose columns lie side by side (in the row's bytes) form runs of up
    // to eight, each written as one word where its eight bytes lie in the row.
    if (fill.bitsInOneByte && !fill.bitWrites.empty()) {
      std::vector<BitWrite> bits = fill.bitWrites;
      std::sort(bits.begin(), bits.end(),
                [](const BitWrite& a, const BitWrite& b) { return a.slot > b.slot; });
      fill.bitWrites.clear();
      const int rowBytes = table.rowBytes();
      for (std::size_t i = 0; i < bits.size();) {
        std::size_t n = 1;
        while (i + n < bits.size() && n < 8 &&
               bits[i + n].slot == bits[i].slot - static_cast<std::int32_t>(n) &&
               bits[i + n].code == bits[i].code + n)
          ++n;
        if (n >= 2 && ~bits[i].slot + 8 <= rowBytes) {
          fill.bitRuns.push_back({bits[i].slot, bits[i].code, n == 8 ? ~0ull : (1ull << (8 * n)) - 1});
        } else {
          for (std::size_t k = 0; k < n; ++k) fill.bitWrites.push_back(bits[i + k]);
        }
        i += n;
      }
    }
    // The inputs by their kind, one loop each.
    for (const int kind : {0, 1, 2}) {
      for (const std::size_t i : inputs) {
        const PlanField& f = pg.fields[i];
        const int fieldKind = f.inputBytes == 1 ? 0 : f.littleEndian ? 2 : 1;
        if (fieldKind != kind) continue;
        const InputCells& in = inputCells_[g][i];
        // The key orders as the signed input does: a one-byte input as it is (unsigned)
        // or with its top bit flipped (signed); a two-byte one with its top bit flipped
        // (unsigned) or as it is (signed, read as 16-bit two's complement).
        const std::uint32_t flip =
            kind == 0 ? (in.signBit != 0 ? 0x80u : 0u) : (in.signBit != 0 ? 0u : 0x8000u);
        fill.inputWrites.push_back({f.charOffset, table.columnSlot(f.column), in.base, in.signBit, flip,
                                    static_cast<std::uint16_t>(i)});
      }
      if (kind == 0) fill.oneByteInputs = fill.inputWrites.size();
      if (kind == 1) fill.highFirstInputs = fill.inputWrites.size() - fill.oneByteInputs;
    }
    keyRanges_[g].reset(fill.inputWrites.size());
    if (rangesKept_ & (1u << g)) keptKeyRanges_[g] = {keyRanges_[g].least, keyRanges_[g].greatest};
  }

  // The keys' ranges of group g into the ranges of its fields, the keys emptied; the
  // same for the ranges kept for a row that may be held.
  void FoldKeyRanges(int g) {
    const GroupFill& fill = fills_[g];
    auto fold = [&](const std::vector<std::int16_t>& least, const std::vector<std::int16_t>& greatest,
                    std::vector<InputRange>& ranges) {
      for (std::size_t k = 0; k < fill.inputWrites.size() && k < least.size(); ++k) {
        if (least[k] > greatest[k]) continue;
        const InputWrite& in = fill.inputWrites[k];
        InputRange& range = ranges[in.field];
        for (const std::int16_t key : {least[k], greatest[k]}) {
          const std::uint32_t raw =
              (static_cast<std::uint32_t>(static_cast<std::uint16_t>(key)) ^ in.flip) & 0xFFFFu;
          const std::int32_t x =
              static_cast<std::int32_t>(raw ^ in.signBit) - static_cast<std::int32_t>(in.signBit);
          range.least = std::min(range.least, x);
          range.greatest = std::max(range.greatest, x);
        }
      }
    };
    KeyRanges& keys = keyRanges_[g];
    fold(keys.least, keys.greatest, ranges_[g]);
    keys.reset(fill.inputWrites.size());
    if (rangesKept_ & (1u << g)) {
      auto& kept = keptKeyRanges_[g];
      fold(kept.first, kept.second, keptRanges_[g]);
      kept = {keys.least, keys.greatest};
    }
  }

  bool PresetExtremesAreZeroAndOne(int g, int column) const {
    return log_.ParamMinTable[g][column] == 0 && log_.ParamMaxTable[g][column] == 1;
  }

  // Before a row whose fill may end in HoldRow (a bad byte of a bit field, or a "---"
  // under SkipBadFrames), the input ranges of the groups it fills are kept, so that
  // HoldRow drops the row's inputs as it drops its pending values.
  void KeepInputRangesWhenRowMayBeHeld(int g, std::uint8_t alsoFills) {
    rangesKept_ = 0;
    std::uint8_t groups = static_cast<std::uint8_t>(1u << g);
    for (int c = 0; c < kGroupCount; ++c)
      if (alsoFills & (1u << c) && log_.groupActive(c)) groups |= static_cast<std::uint8_t>(1u << c);
    const bool mayHold = skipBad_ || (badFlags_ & groups) != 0;
    if (!mayHold) return;
    for (int c = 0; c < kGroupCount; ++c)
      if (groups & (1u << c)) {
        keptRanges_[c] = ranges_[c];
        keptKeyRanges_[c] = {keyRanges_[c].least, keyRanges_[c].greatest};
      }
    rangesKept_ = groups;
  }

  void RestoreInputRanges() {
    for (int c = 0; c < kGroupCount; ++c)
      if (rangesKept_ & (1u << c)) {
        ranges_[c] = keptRanges_[c];
        keyRanges_[c].least = keptKeyRanges_[c].first;
        keyRanges_[c].greatest = keptKeyRanges_[c].second;
      }
    rangesKept_ = 0;
  }

  // The numbers of each such field's least and greatest input, as the field's cells
  // would have given them row by row, into its column's extremes: the numbers are
  // monotone in the input, so these two are the least and greatest of all.
  void StoreInputExtremes() {
    for (int g = 0; g < kGroupCount; ++g) {
      if (!log_.groupActive(g)) continue;
      FoldKeyRanges(g);
      const PlanGroup& pg = plan_.groups[g];
      for (std::size_t i = 0; i < pg.fields.size(); ++i) {
        const InputRange& in = ranges_[g][i];
        if (inputCells_[g][i].base == 0 || in.least > in.greatest) continue;
        const PlanField& f = pg.fields[i];
        const std::uint32_t mask = f.inputBytes == 1 ? 0xFFu : 0xFFFFu;
        for (const std::int32_t x : {in.least, in.greatest}) {
          const std::uint32_t raw = static_cast<std::uint32_t>(x) & mask;
          Memo m;
          intake::ShortFormulaValue sv;
          if (intake::quickValue(f.quick, raw, sep_, sv))
            SetShortNumber(m, sv);
          else
            SetNumber(m, intake::formulaValue(f.formula, raw, sep_));
          if (!m.numeric) continue;
          double& lo = log_.ParamMinTable[g][f.column];
          double& hi = log_.ParamMaxTable[g][f.column];
          if (m.number < lo) lo = m.number;
          if (m.number > hi) hi = m.number;
        }
      }
    }
  }

  void CommitExtremes() {
    for (const auto& p : pending_) {
      double& lo = log_.ParamMinTable[p.group][p.column];
      double& hi = log_.ParamMaxTable[p.group][p.column];
      if (p.value < lo) lo = p.value;
      if (p.value > hi) hi = p.value;
    }
    pending_.clear();
    rangesKept_ = 0;
  }

  void StoreTimeExtremes() {
    if (!anyTime_) return;
    for (int g = 0; g < kGroupCount; ++g) {
      if (!log_.groupActive(g) || log_.ParamMinTable[g].size() < 2) continue;
      log_.ParamMinTable[g][1] = minTime_;
      log_.ParamMaxTable[g][1] = maxTime_;
    }
  }

  struct Pending {
    int group;
    int column;
    double value;
  };

  // The values of a row in the making, for the extremes. A frame fills each group at
  // most once, so room for every field of every group and a memory read is reserved
  // once, and adding a value is a plain store.
  class PendingValues {
   public:
    void reserve(std::size_t n) {
      items_ = std::make_unique<Pending[]>(n);
      end_ = items_.get();
      capacityEnd_ = end_ + n;
    }
    void clear() { end_ = items_.get(); }
    void push_back(const Pending& p) {
      assert(end_ != capacityEnd_);
      *end_++ = p;
    }
    const Pending* begin() const { return items_.get(); }
    const Pending* end() const { return end_; }

   private:
    std::unique_ptr<Pending[]> items_;
    Pending* end_ = nullptr;
    Pending* capacityEnd_ = nullptr;
  };

  // A routine's number for the extremes: the one its text spells, read from the text
  // when the routine did not give it.
  template <typename Result>
  void SetNumber(Result& out, const intake::FormulaValue& v) const {
    if (v.hasNumber && plainNumbers_) {
      out.number = v.number;
      out.numeric = true;
      return;
    }
    const auto n = ReadNumber(v.text, sep_);
    out.numeric = n.has_value();
    out.number = n.value_or(0);
  }

  template <typename Result>
  void SetShortNumber(Result& out, const intake::ShortFormulaValue& v) const {
    if (plainNumbers_) {
      out.number = v.number;
      out.numeric = true;
      return;
    }
    const auto n = ReadNumber(v.view(), sep_);
    out.numeric = n.has_value();
    out.number = n.value_or(0);
  }

  // The result of a one-byte routine for a byte value.
  struct CachedValue {
    intake::ValueText text;
    row_fill::Cell cell;  // the text as a cell, when it fits one
    bool inlineText = false;
    double number = 0;
    bool numeric = false;
    bool filled = false;
  };

  const CachedValue& Cached(const PlanField& f, std::uint32_t byte) {
    CachedValue& c = caches_[static_cast<std::size_t>(f.cache) * 256 + byte];
    if (!c.filled) {
      const intake::FormulaValue v = intake::formulaValue(f.formula, byte, sep_);
      c.text = v.text;
      c.inlineText = row_fill::textCell(v.text.view(), c.cell);
      SetNumber(c, v);
      c.filled = true;
    }
    return c;
  }

  // The last two-byte input of a field and its result, the cell as stored in the
  // field's table.
  struct Memo {
    std::uint32_t raw = ~0u;
    row_fill::Cell cell;
    double number = 0;
    bool numeric = false;
  };

  const Plan& plan_;
  LoadContext& ctx_;
  LoadedLog& log_;
  const char sep_;
  const bool skipBad_;
  int mode_;
  // The separator cannot be read as part of a number: a routine's own number is the
  // one ReadNumber would read from its text.
  const bool plainNumbers_;
  std::string_view line_;
  int rowsReady_ = 0;  // rows every table is known to hold
  double t_ = 0;
  bool anyTime_ = false;
  double minTime_ = 0, maxTime_ = 0;
  std::array<std::vector<std::int16_t>, kGroupCount> bits_;
  std::vector<CachedValue> caches_;                              // 256 per cached routine
  std::array<std::vector<Memo>, kGroupCount> memos_;             // per group, per field
  std::array<std::vector<InputCells>, kGroupCount> inputCells_;  // per group, per field
  std::array<std::vector<InputRange>, kGroupCount> ranges_;      // per group, per field
  // The ranges before the row in the making, for the groups in rangesKept_.
  std::array<std::vector<InputRange>, kGroupCount> keptRanges_;
  std::array<KeyRanges, kGroupCount> keyRanges_;  // per group, per input of FillFieldsByKind
  std::array<std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>>, kGroupCount> keptKeyRanges_;
  std::uint8_t rangesKept_ = 0;
  std::uint8_t badFlags_ = 0;  // groups with a bad byte of a bit field in the line
  std::array<GroupFill, kGroupCount> fills_;
  std::vector<std::uint64_t> bitChars_;   // FillFieldsByKind's bit texts per flag byte
  std::vector<unsigned char> flagCodes_;  // per FlagWrite: the codes of its 256 bytes
  // Per group: its fields write every value column of a row.
  std::array<bool, kGroupCount> wholeRow_{};
  PendingValues pending_;
  HeaderPlaces headerPlaces_;  // the plan's, with the places of the line in hand
  struct ActiveRule {
    std::uint32_t rule;  // index in plan_.rules and headerPlaces_
    std::size_t minLength;
    int mode;
    int maxPos;
  };
  std::vector<ActiveRule> activeRules_;
};

}  // namespace

namespace detail {
std::optional<double> readValueNumber(std::string_view text, char sep) { return ReadNumber(text, sep); }

std::optional<double> tenthsSeconds(text::DecimalUnits tenths, char sep) {
  constexpr text::DecimalUnits kWholeDigits = 1'000'000'000'000'000;  // 10^15: 15 digits
  if ((sep >= '0' && sep <= '9') || sep == '-' || tenths <= -kWholeDigits || tenths >= kWholeDigits)
    return std::nullopt;
  const double magnitude =
      static_cast<double>(static_cast<std::uint64_t>(tenths < 0 ? -tenths : tenths)) / 10;
  return tenths < 0 ? -magnitude : magnitude;
}
}  // namespace detail

const std::string& FatalLoadMessage() {
  static const std::string m = text::utf8ToCp1251(
      "Фатальная ошибка загрузки лога.\r\nВозможно, лог не соответствует выбранному профилю.");
  return m;
}

const std::string& NoFramesMessage() {
  static const std::string m = text::utf8ToCp1251(
      "В логе не найдено ни одного кадра для загрузки.\r\nПроверьте файл лога и диапазон кадров.");
  return m;
}

intake::LoadOptions LoadOptionsFor(const DecoderProfile& profile, intake::LoadOptions options) {
  options.captureNextRequest = !profile.memoryReads.empty();
  return options;
}

DecodeOutcome DecodeLog(const DecoderProfile& profile, LoadContext& ctx) {
  DecodeOutcome out;
  static const std::array<std::string, 4> kFixedTabs = {Cp("Осн. парам. ЭБУ"), Cp("Флаги ЭБУ"),
                                                        Cp("Осн. парам. и Флаги ЭБУ"), Cp("Коды АЦП")};
  for (std::size_t i = 0; i < kFixedTabs.size(); ++i) out.tabCaptions[i] = kFixedTabs[i];
  out.tabCaptions[4] = Cp(profile.group2102TabCaption);
  out.tabCaptions[5] = Cp(profile.group2107TabCaption);
  try {
    const Plan plan = MakePlan(profile);
    Run(plan, ctx).Execute();
    out.ok = ctx.LoadedFrameCount > 0;
    out.result = out.ok ? DecodeResult::Loaded : DecodeResult::NoFrames;
  } catch (const std::exception& e) {
    out.failureDetail = std::string(profile.name) + ": " + e.what();
  } catch (...) {
    out.failureDetail = std::string(profile.name) + ": unknown failure";
  }
  if (out.result == DecodeResult::NoFrames) {
    ctx.abandonLoad();
    out.message = NoFramesMessage();
    out.failureDetail = std::string(profile.name) + ": no frame in the log or its range";
  } else if (!out.ok) {
    ctx.abandonLoad();
    out.message = FatalLoadMessage();
  }
  return out;
}

}  // namespace korvanta::decoders
