#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/intake/normalised_log.h"
#include "intake_test_support.h"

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
      {"mixed line ends", "Запрос: 21 01\nОтвет: 61 01 0A\rВремя обмена: 5\r\n\r\rОтвет: 61 01 0B",
       {"Запрос:\t21 01", "Ответ:\t61 01 0A", "Время обмена: 5", "Ответ:\t61 01 0B"}},
      {"case of the data kept", "Ответ: 61 01 aB\r\n", {"Ответ:\t61 01 aB"}},
      {"empty log", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalised(c.raw), c.expected);
  }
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

}  // namespace
}  // namespace korvanta::intake
