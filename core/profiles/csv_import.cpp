#include "core/profiles/csv_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/profiles/csv_import_steps.h"
#include "core/profiles/csv_text_check.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "core/text/vector_routines.h"

namespace korvanta::profiles {
namespace {

struct Texts {
  std::string emptyHeader = text::utf8ToCp1251(
      "В первой строке лога обязательно должны находиться\r\nнаименования параметров ЭБУ!");
  std::string fatal = text::utf8ToCp1251("Фатальная ошибка");
  std::string fatalLoad = text::utf8ToCp1251("Фатальная ошибка загрузки лога.");
  std::string tooMany = text::utf8ToCp1251(
      "В первой строке файла больше 999 наименований параметров.\r\nТакой файл не может быть загружен.");
  std::string noFrames = text::utf8ToCp1251(
      "В файле нет ни одной строки данных для загрузки.\r\nПроверьте файл и диапазон кадров.");
  std::string unknownParam = text::utf8ToCp1251("Неизвестный параметр");
  std::string time = text::utf8ToCp1251("время");
  std::string hexCyrillic = text::utf8ToCp1251("(hех)");  // Cyrillic е and х: the export's marker
  std::array<std::string, kTabCount> captions{
      text::utf8ToCp1251("Осн. парам. ЭБУ"),         text::utf8ToCp1251("Флаги ЭБУ"),
      text::utf8ToCp1251("Осн. парам. и Флаги ЭБУ"), text::utf8ToCp1251("Коды АЦП"),
      text::utf8ToCp1251("Доп. парам. 1"),           text::utf8ToCp1251("Доп. парам. 2")};
  std::array<std::string, 5> offWords{text::utf8ToCp1251("нет"), text::utf8ToCp1251("вык"),
                                      text::utf8ToCp1251("отк"), "no", "off"};
  std::array<std::string, 5> onWords{text::utf8ToCp1251("да"), text::utf8ToCp1251("вкл"),
                                     text::utf8ToCp1251("есть"), "yes", "on"};
};

const Texts& T() {
  static const Texts t;
  return t;
}

// A failure that ends the import with the fatal-load message.
struct ImportFailure : std::runtime_error {
  ImportFailure() : std::runtime_error("csv import failed") {}
};

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

enum class FlagWord : std::uint8_t { Off, On, Other };

// Whether a value names the off state ("нет", "вык", ...), the on state, or neither.
FlagWord ClassifyFlagWord(std::string_view value) {
  auto any = [&value](const auto& words) {
    for (const std::string& w : words)
      if (Contains(value, w)) return true;
    return false;
  };
  if (any(T().offWords)) return FlagWord::Off;
  if (any(T().onWords)) return FlagWord::On;
  return FlagWord::Other;
}

// Sets `text` to `value`; true when that changed it.
bool SetText(std::string& text, std::string_view value) {
  if (text == value) return false;
  text.assign(value);
  return true;
}

// The word rules that give a two-state column its display texts; true when they changed
// one of them.
bool LearnFlagTexts(csv::CsvColumn& col, std::string_view value, bool lastField, FlagWord word) {
  // A word of a state: its text unless it has one; a new one of its state hands the old
  // text to the other state.
  auto ofState = [&value](std::string& named, std::string& other) {
    if (named.empty()) return SetText(named, value);
    if (detail::Trim(named) == value) return false;
    other = std::string(detail::Trim(named));
    named = value;
    return true;
  };
  if (word == FlagWord::Off) return ofState(col.zeroText, col.oneText);
  if (word == FlagWord::On) return ofState(col.oneText, col.zeroText);
  if (!lastField) return SetText(col.oneText.empty() ? col.oneText : col.zeroText, value);
  return SetText(col.zeroText.empty() ? col.zeroText : col.oneText, value);
}

std::string Entry(std::size_t n, const csv::CsvColumn& col) {
  std::string e(1, col.kind);
  std::string number = detail::IntToText(static_cast<long long>(n));
  e += std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
  e += col.name;
  e += '$';
  e += detail::IntToText(static_cast<long long>(n + 1));
  e += '~';
  return e;
}

std::string TooManyCellsMessage() {
  return text::utf8ToCp1251(
      "В файле слишком много строк и столбцов для загрузки.\r\n"
      "Такой файл не может быть загружен.");
}

std::string TooManyBytesMessage(std::size_t bytes) {
  return text::utf8ToCp1251("Файл больше " + std::to_string(bytes) +
                            " байт.\r\nТакой файл не может быть загружен.");
}

void Fail(CsvImportResult& r, intake::LoadedLog& log, CsvImportOutcome outcome, std::string message,
          std::string status) {
  log.clear();
  r.outcome = outcome;
  r.message = std::move(message);
  r.MessageText = std::move(status);
  r.tabs = {};
  r.LogLoaded = false;
}

}  // namespace

bool HasNonNumericChar(std::string_view text) {
  const std::string_view t = detail::Trim(text);
  if (t.empty()) return false;
  for (char c : t)
    if (c < ',' || c > '9') return true;
  return false;
}

std::string ToDecimalSeparator(std::string_view text, char decimalSeparator) {
  std::string out(text);
  for (char& c : out)
    if (c == '.' || c == ',') c = decimalSeparator;
  return std::string(detail::Trim(out));
}

namespace csv {

bool LineCursor::next(std::string_view& line, std::size_t& offset) {
  if (at_ >= text_.size()) return false;
  const std::size_t e = text::findLineEnd(text_, at_);
  offset = at_;
  line = text_.substr(at_, e - at_);
  at_ = e;
  if (e < text_.size()) at_ += (text_[e] == '\r' && e + 1 < text_.size() && text_[e + 1] == '\n') ? 2 : 1;
  return true;
}

std::size_t LineCursor::remaining() const {
  std::size_t lines = 0;
  const std::string_view rest = text_.substr(std::min(at_, text_.size()));
  const std::size_t breaks = text::countLineBreaks(rest);
  lines = breaks;
  // A last line without a terminator counts too.
  if (!rest.empty() && rest.back() != '\n' && rest.back() != '\r') ++lines;
  return lines;
}

CsvHeader ReadHeader(std::string_view firstLine) {
  CsvHeader h;
  // A user's "(hex)" is no hexadecimal marker, the export's Cyrillic one is.
  std::string header(detail::Trim(firstLine));
  ReplaceAll(header, "(hex)", "(h)");
  header = std::string(detail::Trim(header));
  ReplaceAll(header, T().hexCyrillic, "(hex)");
  header = std::string(detail::Trim(header));
  if (header.empty()) {
    h.outcome = CsvImportOutcome::EmptyHeader;
    return h;
  }

  // Separator vote: a tie goes to tab, then comma, then semicolon.
  int tabs = 0, commas = 0, semicolons = 0;
  for (char c : header) {
    tabs += c == '\t';
    commas += c == ',';
    semicolons += c == ';';
  }
  int best = 0;
  char sep = '\t';
  if (semicolons > best) best = semicolons, sep = ';';
  if (commas >= best) best = commas, sep = ',';
  if (tabs >= best) best = tabs, sep = '\t';
  h.separator = sep;
  if (best + 1 > kMaxCsvColumns) {
    h.outcome = CsvImportOutcome::TooManyColumns;
    return h;
  }

  h.columns.reserve(static_cast<std::size_t>(best + 1));
  std::string name;
  auto close = [&] {
    CsvColumn col;
    col.name = detail::Trim(name).empty() ? T().unknownParam : name;
    h.columns.push_back(std::move(col));
    name.clear();
  };
  for (char c : header) {
    if (c == sep) {
      close();
    } else {
      name += (c == '$' || c == '~') ? '_' : c;
    }
  }
  close();

  auto isTimeName = [](const std::string& n) {
    const std::string_view trimmed = detail::Trim(n);
    return Contains(text::lowerCase1251(trimmed), T().time) && trimmed.size() <= 12;
  };
  const int count = static_cast<int>(h.columns.size());
  if (isTimeName(h.columns.back().name)) {
    h.timeIndex = count - 1;
  } else if (count >= 2 && isTimeName(h.columns[static_cast<std::size_t>(count - 2)].name)) {
    h.timeIndex = count - 2;
  }
  return h;
}

FrameRange RangeOfFrames(std::size_t dataLines, const CsvImportOptions& options) {
  FrameRange r;
  r.dataLines = dataLines;
  const std::int64_t first = std::max<std::int64_t>(options.LoadFromFrame, 0);
  const std::int64_t last =
      std::min<std::int64_t>(options.LoadToFrame, static_cast<std::int64_t>(dataLines) - 1);
  r.first = first;
  r.count = last >= first ? static_cast<std::int32_t>(last - first + 1) : 0;
  return r;
}

namespace {

// Powers of ten a 64-bit long double holds exactly.
constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};

// What one pass over a value's bytes learns: whether it is numeric, whether a point or
// comma must become the decimal separator, and for the common "-12,5" its digits as an
// integer of at most 19 digits with the count of decimals (`plain`).
struct ValueScan {
  bool numeric = true;
  bool rewrite = false;
  bool plain = false;  // mantissa, decimals and negative give the value
  bool negative = false;
  int digits = 0, decimals = 0;
  std::uint64_t mantissa = 0;

  // The nearest long double, as text::parseReal gives it: the integer is exact in a long
  // double, and one division by an exact power of ten rounds once.
  long double number() const {
    long double n = static_cast<long double>(mantissa);
    if (decimals > 0) n /= kPowersOfTen[decimals];
    return negative ? -n : n;
  }
  // The same rounded to a double. With at most 15 digits and 3 decimals the division in
  // double gives it directly: both operands are exact, and a number of at most three
  // decimals that is no midpoint of two doubles lies further from every midpoint than
  // half a long double's step, so rounding through the long double lands on the same
  // double.
  double doubleNumber() const {
    static constexpr double kSmallPowers[] = {1e0, 1e1, 1e2, 1e3};
    if (digits > 15 || decimals > 3) return static_cast<double>(number());
    double n = static_cast<double>(mantissa);
    if (decimals > 0) n /= kSmallPowers[decimals];
    return negative ? -n : n;
  }
};

ValueScan ScanValue(std::string_view t, char decimal) {
  ValueScan v;
  bool plain = decimal == '.' || decimal == ',';
  v.negative = !t.empty() && t[0] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = -1;
  for (std::size_t i = v.negative ? 1 : 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c < ',' || c > '9') {
      v.numeric = false;
      return v;
    } else if (c == '.' || c == ',') {
      v.rewrite |= c != decimal;
      if (decimals >= 0) plain = false;
      decimals = 0;
    } else {  // a minus after the first byte, or a slash
      plain = false;
    }
  }
  if (plain && digits > 0 && digits <= 19) {
    v.plain = true;
    v.mantissa = mantissa;
    v.digits = digits;
    v.decimals = decimals > 0 ? decimals : 0;
  }
  return v;
}

// The number of a text as text::parseReal reads it.
std::optional<long double> ReadNumber(std::string_view t, char decimal) {
  const ValueScan v = ScanValue(t, decimal);
  if (v.plain && !v.rewrite) return v.number();
  return text::parseReal(t, decimal);
}

// The cell (as its word) of a value whose text is the piece `piece` of the kept text,
// which ends at `textEnd`: held in the cell when it fits, otherwise a reference into
// the text. The words are made whole, never byte by byte: a cell read back right after
// its bytes were written one by one waits for them.
std::uint64_t PieceCell(std::string_view piece, std::size_t offset, const char* textEnd,
                        intake::FrameValueTable& table) {
  using intake::detail::Cell;
  const bool inRawText = offset + piece.size() <= UINT32_MAX && piece.size() <= 0xFFFFFF;
  if constexpr (std::endian::native == std::endian::little) {
    if (piece.size() <= Cell::kInline && piece.data() + sizeof(std::uint64_t) <= textEnd) {
      // One load of eight bytes, those beyond the text cleared, the size in the top byte.
      std::uint64_t w;
      std::memcpy(&w, piece.data(), sizeof w);
      w &= (std::uint64_t{1} << (8 * piece.size())) - 1;
      return w | static_cast<std::uint64_t>(piece.size()) << 56;
    }
    // The offset in the low four bytes, the length in the next three.
    if (piece.size() > Cell::kInline && inRawText)
      return offset | static_cast<std::uint64_t>(piece.size()) << 32 | std::uint64_t{Cell::kInRawText} << 56;
  }
  if (piece.size() <= Cell::kInline) return intake::detail::cellWord(intake::detail::inlineCell(piece));
  if (inRawText)
    return intake::detail::cellWord(intake::detail::rawTextCell(static_cast<std::uint32_t>(offset),
                                                                static_cast<std::uint32_t>(piece.size())));
  return intake::detail::cellWord(table.keepText(piece));
}

// The separators of a line from its start on, found 32 bytes at a time.
class SeparatorPlaces {
 public:
  SeparatorPlaces(const char* from, const char* end, const char* textEnd, char sep)
      : block_(from), end_(end), textEnd_(textEnd), sep_(sep), places_(placesFrom(from)) {}
  // The next separator of the line, or its end after the last.
  const char* next() {
    while (places_ == 0) {
      block_ += 32;
      if (block_ >= end_) return end_;
      places_ = placesFrom(block_);
    }
    const char* const at = block_ + std::countr_zero(places_);
    places_ &= places_ - 1;
    return at < end_ ? at : end_;
  }

 private:
  // The 32 bytes at `block` are read only where the text holds them.
  std::uint32_t placesFrom(const char* block) const {
    const auto left = static_cast<std::size_t>(textEnd_ - block);
    return left >= 32 ? text::placesOf32(block, 32, sep_) : text::portable::placesOf32(block, left, sep_);
  }

  const char* block_;
  const char* end_;
  const char* textEnd_;
  char sep_;
  std::uint32_t places_;
};

// The last two texts of a column that are no numbers, by their cells (a two-state
// column has two): each with its flag word, and with the count of the column's text
// changes at which the word rules, given it at the same place in the line, changed
// nothing: while no change follows, they change nothing again.
struct FlagMemo {
  struct Text {
    std::uint64_t cell = ~std::uint64_t{0};
    FlagWord word = FlagWord::Other;
    std::uint32_t settledAt = ~0u;
    bool lastField = false;
    // The cell that stands for the text in the table ("0", "1", or 0 for the text's
    // own), valid while the column's text changes stay at mappedAt.
    std::uint64_t mapped = 0;
    std::uint32_t mappedAt = ~0u;
  };
  std::array<Text, 2> texts;  // the latest first
  std::uint32_t changes = 0;  // the word rules' changes of the column's texts

  // The text of a cell seen last or before (cells of the same word hold the same text).
  Text* find(std::uint64_t cell) {
    if (texts[0].cell == cell) return &texts[0];
    if (texts[1].cell == cell) return &texts[1];
    return nullptr;
  }
  Text& add(std::uint64_t cell, FlagWord word) {
    texts[1] = texts[0];
    texts[0] = {cell, word};
    return texts[0];
  }
};

bool IsDashes(std::string_view field) {
  return field.size() == 3 && field[0] == '-' && field[1] == '-' && field[2] == '-';
}

// The state a two-state column's texts give a text: 0, 1, or 2 for neither (the first
// text wins when both are the same).
int StateOf(std::string_view text, std::string_view zero, std::string_view one) {
  return text == zero ? 0 : text == one ? 1 : 2;
}

// Whether texts the column's old pair named now read as another state.
bool StatesChanged(std::string_view oldZero, std::string_view oldOne, const csv::CsvColumn& col) {
  const std::string_view zero = detail::Trim(col.zeroText), one = detail::Trim(col.oneText);
  oldZero = detail::Trim(oldZero);
  oldOne = detail::Trim(oldOne);
  for (const std::string_view t : {oldZero, oldOne})
    if (!t.empty() && StateOf(t, oldZero, oldOne) != StateOf(t, zero, one)) return true;
  return false;
}

// The word rules for a text of a two-state column that may change its texts (the text
// is new, or the texts changed since it was last given them at the same place). The
// rows before `row` may hold "0" or "1" for texts that now read otherwise: the column
// then marks them to be mapped again at the end.
[[gnu::noinline]] void LearnAgain(CsvColumn& col, FlagMemo& memo, FlagMemo::Text& known,
                                  std::string_view value, bool lastField, int row) {
  const std::string oldZero = col.zeroText, oldOne = col.oneText;
  if (LearnFlagTexts(col, value, lastField, known.word)) {
    ++memo.changes;
    if (StatesChanged(oldZero, oldOne, col)) col.remapRowsBefore = row;
  } else {
    known.settledAt = memo.changes;
    known.lastField = lastField;
  }
}

// ReadValue's number for the common field of at most 15 digits with a leading minus and
// at most one decimal separator (`decimal`, a point or a comma) followed by at most three
// digits, read in one pass; false for any other field, which ReadValue reads.
inline bool ReadPlainNumber(std::string_view t, char decimal, const char* textEnd, ValueScan& v) {
  v = {};
  const char* p = t.data();
  const char* const end = p + t.size();
  v.negative = p != end && *p == '-';
  p += v.negative;
  if (end - p > 16 || (decimal != '.' && decimal != ',')) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // Up to eight bytes after the minus at once (bytes up to `textEnd` may be read).
    const auto size = static_cast<std::size_t>(end - p);
    if (size != 0 && size <= 8 && textEnd - p >= 8) {
      constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
      constexpr std::uint64_t kZeros = 0x30 * kOnes;
      auto lowBytes = [](std::size_t n) {
        return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
      };
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      w &= lowBytes(size);
      // The decimal separators: bytes of w ^ decimal that are zero, within the field.
      const std::uint64_t x = w ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(decimal)) * kOnes);
      const std::uint64_t points = ~(((x & ~kHigh) + ~kHigh) | x) & kHigh & lowBytes(size);
      if ((points & (points - 1)) != 0) return false;  // two or more
      std::size_t length = size;
      if (points != 0) {
        // The bytes after the separator moved down over it.
        const std::size_t at = static_cast<std::size_t>(std::countr_zero(points)) / 8;
        w = (w & lowBytes(at)) | ((w >> 8) & ~lowBytes(at));
        length = size - 1;
        v.decimals = static_cast<int>(length - at);
      }
      if (length == 0 || v.decimals > 3) return false;
      // Every byte a digit: '0'..'9' keep their high half 3 when 6 is added.
      const std::uint64_t filled = w | (kZeros & ~lowBytes(length));
      constexpr std::uint64_t kHighHalves = 0xF0 * kOnes;
      if ((filled & kHighHalves) != kZeros || ((filled + 6 * kOnes) & kHighHalves) != kZeros) return false;
      // The digits, the first the most significant, joined by twos, by fours, then all.
      std::uint64_t d = (filled - kZeros) << (8 * (8 - length));
      d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
      d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
      d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
      v.mantissa = d;
      v.digits = static_cast<int>(length);
      return true;
    }
  }
  const char* point = nullptr;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d <= 9) {
      v.mantissa = v.mantissa * 10 + d;
      ++v.digits;
    } else if (*p == decimal && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  v.decimals = point ? static_cast<int>(end - point - 1) : 0;
  return v.digits != 0 && v.digits <= 15 && v.decimals <= 3;
}

// The least and greatest plain number of a column that is not zero (at most 15 digits
// and 3 decimals), compared exactly as signed integers of thousandths, which stay below
// 10^18. Distinct such numbers are distinct doubles in the same order, so the
// doubles of these two, made at the end, are the least and greatest of all the doubles.
struct PlainExtremes {
  std::int64_t leastScaled = std::numeric_limits<std::int64_t>::max();
  std::int64_t greatestScaled = std::numeric_limits<std::int64_t>::min();
  ValueScan least, greatest;

  bool any() const { return leastScaled <= greatestScaled; }
  // The number times 1000 as a signed integer: one product, compared as it is.
  static std::int64_t scaled(const ValueScan& v) {
    static constexpr std::int64_t kScales[] = {1000, 100, 10, 1};
    const auto n = static_cast<std::int64_t>(v.mantissa) * kScales[v.decimals];
    return v.negative ? -n : n;
  }
  void add(const ValueScan& v) {
    const std::int64_t n = scaled(v);
    if (n < leastScaled) leastScaled = n, least = v;
    if (n > greatestScaled) greatestScaled = n, greatest = v;
  }
};

}  // namespace

CsvValue ReadValue(std::string_view field, char decimalSeparator, std::string& rewrittenText) {
  CsvValue v;
  const ValueScan scan = ScanValue(field, decimalSeparator);
  if (!scan.numeric) return v;
  v.numeric = true;
  if (!scan.rewrite) {
    if (scan.plain) {
      v.number = scan.doubleNumber();
    } else if (const auto x = text::parseReal(field, decimalSeparator)) {
      v.number = static_cast<double>(*x);
    }
    return v;
  }
  rewrittenText.assign(field);
  for (char& c : rewrittenText)
    if (c == '.' || c == ',') c = decimalSeparator;
  const std::string_view trimmed = detail::Trim(rewrittenText);
  if (trimmed.size() != rewrittenText.size()) rewrittenText.assign(std::string(trimmed));
  v.rewritten = true;
  // The points and commas are the separator now: the scan's number is the text's.
  if (scan.plain && decimalSeparator != ' ') {
    v.number = scan.doubleNumber();
  } else if (const auto x = text::parseReal(rewrittenText, decimalSeparator)) {
    v.number = static_cast<double>(*x);
  }
  return v;
}

void ReadRows(std::string_view text, const CsvHeader& header, std::vector<CsvColumn>& columns,
              const FrameRange& range, const CsvImportOptions& options, intake::LoadedLog& log,
              const intake::ProgressSink& progress) {
  using intake::detail::Cell;
  const char sep = header.separator;
  const char decimal = options.decimalSeparator;
  const std::size_t values = columns.size();
  const std::size_t timeIndex = header.timeIndex >= 0 ? static_cast<std::size_t>(header.timeIndex) : values;
  intake::FrameValueTable& table = log.FrameValueTable[0];
  double* const minTable = log.ParamMinTable[0].data() + 2;
  double* const maxTable = log.ParamMaxTable[0].data() + 2;
  const std::uint64_t dashes = intake::detail::cellWord(intake::detail::inlineCell("---"));
  const char* const textEnd = text.data() + text.size();
  std::vector<PlainExtremes> plainExtremes(values);  // into the tables at the end
  ValueScan plain;

  const std::int64_t progressTotal = static_cast<std::int64_t>(range.dataLines) + 2;
  const std::int64_t progressStep = progressTotal / 200 + 1;
  std::vector<std::uint64_t> cells(values);  // the row's cells as words, as the table keeps them
  // The cells of the row before as read, before two-state texts became "0" and "1",
  // and how many it has.
  std::vector<std::uint64_t> readCells(values);
  std::size_t readCount = 0;
  const std::uint64_t zeroWord = intake::detail::cellWord(intake::detail::inlineCell("0"));
  const std::uint64_t oneWord = intake::detail::cellWord(intake::detail::inlineCell("1"));
  std::vector<FlagMemo> flagMemo(values);
  // Per column the cell of the last field read as a plain number (cells of the same
  // word hold the same text), none at first.
  std::vector<std::uint64_t> lastPlainCell(values, ~std::uint64_t{0});
  std::string rewritten;
  LineCursor lines(text);
  std::string_view line;
  std::size_t lineOffset = 0;
  lines.next(line, lineOffset);  // the header
  int row = 0;
  for (std::size_t i = 0; i < range.dataLines; ++i) {
    lines.next(line, lineOffset);
    const auto lineNo = static_cast<std::int64_t>(i);
    if (progress && lineNo % progressStep == 0) progress(lineNo, progressTotal);
    if (row == range.count) break;
    if (lineNo < range.first) continue;

    // Bytes up to 0x20 trimmed at both ends, a tab separator kept: a tab-separated row
    // that begins with an empty cell (as the export writes it) keeps its first field.
    const char* p = line.data();
    const char* end = p + line.size();
    auto blank = [sep](char c) { return static_cast<unsigned char>(c) <= 0x20 && c != sep; };
    while (p < end && blank(*p)) ++p;
    while (end > p && blank(end[-1])) --end;
    log.rowHeads.setRawAt(row, static_cast<std::size_t>(p - text.data()), static_cast<std::size_t>(end - p));

    // A piece of the text equal to the same column's piece in the row before is that
    // row's cell, so that rows alike share their cells.
    const Cell* const before = row > 0 ? table.rowCells(row - 1) : nullptr;
    const std::size_t beforeCount = row > 0 ? static_cast<std::size_t>(table.rowCellCount(row - 1)) : 0;
    auto piece = [&](std::string_view field, std::size_t c) {
      const std::uint64_t cell =
          PieceCell(field, static_cast<std::size_t>(field.data() - text.data()), textEnd, table);
      if (c < readCount && cell >> 56 == Cell::kInRawText && readCells[c] >> 56 == Cell::kInRawText) {
        const intake::detail::CellSpan was =
            intake::detail::cellSpan(intake::detail::cellOfWord(readCells[c]));
        if (was.size == field.size() &&
            std::memcmp(text.data() + was.offset, field.data(), field.size()) == 0)
          return readCells[c];
      }
      return cell;
    };

    // Fields: at each separator and after the last character; an empty line has one.
    bool timeRead = false;
    std::size_t c = 0;
    SeparatorPlaces separators(p, end, textEnd, sep);
    for (;; ++c) {
      const char* const fieldEnd = separators.next();
      const bool found = fieldEnd != end;
      if (c < values) {
        const std::string_view field =
            text::trim1251(std::string_view(p, static_cast<std::size_t>(fieldEnd - p)));
        std::uint64_t cell = dashes;
        FlagMemo& memo = flagMemo[c];
        const bool lastField = !found;
        auto learn = [&](FlagMemo::Text& known, std::string_view value) {
          if (known.settledAt == memo.changes && known.lastField == lastField) return;
          LearnAgain(columns[c], memo, known, value, lastField, row);
        };
        FlagMemo::Text* known = nullptr;
        if (field.empty() || IsDashes(field)) {
          // "---" as it is.
        } else if ((cell = piece(field, c)) == lastPlainCell[c]) {
          // The column's last plain number again: the extremes hold it already.
          if (c == timeIndex) timeRead = true;
        } else if ((known = memo.find(cell)) != nullptr) {
          // One of the column's last texts that are no numbers, again (a cell of the
          // same word is the same text).
          learn(*known, field);
          if (c == timeIndex) timeRead = text::parseReal(field, decimal).has_value();
        } else if (ReadPlainNumber(field, decimal, textEnd, plain)) {
          lastPlainCell[c] = cell;
          if (plain.mantissa != 0) {
            plainExtremes[c].add(plain);
          } else {
            // A zero keeps its sign: compared as a double where it comes.
            const double zero = plain.doubleNumber();
            if (zero < minTable[c]) minTable[c] = zero;
            if (zero > maxTable[c]) maxTable[c] = zero;
          }
          if (c == timeIndex) timeRead = true;
        } else {
          const CsvValue v = ReadValue(field, decimal, rewritten);
          if (v.numeric) {
            if (v.rewritten && rewritten.size() <= Cell::kInline) {
              cell = intake::detail::cellWord(intake::detail::inlineCell(rewritten));
            } else if (v.rewritten) {
              cell = intake::detail::cellWord(table.keepText(rewritten));
            }
            if (v.number) {
              if (*v.number < minTable[c]) minTable[c] = *v.number;
              if (*v.number > maxTable[c]) maxTable[c] = *v.number;
            }
            if (c == timeIndex) timeRead = v.number.has_value();
          } else {
            columns[c].kind = '1';
            known = &memo.add(cell, ClassifyFlagWord(field));
            learn(*known, field);
            if (c == timeIndex) timeRead = text::parseReal(field, decimal).has_value();
          }
        }
        readCells[c] = cell;
        // A two-state text is "0" or "1" by the column's texts so far (the time column
        // keeps its texts until the times are read from them).
        if (known != nullptr && c != timeIndex) {
          if (known->mappedAt != memo.changes) {
            const CsvColumn& col = columns[c];
            const int state = StateOf(field, detail::Trim(col.zeroText), detail::Trim(col.oneText));
            known->mapped = state == 0 ? zeroWord : state == 1 ? oneWord : 0;
            known->mappedAt = memo.changes;
          }
          if (known->mapped != 0) cell = known->mapped;
        }
        cells[c] = cell;
      }
      if (!found) break;
      p = fieldEnd + 1;
    }
    // The row's cells end at its last field; those after it are empty.
    const std::size_t count = std::min(c + 1, values);
    readCount = count;
    if (timeIndex < values && !timeRead) throw ImportFailure();

    // A row of the same cells as the row before shares its cells.
    if (before && count == beforeCount && intake::detail::cellWord(before[0]) == cells[0] &&
        std::memcmp(cells.data(), before, count * sizeof(Cell)) == 0) {
      table.copyValues(row, row - 1);
    } else {
      intake::FrameValueTable::RowWriter w = table.writeShortRow(row, static_cast<int>(count));
      for (std::size_t k = 0; k < count; ++k)
        w.putAt(static_cast<std::int32_t>(k), intake::detail::cellOfWord(cells[k]));
    }
    ++row;
  }
  for (std::size_t c = 0; c < values; ++c) {
    const PlainExtremes& e = plainExtremes[c];
    if (!e.any()) continue;
    minTable[c] = std::min(minTable[c], e.least.doubleNumber());
    maxTable[c] = std::max(maxTable[c], e.greatest.doubleNumber());
  }
}

void WriteFrameTimes(const CsvHeader& header, const CsvImportOptions& options, intake::LoadedLog& log) {
  intake::FrameValueTable& table = log.FrameValueTable[0];
  const char decimal = options.decimalSeparator;
  const int rows = table.rowCount();
  // Per row: the file's time, or 250 ms steps.
  auto logTimeMs = [&](int k) {
    if (header.timeIndex < 0) return 250.0 * (k + 1);
    const auto seconds = ReadNumber(table.cell(k, header.timeIndex + 2), decimal);
    if (!seconds) throw ImportFailure();
    return static_cast<double>(*seconds * 1000);
  };

  // With user-given times the rows spread over the user's window by the rule of a log:
  // row k (from 1) at start + D(k) + k * P, D measured from the first row,
  // P = ((end - start) - D(N)) / N, so the last row lands on the end time.
  double pause = 0, firstMs = 0;
  if (!options.TimeFromLog && rows > 0) {
    firstMs = logTimeMs(0);
    const double span = logTimeMs(rows - 1) - firstMs;
    pause = ((static_cast<double>(options.DiagEndMs) - options.DiagStartMs) - span) / rows;
  }
  auto& minTable = log.ParamMinTable[0];
  auto& maxTable = log.ParamMaxTable[0];
  for (int k = 0; k < rows; ++k) {
    const double ms =
        options.TimeFromLog ? logTimeMs(k) : options.DiagStartMs + (logTimeMs(k) - firstMs) + (k + 1) * pause;
    std::optional<long double> seconds;
    if (ms == std::floor(ms) && std::fabs(ms) < 1e15) {
      // Whole milliseconds: the text with one decimal is the tenths rounded a half away
      // from zero, kept as a number until read.
      const text::DecimalUnits tenths =
          ms >= 0 ? text::divideRoundingHalfAwayBy<100>(static_cast<std::int64_t>(ms))
                  : text::divideRoundingHalfAway(static_cast<std::int64_t>(ms), 100);
      table.setTimeTenths(k, tenths, decimal);
      seconds = static_cast<long double>(tenths) / 10;
    } else {
      const std::string timeText = text::formatFixed(static_cast<long double>(ms) / 1000, 1, decimal);
      table.setCell(k, 1, timeText);
      seconds = text::parseReal(timeText, decimal);
    }
    if (seconds) {
      if (static_cast<double>(*seconds) < minTable[1]) minTable[1] = static_cast<double>(*seconds);
      maxTable[1] = static_cast<double>(*seconds);
    }
  }
}

int MapTwoStateColumns(const CsvHeader& header, const std::vector<CsvColumn>& columns, char decimalSeparator,
                       intake::LoadedLog& log) {
  intake::FrameValueTable& table = log.FrameValueTable[0];
  auto& minTable = log.ParamMinTable[0];
  auto& maxTable = log.ParamMaxTable[0];
  const int rows = table.rowCount();
  const char sep = header.separator;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CsvColumn& col = columns[n];
    if (col.kind != '1') continue;
    const int remapBefore =
        static_cast<int>(n) == header.timeIndex ? rows : std::min(col.remapRowsBefore, rows);
    const std::string_view zero = detail::Trim(col.zeroText), one = detail::Trim(col.oneText);
    const int c = static_cast<int>(n) + 2;
    for (int k = 0; k < remapBefore; ++k) {
      // The row's field of the column, cut as ReadRows cuts it; a short row may lack it.
      std::string_view rest = log.rowHeads.raw(k);
      bool present = true;
      for (std::size_t skip = 0; skip < n && present; ++skip) {
        const std::size_t at = rest.find(sep);
        if (at == std::string_view::npos)
          present = false;
        else
          rest.remove_prefix(at + 1);
      }
      if (!present) continue;
      const std::string_view field = text::trim1251(rest.substr(0, rest.find(sep)));
      // Empty cells, "---" and numbers are never one of the two texts.
      if (field.empty() || IsDashes(field) || ScanValue(field, decimalSeparator).numeric) continue;
      const int state = StateOf(field, zero, one);
      const std::string_view wanted = state == 0 ? "0" : state == 1 ? "1" : field;
      if (table.cell(k, c) != wanted) table.setCell(k, c, wanted);
    }
  }

  int twoState = 0;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CsvColumn& col = columns[n];
    if (col.kind != '1') continue;
    ++twoState;
    const int c = static_cast<int>(n) + 2;
    minTable[static_cast<std::size_t>(c)] = 0;
    maxTable[static_cast<std::size_t>(c)] = 1;
    log.FlagTextTable[0].rows[0][static_cast<std::size_t>(c)] = col.zeroText;
    log.FlagTextTable[0].rows[1][static_cast<std::size_t>(c)] = col.oneText;
  }
  return twoState;
}

void MakeTabsAndColumns(const std::vector<CsvColumn>& columns, bool anyTwoState, CsvImportResult& result,
                        intake::LoadedLog& log) {
  intake::GeneralTableColumns& grid = log.generalColumns;
  grid.clear();
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const CsvColumn& col = columns[n];
    TabRow tabRow{Entry(n + 1, col), std::string(detail::Trim(col.name))};
    result.tabs[col.kind == '0' ? 0 : 1].push_back(tabRow);
    if (anyTwoState) result.tabs[2].push_back(tabRow);
    grid.GridColKind.push_back(col.kind == '1' ? 1 : 0);
    grid.GridColGroup.push_back(0);
    grid.GridColHeaders.emplace_back(detail::Trim(col.name));
    grid.GridColColumn.push_back(static_cast<std::uint16_t>(n + 2));
  }
  grid.GridColKind.push_back(0);  // the spacer column
  grid.GridColGroup.push_back(0);
  grid.GridColHeaders.emplace_back();
  grid.GridColColumn.push_back(0);
}

}  // namespace csv

namespace {

// The import of a file's bytes, which the loaded log keeps (lower-cased) as its rows'
// raw text.
CsvImportResult ImportKeptBytes(std::string bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                                const intake::ProgressSink& progress) {
  CsvImportResult r;
  r.tabCaptions = T().captions;
  log.clear();
  log.GroupColCount = {0, 0, 0, 0};
  if (RefuseNonText(bytes, r)) return r;

  try {
    csv::LineCursor lines(bytes);
    std::string_view firstLine;
    std::size_t offset = 0;
    lines.next(firstLine, offset);
    csv::CsvHeader header = csv::ReadHeader(firstLine);
    if (header.outcome == CsvImportOutcome::EmptyHeader) {
      Fail(r, log, CsvImportOutcome::EmptyHeader, T().emptyHeader, T().fatal);
      return r;
    }
    if (header.outcome == CsvImportOutcome::TooManyColumns) {
      Fail(r, log, CsvImportOutcome::TooManyColumns, T().tooMany, T().fatal);
      return r;
    }
    r.separator = header.separator;
    const int colCount = header.tableColumns();
    log.GroupColCount[0] = colCount;
    log.ParamMinTable[0].assign(static_cast<std::size_t>(colCount), intake::kMinUntouched);
    log.ParamMaxTable[0].assign(static_cast<std::size_t>(colCount), intake::kMaxUntouched);
    r.columns = static_cast<int>(header.columns.size());
    r.LogTimesPresent = header.timeIndex >= 0;
    r.timeColumn = r.LogTimesPresent ? header.timeIndex + 2 : -1;

    const csv::FrameRange range = csv::RangeOfFrames(lines.remaining(), options);
    if (range.count == 0) {
      Fail(r, log, CsvImportOutcome::NoFrames, T().noFrames, T().fatal);
      return r;
    }
    if (static_cast<std::int64_t>(range.count) * (colCount + kCsvRowOverheadCells) > options.maxCells) {
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyCellsMessage(), T().fatal);
      return r;
    }

    intake::FrameValueTable& table = log.FrameValueTable[0];
    table.setShape(range.count, colCount);
    table.setShortRows();
    table.reserveBlocks(range.count);
    log.FlagTextTable[0].rows[0].assign(static_cast<std::size_t>(colCount), std::string());
    log.FlagTextTable[0].rows[1].assign(static_cast<std::size_t>(colCount), std::string());
    log.ensureAgeRows(range.count);
    text::lowerCase1251InPlace(bytes);
    log.rowHeads.keepRawText(std::move(bytes));

    std::vector<csv::CsvColumn> columns = header.columns;
    csv::ReadRows(log.rowHeads.keptRawText(), header, columns, range, options, log, progress);
    csv::WriteFrameTimes(header, options, log);
    r.twoStateColumns = csv::MapTwoStateColumns(header, columns, options.decimalSeparator, log);
    csv::MakeTabsAndColumns(columns, r.twoStateColumns > 0, r, log);

    // Untouched extremes, last frame number and duration, as after a log's load.
    intake::finishLoadedLog(log, options.decimalSeparator);
    const std::int64_t progressTotal = static_cast<std::int64_t>(range.dataLines) + 2;
    if (progress) progress(progressTotal, progressTotal);

    if (r.twoStateColumns == 0) r.tabCaptions[0] = T().captions[2];
    r.outcome = CsvImportOutcome::Imported;
    r.LogLoaded = true;
    return r;
  } catch (const std::exception&) {
    Fail(r, log, CsvImportOutcome::Failed, T().fatalLoad, T().fatalLoad);
    return r;
  }
}

}  // namespace

CsvImportResult ImportCsvText(std::string_view bytes, const CsvImportOptions& options, intake::LoadedLog& log,
                              const intake::ProgressSink& progress) {
  return ImportKeptBytes(std::string(bytes), options, log, progress);
}

CsvImportResult ImportCsvFile(const std::filesystem::path& path, const CsvImportOptions& options,
                              intake::LoadedLog& log, const intake::ProgressSink& progress) {
  // Read as a log is read, one byte past the limit to tell a file that is too large.
  const std::size_t limit = std::min(options.maxBytes, std::numeric_limits<std::size_t>::max() - 1);
  intake::LogFileRead read = intake::readFileHead(path, limit + 1);
  if (!read.ok || read.bytes.size() > limit) {
    CsvImportResult r;
    r.tabCaptions = T().captions;
    if (!read.ok)
      Fail(r, log, CsvImportOutcome::Failed, read.errorText, T().fatal);
    else
      Fail(r, log, CsvImportOutcome::TooLarge, TooManyBytesMessage(limit), T().fatal);
    return r;
  }
  return ImportKeptBytes(std::move(read.bytes), options, log, progress);
}

}  // namespace korvanta::profiles
