#include "core/intake/normalised_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/intake/memory/load_memory.h"
#include "core/intake/regular_file.h"
#include "core/text/cp1251.h"
#include "core/text/vector_routines.h"

#include <unistd.h>

namespace korvanta::intake {

namespace {

inline bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view from(std::string_view s, std::size_t index) {
  return index < s.size() ? s.substr(index) : std::string_view{};
}

// Calls `onLine(line)` for every line of `raw`: LF, a CR not followed by LF, or CR LF
// ends a line; a non-empty rest after the last end is a line too. Stops early when
// onLine returns false.
template <typename F>
void splitLines(std::string_view raw, F&& onLine) {
  const char* p = raw.data();
  const char* const end = p + raw.size();
  const char* start = p;
  for (;;) {
    p = text::findLineEnd(p, end);
    if (p == end) break;
    if (!onLine(std::string_view(start, static_cast<std::size_t>(p - start)))) return;
    if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
    start = ++p;
  }
  if (start < end) onLine(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// ": \t" or ":  " anywhere in the line, in one pass over its colons.
bool HasWideColon(std::string_view line) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (end - p >= 3) {
    const void* at = std::memchr(p, ':', static_cast<std::size_t>(end - p - 2));
    if (!at) return false;
    p = static_cast<const char*>(at);
    if (p[1] == ' ' && (p[2] == '\t' || p[2] == ' ')) return true;
    ++p;
  }
  return false;
}

// The keywords as raw lines write them: the normalised forms without their last byte,
// and the first bytes of a total-time line ("Общее вр").
constexpr std::string_view kAnswerWord = kAnswerLineText.substr(0, kAnswerLineText.size() - 1);
constexpr std::string_view kRequestWord = kRequestLineText.substr(0, kRequestLineText.size() - 1);
constexpr std::string_view kExchangeWord = kExchangeLineText.substr(0, kExchangeLineText.size() - 1);
constexpr std::string_view kTotalPrefix = kTotalLineText.substr(0, 8);

// A request/answer line in its normalised form, `keyword` then `rest` (both views into
// `line` or the keyword table); false for a line that is dropped.
bool requestAnswerLine(std::string_view line, std::string_view& keyword, std::string_view& rest) {
  line = text::trim1251(line);
  if (line.size() < 6) return false;
  // Every keyword begins with a Cyrillic capital; most lines are answers.
  if (startsWith(line, kAnswerWord)) {
    const bool wide = HasWideColon(line);
    keyword = kAnswerLineText;
    rest = text::trim1251(from(line, wide ? 8 : 7));
  } else if (startsWith(line, kRequestWord)) {
    keyword = kRequestLineText;
    rest = text::trim1251(from(line, 8));
  } else if (startsWith(line, kExchangeWord)) {
    keyword = {};
    rest = line;
  } else if (startsWith(line, kTotalPrefix)) {
    keyword = kTotalLineText;
    rest = text::trim1251(from(line, 25));
  } else {
    return false;
  }
  return true;
}

// The answer count and raw-text bytes of a request/answer line about to be written. An
// answer without bytes reads back as "Ответ:" (its tab trimmed), which is no answer line.
void countAnswer(NormalisedLog& out, std::string_view keyword, std::string_view rest) {
  if (rest.empty() || keyword != kAnswerLineText) return;
  ++out.answerCount;
  out.answerTextBytes += text::trim1251(rest.substr(0, 5000)).size();
}

// Adds the line written at [start, end) of `text` to the index: trimmed, as a reader
// gives it, with its kind.
void indexLine(NormalisedLog& log, const char* text, std::size_t start, std::size_t end) {
  const std::string_view line = text::trim1251(std::string_view(text + start, end - start));
  log.lineIndex.emplace_back(static_cast<std::size_t>(line.data() - text), line.size(), lineKindOf(line));
  ++log.lineCount;
}

// The same for a request/answer line written at `start` of `text` as `keyword` then a
// rest of `restSize` bytes, from what requestAnswerLine made of it: the rest is trimmed and
// every keyword starts with a capital and ends in one blank or tab, which a line without
// a rest loses.
void indexRequestAnswerLine(NormalisedLog& log, const char* written, std::size_t start,
                            std::string_view keyword, std::size_t restSize) {
  LineKind kind = LineKind::Other;
  std::size_t size = keyword.empty() ? 0 : keyword.size() - 1;
  if (restSize != 0) {
    size = keyword.size() + restSize;
    // The keywords differ in size: 7 the answer's, 8 the request's, 25 the total's, 0 the
    // exchange line's, kept as it was written.
    switch (keyword.size()) {
      case kAnswerLineText.size():
        kind = LineKind::Answer;
        break;
      case kRequestLineText.size():
        kind = LineKind::Request;
        break;
      case kTotalLineText.size():
        kind = LineKind::TotalTime;
        break;
      default:
        kind = lineKindOf(std::string_view(written, size));
        break;
    }
  }
  log.lineIndex.emplace_back(start, size, kind);
  ++log.lineCount;
}

void appendLine(NormalisedLog& log, LineText& out, std::string_view a, std::string_view b) {
  const std::size_t start = out.size();
  out.append(a);
  out.append(b);
  indexLine(log, out.data(), start, out.size());
  out.push_back('\n');
}

}  // namespace

// Never destroyed: a load the program's end does not wait for may still read them.
const Keywords& keywords() {
  static const Keywords* const k = new Keywords([] {
    Keywords w;
    w.request = text::utf8ToCp1251("Запрос:");
    w.answer = text::utf8ToCp1251("Ответ:");
    w.exchange = text::utf8ToCp1251("Время обмена:");
    w.totalPrefix = text::utf8ToCp1251("Общее вр");
    w.requestLine = w.request + "\t";
    w.answerLine = w.answer + "\t";
    w.exchangeLine = w.exchange + "\t";
    w.totalLine = text::utf8ToCp1251("Общее время диагностики: ");
    return w;
  }());
  return *k;
}

namespace {

// The head of an opened file, from where it stands, the way a log is read.
// Read is LogFileRead or LargeFileRead.
template <typename Read>
Read readHeadInto(RegularFile& file, std::size_t maxBytes) {
  const std::size_t limit = std::max<std::size_t>(maxBytes, 1);
  Read r;
  if (!file.isOpen()) {
    r.errorText = file.state() == RegularFile::State::NotRegular
                      ? notRegularFileText()
                      : text::utf8ToCp1251("Не удалось открыть файл лога.");
    return r;
  }
  // Sized by the file, so that a smaller log is neither over-allocated nor copied when
  // the buffer is trimmed; a file that grew since is read on up to the limit.
  std::size_t want = file.size() < limit ? static_cast<std::size_t>(file.size()) + 1 : limit;
  std::size_t got = 0;
  for (;;) {
    r.bytes.resize(want);
    const std::size_t n = file.read(r.bytes.data() + got, want - got);
    got += n;
    if (file.failed() || got < want || want == limit) break;
    want = std::min(limit, want * 2);
  }
  if (file.failed()) {
    r.bytes.clear();
    r.errorText = text::utf8ToCp1251("Ошибка чтения файла лога.");
    return r;
  }
  r.bytes.resize(got);
  if (r.bytes.capacity() - got > 4096) r.bytes.shrink_to_fit();
  r.cut = got == limit && file.hasMore();
  r.ok = true;
  return r;
}

LogFileRead readHeadOf(RegularFile& file, std::size_t maxBytes) {
  return readHeadInto<LogFileRead>(file, maxBytes);
}

}  // namespace

LogFileRead readFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
  RegularFile file(path);
  return readHeadOf(file, maxBytes);
}

LargeFileRead readFileHeadInBlocks(const std::filesystem::path& path, std::size_t maxBytes) {
  RegularFile file(path);
  return readFileHeadInBlocks(file, maxBytes);
}

LargeFileRead readFileHeadInBlocks(RegularFile& file, std::size_t maxBytes) {
  return readHeadInto<LargeFileRead>(file, maxBytes);
}

namespace {

constexpr int kProbeLines = 101;

// The style probe over the lines of `raw`; `lines` tells how many it looked at.
LogStyle probeLines(std::string_view raw, int& lines) {
  const Keywords& k = keywords();
  lines = 0;
  bool sendReceive = false;
  splitLines(raw, [&](std::string_view line) {
    const std::string lower = text::lowerCase1251(text::trim1251(line));
    if (lower.size() >= 9 &&
        (lower.find(k.receiveBlank) != std::string::npos || lower.find(k.receiveTab) != std::string::npos)) {
      sendReceive = true;
      return false;
    }
    return ++lines < kProbeLines;
  });
  return sendReceive ? LogStyle::SendReceive : LogStyle::RequestAnswer;
}

}  // namespace

LogStyle probeLogStyle(std::string_view raw) {
  if (raw.size() > kMaxLogBytes) raw = raw.substr(0, kMaxLogBytes);
  int lines = 0;
  return probeLines(raw, lines);
}

NormalisedLog normaliseLog(std::string_view raw) {
  NormalisedLog out;
  normaliseLogInto(raw, probeLogStyle(raw), out);
  return out;
}

NormalisedLog normaliseLogInPlace(std::string&& raw) {
  if (raw.size() > kMaxLogBytes) raw.resize(kMaxLogBytes);
  NormalisedLog out;
  const LogStyle style = probeLogStyle(raw);
  if (style != LogStyle::RequestAnswer) {
    // Send/receive lines grow by their longer keywords: written into a new buffer.
    normaliseLogInto(raw, style, out);
    return out;
  }
  out.style = style;
  char* const base = raw.data();
  const char* const rawEnd = base + raw.size();
  char* w = base;  // the normalised text so far is [base, w)
  LineText spill;  // used from the first line that does not fit in place
  bool spilled = false;
  splitLines(raw, [&](std::string_view line) {
    std::string_view keyword, rest;
    if (!requestAnswerLine(line, keyword, rest)) return true;
    countAnswer(out, keyword, rest);
    if (spilled) {
      appendLine(out, spill, keyword, rest);
      return true;
    }
    // Bytes up to the line's end and its first line-end byte are read and may be
    // overwritten; a line seldom outgrows them ("Ответ:" alone, a short total line).
    // Only the written '\n' can land on that line-end byte: a CR turned into LF there
    // ends the line all the same, its LF then ending an empty line, which is dropped.
    const char* const limit = line.data() + line.size() + (line.data() + line.size() < rawEnd ? 1 : 0);
    const std::size_t size = keyword.size() + rest.size() + 1;
    if (static_cast<std::size_t>(limit - w) < size) {
      spill.reserve(raw.size() + raw.size() / 8 + 64);
      spill.assign(base, w);
      spilled = true;
      appendLine(out, spill, keyword, rest);
      return true;
    }
    // The rest never starts before w + keyword.size(): w trails the line's start, and
    // every keyword is no longer than the text it replaces.
    if (!rest.empty()) std::memmove(w + keyword.size(), rest.data(), rest.size());
    if (!keyword.empty()) std::memcpy(w, keyword.data(), keyword.size());
    const auto start = static_cast<std::size_t>(w - base);
    indexRequestAnswerLine(out, w, start, keyword, rest.size());
    w += keyword.size() + rest.size();
    *w++ = '\n';
    return true;
  });
  out.answersCounted = true;
  if (spilled) {
    out.text = std::move(spill);
  } else {
    out.text.assign(base, static_cast<std::size_t>(w - base));
  }
  return out;
}

void normaliseLogInto(std::string_view raw, LogStyle style, NormalisedLog& out) {
  if (raw.size() > kMaxLogBytes) raw = raw.substr(0, kMaxLogBytes);
  const Keywords& k = keywords();
  out.style = style;
  out.text.clear();
  out.lineCount = 0;
  out.lineIndex.clear();
  // Send/receive lines grow by a longer keyword; request/answer lines hardly ever grow.
  out.text.reserve(style == LogStyle::RequestAnswer ? raw.size() + 64 : raw.size() + raw.size() / 2 + 64);
  LineText& text = out.text;

  out.answersCounted = false;
  out.answerCount = out.answerTextBytes = 0;
  if (style == LogStyle::RequestAnswer) {
    splitLines(raw, [&](std::string_view line) {
      std::string_view keyword, rest;
      if (!requestAnswerLine(line, keyword, rest)) return true;
      countAnswer(out, keyword, rest);
      appendLine(out, text, keyword, rest);
      return true;
    });
    out.answersCounted = true;
    return;
  }

  // Send/receive: a request and a time are held until their answer comes; an answer
  // without both is dropped with them.
  std::string pendingRequest, pendingTotal;
  bool requestSeen = false, timeSeen = false;
  splitLines(raw, [&](std::string_view rawLine) {
    const std::string lower = text::lowerCase1251(text::trim1251(rawLine));
    const std::string_view line = lower;
    if (line.size() < 6) return true;
    if (startsWith(line, k.timeBlank) || startsWith(line, k.timeTab)) {
      pendingTotal.assign(k.totalLine).append(text::trim1251(from(line, 6)));
      timeSeen = true;
    } else if (startsWith(line, k.sendBlank) || startsWith(line, k.sendTab)) {
      pendingRequest.assign(k.requestLine).append(text::trim1251(from(line, 6)));
      requestSeen = true;
    } else if (startsWith(line, k.receiveBlank) || startsWith(line, k.receiveTab)) {
      if (requestSeen && timeSeen) {
        appendLine(out, text, pendingRequest, {});
        appendLine(out, text, k.answerLine, text::trim1251(from(line, 9)));
        appendLine(out, text, pendingTotal, {});
      }
      pendingRequest.clear();
      pendingTotal.clear();
      requestSeen = timeSeen = false;
    }
    return true;
  });
}

namespace {

// The end of the last line of `bytes` whose end is certain with more bytes to come: after
// its LF, or after a CR that is not the last byte (a last CR may be the first half of a
// CR LF). 0 when there is none.
std::size_t completeLinesEnd(std::string_view bytes) {
  for (std::size_t j = bytes.size(); j-- > 0;) {
    const char c = bytes[j];
    if (c == '\n' || (c == '\r' && j + 1 < bytes.size())) return j + 1;
  }
  return 0;
}

// The first eight bytes at p, as one number (p needs eight readable bytes).
inline std::uint64_t eightBytes(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first `n` (at most 8) bytes of a keyword as eightBytes reads them, and the mask
// that keeps those bytes of a number so read.
constexpr std::uint64_t keywordBytes(std::string_view k, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(k[i])} << (8 * i);
  return v;
}
constexpr std::uint64_t firstBytesMask(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// Writes the normalised request/answer lines of a read step into the log. Lines already
// in their normalised form (a keyword with its tab, text that starts and ends with a
// printing byte, an answer with no colon past its keyword) are copied as they are and
// indexed with the kind their keyword gives; any other line takes requestAnswerLine.
// The lines gather in a small buffer that is appended to the text a block at a time.
class StepLineWriter {
 public:
  explicit StepLineWriter(NormalisedLog& out) : out_(out), buf_(new char[kBufferBytes]) {}

  // The lines of `bytes`, which ends with a whole line.
  void write(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const std::size_t linesBefore = out_.lineIndex.size();
    while (p < end) {
      // The keyword comparisons read up to sixteen bytes on from a line's start.
      const char* e = end - p >= 16 ? quickLine(p, end) : nullptr;
      if (e == nullptr) {
        e = text::findLineEnd(p, end);
        otherLine(std::string_view(p, static_cast<std::size_t>(e - p)));
      }
      if (e == end) break;
      if (*e == '\r' && e + 1 < end && e[1] == '\n') ++e;
      p = e + 1;
    }
    prepareIndexAhead(out_.lineIndex.size() - linesBefore);
  }
  // What the buffer still holds goes to the text.
  void finish() { flush(); }

 private:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
  static constexpr std::uint64_t kAnswerHead = keywordBytes(kAnswerLineText, 7);
  static constexpr std::uint64_t kAnswerMask = firstBytesMask(7);
  static constexpr std::uint64_t kRequestHead = keywordBytes(kRequestLineText, 8);
  static constexpr std::uint64_t kExchangeHead = keywordBytes(kExchangeLineText, 8);
  static constexpr std::uint64_t kExchangeTail = keywordBytes(kExchangeLineText.substr(8), 6);
  static constexpr std::uint64_t kExchangeTailMask = firstBytesMask(6);

  static bool printing(char c) { return static_cast<unsigned char>(c) > 0x20; }

  // A line at p already in its normalised form: written, and its end returned; nullptr
  // for any other line.
  const char* quickLine(const char* p, const char* end) {
    const std::uint64_t head = eightBytes(p);
    if ((head & kAnswerMask) == kAnswerHead) {
      // A colon past the keyword may make it a wide one (": " and a blank or tab),
      // which moves where the answer's bytes start.
      const char* const e = text::findLineEndOrColon(p + 7, end);
      if (e == p + 7 || !printing(p[7]) || !printing(e[-1]) || (e < end && *e == ':')) return nullptr;
      const auto restSize = static_cast<std::size_t>(e - p) - 7;
      // The raw text counted is cut at 5000 bytes and trimmed again: left to the plain way.
      if (restSize > 5000) return nullptr;
      ++out_.answerCount;
      out_.answerTextBytes += restSize;
      copyLine(p, e, LineKind::Answer);
      return e;
    }
    LineKind kind;
    const char* e;
    if (head == kRequestHead) {
      kind = LineKind::Request;
      e = text::findLineEnd(p + 8, end);
      if (e == p + 8 || !printing(p[8])) return nullptr;
    } else if (head == kExchangeHead && (eightBytes(p + 8) & kExchangeTailMask) == kExchangeTail) {
      // The whole trimmed line is kept, so only its end needs to be printing.
      kind = LineKind::Exchange;
      e = text::findLineEnd(p + 14, end);
    } else {
      return nullptr;
    }
    if (!printing(e[-1])) return nullptr;
    copyLine(p, e, kind);
    return e;
  }

  void copyLine(const char* b, const char* e, LineKind kind) {
    const auto size = static_cast<std::size_t>(e - b);
    if (size + 1 > kBufferBytes - used_) {
      flush();
      if (size + 1 > kBufferBytes) {
        addLine(b, size, kind);
        return;
      }
    }
    std::memcpy(buf_.get() + used_, b, size);
    buf_[used_ + size] = '\n';
    out_.lineIndex.emplace_back(out_.text.size() + used_, size, kind);
    ++out_.lineCount;
    used_ += size + 1;
  }

  // A line that is not in its normalised form, or is dropped.
  void otherLine(std::string_view line) {
    std::string_view keyword, rest;
    if (!requestAnswerLine(line, keyword, rest)) return;
    countAnswer(out_, keyword, rest);
    const std::size_t size = keyword.size() + rest.size();
    if (size + 1 > kBufferBytes - used_) {
      flush();
      if (size + 1 > kBufferBytes) {
        const std::size_t start = out_.text.size();
        out_.text.append(keyword).append(rest).push_back('\n');
        indexRequestAnswerLine(out_, out_.text.data() + start, start, keyword, rest.size());
        return;
      }
    }
    char* const w = buf_.get() + used_;
    if (!keyword.empty()) std::memcpy(w, keyword.data(), keyword.size());
    if (!rest.empty()) std::memcpy(w + keyword.size(), rest.data(), rest.size());
    w[size] = '\n';
    indexRequestAnswerLine(out_, w, out_.text.size() + used_, keyword, rest.size());
    used_ += size + 1;
  }

  // A line too long for the buffer, written to the text itself (the buffer is empty).
  void addLine(const char* b, std::size_t size, LineKind kind) {
    out_.lineIndex.emplace_back(out_.text.size(), size, kind);
    ++out_.lineCount;
    out_.text.append(b, size).push_back('\n');
  }

  void flush() {
    out_.text.append(buf_.get(), used_);
    used_ = 0;
  }

  // The index is reserved for more lines than most logs have: its pages are made ready
  // a few steps ahead of the lines written, never far past them.
  void prepareIndexAhead(std::size_t stepLines) {
    LineIndex& index = out_.lineIndex;
    const char* const base = reinterpret_cast<const char*>(index.data());
    if (base != indexBase_) {
      indexBase_ = base;
      indexReadyTo_ = reinterpret_cast<const char*>(index.data() + index.size());
    }
    const std::size_t want = std::min(index.capacity(), index.size() + 4 * stepLines);
    // Whole pages only: the one the ready bytes end in is taken with the next ones.
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto pageStart = [](const char* p) {
      return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(kPage - 1));
    };
    char* const from = pageStart(indexReadyTo_);
    char* const to = pageStart(reinterpret_cast<const char*>(index.data() + want));
    if (to - from < static_cast<std::ptrdiff_t>(kIndexReadyBytes)) return;
    prepareWholePages(from, static_cast<std::size_t>(to - from));
    indexReadyTo_ = to;
  }

  NormalisedLog& out_;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  static constexpr std::size_t kIndexReadyBytes = std::size_t{1} << 16;
  const char* indexBase_ = nullptr;     // the index's storage when last prepared
  const char* indexReadyTo_ = nullptr;  // its bytes up to here are ready
};

}  // namespace

namespace {

// A log of the other style, or one whose step read failed, read whole and normalised,
// with the read's errors.
NormalisedLogRead readWholeLog(RegularFile& file, std::size_t maxBytes, std::uintmax_t fileSize) {
  NormalisedLogRead r;
  if (file.isOpen() && !file.rewind()) {
    r.errorText = text::utf8ToCp1251("Ошибка чтения файла лога.");
    return r;
  }
  LogFileRead read = readHeadOf(file, maxBytes);
  if (!read.ok) {
    r.errorText = std::move(read.errorText);
    return r;
  }
  r.cut = read.cut || read.bytes.size() > kMaxLogBytes;
  r.bytesRead = std::min(read.bytes.size(), kMaxLogBytes);
  r.fileBytes = fileSize;
  r.log = normaliseLogInPlace(std::move(read.bytes));
  r.ok = true;
  return r;
}

// The file read a step at a time into a buffer from allocateBlock: a read step of a few
// hundred kilobytes, taken for every read, then lies in memory used before instead of
// pages the allocator may have given back. The unread rest of the current step is
// bytes(); at most `limit` bytes of the file are read.
class StepRead {
 public:
  StepRead(RegularFile& file, std::size_t stepBytes, std::size_t limit)
      : file_(file), capacity_(std::max<std::size_t>(stepBytes, 2)), step_(capacity_), limit_(limit) {}

  std::string_view bytes() const { return {data(), filled_}; }
  bool atEnd() const { return atEnd_; }
  bool full() const { return filled_ == capacity_; }
  std::size_t taken() const { return taken_; }  // bytes read from the file so far

  // Reads until the step is full or the file ends; false when the file fails.
  bool fill() {
    while (!atEnd_ && filled_ < capacity_) {
      const std::size_t want = std::min(capacity_ - filled_, limit_ - taken_);
      const std::size_t got = file_.read(data() + filled_, want);
      filled_ += got;
      taken_ += got;
      if (file_.failed()) return false;
      if (got < want || taken_ == limit_) atEnd_ = true;
    }
    return true;
  }
  // The step twice as large, its bytes kept.
  void grow() {
    BlockBuffer wider(capacity_ * 2);
    std::memcpy(wider.data(), step_.data(), filled_);
    step_ = std::move(wider);
    capacity_ *= 2;
  }
  // The front `bytes` are done with.
  void drop(std::size_t bytes) {
    std::memmove(data(), data() + bytes, filled_ - bytes);
    filled_ -= bytes;
  }

 private:
  char* data() const { return static_cast<char*>(step_.data()); }

  RegularFile& file_;
  std::size_t capacity_;
  BlockBuffer step_;
  std::size_t limit_;
  std::size_t filled_ = 0;
  std::size_t taken_ = 0;
  bool atEnd_ = false;
};

// Reads on until the first whole lines tell the style for sure: true for a request/answer
// log, false for the other style or a failed read (both then read whole).
bool probeRequestAnswer(StepRead& read) {
  for (;;) {
    const std::string_view bytes = read.bytes();
    const std::size_t sure = read.atEnd() ? bytes.size() : completeLinesEnd(bytes);
    int lines = 0;
    if (probeLines(bytes.substr(0, sure), lines) != LogStyle::RequestAnswer) return false;
    if (read.atEnd() || lines >= kProbeLines) return true;
    read.grow();
    if (!read.fill()) return false;
  }
}

// The lines of a request/answer log, in the kept line memory when there is some, with
// room reserved for `expected` bytes of a log.
void prepareLines(NormalisedLogRead& r, std::size_t expected) {
  NormalisedLog& out = r.log;
  out.style = LogStyle::RequestAnswer;
  out.useMemory(takeKeptLineMemory());
  r.inKeptMemory = out.text.capacity() >= lineTextRoomFor(expected);
  // Room for the lines is only reserved here, and written once.
  out.text.reserve(lineTextRoomFor(expected));
  prepareWholePages(out.text.data(), out.text.capacity());
  // The index is seldom moved; what no line uses is never touched.
  out.lineIndex.reserve(lineIndexBytesFor(expected) / sizeof(LineEntry));
}

// Normalises the rest of the file a step of whole lines at a time; false when the read
// fails.
bool normaliseSteps(StepRead& read, NormalisedLog& out) {
  StepLineWriter writer(out);
  for (;;) {
    const std::string_view bytes = read.bytes();
    const std::size_t cut = read.atEnd() ? bytes.size() : completeLinesEnd(bytes);
    if (cut == 0 && read.full()) {
      read.grow();  // one line longer than a step: the step grows to hold it
    } else {
      writer.write(bytes.substr(0, cut));
      read.drop(cut);
      if (read.atEnd()) break;
    }
    if (!read.fill()) return false;
  }
  writer.finish();
  out.answersCounted = true;
  return true;
}

}  // namespace

NormalisedLogRead readNormalisedLog(const std::filesystem::path& path, std::size_t maxBytes,
                                    std::size_t stepBytes) {
  // Opened once: what is read is the file that was checked.
  RegularFile file(path);
  return readNormalisedLog(file, maxBytes, stepBytes);
}

NormalisedLogRead readNormalisedLog(RegularFile& file, std::size_t maxBytes, std::size_t stepBytes) {
  const std::uintmax_t fileSize = file.size();
  // Anything but a plain request/answer read goes the whole-file way, with its errors.
  if (!file.isOpen()) return readWholeLog(file, maxBytes, fileSize);
  const std::size_t limit = std::min(std::max<std::size_t>(maxBytes, 1), kMaxLogBytes);
  const std::size_t expected = fileSize < limit ? static_cast<std::size_t>(fileSize) : limit;

  StepRead read(file, stepBytes, limit);
  if (!read.fill() || !probeRequestAnswer(read)) return readWholeLog(file, maxBytes, fileSize);
  NormalisedLogRead r;
  prepareLines(r, expected);
  if (!normaliseSteps(read, r.log)) return readWholeLog(file, maxBytes, fileSize);
  r.cut = read.taken() == limit && file.hasMore();
  r.bytesRead = read.taken();
  r.fileBytes = fileSize;
  r.ok = true;
  return r;
}

void LineIndex::moveTo(std::size_t entries) {
  BlockBuffer moved(entries * sizeof(LineEntry));
  if (size_ > 0) std::memcpy(moved.data(), memory_.data(), size_ * sizeof(LineEntry));
  memory_ = std::move(moved);
}

std::string_view LineReader::nextInText() {
  last_ = pos_;
  const void* nl = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
  const char* lineEnd = nl ? static_cast<const char*>(nl) : end_;
  const char* b = pos_;
  pos_ = nl ? lineEnd + 1 : end_;
  const std::string_view line = text::trim1251(std::string_view(b, static_cast<std::size_t>(lineEnd - b)));
  kind_ = lineKindOf(line);
  return line;
}

}  // namespace korvanta::intake
