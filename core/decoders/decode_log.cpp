#include "core/decoders/decode_log.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/decoders/answer_line.h"
#include "core/decoders/row_fill.h"
#include "core/intake/formulas.h"
#include "core/intake/out_of_memory.h"
#include "core/profiles/profile_application.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/saturating.h"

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

using PlanField = row_fill::Field;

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
  return text::saturatingCast<double>(*v);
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
    if (!fills_[g].writesWholeRow()) Repeat(g, r);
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
        int v = row_fill::hexByte(w);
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
      int v = window.size() == 2 ? row_fill::hexByte(window.data()) : -1;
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
      if (fills_[g].distinctColumns()) return FillFieldsByKind(g, r, headerPos);
    }
    // When the fields write every value column the row's cells are not copied first.
    auto row = fills_[g].writesWholeRow() ? log_.FrameValueTable[g].writeWholeRow(r)
                                          : log_.FrameValueTable[g].writeRow(r);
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

  // The row by the group's fast fill (see row_fill::GroupFill), for a line that holds
  // every field's bytes and a group whose fields name distinct columns.
  bool FillFieldsByKind(int g, int r, std::int32_t headerPos) {
    // A bit field of a byte that is bad holds the row: nothing of it is kept.
    if (badFlags_ & (1u << g)) return false;
    intake::FrameValueTable& table = log_.FrameValueTable[g];
    row_fill::GroupFill& fill = fills_[g];
    if (!fill.placedFor(table))
      fill.place(plan_.groups[g].fields, plan_.groups[g].flagBytes.size(), table, log_.ParamMinTable[g],
                 log_.ParamMaxTable[g], sep_, (rangesKept_ & (1u << g)) != 0);
    auto row = fill.writesWholeRow() ? table.writeWholeRow(r) : table.writeRow(r);
    OtherFields other{*this, g, headerPos};
    return fill.fill(row, bits_[g].data(), line_.data() + (headerPos - 1), line_.data() + line_.size(), sep_,
                     other);
  }

  // The fields the fast fill leaves to the general way, and its numbers for the extremes.
  struct OtherFields {
    Run& run;
    int g;
    std::int32_t headerPos;
    bool general(intake::FrameValueTable::RowWriter& row, std::size_t i) {
      return run.FillValueField<true>(row, g, i, headerPos);
    }
    void number(int column, const intake::FormulaValue& v) {
      Memo m;
      run.SetNumber(m, v);
      if (m.numeric) run.pending_.push_back({g, column, m.number});
    }
  };

  // Field i of group g (a value field) into row r; false when the row is to be held.
  template <bool kWholeLine>
  bool FillValueField(intake::FrameValueTable::RowWriter& row, int g, std::size_t i, std::int32_t headerPos) {
    const PlanField& f = plan_.groups[g].fields[i];
    Memo* const memos = memos_[g].data();
    const row_fill::InputCells& in = fills_[g].inputCells(i);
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
        fills_[g].inputRange(i).widen(x);
        row.put(f.column, intake::inputCellOfBase(in.base, raw));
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

  void PrepareInputCells(int g) {
    const PlanGroup& pg = plan_.groups[g];
    std::vector<bool> twoState(static_cast<std::size_t>(pg.columns), false);
    for (const auto& fc : plan_.flagColumns)
      if (fc.group == g) twoState[static_cast<std::size_t>(fc.column)] = true;
    fills_[g].prepare(pg.fields, pg.columns, twoState, sep_, plainNumbers_);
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
      if (groups & (1u << c)) fills_[c].keepRanges();
    rangesKept_ = groups;
  }

  void RestoreInputRanges() {
    for (int c = 0; c < kGroupCount; ++c)
      if (rangesKept_ & (1u << c)) fills_[c].restoreRanges();
    rangesKept_ = 0;
  }

  // The numbers of each such field's least and greatest input, as the field's cells
  // would have given them row by row, into its column's extremes: the numbers are
  // monotone in the input, so these two are the least and greatest of all.
  void StoreInputExtremes() {
    for (int g = 0; g < kGroupCount; ++g) {
      if (!log_.groupActive(g)) continue;
      row_fill::GroupFill& fill = fills_[g];
      fill.foldKeyRanges((rangesKept_ & (1u << g)) != 0);
      const PlanGroup& pg = plan_.groups[g];
      for (std::size_t i = 0; i < pg.fields.size(); ++i) {
        const row_fill::InputRange& in = fill.inputRange(i);
        if (fill.inputCells(i).base == 0 || in.least > in.greatest) continue;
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
  std::vector<CachedValue> caches_;                     // 256 per cached routine
  std::array<std::vector<Memo>, kGroupCount> memos_;    // per group, per field
  std::array<row_fill::GroupFill, kGroupCount> fills_;  // per group
  // Groups whose input ranges are kept for a row that may be held.
  std::uint8_t rangesKept_ = 0;
  std::uint8_t badFlags_ = 0;  // groups with a bad byte of a bit field in the line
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
  const auto& fixedTabs = profiles::FixedTabCaptions();
  for (std::size_t i = 0; i < fixedTabs.size(); ++i) out.tabCaptions[i] = fixedTabs[i];
  out.tabCaptions[4] = Cp(profile.group2102TabCaption);
  out.tabCaptions[5] = Cp(profile.group2107TabCaption);
  try {
    const Plan plan = MakePlan(profile);
    Run(plan, ctx).Execute();
    out.ok = ctx.LoadedFrameCount > 0;
    out.result = out.ok ? DecodeResult::Loaded : DecodeResult::NoFrames;
  } catch (const std::bad_alloc& e) {
    // No fault of the log: the message says what happened.
    out.failureDetail = std::string(profile.name) + ": " + e.what();
    out.message = intake::OutOfMemoryMessage();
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
    if (out.message.empty()) out.message = FatalLoadMessage();
  }
  return out;
}

}  // namespace korvanta::decoders
