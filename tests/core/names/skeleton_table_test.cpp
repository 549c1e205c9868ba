// The skeleton worked out letter by letter from the table is ICU's skeleton of the whole
// text: for every letter alone, every letter before marks out of canonical order, names of
// the scripts a folder holds in every stored form, hidden letters, invalid UTF-8, and from
// several threads at once while the table fills.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/names/store/skeleton_table.h"
#include "tests/core/support/unicode_forms.h"

namespace korvanta::names::store {
namespace {

bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The letters (and marks) whose table skeleton is not ICU's, each given as its code point
// and what follows it.
std::vector<char32_t> lettersThatDiffer(std::string_view after, char32_t first, char32_t last) {
  std::vector<char32_t> wrong;
  for (char32_t cp = first; cp <= last; ++cp) {
    if (isSurrogate(cp) || (cp > 0xFFFF && !u_isdefined(static_cast<UChar32>(cp)))) continue;
    const std::string text = utf8Of(cp) + std::string(after);
    if (tableSkeletonOf(text) != icuSkeletonOf(text)) wrong.push_back(cp);
  }
  return wrong;
}

TEST(TableSkeleton, IsIcusForEveryLetterAlone) {
  EXPECT_EQ(lettersThatDiffer("", 0, 0xFFFF), std::vector<char32_t>{});
  EXPECT_EQ(lettersThatDiffer("", 0x10000, 0x10FFFF), std::vector<char32_t>{});
}

// A letter's skeleton may end in marks, or decompose into a base and marks: the marks after
// it in the text are ordered against those by the NFD over the whole.
TEST(TableSkeleton, IsIcusForEveryBmpLetterBeforeMarksOutOfOrder) {
  for (const std::string_view marks : {"\u0301\u0323", "\u0345\u0334\u0315", "\u0308\u0327\u05B0"})
    EXPECT_EQ(lettersThatDiffer(marks, 0, 0xFFFF), std::vector<char32_t>{}) << marks;
}

TEST(TableSkeleton, IsIcusForNamesInEveryStoredForm) {
  const std::vector<std::string> names = {
      "",
      "Отчёт поездки 0.csv",
      "ОТЧЁТ_ЙОД №5 (копия).csv",
      "Звіт їзди ґанок Є.csv",
      "Αναφορά ταξιδιού ΐ ΰ.csv",
      "Ἀθῆναι ᾅδης.csv",
      "Հաշվետվություն և ﬓ.csv",
      "Ångström café naïve Ǆ ﬁ.csv",
      "Tiếng Việt ặ ự.csv",
      "e\u0301\u0323 о\u0308\u0301 и\u0306",
      "log\u200B1.csv",
      "so\u00ADft\u2060join\u200D.csv",
      "\u202Ecsv.exe",
      "\uFEFFотчёт\u034F.csv",
      "\U0001D400\U0001F600\U00020000ё.csv",
  };
  for (const std::string& name : names)
    for (const std::string& text : {name, nfdOf(name), nfkcOf(name), nfdOf(nfkcOf(name))})
      EXPECT_EQ(tableSkeletonOf(text), icuSkeletonOf(text)) << text;
}

// Invalid UTF-8 gives exactly ICU's answer (which reads each bad sequence as U+FFFD).
TEST(TableSkeleton, IsIcusForInvalidUtf8) {
  const std::vector<std::string> texts = {
      "\xFF",
      "abc\xC0\x80",
      "\xED\xA0\x80 half of a pair",
      "\xE0\x80\xAF overlong",
      "\xF4\x90\x80\x80 past the last letter",
      "Отч\xD1",
      "\xD1\x91\xCC",
      "e\xCC\x81\x80\xCC\xA3",
      std::string("nul\0ё\xFE", 8),
  };
  for (const std::string& text : texts) EXPECT_EQ(tableSkeletonOf(text), icuSkeletonOf(text)) << text;
}

// Threads that ask for the same letters at once, each from its own start, while the table
// fills: each gets ICU's skeleton, and the sanitizers see no race.
TEST(TableSkeleton, IsIcusFromSeveralThreadsAtOnce) {
  std::vector<std::string> texts;
  std::vector<std::string> expected;
  for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
    if (isSurrogate(cp)) continue;
    texts.push_back(utf8Of(cp) + "\u0301ё");
    expected.push_back(icuSkeletonOf(texts.back()));
  }
  constexpr int kThreads = 6;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const std::size_t start = texts.size() * static_cast<std::size_t>(t) / kThreads;
      for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::size_t i = (start + k) % texts.size();
        if (tableSkeletonOf(texts[i]) != expected[i]) wrong.fetch_add(1);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace korvanta::names::store
