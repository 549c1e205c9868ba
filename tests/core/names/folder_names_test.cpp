// A folder's names judged once per change: which names read alike as drawn (twins), the
// letters that read as "/", when a kept judgement still holds, and the worker that judges
// a large folder beside the caller.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/names/drawn_alike.h"
#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "core/names/store/skeleton_table.h"
#include "core/text/cp1251.h"
#include "core/text/hidden_letters.h"
#include "tests/core/names/typed_paths.h"
#include "tests/core/names/user_timed_share.h"
#include "tests/core/support/in_folder.h"
#include "tests/core/support/temp_folder.h"
#include "tests/core/support/unicode_forms.h"

namespace korvanta::names {
namespace {

using testing::shownNamesIn;
using testing::typedPath;

namespace fs = std::filesystem;

// ---- The rule's parts, checked against ICU ----

// The letters marked as reading like "/" are those whose skeleton, or the skeleton of
// their NFKC, holds "/" (printable ASCII aside).
TEST(SlashLookAlikes, AreTheLettersWhoseSkeletonHoldsASlash) {
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
  ASSERT_TRUE(U_SUCCESS(error));
  std::vector<char32_t> wrong;
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string letter = utf8Of(cp);
    std::string compatible;
    error = U_ZERO_ERROR;
    nfkc->normalize(icu::UnicodeString::fromUTF8(letter), error).toUTF8String(compatible);
    const bool slash = name_rule::skeletonOf(letter).find('/') != std::string::npos ||
                       name_rule::skeletonOf(compatible).find('/') != std::string::npos;
    if (slash != text::isSlashLookAlike(cp)) wrong.push_back(cp);
  }
  EXPECT_EQ(wrong, std::vector<char32_t>{});
  for (char32_t cp = 0; cp < 0x80; ++cp) EXPECT_FALSE(text::isSlashLookAlike(cp)) << static_cast<int>(cp);
}

// The table of ASCII skeletons gives what ICU gives, for every string of up to three
// letters and for random longer ones.
TEST(AsciiSkeleton, IsIcusSkeleton) {
  std::string s;
  const auto same = [&s] { return name_rule::asciiSkeletonOf(s) == store::icuSkeletonOf(s); };
  for (int a = 1; a < 128; ++a) {
    s.assign(1, static_cast<char>(a));
    ASSERT_TRUE(same()) << s;
    for (int b = 1; b < 128; ++b) {
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      ASSERT_TRUE(same()) << s;
    }
  }
  for (int a = 0x20; a < 0x7F; ++a)
    for (int b = 0x20; b < 0x7F; ++b)
      for (int c = 0x20; c < 0x7F; ++c) {
        s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        ASSERT_TRUE(same()) << s;
      }
  std::mt19937 random(93);
  for (int k = 0; k < 20000; ++k) {
    s.resize(4 + random() % 40);
    for (char& c : s) c = static_cast<char>(1 + random() % 127);
    ASSERT_TRUE(same()) << s;
  }
}

// ---- Twins, in one folder ----

struct NamePair {
  const char* why;
  std::string a;
  std::string b;
};

class FolderNamesTest : public TempFolderTest {
 protected:
  FolderNamesTest() : TempFolderTest("folder-names") {}

  // A folder of its own holding `names` (files), returned with its path.
  fs::path folderOf(const std::vector<std::string>& names) {
    const fs::path folder = dir_ / std::to_string(folders_++);
    fs::create_directory(folder);
    for (const std::string& n : names) writeFile(folder / n, n);
    return folder;
  }
  // Sets a folder's modification time `seconds` from now (its change time becomes now).
  static void setModified(const fs::path& folder, int seconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += seconds;
    const timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  }

  // For each pair, a folder holding the pair and "other.csv", judged by a store of its own:
  // the pair are twins and show raw (printable ASCII and marks only), each apart from the
  // other; "other.csv" is neither.
  void expectTwinsShownRawAndApart(std::span<const NamePair> pairs) {
    for (const NamePair& p : pairs) {
      SCOPED_TRACE(p.why);
      expectPairShownRawAndApart(p);
    }
  }

 private:
  void expectPairShownRawAndApart(const NamePair& p) {
    FolderNames store(FolderNames::Limits{});
    const fs::path folder = folderOf({p.a, p.b, "other.csv"});
    const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
    ASSERT_EQ(j->listing(), FolderJudgement::Listing::Listed);
    ASSERT_EQ(j->size(), 3u);
    for (std::size_t k = 0; k < j->size(); ++k)
      EXPECT_EQ(j->isTwin(k), j->name(k) != "other.csv") << j->name(k);
    EXPECT_TRUE(j->showsRaw(p.a));
    EXPECT_TRUE(j->showsRaw(p.b));
    EXPECT_FALSE(j->showsRaw("other.csv"));
    const auto raw = [](const std::string& n) {
      return text::pathBytesFromLetters(text::rawShownName(text::pathLettersFromBytes(n)));
    };
    EXPECT_EQ(shownPathOf((folder / p.a).string()), folder.string() + "/" + raw(p.a));
    EXPECT_EQ(shownPathOf((folder / p.b).string()), folder.string() + "/" + raw(p.b));
    EXPECT_NE(raw(p.a), raw(p.b));
    EXPECT_EQ(name_rule::twinsAmong({p.a, p.b}), (std::vector<bool>{true, true}));
  }

  int folders_ = 0;
};

TEST_F(FolderNamesTest, NamesThatDrawAlikeShowRawAndApart) {
  const NamePair pairs[] = {
      {"a combining macron inside the stroke", "ГРУЗ.csv", "Г\u0304РУЗ.csv"},
      {"a combining macron over a Latin E", "ENGINE.csv", "E\u0304NGINE.csv"},
      {"a Cyrillic a among Latin letters", "plain.csv", "pl\u0430in.csv"},
      {"Latin O and e among Cyrillic letters", "Отчет.csv", "Oтчeт.csv"},
      {"a Latin e with diaeresis", "Отчёт.csv", "Отч\u00EBт.csv"},
      {"a low line under the low line", "log_1.csv", "log_\u03321.csv"},
      {"a final jamo and its compatibility letter", "\u11A8.csv", "\u3131.csv"},
      {"the numero sign", "Лог №1.csv", "Лог No1.csv"},
      {"rn and m", "modern.csv", "modem.csv"},
      {"NFC and NFD", "\u00E9.csv", "e\u0301.csv"},
      {"a ligature", "\uFB01le.csv", "file.csv"},
      {"a Windows-1251 name beside its reading", "\xCE\xF2\xF7\xE5\xF2.csv", "Отчет.csv"},
  };
  expectTwinsShownRawAndApart(pairs);
}

// A name planted beside the user's, with a letter the window's fonts draw as the user's
// letter though Unicode's table maps it elsewhere, or with a mark where the user's letter
// carries another that draws alike: twins, both shown raw.
TEST_F(FolderNamesTest, LettersDrawnAlikeMakeTwins) {
  const NamePair pairs[] = {
      {"a palochka for I", "KIA.csv", "K\u04CFA.csv"},
      {"a palochka for a leading I", "ISUZU.csv", "\u04CFSUZU.csv"},
      {"a palochka for I among Cyrillic letters", "Приора II.csv", "Приора I\u04CF.csv"},
      {"palochkas for every I", "MITSUBISHI.csv", "M\u04CFTSUB\u04CFSH\u04CF.csv"},
      {"a lunate sigma for С", "СТАРТ.csv", "\u03F9ТАРТ.csv"},
      {"a lunate sigma for с", "Скорость.csv", "Скоро\u03F2ть.csv"},
      {"a lunate sigma for C", "CAN.csv", "\u03F9AN.csv"},
      {"a lunate sigma for c", "clean.csv", "\u03F2lean.csv"},
      {"a Cyrillic Q", "Quality.csv", "\u051Auality.csv"},
      {"a turned H for Ч", "ЧЕК.csv", "\uA78DЕК.csv"},
      {"a yal for И", "ИМПУЛЬС.csv", "\u2D4DМПУЛЬС.csv"},
      {"an Armenian yiwn for L", "LADA.csv", "\u053CADA.csv"},
      {"a Cyrillic pe for n", "Lanos.csv", "La\u043Fos.csv"},
      {"a macron for the dots of ё", "Отчёт.csv", "Отч\u0113т.csv"},
      {"a breve for the dots of ё", "Отчёт.csv", "Отч\u0115т.csv"},
      {"a breve for a macron", "Отч\u0113т.csv", "Отч\u0115т.csv"},
      {"a macron for the dots of ї", "їжак.csv", "\u012Bжак.csv"},
      {"a breve for the dots of Ї", "ЇЖАК.csv", "\u012CЖАК.csv"},
      {"a macron for the dots of Ё", "ОТЧЁТ.csv", "ОТЧ\u0112Т.csv"},
      {"a breve for the dots of Ё", "ОТЧЁТ.csv", "ОТЧ\u0114Т.csv"},
      {"a diaeresis for the tilde of Ã", "ÄLMHULT.csv", "\u00C3LMHULT.csv"},
      {"a macron for the dots of Ä", "Ärger.csv", "\u0100rger.csv"},
      {"a macron for the circumflex of Ô", "CÔTE.csv", "C\u014CTE.csv"},
      {"a dot above for the grave of è", "crème.csv", "cr\u0117me.csv"},
      {"a rough breathing for a smooth one", "\u1F00\u03B8\u03AE\u03BD\u03B1.csv",
       "\u1F01\u03B8\u03AE\u03BD\u03B1.csv"},
      {"an Armenian hyphen", "LADA-2107.csv", "LADA\u058A2107.csv"},
      {"an Armenian hyphen after Cyrillic letters", "Отчёт-1.csv", "Отчёт\u058A1.csv"},
      {"Armenian hyphens in a date", "2024-05-01.csv", "2024\u058A05\u058A01.csv"},
      {"a small capital pe for pe", "пробег.csv", "\u1D28робег.csv"},
      {"a small capital pe inside a word", "Запись.csv", "За\u1D28ись.csv"},
      {"a small capital pe for a leading pe", "по.csv", "\u1D28о.csv"},
      // A base and a mark stored on its own draw as the composed letter.
      {"a Latin e and a stored diaeresis for ё", "Отчёт.csv", "Отчe\u0308т.csv"},
      {"a Cyrillic е and a stored diaeresis for ë", "Citroën.csv", "Citro\u0435\u0308n.csv"},
      {"a Latin e and a stored diaeresis for a leading ё", "Алёна.csv", "Алe\u0308на.csv"},
      {"a Latin e and a stored diaeresis after П", "Пётр.csv", "Пe\u0308тр.csv"},
      {"a Cyrillic а and a stored diaeresis for ä", "Mär.csv", "M\u0430\u0308r.csv"},
      {"a stored macron for the dots of ü", "Müller.csv", "Mu\u0304ller.csv"},
      {"a stored acute for the dots of ё", "Отчёт.csv", "Отче\u0301т.csv"},
      // Marks a grey level or a pixel's tilt apart at the window's size.
      {"a grave for the dots of ё", "Отчёт.csv", "Отч\u00E8т.csv"},
      {"an acute for a grave", "Café.csv", "Cafè.csv"},
      {"a caron for an acute", "Ćwiczenie.csv", "\u010Cwiczenie.csv"},
      // A letter of two marks read by its class below the mark above it.
      {"a rough breathing and a varia for a smooth one", "\u1F02\u03C1.csv", "\u1F03\u03C1.csv"},
      {"a rough breathing for a smooth one under an iota", "\u1F80\u03C1.csv", "\u1F81\u03C1.csv"},
      // Signs the window's font draws alike.
      {"a modifier macron for a spacing diaeresis", "Макс\u00A8.csv", "Макс\u02C9.csv"},
      {"an Arabic thousands separator for a modifier apostrophe", "O\u02BCNeil.csv", "O\u066CNeil.csv"},
      {"a small capital pi for n", "Lanos.csv", "La\u1D28os.csv"},
      {"a dot below for the cedilla of Ņ", "\u0145EMT.csv", "\u1E46EMT.csv"},
      {"a stored macron that composes with nothing, for the dots of ё", "Отчёт.csv", "Отч\u0435\u0304т.csv"},
      {"a stored macron that composes with nothing, for the dots of Ё", "ОТЧЁТ.csv", "ОТЧ\u0415\u0304Т.csv"},
      {"a stored mark against the same mark stored", "Отче\u0308т.csv", "Отчe\u0308т.csv"},
      {"a stored mark still for no mark", "Отчет.csv", "Отче\u0308т.csv"},
      {"a stored mark on a Latin e still for no mark", "Отчет.csv", "Отчe\u0308т.csv"},
  };
  expectTwinsShownRawAndApart(pairs);
  // The planted name, about to be saved beside the user's, would show raw.
  for (const NamePair& p : pairs) {
    FolderNames store(FolderNames::Limits{});
    EXPECT_TRUE(store.of(folderOf({p.a}).string(), FolderNames::Wait::Yes)->showsRaw(p.b)) << p.why;
  }
}

// A row takes a letter to the letter it draws as, yet what Unicode's table joins it with, and
// what NFKC makes of it, stay its twins: names are also compared with no letter folded.
TEST_F(FolderNamesTest, ARowKeepsItsLetterWithUnicodesClass) {
  const NamePair pairs[] = {
      {"the Greek pi for a pe", "по.csv", "\u03C0о.csv"},
      {"the small capital pe for the Greek pi", "\u1D28о.csv", "\u03C0о.csv"},
      {"a palochka for i", "Nissan.csv", "N\u04CFssan.csv"},
      {"a lunate sigma for the final sigma NFKC makes of it", "Скоро\u03F2ть.csv", "Скоро\u03C2ть.csv"},
      {"the oxia, a spacing acute in NFC, for the modifier acute", "Макс\u1FFD.csv", "Макс\u02CA.csv"},
      {"the oxia for the spacing acute NFC makes of it", "Макс\u1FFD.csv", "Макс\u00B4.csv"},
  };
  expectTwinsShownRawAndApart(pairs);
}

// The table's rows are letters outside ASCII (a name wholly in ASCII keeps the table of
// ASCII skeletons), each one ICU maps apart from the letters it draws as, and none of them
// is drawn as another folded letter. The letters of a class of marks are composed letters
// of no other class, read alike and each as its own base.
TEST(DrawnAlike, EachRowJoinsWhatIcuKeepsApart) {
  for (const DrawnAlike& row : drawnAlikeLetters()) {
    SCOPED_TRACE(static_cast<unsigned>(row.letter));
    EXPECT_GE(row.letter, 0x80u);
    EXPECT_NE(name_rule::skeletonOf(nfkcOf(utf8Of(row.letter))), name_rule::skeletonOf(nfkcOf(row.drawsAs)));
    EXPECT_EQ(name_rule::drawnAlikeFolded(row.drawsAs), row.drawsAs);
    EXPECT_EQ(name_rule::drawnAlikeFolded("a" + utf8Of(row.letter) + "я"),
              "a" + std::string(row.drawsAs) + "я");
    EXPECT_NE(row.fonts, 0u);
  }
  std::set<char32_t> seen;
  for (const DrawnAlikeMarks& marks : drawnAlikeMarks()) {
    SCOPED_TRACE(marks.letters);
    const icu::UnicodeString letters = icu::UnicodeString::fromUTF8(marks.letters);
    std::set<std::string> skeletons, folded;
    for (std::int32_t k = 0; k < letters.length(); k = letters.moveIndex32(k, 1)) {
      const UChar32 c = letters.char32At(k);
      EXPECT_TRUE(seen.insert(static_cast<char32_t>(c)).second) << c;
      const std::string letter = utf8Of(static_cast<char32_t>(c));
      const std::string read = name_rule::drawnAlikeFolded(letter);
      // The letter's base, and the class's mark in place of its own.
      icu::UnicodeString base = icu::UnicodeString::fromUTF8(nfdOf(letter));
      base.truncate(base.moveIndex32(base.length(), -1));
      std::string expected;
      base.append(static_cast<UChar32>(marks.readAs)).toUTF8String(expected);
      EXPECT_EQ(nfdOf(read), nfdOf(expected)) << letter;
      skeletons.insert(name_rule::skeletonOf(nfkcOf(letter)));
      folded.insert(name_rule::skeletonOf(nfkcOf(read)));
    }
    EXPECT_GE(skeletons.size(), 2u);
    EXPECT_EQ(folded.size(), 1u);
  }
}

// Twins whose readings differ only where each holds printable ASCII show as themselves, as
// names wholly in ASCII do; any other set shows raw. A name asked about that is not in the
// folder is judged with the set it would join.
TEST_F(FolderNamesTest, TwinsDifferingOnlyInPrintableAsciiShowAsThemselves) {
  struct Set {
    const char* why;
    std::vector<std::string> names;
    bool raw;
  };
  const Set sets[] = {
      {"I and 1", {"Глава_II.csv", "Глава_11.csv"}, false},
      {"1 and I after a blank", {"Заезд 1.csv", "Заезд I.csv"}, false},
      {"O and 0", {"Датчик O2.csv", "Датчик 02.csv"}, false},
      {"three of them", {"Глава_II.csv", "Глава_11.csv", "Глава_1l.csv"}, false},
      {"wholly ASCII", {"log_1.csv", "log_l.csv"}, false},
      {"a Windows-1251 name differing in ASCII", {"\xC3\xEB\xE0\xE2\xE0_II.csv", "Глава_11.csv"}, false},
      {"a Windows-1251 name of the same reading", {"\xCE\xF2\xF7\xE5\xF2.csv", "Отчет.csv"}, true},
      {"NFC and NFD", {"\u00E9.csv", "e\u0301.csv"}, true},
      {"a Cyrillic letter where they differ", {"plain.csv", "pl\u0430in.csv"}, true},
      {"a palochka joins the set", {"Глава_II.csv", "Глава_11.csv", "Глава_I\u04CF.csv"}, true},
      {"rn and m", {"modern.csv", "modem.csv"}, true},
  };
  for (const Set& set : sets) {
    SCOPED_TRACE(set.why);
    const fs::path folder = folderOf(set.names);
    FolderNames store(FolderNames::Limits{});
    const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
    for (std::size_t k = 0; k < j->size(); ++k) {
      EXPECT_EQ(j->isTwin(k), set.raw) << j->name(k);
      EXPECT_EQ(j->showsRaw(j->name(k)), set.raw) << j->name(k);
    }
    const std::vector<std::string_view> names(set.names.begin(), set.names.end());
    EXPECT_EQ(name_rule::twinsAmong(names), std::vector<bool>(names.size(), set.raw));
    const std::vector<std::string> shown = shownNamesOf(set.names);
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_EQ(shown[k], set.raw ? text::pathBytesFromLetters(
                                        text::rawShownName(text::pathLettersFromBytes(set.names[k])))
                                  : readableFileName(set.names[k]));
    // Asked about with all but the last in the folder: judged as the set it would join.
    const std::vector<std::string> before(set.names.begin(), set.names.end() - 1);
    EXPECT_EQ(store.of(folderOf(before).string(), FolderNames::Wait::Yes)->showsRaw(set.names.back()),
              set.raw);
  }
  // A name that would join a set showing as itself by a letter outside ASCII shows raw,
  // and the set stays as it is.
  const fs::path folder = folderOf({"Глава_II.csv", "Глава_11.csv"});
  const auto j = FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  EXPECT_TRUE(j->showsRaw("Глава_I\u04CF.csv"));
  EXPECT_FALSE(j->showsRaw("Глава_Il.csv"));
  EXPECT_FALSE(j->showsRaw("Глава_II.csv"));
  EXPECT_EQ(shownPathOf((folder / "Глава_11.csv").string()), folder.string() + "/Глава_11.csv");
}

// Names a user makes every day gain no twin: dates, versions, numbered logs, a copy beside
// its file, and Russian words that differ by a letter.
TEST(FileNamesOfEveryDay, HaveNoTwin) {
  std::vector<std::string> names = {
      "Отчёт.csv",      "Отчёт (копия).csv", "Отчет (копия 2).csv",
      "2026-12-16.csv", "16.12.2026.csv",    "16.12.26.csv",
      "v1.0.csv",       "v1.0.1.csv",        "v1.1.csv",
      "v1.10.csv",      "версия 2.3.csv",    "версия 2.4.csv",
      "мой.csv",        "мои.csv",           "мол.csv",
      "мел.csv",        "мёл.csv",           "лес.csv",
      "лёс.csv",        "село.csv",          "сено.csv",
      "ил.csv",         "иль.csv",           "Ил.csv",
      "IL.csv",         "Скорость.csv",      "скорость.csv",
      "Старт.csv",      "Стоп.csv",          "Приора.csv",
      "Приора 2.csv",   "Калина.csv",        "Нива.csv",
      "Нива 4x4.csv",   "Газель.csv",        "ЗМЗ-406.csv",
  };
  for (int k = 1; k < 100; ++k) names.push_back((k < 10 ? "лог_0" : "лог_") + std::to_string(k) + ".csv");
  const std::vector<std::string_view> views(names.begin(), names.end());
  const std::vector<bool> twins = name_rule::twinsAmong(views);
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_FALSE(twins[k]) << names[k];
}

TEST_F(FolderNamesTest, NamesThatDrawApartStayPlain) {
  const NamePair pairs[] = {
      {"a composed ё", "Отчёт.csv", "Отчет.csv"},
      {"a composed й", "мой.csv", "мои.csv"},
      {"a composed macron", "\u0112NGINE.csv", "ENGINE.csv"},
      {"a composed acute", "café.csv", "cafe.csv"},
      {"a composed macron against no mark", "Отчет.csv", "Отч\u0113т.csv"},
      {"a spacing acute for the apostrophe", "Макс'.csv", "Макс\u00B4.csv"},
      {"a spacing acute for the right quotation mark", "Макс\u2019.csv", "Макс\u00B4.csv"},
      {"a spacing acute for the grave accent", "Макс`.csv", "Макс\u00B4.csv"},
      {"a spacing macron for the modifier macron", "Макс\u02C9.csv", "Макс\u00AF.csv"},
      {"Cyrillic case", "Журнал.csv", "журнал.csv"},
      {"Latin case", "file.csv", "FILE.csv"},
      {"another letter", "plain.csv", "plajn.csv"},
      {"a composed Ё against no mark", "ОТЧЁТ.csv", "ОТЧЕТ.csv"},
      {"a composed Ä against no mark", "Ärger.csv", "Arger.csv"},
      {"a stored mark below against the dots above", "Отчёт.csv", "Отче\u0323т.csv"},
      {"a hyphen for the low line", "LADA-2107.csv", "LADA_2107.csv"},
      {"a stored Cyrillic breve, composed as NFC does, for the dots of Ё", "ОТЧЁТ.csv",
       "ОТЧ\u0415\u0306Т.csv"},
  };
  for (const NamePair& p : pairs) {
    SCOPED_TRACE(p.why);
    const fs::path folder = folderOf({p.a, p.b});
    FolderNames store(FolderNames::Limits{});
    const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
    ASSERT_EQ(j->size(), 2u);
    EXPECT_FALSE(j->isTwin(0));
    EXPECT_FALSE(j->isTwin(1));
    EXPECT_FALSE(j->showsRaw(p.a));
    EXPECT_EQ(shownPathOf((folder / p.a).string()), folder.string() + "/" + p.a);
    EXPECT_EQ(shownPathOf((folder / p.b).string()), folder.string() + "/" + p.b);
  }
}

// The NFD spelling is a twin of the composed one (as drawn) and of the one without the
// mark (by the key without the marks it stores): a chain of pairs makes one set of three.
TEST_F(FolderNamesTest, AChainOfPairsIsOneSet) {
  const fs::path folder = folderOf({"Отчёт.csv", "Отче\u0308т.csv", "Отчет.csv"});
  FolderNames store(FolderNames::Limits{});
  const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
  for (std::size_t k = 0; k < j->size(); ++k) EXPECT_TRUE(j->isTwin(k)) << j->name(k);
  // Without the NFD spelling the two draw apart.
  std::filesystem::remove(folder / "Отче\u0308т.csv");
  const auto after = store.of(folder.string(), FolderNames::Wait::Yes);
  for (std::size_t k = 0; k < after->size(); ++k) EXPECT_FALSE(after->isTwin(k)) << after->name(k);
}

TEST_F(FolderNamesTest, SlashLookAlikesAreMarkedWherever) {
  const fs::path folder = folderOf({"a\u2215b.csv", "a\u2044b.csv", "a\uFF0Fb.csv", "a\u29F8b.csv"});
  fs::create_directory(folder / "a");
  writeFile(folder / "a" / "b.csv", "b");
  EXPECT_EQ(shownPathOf((folder / "a\u2215b.csv").string()), folder.string() + "/a‹U+2215›b.csv");
  EXPECT_EQ(shownPathOf((folder / "a\u2044b.csv").string()), folder.string() + "/a‹U+2044›b.csv");
  EXPECT_EQ(shownPathOf((folder / "a\uFF0Fb.csv").string()), folder.string() + "/a‹U+FF0F›b.csv");
  EXPECT_EQ(shownPathOf((folder / "a\u29F8b.csv").string()), folder.string() + "/a‹U+29F8›b.csv");
  EXPECT_EQ(readFile(typedPath(folder.string() + "/a‹U+2215›b.csv")), "a\u2215b.csv");
  EXPECT_EQ(text::cp1251ToUtf8(messagePathOfCp1251((folder / "a\u2215b.csv").string())),
            folder.string() + "/a‹U+2215›b.csv");
}

// ---- Reading back what is typed ----

TEST_F(FolderNamesTest, ATypedTextReachesTheOneNameOfTheSameText) {
  const fs::path nfdOnly = folderOf({"Отче\u0308т.csv"});
  const ReadBack one = readBack((nfdOnly / "Отчёт.csv").string(), FolderNames::Wait::Yes);
  EXPECT_EQ(one.path, nfdOnly / "Отче\u0308т.csv");
  EXPECT_TRUE(one.alike.empty());
  EXPECT_EQ(readFile(typedPath((nfdOnly / "Отчёт.csv").string())), "Отче\u0308т.csv");

  // Two canonical twins, neither of them the typed spelling: nothing is picked, both named.
  const fs::path two = folderOf({"Отче\u0308т.csv", "\xCE\xF2\xF7\xB8\xF2.csv"});
  const ReadBack refused = readBack((two / "Отчёт.csv").string(), FolderNames::Wait::Yes);
  EXPECT_EQ(refused.path, two / "Отчёт.csv");
  std::vector<std::string> alike = refused.alike;
  std::sort(alike.begin(), alike.end());
  EXPECT_EQ(alike,
            (std::vector<std::string>{two.string() + "/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›.csv",
                                      two.string() + "/‹xCE›‹xF2›‹xF7›‹xB8›‹xF2›.csv"}));
  // A name written as it is names its file whatever its twins.
  EXPECT_EQ(readBack((two / "Отче\u0308т.csv").string(), FolderNames::Wait::Yes).path,
            two / "Отче\u0308т.csv");
  // A folder reached by its NFC spelling leads on to its file.
  fs::create_directory(nfdOnly / "Е\u0308лка");
  writeFile(nfdOnly / "Е\u0308лка" / "x.csv", "x");
  EXPECT_EQ(readBack((nfdOnly / "Ёлка" / "x.csv").string(), FolderNames::Wait::Yes).path,
            nfdOnly / "Е\u0308лка" / "x.csv");
}

TEST_F(FolderNamesTest, ListedNamesCarryTheirBytesShownFormAndLetters) {
  const fs::path folder =
      folderOf({"Ёлка.csv", "Е\u0308лка.csv", "plain.csv", ".hidden", "\xCE\xF2\xF7\xE5\xF2.csv"});
  fs::create_directory(folder / "Отче\u0308ты");
  const auto j = FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  const std::vector<ListedName> listed = listedNamesOf(*j);
  ASSERT_EQ(listed.size(), 5u);
  std::vector<std::string> shown, reading;
  for (const ListedName& n : listed) {
    shown.push_back(n.shown);
    reading.push_back(n.reading);
    EXPECT_EQ(n.folder, n.bytes == "Отче\u0308ты");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"plain.csv", "Отче\u0308ты/", "Отчет.csv",
                                             "‹U+0401›‹U+043B›‹U+043A›‹U+0430›.csv",
                                             "‹U+0415›‹U+0308›‹U+043B›‹U+043A›‹U+0430›.csv"}));
  // A twin is typed by its letters without the marks it stores.
  EXPECT_EQ(reading, (std::vector<std::string>{"plain.csv", "Отчёты/", "Отчет.csv", "Ёлка.csv", "Елка.csv"}));
}

// Typing the letters a twin draws offers it: "ГР" offers "Г" with a combining macron.
TEST_F(FolderNamesTest, ATwinIsListedByItsLettersWithoutItsMarks) {
  const fs::path folder = folderOf({"ГРУЗ.csv", "Г\u0304РУЗ.csv", "ENGINE.csv", "E\u0304NGINE.csv"});
  const auto j = FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  std::vector<std::string> reading;
  for (const ListedName& n : listedNamesOf(*j)) reading.push_back(n.reading);
  std::sort(reading.begin(), reading.end());
  EXPECT_EQ(reading, (std::vector<std::string>{"ENGINE.csv", "ENGINE.csv", "ГРУЗ.csv", "ГРУЗ.csv"}));
}

// Where a folder cannot be listed, nothing says a name there has no twin: a name with a
// letter outside printable ASCII shows raw. Root lists any folder: the unprivileged pass
// runs this for real.
TEST_F(FolderNamesTest, AFolderThatCannotBeListedShowsNamesRaw) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs in the unprivileged pass";
  const fs::path folder = folderOf({"\u00E9.csv", "e\u0301.csv", "plain.csv"});
  ASSERT_EQ(::chmod(folder.c_str(), 0311), 0);
  const auto j = FolderNames::shared().of(folder.string(), FolderNames::Wait::Yes);
  restoreOwnerRights(folder);
  EXPECT_EQ(j->listing(), FolderJudgement::Listing::Unlistable);
  EXPECT_EQ(j->size(), 0u);
  EXPECT_TRUE(j->showsRaw("\u00E9.csv"));
  EXPECT_FALSE(j->showsRaw("plain.csv"));
  ASSERT_EQ(::chmod(folder.c_str(), 0311), 0);
  EXPECT_EQ(shownPathOf((folder / "\u00E9.csv").string()), folder.string() + "/‹U+00E9›.csv");
  EXPECT_EQ(shownPathOf((folder / "plain.csv").string()), folder.string() + "/plain.csv");
  restoreOwnerRights(folder);
}

TEST_F(FolderNamesTest, AMissingFolderHoldsNoNames) {
  FolderNames store(FolderNames::Limits{});
  const auto j = store.of((dir_ / "none").string(), FolderNames::Wait::No);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->listing(), FolderJudgement::Listing::Missing);
  EXPECT_FALSE(j->showsRaw("\u00E9.csv"));
  EXPECT_EQ(shownPathOf((dir_ / "none" / "\u00E9.csv").string()), (dir_ / "none" / "\u00E9.csv").string());
}

// ---- When a kept judgement still holds ----

// Where no change notice can be trusted, a judgement holds while the folder's stamp is
// unchanged and its reading began at least one grain of the file system's times after the
// folder's last change (its change time, which no user sets): its modification time plays
// no part beyond the stamp.
TEST(JudgementStillHolds, OnlyForTheSameFolderUnchangedAndReadAGrainAfterItsChange) {
  constexpr std::int64_t s = 1'000'000'000;
  const FolderStamp kept{true, 1, 2, 100 * s, 100 * s + 123'456'789};
  const std::int64_t grain = changeGrainNs(kept);
  ASSERT_GT(grain, 0);
  ASSERT_LT(grain, s);
  FolderStamp otherInode = kept;
  otherInode.inode = 3;
  FolderStamp otherTime = kept;
  otherTime.modifiedNs += 1;
  FolderStamp otherChange = kept;
  otherChange.changedNs += 1;
  FolderStamp aheadADay = kept;  // a card written with its clock a day ahead
  aheadADay.modifiedNs = kept.changedNs + 86'400 * s;
  FolderStamp putBack = kept;  // its modification time set back: only the change time says when
  putBack.modifiedNs = 10 * s;
  FolderStamp wholeSeconds = kept;  // FAT and ext2 with small inodes keep whole seconds or two
  wholeSeconds.changedNs = 100 * s;
  FolderStamp centiseconds = kept;  // a file system keeping 10 ms
  centiseconds.changedNs = 100 * s + 120'000'000;
  const std::int64_t changed = kept.changedNs;
  struct Case {
    const char* why;
    FolderStamp kept;
    std::int64_t began;
    FolderStamp now;
    bool holds;
  } cases[] = {
      {"the same stamp, read a grain after its change", kept, changed + grain, kept, true},
      {"read long after its change", kept, changed + 10 * s, kept, true},
      {"read in the tick of its change", kept, changed + grain - 1, kept, false},
      {"read before its change time (a clock behind)", kept, changed - s, kept, false},
      {"its modification time a day ahead", aheadADay, changed + grain, aheadADay, true},
      {"its modification time put back", putBack, changed + grain, putBack, true},
      {"whole seconds, read 1.5 s after", wholeSeconds, 101 * s + s / 2, wholeSeconds, false},
      {"whole seconds, read 2 s after", wholeSeconds, 102 * s, wholeSeconds, true},
      {"10 ms, read 5 ms after", centiseconds, centiseconds.changedNs + 5'000'000, centiseconds, false},
      {"10 ms, read 10 ms after", centiseconds, centiseconds.changedNs + 10'000'000, centiseconds, true},
      {"another folder", kept, changed + 10 * s, otherInode, false},
      {"modified since", kept, changed + 10 * s, otherTime, false},
      {"changed since", kept, changed + 10 * s, otherChange, false},
      {"its times cannot be read now", kept, changed + 10 * s, FolderStamp{}, false},
      {"its times could not be read then", FolderStamp{}, changed + 10 * s, FolderStamp{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(judgementStillHolds(c.kept, c.began, c.now), c.holds) << c.why;
  EXPECT_EQ(changeGrainNs(wholeSeconds), 2 * s);
  EXPECT_GE(changeGrainNs(centiseconds), 10'000'000);
}

// Over many asks and shown paths, a folder is read once per change, whatever its
// modification time: a day ahead of the clock (a logger's card, an unpacked archive), set
// back, or a folder that keeps changing. The reads are counted once the workers are idle,
// so that an unsure judgement made again once its grain has passed counts with its change.
TEST_F(FolderNamesTest, AFolderIsReadOncePerChangeWhateverItsModificationTime) {
  for (const int seconds : {86'400, -86'400}) {
    SCOPED_TRACE(seconds);
    std::vector<std::string> names;
    for (int k = 0; k < 300; ++k) names.push_back("Журнал_" + std::to_string(k) + ".csv");
    const fs::path folder = folderOf(names);
    setModified(folder, seconds);
    const InFolder here(folder);
    FolderNames store(FolderNames::Limits{});
    ASSERT_NE(store.of(".", FolderNames::Wait::No), nullptr);
    store.settle();
    const std::uint64_t reads = store.readsBegun();
    for (std::size_t k = 0; k < 100; ++k) {
      EXPECT_NE(store.of("", FolderNames::Wait::No), nullptr);
      EXPECT_EQ(shownPathOf(names[k], store), names[k]);
    }
    store.settle();
    EXPECT_EQ(store.readsBegun() - reads, 0u);
  }

  // A busy folder: a file added between asks, each change read at most once (its notice
  // names the file: the kept judgement is brought up to date by it, unread).
  const fs::path busy = folderOf({"a.csv"});
  const InFolder here(busy);
  FolderNames store(FolderNames::Limits{});
  store.of(".", FolderNames::Wait::No);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  constexpr int kChanges = 20;
  for (int change = 0; change < kChanges; ++change) {
    writeFile("log_" + std::to_string(change) + ".csv", "x");
    for (int k = 0; k < 10; ++k) {
      const auto j = store.of(".", FolderNames::Wait::No);
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->size(), static_cast<std::size_t>(change + 2));
      EXPECT_EQ(shownPathOf("a.csv", store), "a.csv");
    }
    store.settle();
  }
  EXPECT_LE(store.readsBegun() - reads, static_cast<std::uint64_t>(kChanges));
}

// Where no change notice can be trusted (a network file system), a judgement made in the
// tick of the folder's change is unsure: while the folder is read again beside the caller
// once the tick has passed (once per change however often it is asked for), the caller is
// told it is not judged, never answered by a judgement that may miss a change.
TEST_F(FolderNamesTest, WhereNoNoticeIsTrustedAnUnsureJudgementIsMadeAgainOncePerChange) {
  const fs::path busy = folderOf({"a.csv"});
  const InFolder here(busy);
  FolderNames::Limits limits;
  limits.trustNotices = false;
  FolderNames store(limits);
  store.of(".", FolderNames::Wait::No);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  constexpr int kChanges = 20;
  for (int change = 0; change < kChanges; ++change) {
    writeFile("log_" + std::to_string(change) + ".csv", "x");
    for (int k = 0; k < 10; ++k) {
      const auto j = store.of(".", FolderNames::Wait::No);
      if (j) {
        EXPECT_EQ(j->size(), static_cast<std::size_t>(change + 2));
      }
    }
    store.settle();
    // Once the workers are idle the judgement holds: no ask reads it again.
    const std::uint64_t settled = store.readsBegun();
    for (int k = 0; k < 10; ++k) {
      const auto j = store.of(".", FolderNames::Wait::No);
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->size(), static_cast<std::size_t>(change + 2));
    }
    EXPECT_EQ(store.readsBegun(), settled);
  }
  const std::uint64_t perChange = store.readsBegun() - reads;
  EXPECT_GE(perChange, static_cast<std::uint64_t>(kChanges));
  // A reading where it is asked for that finds the folder changed since it began reads it
  // once more, watched from its start, within the same count.
  EXPECT_LE(perChange, static_cast<std::uint64_t>(2 * kChanges));
}

// A network share whose server's clock runs ahead of this machine's (no notice trusted,
// the change time kept): every folder's times are `changedNs`.
class ClockAheadFolderSystem : public FolderSystem {
 public:
  std::uint64_t fileSystemType(const std::string&, int) override { return 0x6969; }  // NFS
  FolderStamp stamp(const std::string& path) override { return ahead(FolderSystem::stamp(path)); }
  FolderStamp stamp(const std::string& path, int fd) override { return ahead(FolderSystem::stamp(path, fd)); }
  std::atomic<std::int64_t> changedNs{0};

 private:
  FolderStamp ahead(FolderStamp s) const {
    if (s.known) s.modifiedNs = s.changedNs = changedNs.load();
    return s;
  }
};

// A folder whose change time lies an hour ahead of the clock stays unsure until the clock
// passes it, and no caller that does not wait is answered meanwhile; its readings beside
// the caller wait 2 s, then twice as long each time its stamps stay the same (4, 8 ... up
// to 64 s), and 2 s again once they change. The store's clock is the test's: it moves 2 s
// between asks, and the count of readings at each ask cannot depend on timing.
TEST_F(FolderNamesTest, AFolderChangedAheadOfTheClockIsReadAgainLessAndLessOften) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  const fs::path folder = folderOf({"Отчет.csv", "plain.csv"});
  auto system = std::make_shared<ClockAheadFolderSystem>();
  system->changedNs = changeClockNs() + 3600 * kSecond;
  std::atomic<std::int64_t> clock{0};
  FolderNames::Limits limits;
  limits.trustNotices = false;
  limits.system = system;
  limits.clock = [&clock] { return clock.load(); };
  FolderNames store(limits);
  // Made where it was asked for: the asking caller takes it; it holds for no later one.
  ASSERT_NE(store.of(folder.string(), FolderNames::Wait::No), nullptr);
  store.settle();
  const auto asks = [&](int count) {
    const std::uint64_t before = store.readsBegun();
    std::vector<int> readAt;
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);
      clock += 2 * kSecond;
      store.settle();
      if (store.readsBegun() > before + readAt.size()) readAt.push_back(k);
    }
    return readAt;
  };
  // Read 2, 4, 8, 16, 32 and 64 s apart (a reading waits from the ask after the last).
  EXPECT_EQ(asks(64), (std::vector<int>{0, 2, 6, 14, 30, 62}));
  EXPECT_EQ(asks(64), (std::vector<int>{30, 62}));
  // Its change time moved on (still ahead): the reading waiting for its time is made at
  // once, and the waits begin again from 2 s.
  system->changedNs += kSecond;
  EXPECT_EQ(asks(8), (std::vector<int>{0, 1, 3, 7}));
  // A caller that waits reads the folder itself, as ever.
  const std::uint64_t reads = store.readsBegun();
  EXPECT_FALSE(store.of(folder.string(), FolderNames::Wait::Yes)->showsRaw("plain.csv"));
  EXPECT_EQ(store.readsBegun(), reads + 1);
}

TEST_F(FolderNamesTest, AnUnchangedFolderIsReadOnceAndAChangedOneAgain) {
  const fs::path folder = folderOf({"a.csv", "b.csv"});
  FolderNames store(FolderNames::Limits{});
  const auto first = store.of(folder.string(), FolderNames::Wait::No);
  ASSERT_NE(first, nullptr);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(store.of(folder.string() + "/", FolderNames::Wait::No)->size(), 2u);
  EXPECT_EQ(store.readsBegun(), reads);
  writeFile(folder / "Г\u0304.csv", "planted");
  writeFile(folder / "Г.csv", "planted");
  const auto changed = store.of(folder.string(), FolderNames::Wait::No);
  EXPECT_LE(store.readsBegun(), reads + 1);
  ASSERT_EQ(changed->size(), 4u);
  EXPECT_TRUE(changed->showsRaw("Г.csv"));
}

// The owner of a folder plants a twin and puts the folder's modification time back as it
// was: the change time (and the change notice) still tell, and the next use sees the twin,
// the next read-back names both.
TEST_F(FolderNamesTest, ATwinPlantedWithTheTimePutBackIsSeenAtTheNextUse) {
  const fs::path folder = folderOf({"plain.csv"});
  setModified(folder, -3600);
  struct stat before {};
  ASSERT_EQ(::stat(folder.c_str(), &before), 0);
  FolderNames store(FolderNames::Limits{});
  EXPECT_FALSE(store.of(folder.string(), FolderNames::Wait::No)->showsRaw("plain.csv"));
  store.settle();
  writeFile(folder / "pl\u0430in.csv", "planted");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  EXPECT_TRUE(store.of(folder.string(), FolderNames::Wait::No)->showsRaw("plain.csv"));
  EXPECT_EQ(readBack((folder / "pl\u0430in.csv").string(), FolderNames::Wait::No, store).path,
            folder / "pl\u0430in.csv");
}

// A folder beyond what is read where it is asked for is read once, on a worker.
TEST_F(FolderNamesTest, ALargeFolderIsJudgedOnceBesideTheCaller) {
  std::vector<std::string> names;
  for (int k = 0; k < 40; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  names.push_back("\u00E9.csv");
  names.push_back("e\u0301.csv");
  const fs::path folder = folderOf(names);
  setModified(folder, -10);
  FolderNames store(FolderNames::Limits{8, 1 << 16});
  std::mutex m;
  std::condition_variable heard;
  std::vector<std::string> told;
  const int id = store.listen([&](const std::string& folderBytes) {
    std::lock_guard lock(m);
    told.push_back(folderBytes);
    heard.notify_all();
  });
  EXPECT_EQ(store.of(folder.string() + "/", FolderNames::Wait::No), nullptr);
  EXPECT_EQ(store.readsBegun(), 1u);
  {
    std::unique_lock lock(m);
    heard.wait(lock, [&] { return !told.empty(); });
  }
  store.settle();
  EXPECT_EQ(told, std::vector<std::string>{folder.string()});
  const auto j = store.of(folder.string(), FolderNames::Wait::No);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->size(), names.size());
  EXPECT_TRUE(j->showsRaw("\u00E9.csv"));
  EXPECT_EQ(store.readsBegun(), 1u);
  store.unlisten(id);

  // Asked for with waiting while a worker reads it: still one read.
  FolderNames other(FolderNames::Limits{8, 1 << 16});
  EXPECT_EQ(other.of(folder.string(), FolderNames::Wait::No), nullptr);
  other.of(folder.string(), FolderNames::Wait::No);  // queued already, or judged
  const auto waited = other.of(folder.string(), FolderNames::Wait::Yes);
  ASSERT_NE(waited, nullptr);
  EXPECT_EQ(waited->size(), names.size());
  other.settle();
  EXPECT_EQ(other.readsBegun(), 1u);
}

// A large folder found changed (its identity the same) is told not judged while a worker
// judges it again, never answered by its kept judgement: another user's UTF-8 "Отчет.csv"
// stood there, and the user's own Windows-1251 "Отчет.csv" has just arrived; the name
// shows raw at once, and the listeners hear of the new judgement, where it is a twin. (The
// folder is of the path shown: its notice may have had it judged again before the ask.)
TEST_F(FolderNamesTest, ATwinArrivingInALargeFolderShowsRawAtTheNextUse) {
  std::vector<std::string> names{"Отчет.csv"};
  for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  const fs::path folder = folderOf(names);
  FolderNames store(FolderNames::Limits{8, 1 << 16});
  std::atomic<int> told{0};
  const int id =
      store.listen([&told, &folder](const std::string& bytes) { told += bytes == folder.string(); });
  EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);
  store.settle();
  EXPECT_EQ(told, 1);
  const std::string plain = (folder / "Отчет.csv").string();
  const auto first = store.of(folder.string(), FolderNames::Wait::No);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->showsRaw("Отчет.csv"));
  EXPECT_EQ(shownPathOf(plain, store), folder.string() + "/Отчет.csv");
  writeFile(folder / text::utf8ToCp1251("Отчет.csv"), "the user's own");
  const auto meanwhile = store.of(folder.string(), FolderNames::Wait::No);
  EXPECT_TRUE(meanwhile == nullptr || meanwhile->showsRaw("Отчет.csv"));
  EXPECT_NE(shownPathOf(plain, store), folder.string() + "/Отчет.csv");
  // A read-back is told the folder is not judged yet, or finds the file.
  const ReadBack back = readBack(plain, FolderNames::Wait::No, store);
  EXPECT_TRUE(!back.judged || back.path == folder / "Отчет.csv");
  store.settle();
  EXPECT_EQ(told, 2);
  const auto judged = store.of(folder.string(), FolderNames::Wait::No);
  ASSERT_NE(judged, nullptr);
  EXPECT_EQ(judged->size(), names.size() + 1);
  EXPECT_TRUE(judged->showsRaw("Отчет.csv"));
  store.unlisten(id);
}

// A change the kernel names is judged by the names it carries: a twin created or moved
// into a large folder is a twin once the worker has brought the kept judgement to the
// folder's new state, one deleted or moved out no longer is, and the folder is not read
// again for it. A notice of the folder itself (its rights changed) has it read again.
TEST_F(FolderNamesTest, ANoticedChangeIsJudgedByTheNamesItCarries) {
  std::vector<std::string> names{"plain.csv"};
  for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  const fs::path folder = folderOf(names);
  const fs::path beside = folderOf({});
  for (const bool large : {true, false}) {
    SCOPED_TRACE(large);
    FolderNames store(large ? FolderNames::Limits{8, 1 << 16} : FolderNames::Limits{});
    store.of(folder.string(), FolderNames::Wait::No);
    store.settle();
    ASSERT_NE(store.of(folder.string(), FolderNames::Wait::No), nullptr);
    const std::uint64_t reads = store.readsBegun();
    const auto now = [&store, &folder, large] {
      const auto j = store.of(folder.string(), FolderNames::Wait::No);
      EXPECT_EQ(j == nullptr, large);
      store.settle();
      return store.of(folder.string(), FolderNames::Wait::No);
    };
    writeFile(folder / "pl\u0430in.csv", "planted");
    auto j = now();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->size(), names.size() + 1);
    EXPECT_TRUE(j->showsRaw("plain.csv"));
    fs::rename(folder / "pl\u0430in.csv", beside / "pl\u0430in.csv");
    j = now();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->size(), names.size());
    EXPECT_FALSE(j->showsRaw("plain.csv"));
    fs::rename(beside / "pl\u0430in.csv", folder / "pl\u0430in.csv");
    fs::create_directory(folder / "Отчет");
    j = now();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->size(), names.size() + 2);
    EXPECT_TRUE(j->showsRaw("plain.csv"));
    bool madeFolder = false;
    for (std::size_t k = 0; k < j->size(); ++k)
      madeFolder = madeFolder || (j->name(k) == "Отчет" && j->isFolder(k));
    EXPECT_TRUE(madeFolder);
    fs::remove(folder / "pl\u0430in.csv");
    fs::remove(folder / "Отчет");
    j = now();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->size(), names.size());
    EXPECT_FALSE(j->showsRaw("plain.csv"));
    EXPECT_EQ(store.readsBegun(), reads);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);
    j = now();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(store.readsBegun(), reads + 1);
  }
}

// A stopped store (the program ends) reads and judges a large folder no further: a caller
// that waits is answered as for a folder that cannot be listed (no twin claimed, a name
// outside printable ASCII raw, nothing matched), nothing of it is kept, and no listener
// hears of it. A small folder is still judged whole where it is asked for.
TEST_F(FolderNamesTest, AStoppedStoreWaitsOnNoFolderAndAnswersConsistently) {
  std::vector<std::string> names;
  for (int k = 0; k < 40; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  names.push_back("\u00E9.csv");
  names.push_back("e\u0301.csv");
  const fs::path folder = folderOf(names);
  FolderNames store(FolderNames::Limits{8, 1 << 16});
  int told = 0;
  const int id = store.listen([&told](const std::string&) { ++told; });
  store.stop();
  const auto waited = store.of(folder.string(), FolderNames::Wait::Yes);
  ASSERT_NE(waited, nullptr);
  EXPECT_EQ(waited->listing(), FolderJudgement::Listing::Unlistable);
  EXPECT_EQ(waited->size(), 0u);
  EXPECT_TRUE(waited->showsRaw("\u00E9.csv"));
  EXPECT_FALSE(waited->showsRaw("name1.csv"));
  EXPECT_TRUE(waited->sameTextAs("name1.csv").empty());
  EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);
  EXPECT_EQ(readBack((folder / "\u00E9.csv").string(), FolderNames::Wait::Yes, store).path,
            folder / "\u00E9.csv");
  const fs::path small = folderOf({"\u00E9.csv", "e\u0301.csv"});
  const auto judged = store.of(small.string(), FolderNames::Wait::No);
  ASSERT_NE(judged, nullptr);
  EXPECT_TRUE(judged->showsRaw("\u00E9.csv"));
  store.settle();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(store.waitsForWorkers(), 0u);
  store.unlisten(id);
}

// The system's own calls, but every folder's times fixed: a change carries the same stamps,
// as a change within the second of a reading does on a file system of whole-second times
// (ext2 with small inodes, FAT); and every folder on a local file system, whose notices
// are trusted wherever the test's folder lies.
class FixedTimesFolderSystem : public FolderSystem {
 public:
  std::uint64_t fileSystemType(const std::string&, int) override { return 0xEF53; }
  FolderStamp stamp(const std::string& path) override { return fixed(FolderSystem::stamp(path)); }
  FolderStamp stamp(const std::string& path, int fd) override { return fixed(FolderSystem::stamp(path, fd)); }

 private:
  static FolderStamp fixed(FolderStamp s) {
    s.modifiedNs = s.changedNs = 1'000'000'000'000'000'000;
    return s;
  }
};

// A Wait::Yes caller does not take a worker's reading begun before the folder changed: a
// file made since is found. The one worker is held in a listener while the caller asks.
// Where the stamps tell the change, the caller reads the folder itself at once; where they
// cannot (the same times), it waits for the worker, whose reading of the folder begins
// after the change, and the worker is let go once the caller waits.
TEST_F(FolderNamesTest, AWaitingCallerReadsAgainAFolderChangedSinceTheWorkerBegan) {
  struct Case {
    const char* why;
    bool timesTellTheChange;
  };
  for (const Case c : {Case{"times that tell the change", true}, Case{"times that do not", false}}) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> names;
    for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
    const fs::path holder = folderOf(names);
    const fs::path folder = folderOf(names);
    FolderNames::Limits limits{8, 1 << 16};
    limits.workers = 1;
    if (!c.timesTellTheChange) limits.system = std::make_shared<FixedTimesFolderSystem>();
    FolderNames store(limits);
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    const int id = store.listen([&](const std::string& key) {
      if (key != holder.string()) return;
      std::unique_lock lock(m);
      entered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    });
    const auto letGo = [&] {
      std::lock_guard lock(m);
      release = true;
      cv.notify_all();
    };
    EXPECT_EQ(store.of(holder.string(), FolderNames::Wait::No), nullptr);
    {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return entered; });
    }
    EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);  // begun, queued
    writeFile(folder / "Отче\u0308т.csv", "made since");
    // A modification time of its own, so that the stamps differ even where the file
    // system keeps whole seconds and the change fell in the second of the reading.
    if (c.timesTellTheChange) setModified(folder, -100);
    std::atomic<bool> answered{false};
    std::thread letting;
    if (!c.timesTellTheChange)
      letting = std::thread([&store, &letGo, &answered] {
        while (store.waitsForWorkers() == 0 && !answered.load()) std::this_thread::yield();
        letGo();
      });
    const ReadBack back = readBack((folder / "Отчёт.csv").string(), FolderNames::Wait::Yes, store);
    answered = true;
    EXPECT_EQ(back.path, folder / "Отче\u0308т.csv");
    EXPECT_EQ(store.waitsForWorkers(), c.timesTellTheChange ? 0u : 1u);
    if (letting.joinable())
      letting.join();
    else
      letGo();
    store.settle();
    store.unlisten(id);
  }
}

// The kernel drops the change notices past its queue's length and says so once
// (IN_Q_OVERFLOW): a kept folder is read again whole, never answered by its kept
// judgement, though its stamps are the same. The queue is filled by
// attribute changes of two of its files in turn (unlike the last notice, none is merged
// into it), which name no change of the folder's names, and the twin is planted once it
// is full, so that its own notice is dropped and only the overflow tells of it. A folder
// past the inline budget is told not judged and read by a worker; a small one is read
// where it is asked for. No path is shown before the burst: the store then takes its
// notices in as they come, and its queue would not fill.
TEST_F(FolderNamesTest, AnOverflowedNoticeQueueHasAKeptFolderReadAgain) {
  std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
  long queueLength = 0;
  if (!(limitFile >> queueLength) || queueLength <= 0 || queueLength > (1 << 20))
    GTEST_SKIP() << "the notice queue's length is not known here, or too long to fill";
  struct Case {
    const char* why;
    std::size_t inlineNames;
  };
  for (const Case c : {Case{"a folder past the inline budget", 8}, Case{"a small folder", 2048}}) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> names{"Отчет.csv"};
    for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
    const fs::path folder = folderOf(names);
    const std::string shown = (folder / "Отчет.csv").string();
    FolderNames::Limits limits{c.inlineNames, 1 << 16};
    limits.system = std::make_shared<FixedTimesFolderSystem>();
    FolderNames store(limits);
    store.of(folder.string(), FolderNames::Wait::No);
    store.settle();
    const auto kept = store.of(folder.string(), FolderNames::Wait::No);
    ASSERT_NE(kept, nullptr);
    ASSERT_FALSE(kept->showsRaw("Отчет.csv"));
    // The folders above it are read once.
    for (fs::path above = folder.parent_path();; above = above.parent_path()) {
      ASSERT_NE(store.of(above.string(), FolderNames::Wait::Yes), nullptr);
      if (above == above.root_path()) break;
    }
    store.settle();
    const std::uint64_t reads = store.readsBegun();

    // A queue of the same length of its own shows that the burst overflows it.
    const int probe = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(probe, 0);
    ASSERT_GE(::inotify_add_watch(probe, folder.c_str(), IN_ATTRIB | IN_CREATE), 0);
    const std::string turns[2] = {(folder / "name0.csv").string(), (folder / "name1.csv").string()};
    for (long k = 0; k <= queueLength; ++k) ASSERT_EQ(::chmod(turns[k % 2].c_str(), 0644), 0);
    writeFile(folder / "Oтчeт.csv", "planted");
    bool overflowed = false, plantedHeard = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n = 0; (n = ::read(probe, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        inotify_event e{};
        std::memcpy(&e, buffer + at, sizeof e);
        overflowed = overflowed || (e.mask & IN_Q_OVERFLOW) != 0;
        plantedHeard = plantedHeard || (e.mask & IN_CREATE) != 0;
        at += static_cast<ssize_t>(sizeof e + e.len);
      }
    ::close(probe);
    ASSERT_TRUE(overflowed);
    ASSERT_FALSE(plantedHeard);

    const auto next = store.of(folder.string(), FolderNames::Wait::No);
    EXPECT_NE(next, kept);
    if (c.inlineNames < names.size()) {
      EXPECT_EQ(next, nullptr);
    } else {
      ASSERT_NE(next, nullptr);
      EXPECT_TRUE(next->showsRaw("Отчет.csv"));
    }
    EXPECT_EQ(shownPathOf(shown, store), folder.string() + "/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv");
    store.settle();
    // Every kept folder may have missed a notice: each folder of the path is read once
    // more, none twice.
    const auto pathFolders = static_cast<std::uint64_t>(std::distance(folder.begin(), folder.end()));
    EXPECT_EQ(store.readsBegun(), reads + pathFolders);
    const auto judged = store.of(folder.string(), FolderNames::Wait::No);
    ASSERT_NE(judged, nullptr);
    EXPECT_EQ(judged->size(), names.size() + 1);
    EXPECT_TRUE(judged->showsRaw("Отчет.csv"));
  }
}

// One folder being judged holds back no other: while a worker is held in the listener of
// one folder, another folder is judged and heard of.
TEST_F(FolderNamesTest, OneFolderBeingJudgedHoldsBackNoOther) {
  std::vector<std::string> names;
  for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  const fs::path costly = folderOf(names);
  const fs::path other = folderOf(names);
  FolderNames store(FolderNames::Limits{8, 1 << 16});
  std::mutex m;
  std::condition_variable cv;
  bool otherHeard = false;
  bool otherHeardWhileHeld = false;
  const int id = store.listen([&](const std::string& key) {
    std::unique_lock lock(m);
    if (key == other.string()) {
      otherHeard = true;
      cv.notify_all();
    } else {
      // Held until the other folder is heard of; the bound only keeps a failure from hanging.
      otherHeardWhileHeld = cv.wait_for(lock, std::chrono::seconds(60), [&] { return otherHeard; });
    }
  });
  EXPECT_EQ(store.of(costly.string(), FolderNames::Wait::No), nullptr);
  EXPECT_EQ(store.of(other.string(), FolderNames::Wait::No), nullptr);
  store.settle();
  EXPECT_TRUE(otherHeardWhileHeld);
  store.unlisten(id);
}

// ---- What the kept judgements hold ----

// A shown path through many folders: its folders share one inline budget, those past it are
// judged beside the caller (shown raw meanwhile, heard of when ready); once they are, every
// later shown path reads none of them, even where the store's bytes cannot hold them all:
// a path's own folders push out no other of the path while it is shown.
TEST_F(FolderNamesTest, ADeepPathIsReadOnceAndItsFoldersPushOutNoneOfEachOther) {
  constexpr int kDepth = 30;
  // A path relative to the test's own folder: the shared temporary folder above it changes
  // whenever another program makes a file there, and is read again each time.
  const InFolder here(dir_);
  fs::path deep;
  for (int level = 0; level < kDepth; ++level) {
    deep /= "папка" + std::to_string(level);
    fs::create_directory(deep);
    for (int k = 0; k < 5; ++k) writeFile(deep / ("file" + std::to_string(k) + ".csv"), "x");
  }
  const std::string path = (deep / "file0.csv").string();
  FolderNames::Limits limits{40, 1 << 16};
  limits.keptBytes = 2048;  // far less than the path's folders hold
  FolderNames store(limits);
  const std::string first = shownPathOf(path, store);
  EXPECT_NE(first.find("‹U+043F›"), std::string::npos);  // the deep folders not judged yet: raw
  store.settle();
  const std::string shown = shownPathOf(path, store);
  EXPECT_EQ(shown, path);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(shownPathOf(path, store), path);
  EXPECT_EQ(store.readsBegun(), reads);
  EXPECT_GT(store.bytesKept(), limits.keptBytes);

  // Another path shown: the deep path's folders, no longer the path being shown, go.
  const std::size_t withThePath = store.bytesKept();
  const fs::path elsewhere = folderOf({"a.csv"});
  shownPathOf((elsewhere.filename() / "a.csv").string(), store);
  EXPECT_LT(store.bytesKept(), withThePath);
}

// The kept judgements hold no more bytes than the bound: the least recently used goes.
TEST_F(FolderNamesTest, TheStoreKeepsWhatFitsItsBytes) {
  std::vector<std::string> names;
  for (int k = 0; k < 20; ++k) names.push_back(std::string(100, 'a') + std::to_string(k));
  const fs::path a = folderOf(names);
  const fs::path b = folderOf(names);
  FolderNames probe(FolderNames::Limits{});
  probe.of(a.string(), FolderNames::Wait::Yes);
  const std::size_t one = probe.bytesKept();
  ASSERT_GT(one, 20u * 100u);
  FolderNames::Limits limits;
  limits.keptBytes = one + one / 2;  // one folder fits, not two
  FolderNames store(limits);
  store.of(a.string(), FolderNames::Wait::No);
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  store.of(a.string(), FolderNames::Wait::No);
  store.of(b.string(), FolderNames::Wait::No);
  EXPECT_LE(store.bytesKept(), limits.keptBytes);
  store.of(b.string(), FolderNames::Wait::No);
  store.of(a.string(), FolderNames::Wait::No);
  store.settle();
  EXPECT_EQ(store.readsBegun() - reads, 2u);
  // One a caller holds stays while it is held.
  const auto held = store.of(a.string(), FolderNames::Wait::No);
  store.of(b.string(), FolderNames::Wait::No);
  EXPECT_EQ(store.of(a.string(), FolderNames::Wait::No), held);
}

// unlisten returns only once the listener's running call has ended.
TEST_F(FolderNamesTest, UnlistenWaitsForTheListenersCall) {
  std::vector<std::string> names;
  for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  const fs::path folder = folderOf(names);
  FolderNames store(FolderNames::Limits{8, 1 << 16});
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, release = false, finished = false;
  const int id = store.listen([&](const std::string&) {
    std::unique_lock lock(m);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    finished = true;
  });
  EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return entered; });
  }
  bool finishedWhenUnlistened = false;
  std::thread unlistening([&] {
    store.unlisten(id);
    std::lock_guard lock(m);
    finishedWhenUnlistened = finished;
  });
  {
    std::lock_guard lock(m);
    release = true;
    cv.notify_all();
  }
  unlistening.join();
  EXPECT_TRUE(finishedWhenUnlistened);
}

// A caller that does not wait is told a folder it needed is not judged yet.
TEST_F(FolderNamesTest, AReadBackThatWouldWaitSaysSo) {
  std::vector<std::string> names{"Отче\u0308т.csv"};
  for (int k = 0; k < 2100; ++k) names.push_back(std::to_string(k));
  const fs::path folder = folderOf(names);
  const ReadBack notYet = readBack((folder / "Отчёт.csv").string(), FolderNames::Wait::No);
  EXPECT_FALSE(notYet.judged);
  EXPECT_EQ(notYet.path, folder / "Отчёт.csv");
  FolderNames::shared().settle();
  EXPECT_EQ(readBack((folder / "Отчёт.csv").string(), FolderNames::Wait::Yes).path,
            folder / "Отче\u0308т.csv");
}

// Costly names (a letter and many combining marks) judge as any other.
TEST_F(FolderNamesTest, CostlyNamesAreJudgedAlike) {
  std::string costly = "a";
  for (int k = 0; k < 60; ++k) costly += (k % 2) ? "\u0301" : "\u0316";
  const fs::path folder = folderOf({costly, "a", "b"});
  FolderNames store(FolderNames::Limits{});
  const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
  EXPECT_TRUE(j->showsRaw("a"));
  EXPECT_TRUE(j->showsRaw(costly));
  EXPECT_FALSE(j->showsRaw("b"));
}

// ---- A file system that is slow, failing or untruthful ----

// The system's own calls, but for one folder's: `hold` waits there until released.
class HeldFolderSystem : public FolderSystem {
 public:
  enum class Call { FileSystemType, Watch };
  HeldFolderSystem(std::string folder, Call call) : folder_(std::move(folder)), call_(call) {}

  std::uint64_t fileSystemType(const std::string& path, int fd) override {
    if (call_ == Call::FileSystemType) hold(path);
    return FolderSystem::fileSystemType(path, fd);
  }
  int watch(int notices, const std::string& path, int fd, std::uint32_t changes) override {
    if (call_ == Call::Watch) hold(path);
    return FolderSystem::watch(notices, path, fd, changes);
  }
  void waitUntilHeld() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return held_; });
  }
  void release() {
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  void hold(const std::string& path) {
    if (path != folder_) return;
    std::unique_lock lock(m_);
    held_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return released_; });
  }
  std::string folder_;
  Call call_;
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  bool released_ = false;
};

// A folder on a slow share (its statfs, or the placing of its watch, held until released)
// holds back no caller of another folder: a kept folder answers, and its names show, while
// the slow call waits on another thread.
TEST_F(FolderNamesTest, OneSlowCallHoldsNoCallerOfAnotherFolder) {
  for (const auto call : {HeldFolderSystem::Call::FileSystemType, HeldFolderSystem::Call::Watch}) {
    SCOPED_TRACE(static_cast<int>(call));
    const fs::path kept = folderOf({"\u00E9.csv", "e\u0301.csv", "plain.csv"});
    const fs::path slow = folderOf({"Отчет.csv"});
    auto system = std::make_shared<HeldFolderSystem>(slow.string(), call);
    FolderNames::Limits limits;
    limits.system = system;
    FolderNames store(limits);
    const auto first = store.of(kept.string(), FolderNames::Wait::No);
    ASSERT_NE(first, nullptr);
    std::thread asking([&store, &slow] { store.of(slow.string(), FolderNames::Wait::No); });
    system->waitUntilHeld();
    EXPECT_EQ(store.of(kept.string(), FolderNames::Wait::No), first);
    EXPECT_EQ(shownPathOf((kept / "plain.csv").string(), store), (kept / "plain.csv").string());
    EXPECT_EQ(shownPathOf((kept / "\u00E9.csv").string(), store), kept.string() + "/‹U+00E9›.csv");
    system->release();
    asking.join();
  }
}

// The system's own calls, counting the watches placed on the thread that made the store
// and on any other.
class CountingFolderSystem : public FolderSystem {
 public:
  int watch(int notices, const std::string& path, int fd, std::uint32_t changes) override {
    (std::this_thread::get_id() == owner_ ? here : elsewhere)++;
    return FolderSystem::watch(notices, path, fd, changes);
  }
  std::atomic<int> here{0};
  std::atomic<int> elsewhere{0};

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

// The caller's thread places no watch on a folder past the inline budget: placing one walks
// the folder's cached names, so the worker places it, before its reading begins, and a
// change after that is caught. A small folder is watched where it is read.
TEST_F(FolderNamesTest, TheCallerPlacesNoWatchOnALargeFolder) {
  std::vector<std::string> names;
  for (int k = 0; k < 20; ++k) names.push_back("name" + std::to_string(k) + ".csv");
  const fs::path large = folderOf(names);
  const fs::path small = folderOf({"plain.csv"});
  auto system = std::make_shared<CountingFolderSystem>();
  FolderNames::Limits limits{8, 1 << 16};
  limits.system = system;
  FolderNames store(limits);
  EXPECT_EQ(store.of(large.string(), FolderNames::Wait::No), nullptr);
  EXPECT_EQ(system->here.load(), 0);
  store.settle();
  EXPECT_EQ(system->elsewhere.load(), 1);
  const auto judged = store.of(large.string(), FolderNames::Wait::No);
  ASSERT_NE(judged, nullptr);
  EXPECT_EQ(judged->size(), names.size());
  writeFile(large / "pl\u0430in.csv", "planted");
  EXPECT_EQ(store.of(large.string(), FolderNames::Wait::No), nullptr);

  ASSERT_NE(store.of(small.string(), FolderNames::Wait::No), nullptr);
  EXPECT_EQ(system->here.load(), 1);
  writeFile(small / "pl\u0430in.csv", "planted");
  const auto changed = store.of(small.string(), FolderNames::Wait::No);
  ASSERT_NE(changed, nullptr);
  EXPECT_TRUE(changed->showsRaw("plain.csv"));
}

// The system's own calls, but the first open of one folder fails with `error`; its times
// fixed long past (FixedTimesFolderSystem), so that a judgement kept of it holds at once
// where nothing changed.
class FailingOnceFolderSystem : public FixedTimesFolderSystem {
 public:
  FailingOnceFolderSystem(std::string folder, int error) : folder_(std::move(folder)), error_(error) {}
  int open(const std::string& path) override {
    if (path == folder_ && !failed_) {
      failed_ = true;
      errno = error_;
      return -1;
    }
    return FolderSystem::open(path);
  }

 private:
  std::string folder_;
  int error_;
  bool failed_ = false;
};

// A failure to open a folder is kept only where it is the folder's lasting state (no right
// to read it, caught again by its stamps); one that passes (too many open files, an I/O
// error, no memory) is answered as a folder that cannot be listed and tried again at the
// next use, where the folder lists again.
// The readings of one folder are counted apart from those of every other folder.
TEST_F(FolderNamesTest, TheReadingsOfOneFolderAreCountedApart) {
  const fs::path folder = folderOf({"a.csv"});
  const fs::path other = folderOf({"b.csv"});
  FolderNames store(FolderNames::Limits{});
  store.countReadsOf(folder.string());
  ASSERT_TRUE(store.of(other.string(), FolderNames::Wait::Yes));
  EXPECT_EQ(store.countedReads(), 0u);
  ASSERT_TRUE(store.of(folder.string(), FolderNames::Wait::Yes));
  EXPECT_EQ(store.countedReads(), 1u);
  EXPECT_EQ(store.readsBegun(), 2u);
}

TEST_F(FolderNamesTest, AFailureThatPassesIsTriedAgainAtTheNextUse) {
  struct Case {
    int error;
    bool lasting;
  };
  for (const Case c : {Case{EMFILE, false}, Case{ENFILE, false}, Case{EIO, false}, Case{EINTR, false},
                       Case{ENOMEM, false}, Case{EACCES, true}, Case{EPERM, true}}) {
    SCOPED_TRACE(c.error);
    const fs::path folder = folderOf({"Отче\u0308т.csv", "plain.csv"});
    FolderNames::Limits limits;
    limits.system = std::make_shared<FailingOnceFolderSystem>(folder.string(), c.error);
    FolderNames store(limits);
    const auto failed = store.of(folder.string(), FolderNames::Wait::No);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->listing(), FolderJudgement::Listing::Unlistable);
    const auto next = store.of(folder.string(), FolderNames::Wait::No);
    ASSERT_NE(next, nullptr);
    if (c.lasting) {
      EXPECT_EQ(next, failed);
      continue;
    }
    EXPECT_EQ(next->listing(), FolderJudgement::Listing::Listed);
    EXPECT_EQ(next->size(), 2u);
    EXPECT_FALSE(next->showsRaw("plain.csv"));
    EXPECT_EQ(readBack((folder / "Отчёт.csv").string(), FolderNames::Wait::No, store).path,
              folder / "Отче\u0308т.csv");
  }
}

// On a FUSE share whose change time a user sets (testing::UserTimedShareSystem) nothing
// says a judgement still holds: a twin planted beneath with the times kept is seen by the
// next caller that waits, and a caller that does not wait is told the folder is not judged
// (its names show raw where they hold a letter outside printable ASCII), at no read however
// often it asks.
TEST_F(FolderNamesTest, OnAShareWhoseChangeTimeAUserSetsNoJudgementHoldsByItsStamps) {
  const fs::path folder = folderOf({"plain.csv", "Отчет.csv"});
  FolderNames::Limits limits;
  limits.system = std::make_shared<testing::UserTimedShareSystem>();
  FolderNames store(limits);
  const auto first = store.of(folder.string(), FolderNames::Wait::Yes);
  EXPECT_FALSE(first->showsRaw("plain.csv"));
  writeFile(folder / "pl\u0430in.csv", "planted");
  EXPECT_TRUE(store.of(folder.string(), FolderNames::Wait::Yes)->showsRaw("plain.csv"));
  shownPathOf((folder / "Отчет.csv").string(), store);  // the folders above it are read once
  store.settle();
  const std::uint64_t reads = store.readsBegun();
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(store.of(folder.string(), FolderNames::Wait::No), nullptr);
    EXPECT_EQ(shownPathOf((folder / "Отчет.csv").string(), store),
              folder.string() + "/‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv");
  }
  store.settle();
  EXPECT_EQ(store.readsBegun(), reads);
}

// A folder dated past 2262 (`touch -d 2400-01-01`, which ext4, XFS and Btrfs keep) is
// stamped with the largest time, never an overflow, and judged as any other.
TEST_F(FolderNamesTest, AFolderDatedPast2262IsJudged) {
  const fs::path folder = folderOf({"\u00E9.csv", "e\u0301.csv"});
  const timespec times[2] = {{13'569'465'600, 0}, {13'569'465'600, 0}};  // 2400-01-01
  if (::utimensat(AT_FDCWD, folder.c_str(), times, 0) != 0) GTEST_SKIP() << "no such time here";
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  if (st.st_mtim.tv_sec != times[1].tv_sec) GTEST_SKIP() << "the file system cuts the time";
  FolderSystem system;
  EXPECT_EQ(system.stamp(folder.string()).modifiedNs, INT64_MAX);
  FolderNames store(FolderNames::Limits{});
  const auto j = store.of(folder.string(), FolderNames::Wait::No);
  ASSERT_NE(j, nullptr);
  EXPECT_TRUE(j->showsRaw("\u00E9.csv"));
  store.settle();
  // The extremes of the rule's arithmetic.
  const FolderStamp late{true, 1, 2, INT64_MAX, INT64_MAX};
  const FolderStamp early{true, 1, 2, INT64_MIN, INT64_MIN};
  EXPECT_FALSE(judgementStillHolds(late, INT64_MIN, late));
  EXPECT_TRUE(judgementStillHolds(early, INT64_MAX, early));
  EXPECT_GT(changeGrainNs(late), 0);
  EXPECT_GT(changeGrainNs(early), 0);
}

// A name not in the folder joining a set of 10^4 twins is judged against the set once
// over (a hash of the names seen), not once for each name already gathered.
TEST_F(FolderNamesTest, ANewNameIsJudgedAgainstALargeTwinSet) {
  const std::string marks[4] = {"\u0300", "\u0301", "\u0302", "\u0303"};
  std::vector<std::string> names;
  for (int k = 0; k < 10'000; ++k) {
    std::string name = "Журнал";
    for (int digit = 0, rest = k; digit < 7; ++digit, rest /= 4) name += marks[rest % 4];
    names.push_back(name + ".csv");
  }
  const fs::path folder = folderOf(names);
  FolderNames store(FolderNames::Limits{});
  const auto j = store.of(folder.string(), FolderNames::Wait::Yes);
  ASSERT_EQ(j->size(), names.size());
  EXPECT_TRUE(j->isTwin(0));
  EXPECT_TRUE(j->showsRaw("Журнал\u0304.csv"));
  EXPECT_TRUE(j->showsRaw("Журнал.csv"));
  EXPECT_TRUE(j->showsRaw(names[9'999]));
}

}  // namespace
}  // namespace korvanta::names
