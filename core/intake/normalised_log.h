#pragma once
// Reading an exchange log and turning it into normalised lines, all in memory.
//
// The log is read (at most kMaxLogBytes) with readFileHead, probed for its keyword
// style and normalised by normaliseLog into NormalisedLog: the exchange lines with
// their keywords in one form ("Запрос:\t", "Ответ:\t", "Время обмена:...",
// "Общее время диагностики: "), in log order, with an index of the lines and their
// kinds; readNormalisedLog does both on the way through the file. Nothing is written
// beside the log. The decoders and load stages read the lines through a LineReader
// (usually via LoadContext::readLine), each line trimmed, as Windows-1251 bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/intake/memory/load_memory.h"
#include "core/intake/regular_file.h"

namespace korvanta::intake {

// Keyword texts as Windows-1251 bytes (the rows of the keyword table that intake reads).
struct Keywords {
  // send/receive style (tested on lower-cased lines)
  std::string receiveBlank{"receive: "}, receiveTab{"receive:\t"};
  std::string timeBlank{"time: "}, timeTab{"time:\t"};
  std::string sendBlank{"send: "}, sendTab{"send:\t"};
  // request/answer style
  std::string request;      // "Запрос:"
  std::string answer;       // "Ответ:"
  std::string exchange;     // "Время обмена:"
  std::string totalPrefix;  // "Общее вр"
  // normalised forms
  std::string requestLine;   // "Запрос:\t"
  std::string answerLine;    // "Ответ:\t"
  std::string exchangeLine;  // "Время обмена:\t"
  std::string totalLine;     // "Общее время диагностики: " (ends in a blank)
};
const Keywords& keywords();

// The normalised forms as constants, byte for byte the ones keywords() holds, so that a
// line's kind is told by comparisons of a known size, made in place.
inline constexpr std::string_view kRequestLineText{"\xC7\xE0\xEF\xF0\xEE\xF1:\t"};  // "Запрос:\t"
inline constexpr std::string_view kAnswerLineText{"\xCE\xF2\xE2\xE5\xF2:\t"};       // "Ответ:\t"
// "Время обмена:\t"
inline constexpr std::string_view kExchangeLineText{"\xC2\xF0\xE5\xEC\xFF \xEE\xE1\xEC\xE5\xED\xE0:\t"};
// "Общее время диагностики: "
inline constexpr std::string_view kTotalLineText{
    "\xCE\xE1\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF \xE4\xE8\xE0\xE3\xED\xEE\xF1\xF2\xE8\xEA\xE8: "};

enum class LogStyle : std::uint8_t { SendReceive, RequestAnswer };

// What a trimmed normalised line is, by the keyword it starts with.
enum class LineKind : std::uint8_t { Other, Answer, Request, Exchange, TotalTime };
inline LineKind lineKindOf(std::string_view line) {
  auto startsWith = [line](std::string_view k) {
    return line.size() >= k.size() && std::memcmp(line.data(), k.data(), k.size()) == 0;
  };
  if (startsWith(kAnswerLineText)) return LineKind::Answer;
  if (startsWith(kRequestLineText)) return LineKind::Request;
  if (startsWith(kExchangeLineText)) return LineKind::Exchange;
  if (startsWith(kTotalLineText)) return LineKind::TotalTime;
  return LineKind::Other;
}

// One normalised line as a reader gives it: where it starts in the text, its size once
// trimmed, and its kind.
class LineEntry {
 public:
  LineEntry(std::size_t begin, std::size_t size, LineKind kind)
      : begin_(static_cast<std::uint32_t>(begin)),
        sizeAndKind_(static_cast<std::uint32_t>(size) | static_cast<std::uint32_t>(kind) << kKindShift) {}
  std::size_t begin() const { return begin_; }
  std::size_t size() const { return sizeAndKind_ & kSizeMask; }
  LineKind kind() const { return static_cast<LineKind>(sizeAndKind_ >> kKindShift); }

 private:
  // Normalised texts stay far below 2^29 bytes (a log is read up to kMaxLogBytes).
  static constexpr int kKindShift = 29;
  static constexpr std::uint32_t kSizeMask = (1u << kKindShift) - 1;
  std::uint32_t begin_;
  std::uint32_t sizeAndKind_;
};

struct LogFileRead {
  bool ok = false;
  std::string bytes;      // the first kMaxLogBytes bytes at most
  std::string errorText;  // Windows-1251, for the error box, when !ok
  bool cut = false;       // the file holds more bytes than were read
};
// Reads at most `maxBytes` of any file the way a log is read: a file that cannot be
// opened or read (a folder, a failing device) gives the log's error texts, never an
// exception. Never writes anything.
LogFileRead readFileHead(const std::filesystem::path& path, std::size_t maxBytes);

// The style probe: the first 101 lines (ended by LF, CR or CR LF), lower-cased and
// trimmed; a line of at least 9 characters holding "receive: " or "receive:\t" makes
// the log of the send/receive style.
LogStyle probeLogStyle(std::string_view raw);

// The lines of a log in order, in one block of the load's memory (memory/load_memory.h),
// so that the index moves to the next read with the text of the lines; a large text of
// lines lies in large blocks too.
class LineIndex {
 public:
  LineIndex() = default;
  // Moved from, an index is empty (with no memory), as a moved-from vector is.
  LineIndex(LineIndex&& other) noexcept
      : memory_(std::move(other.memory_)), size_(std::exchange(other.size_, 0)) {}
  LineIndex& operator=(LineIndex&& other) noexcept {
    memory_ = std::move(other.memory_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return memory_.bytes() / sizeof(LineEntry); }
  const LineEntry* data() const { return static_cast<const LineEntry*>(memory_.data()); }
  void clear() { size_ = 0; }
  // Room for at least `entries` entries, those held kept.
  void reserve(std::size_t entries) {
    if (entries > capacity()) moveTo(entries);
  }
  void emplace_back(std::size_t begin, std::size_t size, LineKind kind) {
    if (size_ == capacity()) moveTo(std::max<std::size_t>(16, 2 * capacity()));
    ::new (static_cast<char*>(memory_.data()) + size_ * sizeof(LineEntry)) LineEntry(begin, size, kind);
    ++size_;
  }

  // The block the entries lie in, the index left empty with none.
  BlockBuffer takeMemory() {
    size_ = 0;
    return std::move(memory_);
  }
  // Writes the entries into `memory` from now on, the index emptied.
  void useMemory(BlockBuffer&& memory) {
    size_ = 0;
    memory_ = std::move(memory);
  }

 private:
  // The entries moved into a block of `entries`.
  void moveTo(std::size_t entries);

  BlockBuffer memory_;
  std::size_t size_ = 0;
};
using LineText = LargeText;

// readFileHead into a text of large blocks: a file of megabytes then lies in 2 MB steps,
// and a table that keeps the text takes it whole (RowHeadTexts::keepRawText) instead of
// a copy.
struct LargeFileRead {
  bool ok = false;
  LargeText bytes;
  std::string errorText;
  bool cut = false;
};
LargeFileRead readFileHeadInBlocks(const std::filesystem::path& path, std::size_t maxBytes);
// The same from a file opened (or read ahead) before, from where it stands.
LargeFileRead readFileHeadInBlocks(RegularFile& file, std::size_t maxBytes);

// Normalised lines, each ended by '\n' in `text`.
struct NormalisedLog {
  LineText text;
  std::size_t lineCount = 0;
  LogStyle style = LogStyle::RequestAnswer;
  // Counted while normalising a request/answer log, so that the first load stage need
  // not read the lines again: the answer lines and the bytes of their raw texts (as
  // LoadContext::rawText cuts them). False for lines written otherwise.
  bool answersCounted = false;
  std::size_t answerCount = 0;
  std::size_t answerTextBytes = 0;
  // Every line of `text` in order, made while normalising, so that the load stages
  // neither seek line ends nor compare keywords again. Empty for lines written otherwise,
  // which a reader then finds in the text itself.
  LineIndex lineIndex;

  // The memory of the text and the index, for the next read (keepLineMemory); the lines
  // are left empty.
  LineMemory takeMemory() {
    LineMemory memory{std::move(text), lineIndex.takeMemory()};
    text = LineText();
    lineCount = 0;
    return memory;
  }
  // The lines emptied, to be written into `memory` (its text emptied) from now on.
  void useMemory(LineMemory&& memory) {
    text = std::move(memory.text);
    text.clear();
    lineIndex.useMemory(std::move(memory.index));
    lineCount = 0;
  }
};

// Probes and normalises `raw` (only its first kMaxLogBytes bytes are used).
NormalisedLog normaliseLog(std::string_view raw);
// The same lines as normaliseLog, normalised over `raw` itself when the log is of the
// request/answer style (its lines never grow but in rare cases, which go to a new
// buffer from that line on) and then copied into the text of the lines; `raw` is
// consumed.
NormalisedLog normaliseLogInPlace(std::string&& raw);
// Normalises with a given style (the probe's answer).
void normaliseLogInto(std::string_view raw, LogStyle style, NormalisedLog& out);

// A log file read and normalised in one go.
struct NormalisedLogRead {
  bool ok = false;
  std::string errorText;  // Windows-1251, for the error box, when !ok
  NormalisedLog log;
  // The file holds more bytes than the read limit: only `bytesRead` of its `fileBytes`
  // (0 when its size is unknown) were normalised.
  bool cut = false;
  std::size_t bytesRead = 0;
  std::uintmax_t fileBytes = 0;
  // The lines were written into the text and index memory of an earlier read (given
  // back with keepLineMemory, memory/load_memory.h), large enough for them: its pages
  // are there already.
  bool inKeptMemory = false;
};
inline constexpr std::size_t kReadStepBytes = std::size_t{1} << 18;
// The lines of normaliseLog(readFileHead(path, maxBytes).bytes), and its errors, read
// from the file `stepBytes` at a time (more while its first lines do not tell its style)
// and normalised on the way: a request/answer log is never held raw as a whole, so its
// bytes are written once into the lines. A log of the other style is read whole first.
// Lines already in their normalised form (the usual case) are copied whole, without the
// keyword search and trims the others take; the text's pages are made ready in one
// request before it is written.
NormalisedLogRead readNormalisedLog(const std::filesystem::path& path, std::size_t maxBytes = kMaxLogBytes,
                                    std::size_t stepBytes = kReadStepBytes);
// The same from a file opened (or read ahead) before, from its first byte.
NormalisedLogRead readNormalisedLog(RegularFile& file, std::size_t maxBytes = kMaxLogBytes,
                                    std::size_t stepBytes = kReadStepBytes);

// Line-by-line reading of normalised lines from memory. Lines come trimmed (bytes of
// code 32 and below removed from both ends), as views into the NormalisedLog, which
// must outlive the reader, each with its kind. One line can be given back and is then
// read again.
class LineReader {
 public:
  LineReader() = default;
  // Finds the lines in `text`, ended by '\n'.
  explicit LineReader(std::string_view text)
      : begin_(text.data()), pos_(begin_), end_(begin_ + text.size()) {}
  // The lines of `log`, from its index when it has one.
  explicit LineReader(const NormalisedLog& log) : LineReader(std::string_view(log.text)) {
    if (!log.lineIndex.empty()) {
      entry_ = entries_ = log.lineIndex.data();
      entriesEnd_ = entries_ + log.lineIndex.size();
    }
  }

  bool atEnd() const { return entries_ ? entry_ == entriesEnd_ : pos_ == end_; }
  std::string_view next() {
    if (!entries_) return nextInText();
    lastEntry_ = entry_;
    const LineEntry& e = *entry_++;
    kind_ = e.kind();
    return std::string_view(begin_ + e.begin(), e.size());
  }
  // The kind of the line last returned by next().
  LineKind kind() const { return kind_; }
  // The line last returned by next() is read again by the following next().
  void pushBack() {
    pos_ = last_;
    entry_ = lastEntry_;
  }
  void rewind() {
    pos_ = last_ = begin_;
    entry_ = lastEntry_ = entries_;
  }

 private:
  std::string_view nextInText();

  const char* begin_ = nullptr;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  const char* last_ = nullptr;
  const LineEntry* entries_ = nullptr;  // the index, when there is one
  const LineEntry* entriesEnd_ = nullptr;
  const LineEntry* entry_ = nullptr;
  const LineEntry* lastEntry_ = nullptr;
  LineKind kind_ = LineKind::Other;
};

}  // namespace korvanta::intake
