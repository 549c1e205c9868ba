#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/intake/normalised_log.h"
#include "intake_test_support.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::intake {
namespace {

using testing::cp;

// The normalised lines of a raw log written in UTF-8, as UTF-8.
std::vector<std::string> normalised(const std::string& rawUtf8) {
  const NormalisedLog n = normaliseLog(cp(rawUtf8));
  std::vector<std::string> out;
  LineReader r(n.text);
  while (!r.atEnd()) out.push_back(text::cp1251ToUtf8(r.next()));
  EXPECT_EQ(out.size(), n.lineCount);
  return out;
}

using Lines = std::vector<std::string>;

TEST(Normalisation, KeywordStylesBecomeOneForm) {
  struct Case {
    const char* name;
    std::string raw;
    Lines expected;  // as read back: trimmed
  } cases[] = {
      {"send/receive example",
       "send: 21 01\r\ntime: 0:00:01.250\r\nreceive: 61 01 0A 1F\r\n",
       {"Запрос:\t21 01", "Ответ:\t61 01 0a 1f", "Общее время диагностики: 0:00:01.250"}},
      {"send/receive with tabs and capitals",
       "SEND:\t21 01\r\nTime:\t0:00:02.5\r\nRECEIVE:\t61 01 AB\r\n",
       {"Запрос:\t21 01", "Ответ:\t61 01 ab", "Общее время диагностики: 0:00:02.5"}},
      {"receive without a time is dropped with its request",
       "send: 21 01\r\nreceive: 61 01 0A\r\ntime: 0:00:01.0\r\nreceive: 61 01 0B\r\n",
       {}},
      {"a later request replaces the pending one",
       "send: 21 01\r\nsend: 21 02\r\ntime: 1:00:00.0\r\nreceive: 61 02 00\r\n",
       {"Запрос:\t21 02", "Ответ:\t61 02 00", "Общее время диагностики: 1:00:00.0"}},
      {"answer separators",
       "Ответ:\t61 01 0A\r\nОтвет:  61 01 0A\r\nОтвет: 61 01 0A\r\nОтвет:61 01 0A\r\n",
       {"Ответ:\t61 01 0A", "Ответ:\t61 01 0A", "Ответ:\t61 01 0A", "Ответ:\t1 01 0A"}},
      {"request, exchange and total lines",
       "  Запрос: 21 01  \r\nВремя обмена: 47\r\nОбщее время диагностики: 0:01:02,5\r\nсвязь\r\n",
       {"Запрос:\t21 01", "Время обмена: 47", "Общее время диагностики: 0:01:02,5"}},
      {"short lines never pass", "Ответ\r\nЗапро\r\n12345\r\n", {}},
      {"mixed line ends",
       "Запрос: 21 01\nОтвет: 61 01 0A\rВремя обмена: 5\r\n\r\rОтвет: 61 01 0B",
       {"Запрос:\t21 01", "Ответ:\t61 01 0A", "Время обмена: 5", "Ответ:\t61 01 0B"}},
      {"case of the data kept", "Ответ: 61 01 aB\r\n", {"Ответ:\t61 01 aB"}},
      {"empty log", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalised(c.raw), c.expected);
  }
}

TEST(Normalisation, KeywordConstantsAreTheKeywordTable) {
  const Keywords& k = keywords();
  EXPECT_EQ(kRequestLineText, k.requestLine);
  EXPECT_EQ(kAnswerLineText, k.answerLine);
  EXPECT_EQ(kExchangeLineText, k.exchangeLine);
  EXPECT_EQ(kTotalLineText, k.totalLine);
}

TEST(Normalisation, StyleProbeLooksAtTheFirstHundredAndOneLines) {
  std::string head;
  for (int i = 0; i < 100; ++i) head += "noise line\r\n";
  EXPECT_EQ(probeLogStyle(head + "RECEIVE: 61 01\r\n"), LogStyle::SendReceive);
  EXPECT_EQ(probeLogStyle(head + "x\r\nreceive: 61 01\r\n"), LogStyle::RequestAnswer);
  EXPECT_EQ(probeLogStyle("xx receive:\t61\n"), LogStyle::SendReceive);
  EXPECT_EQ(probeLogStyle("receive:"), LogStyle::RequestAnswer);
  EXPECT_EQ(probeLogStyle(""), LogStyle::RequestAnswer);
}

TEST(Normalisation, OnlyTheFirstTenMillionBytesAreRead) {
  const std::string answer = cp("Ответ: 61 01 0A 0B 0C\r\n");  // 22 bytes
  std::string raw;
  while (raw.size() < 12'000'000) raw += answer;
  const NormalisedLog n = normaliseLog(raw);
  const std::size_t whole = kMaxLogBytes / answer.size();
  const std::size_t cut = kMaxLogBytes % answer.size();
  ASSERT_GT(cut, 10u);  // the limit cuts a line, which is normalised like any other
  EXPECT_EQ(n.lineCount, whole + 1);
  LineReader r(n.text);
  std::string_view last;
  while (!r.atEnd()) last = r.next();
  EXPECT_EQ(last, cp("Ответ:\t") + answer.substr(7, cut - 7));
}

TEST(Normalisation, ACarriageReturnAsTheLastByteEndsTheLine) {
  EXPECT_EQ(normalised("Ответ: 61 01\r"), Lines{"Ответ:\t61 01"});
  EXPECT_EQ(normalised("Ответ: 61 01\r\rОтвет: 61 02"), (Lines{"Ответ:\t61 01", "Ответ:\t61 02"}));
}

TEST(Normalisation, AnyMixOfLineEndsSplitsAsByteByByte) {
  // Lines split by the line-end search against a plain byte-by-byte split: LF, CR LF or
  // a CR alone ends a line, and a rest after the last end is a line too.
  std::uint32_t s = 2463534242u;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  const char* const ends[] = {"\n", "\r", "\r\n", "\n\r", "\r\r", "\n\n", ""};
  for (int round = 0; round < 200; ++round) {
    std::string raw;
    const int lines = static_cast<int>(next() % 40);
    for (int i = 0; i < lines; ++i) {
      raw += cp(next() % 3 == 0 ? " Ответ: 61 0" : "Ответ:\t61 0");
      const int extra = static_cast<int>(next() % 300);
      for (int k = 0; k < extra; ++k) raw.push_back("0123456789ABCDEF "[next() % 17]);
      raw += ends[next() % (i + 1 == lines ? 7 : 6)];
    }
    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= raw.size(); ++i) {
      if (i < raw.size() && raw[i] != '\n' && raw[i] != '\r') continue;
      if (i < raw.size() || start < raw.size()) {
        const std::string_view line = text::trim1251(std::string_view(raw).substr(start, i - start));
        if (line.size() >= 6)
          expected.push_back(cp("Ответ:\t") + std::string(text::trim1251(line.substr(7))));
      }
      if (i + 1 < raw.size() && raw[i] == '\r' && raw[i + 1] == '\n') ++i;
      start = i + 1;
    }
    const NormalisedLog n = normaliseLog(raw);
    std::vector<std::string> got;
    LineReader r(n.text);
    while (!r.atEnd()) got.emplace_back(r.next());
    ASSERT_EQ(got, expected) << round;
  }
}

// The index made while normalising gives the lines and kinds found in the text itself.
void ExpectIndexAsText(const NormalisedLog& n) {
  EXPECT_EQ(n.lineIndex.size(), n.lineCount);
  LineReader indexed(n), plain(n.text);
  std::size_t lines = 0;
  while (!plain.atEnd()) {
    ASSERT_FALSE(indexed.atEnd());
    const std::string_view a = indexed.next(), b = plain.next();
    ASSERT_EQ(a, b) << "line " << lines;
    ASSERT_EQ(a.data(), b.data()) << "line " << lines;
    ASSERT_EQ(indexed.kind(), plain.kind()) << "line " << lines;
    ASSERT_EQ(plain.kind(), lineKindOf(b));
    ++lines;
  }
  EXPECT_TRUE(indexed.atEnd());
  EXPECT_EQ(lines, n.lineCount);
}

void ExpectSameLines(const NormalisedLog& got, const NormalisedLog& want) {
  ExpectIndexAsText(got);
  EXPECT_EQ(got.text, want.text);
  EXPECT_EQ(got.lineCount, want.lineCount);
  EXPECT_EQ(got.style, want.style);
  EXPECT_EQ(got.answersCounted, want.answersCounted);
  EXPECT_EQ(got.answerCount, want.answerCount);
  EXPECT_EQ(got.answerTextBytes, want.answerTextBytes);
}

// Raw logs with their names: lines that outgrow their place (a bare keyword, a short
// total line), every kind of line end, and random logs of all four keywords, short lines
// and blanks.
std::vector<std::pair<std::string, std::string>> SampleLogs() {
  std::vector<std::pair<std::string, std::string>> logs;
  const std::string cases[] = {
      "",
      "Ответ:\nОтвет:\nОтвет: 61\n",
      "Ответ:",
      "Запрос:\r\nЗапрос:X\r\nОтвет: 61 01 0A\r\n",
      "Ответ: 61 01 0A\nОбщее время 5\nОтвет: 61 01 0B\n",
      "Общее вр\rОтвет: 61 01\r",
      "  Запрос: 21 01  \r\nВремя обмена: 47\r\nОбщее время диагностики: 0:01:02,5\r\nсвязь\r\n",
      "Запрос: 21 01\nОтвет: 61 01 0A\rВремя обмена: 5\r\n\r\rОтвет: 61 01 0B",
      "Ответ:  61 01 0A\n\rОтвет:61 01 0A\r\n",
      "send: 21 01\r\ntime: 0:00:01.250\r\nreceive: 61 01 0A 1F\r\n",
      // Lines that look normalised up to a point: a colon past the keyword (wide or
      // not), blanks or tabs after the keyword's tab or at the end, a keyword alone.
      "Ответ:\t61 01 0A 1F 2B 3C\r\nОтвет:\t61 01: \t0A 1F 2B 3C\r\nОтвет:\t61 01:  0A 1F 2B 3C\r\n"
      "Ответ:\t61 01:0A 1F 2B 3C 4D\r\nОтвет:\t 61 01 0A 1F 2B 3C \r\nОтвет:\t\t61 01 0A 1F 2B\t\r\n"
      "Ответ:\t:61 01 0A 1F 2B 3C\r\nОтвет:\t61 01 0A 1F 2B "
      "3C:\r\nОтвет:\t\r\nОтвет:\t\t\t\t\t\t\t\t\t\t\r\n",
      "Запрос:\t21 01 A5 00 00 00\r\nЗапрос:\t 21 01 A5 00 00 \r\nЗапрос:\t21 01 A5 00 00\t\r\n"
      "Запрос:\t\t\t\t\t\t\t\t\t\r\nЗапрос:\tX\r\nЗапрос: 21 01 A5 00 00 00\r\n",
      "Время обмена:\t67\r\nВремя обмена:\t\t67 \r\nВремя обмена:\t67,5 ms\r\nВремя обмена: 67\r\n"
      "Время обмена:\t\t\t\t\t\r\nВремя обмена:\t1:2 3\r\n",
  };
  for (const std::string& c : cases) logs.emplace_back(c, cp(c));
  // Answers whose raw text is cut at 5000 bytes, before a blank or not, and lines longer
  // than the blocks the lines are gathered in, normalised already or not.
  const std::string bytes5000 = [] {
    std::string b;
    while (b.size() < 5000) b += "0A ";
    b.resize(5000);
    return b;
  }();
  // Enough of them to fill several blocks, one ending midway through a line.
  std::string longAnswers;
  for (int i = 0; i < 8; ++i)
    longAnswers += cp("Ответ:\t") + bytes5000 + "\r\n" + cp("Ответ:\t") + bytes5000 + "1\r\n" +
                   cp("Ответ:\t") + bytes5000.substr(0, 4999) + "1 1\r\n" + cp("Ответ:\t") +
                   bytes5000.substr(0, 4998) + "1\r\n";
  logs.emplace_back("long answers", longAnswers);
  std::string huge = cp("Ответ:\t");
  while (huge.size() < 70'000) huge += "61 01 0A ";
  huge += "1F";
  logs.emplace_back("lines longer than a block",
                    huge + "\r\n" + cp("Запрос:\t21 01\r\n") + " " + huge + "\n" + huge + ": \t1\n" + huge);

  std::uint32_t s = 88172645u;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  const std::string heads[] = {cp("Ответ:\t61 0"),
                               cp(" Ответ: 61"),
                               cp("Ответ:"),
                               cp("Запрос:\t21 0"),
                               cp("Запрос:"),
                               cp("Время обмена:\t"),
                               cp("Общее время диагностики: 0:00:0"),
                               cp("Общее вр"),
                               "x",
                               ""};
  const char* const ends[] = {"\n", "\r", "\r\n", "\n\r", "\r\r", "\n\n", ""};
  for (int round = 0; round < 300; ++round) {
    std::string raw;
    const int lines = static_cast<int>(next() % (round % 3 == 0 ? 300 : 60));
    for (int i = 0; i < lines; ++i) {
      raw += heads[next() % std::size(heads)];
      const int extra = static_cast<int>(next() % (next() % 4 == 0 ? 3 : 80));
      for (int k = 0; k < extra; ++k) raw.push_back("0123456789ABCDEF \t"[next() % 18]);
      raw += ends[next() % (i + 1 == lines ? 7 : 6)];
    }
    logs.emplace_back("random log " + std::to_string(round), raw);
  }
  return logs;
}

// Normalising over the read buffer gives byte for byte the text, the line count and the
// style of normalising into a new buffer.
TEST(Normalisation, InPlaceGivesTheSameLinesAsACopy) {
  for (const auto& [name, raw] : SampleLogs()) {
    SCOPED_TRACE(name);
    const NormalisedLog copied = normaliseLog(raw);
    ExpectIndexAsText(copied);
    ExpectSameLines(normaliseLogInPlace(std::string(raw)), copied);
  }
}

class NormalisedRead : public TempFolderTest {
 protected:
  NormalisedRead() : TempFolderTest("normalised-read") {}
};

// Reading a file step by step gives the lines of the whole file read at once, whatever
// the steps cut (a CR LF, a keyword, a line longer than a step) and wherever the byte
// limit falls; a file that cannot be read gives the same error.
TEST_F(NormalisedRead, StepsGiveTheLinesOfTheWholeFile) {
  const auto path = dir_ / "log.txt";
  for (const auto& [name, raw] : SampleLogs()) {
    writeFile(path, raw);
    for (const std::size_t limit : {kMaxLogBytes, raw.size() / 2 + 1, std::size_t{7}}) {
      const NormalisedLog whole = normaliseLog(readFileHead(path, limit).bytes);
      for (const std::size_t step : {std::size_t{2}, std::size_t{5}, std::size_t{64}, kReadStepBytes}) {
        SCOPED_TRACE(name + ", limit " + std::to_string(limit) + ", step " + std::to_string(step));
        const NormalisedLogRead read = readNormalisedLog(path, limit, step);
        ASSERT_TRUE(read.ok);
        ExpectSameLines(read.log, whole);
      }
    }
  }
  const LogFileRead missing = readFileHead(dir_ / "none.txt", kMaxLogBytes);
  const NormalisedLogRead none = readNormalisedLog(dir_ / "none.txt");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.errorText, missing.errorText);
  const NormalisedLogRead folder = readNormalisedLog(dir_);
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.errorText, readFileHead(dir_, kMaxLogBytes).errorText);
}

// The text of a log of megabytes starts on a 2 MB boundary, read from a file or
// normalised in place (with lines in their final form and with lines rewritten), so
// that its pages can be huge pages whole: the same lines either way.
TEST_F(NormalisedRead, TheTextOfALargeLogStartsOnAStepBoundary) {
  const auto path = dir_ / "large.txt";
  for (const char* frame : {"Запрос:\t21 01\r\nОтвет:\t61 01 0a 1f\r\nВремя обмена:\t31\r\n",
                            "Запрос:  21 01\r\nОтвет: 61 01 0A 1F\r\nВремя обмена:  31\r\n"}) {
    SCOPED_TRACE(frame);
    const std::string once = cp(frame);
    std::string raw;
    while (raw.size() < 3 * kLargeBlockBytes) raw += once;
    writeFile(path, raw);
    const NormalisedLogRead read = readNormalisedLog(path);
    ASSERT_TRUE(read.ok);
    const NormalisedLog inPlace = normaliseLogInPlace(std::string(raw));
    for (const NormalisedLog* lines : {&read.log, &inPlace}) {
      ASSERT_GE(lines->text.size(), kLargeBlockBytes);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lines->text.data()) % kLargeBlockBytes, 0u);
    }
    ExpectSameLines(read.log, inPlace);
  }
}

// Pages made ready keep the bytes they hold, whatever the edges of the range, and take
// writes; fresh memory made ready reads back what is written to it.
TEST(WholePages, MadeReadyKeepTheirBytes) {
  std::vector<char> held(5 * 4096 + 123);
  for (std::size_t i = 0; i < held.size(); ++i) held[i] = static_cast<char>(i * 7 + 1);
  const std::vector<char> before = held;
  const std::pair<std::size_t, std::size_t> ranges[] = {{0, held.size()},     {1, 4096}, {4095, 2},
                                                        {100, 3 * 4096 + 50}, {0, 0},    {held.size(), 0}};
  for (const auto& [from, size] : ranges) prepareWholePages(held.data() + from, size);
  EXPECT_EQ(held, before);
  const std::size_t freshBytes = std::size_t{1} << 21;
  std::unique_ptr<char[]> fresh(new char[freshBytes]);
  prepareWholePages(fresh.get(), freshBytes);
  for (std::size_t i = 0; i < freshBytes; i += 1000) fresh[i] = static_cast<char>(i / 1000);
  for (std::size_t i = 0; i < freshBytes; i += 1000) ASSERT_EQ(fresh[i], static_cast<char>(i / 1000)) << i;
}

TEST(LineReader, TellsEachLinesKindByItsKeyword) {
  struct Case {
    const char* line;
    LineKind kind;
  };
  const Case cases[] = {
      {"Ответ:\t61 01", LineKind::Answer},
      {"Ответ:", LineKind::Other},
      {"Ответ: 61", LineKind::Other},
      {"Запрос:\t21 01", LineKind::Request},
      {"Время обмена:\t67", LineKind::Exchange},
      {"Время обмена: 67", LineKind::Other},
      {"Общее время диагностики: 0:00:01", LineKind::TotalTime},
      {"Общее время", LineKind::Other},
      {"", LineKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(lineKindOf(cp(c.line)), c.kind) << c.line;
  // With and without the index, a line given back keeps its kind.
  const NormalisedLog n = normaliseLog(cp("Запрос: 21 01\r\nОтвет: 61 01\r\nВремя обмена:\t5\r\n"));
  ASSERT_FALSE(n.lineIndex.empty());
  for (LineReader r : {LineReader(n), LineReader(n.text)}) {
    r.next();
    EXPECT_EQ(r.kind(), LineKind::Request);
    r.next();
    EXPECT_EQ(r.kind(), LineKind::Answer);
    r.pushBack();
    EXPECT_EQ(r.next(), cp("Ответ:\t61 01"));
    EXPECT_EQ(r.kind(), LineKind::Answer);
    EXPECT_EQ(r.next(), cp("Время обмена:\t5"));
    EXPECT_EQ(r.kind(), LineKind::Exchange);
    EXPECT_TRUE(r.atEnd());
    r.rewind();
    EXPECT_EQ(r.next(), cp("Запрос:\t21 01"));
  }
}

TEST(LineReader, GivesBackOneLine) {
  const std::string text = "a\n  b \n\nc";
  LineReader r(text);
  EXPECT_EQ(r.next(), "a");
  EXPECT_EQ(r.next(), "b");
  r.pushBack();
  EXPECT_EQ(r.next(), "b");
  EXPECT_EQ(r.next(), "");
  EXPECT_EQ(r.next(), "c");
  EXPECT_TRUE(r.atEnd());
  r.rewind();
  EXPECT_EQ(r.next(), "a");
}

// Lines moved away leave lines that read as none, and lines that move their memory out
// to the next read keep none of it; moved into other lines, the index reads as before.
TEST(LineIndex, LinesMovedAwayReadAsNone) {
  NormalisedLog n = normaliseLog(cp("Запрос:\t21 01\r\nОтвет:\t61 01\r\n"));
  ASSERT_EQ(n.lineIndex.size(), 2u);
  NormalisedLog moved = std::move(n);
  EXPECT_TRUE(n.lineIndex.empty());  // what a move leaves behind
  EXPECT_TRUE(LineReader(n).atEnd());
  LineReader r(moved);
  EXPECT_EQ(r.next(), cp("Запрос:\t21 01"));
  EXPECT_EQ(r.next(), cp("Ответ:\t61 01"));
  const LineMemory memory = moved.takeMemory();
  EXPECT_TRUE(moved.lineIndex.empty());
  EXPECT_EQ(moved.lineIndex.capacity(), 0u);
  EXPECT_GE(memory.index.bytes(), 2 * sizeof(LineEntry));
}

}  // namespace
}  // namespace korvanta::intake
