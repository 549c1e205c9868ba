// Logs whose file names are not UTF-8 (Windows-1251 bytes from an old archive): shown
// by their Windows-1251 reading, and reached again from that reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/names/file_names.h"
#include "core/text/cp1251.h"
#include "tests/core/names/typed_paths.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::names {
namespace {

using testing::shownNamesIn;
using testing::typedPath;

namespace fs = std::filesystem;

TEST(FileNames, Utf8IsToldFromOtherBytes) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("trip.log"));
  EXPECT_TRUE(isUtf8("Проба.log"));
  EXPECT_TRUE(isUtf8("\xF0\x9F\x9A\x97"));
  EXPECT_FALSE(isUtf8("\xCF\xF0\xEE\xE1\xE0.log"));  // "Проба" in Windows-1251
  EXPECT_FALSE(isUtf8("\xC0\xAF"));                  // an overlong "/"
  EXPECT_FALSE(isUtf8("\xED\xA0\x80"));              // a surrogate
  EXPECT_FALSE(isUtf8("ab\xD0"));                    // cut short
  EXPECT_EQ(readableFileName("\xCF\xF0\xEE\xE1\xE0.log"), "Проба.log");
  EXPECT_EQ(readableFileName("Проба.log"), "Проба.log");
}

class FileNamesTest : public TempFolderTest {
 protected:
  FileNamesTest() : TempFolderTest("file-names") {}
};

TEST_F(FileNamesTest, APathReadAsWindows1251LeadsToTheFile) {
  const std::string rawFolder = "\xC0\xF0\xF5\xE8\xE2";   // "Архив"
  const std::string rawLog = "\xCF\xF0\xEE\xE1\xE0.log";  // "Проба.log"
  fs::create_directory(dir_ / rawFolder);
  writeFile(dir_ / rawFolder / rawLog, "log bytes");
  writeFile(dir_ / "plain.log", "plain");

  const fs::path found = typedPath((dir_ / "Архив" / "Проба.log").string());
  EXPECT_EQ(found, dir_ / rawFolder / rawLog);
  EXPECT_EQ(readFile(found), "log bytes");
  // Names that exist as typed, and names that lead nowhere, stay as they are.
  EXPECT_EQ(typedPath((dir_ / "plain.log").string()), dir_ / "plain.log");
  EXPECT_EQ(typedPath((dir_ / "Архив" / "none.log").string()), dir_ / rawFolder / "none.log");
  EXPECT_EQ(typedPath("relative/none.log"), fs::path("relative/none.log"));
  EXPECT_EQ(shownNamesIn(dir_.string()), (std::vector<std::string>{"plain.log", "Архив/"}));
  EXPECT_EQ(shownNamesIn((dir_ / rawFolder).string()), std::vector<std::string>{"Проба.log"});
  // A UTF-8 name that reads the same is the file itself.
  writeFile(dir_ / "Проба.log", "utf-8 named");
  EXPECT_EQ(typedPath((dir_ / "Проба.log").string()), dir_ / "Проба.log");
}

// Names of one folder that read alike: each is shown in the raw form, every letter outside
// printable ASCII by its mark and every byte that is no UTF-8 by its byte mark, so that the
// two never show alike; and each shown text leads back to its own file.
TEST_F(FileNamesTest, TwinsOfOneFolderAreShownApartAndEachLeadsToItsOwnFile) {
  struct Twin {
    const char* what;
    std::string name;
    std::string shown;
  };
  const Twin twins[] = {
      {"composed ё and й", "Отчёт_май.csv",
       "‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›_‹U+043C›‹U+0430›‹U+0439›.csv"},
      {"ё and й with combining marks", "Отче\u0308т_ма\u0438\u0306.csv",
       "‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›_‹U+043C›‹U+0430›‹U+0438›‹U+0306›.csv"},
      {"a ligature", "\uFB01le.csv", "‹U+FB01›le.csv"},
      {"the ligature's letters", "file.csv", "file.csv"},
      {"a Windows-1251 name", "\xCE\xF2\xF7\xE5\xF2.csv", "‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv"},
      {"the UTF-8 name of its reading", "Отчет.csv", "‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0442›.csv"},
      {"a stray byte", "plain\xFF.csv", "plain‹xFF›.csv"},
      {"the letter it reads as", "plainя.csv", "plain‹U+044F›.csv"},
  };
  std::vector<std::string> names;
  for (const Twin& t : twins) {
    writeFile(dir_ / t.name, t.what);
    names.push_back(t.name);
  }
  // A folder and its Windows-1251 twin, each holding a file of one name.
  const std::string rawFolder = "\xC0\xF0\xF5\xE8\xE2";  // "Архив"
  fs::create_directory(dir_ / rawFolder);
  fs::create_directory(dir_ / "Архив");
  writeFile(dir_ / rawFolder / "log.csv", "in the Windows-1251 folder");
  writeFile(dir_ / "Архив" / "log.csv", "in the UTF-8 folder");
  writeFile(dir_ / "lone.csv", "no twin");

  const std::vector<std::string> shownOfList = shownNamesOf(names);
  std::vector<std::string> expected{"lone.csv", "‹U+0410›‹U+0440›‹U+0445›‹U+0438›‹U+0432›/",
                                    "‹xC0›‹xF0›‹xF5›‹xE8›‹xE2›/"};
  for (std::size_t k = 0; k < std::size(twins); ++k) {
    const Twin& t = twins[k];
    EXPECT_EQ(shownOfList[k], t.shown) << t.what;
    EXPECT_EQ(shownPathOf((dir_ / t.name).string()), dir_.string() + "/" + t.shown) << t.what;
    const fs::path found = typedPath(dir_.string() + "/" + t.shown);
    EXPECT_EQ(found, dir_ / t.name) << t.what;
    EXPECT_EQ(readFile(found), t.what);
    expected.push_back(t.shown);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shownNamesIn(dir_.string()), expected);

  // A folder of the path is twin-checked in its own folder, as the file is in its.
  const std::string rawShown = dir_.string() + "/‹xC0›‹xF0›‹xF5›‹xE8›‹xE2›/log.csv";
  const std::string utf8Shown = dir_.string() + "/‹U+0410›‹U+0440›‹U+0445›‹U+0438›‹U+0432›/log.csv";
  EXPECT_EQ(shownPathOf((dir_ / rawFolder / "log.csv").string()), rawShown);
  EXPECT_EQ(shownPathOf((dir_ / "Архив" / "log.csv").string()), utf8Shown);
  // In a message's Windows-1251 alike.
  EXPECT_EQ(text::cp1251ToUtf8(messagePathOfCp1251((dir_ / rawFolder / "log.csv").string())), rawShown);
  EXPECT_EQ(text::cp1251ToUtf8(messagePathOfCp1251((dir_ / "\xCE\xF2\xF7\xE5\xF2.csv").string())),
            dir_.string() + "/‹xCE›‹xF2›‹xF7›‹xE5›‹xF2›.csv");
  EXPECT_EQ(readFile(typedPath(rawShown)), "in the Windows-1251 folder");
  EXPECT_EQ(readFile(typedPath(utf8Shown)), "in the UTF-8 folder");
  // Typed as read, each twin names its own file.
  EXPECT_EQ(readFile(typedPath((dir_ / "plainя.csv").string())), "the letter it reads as");
  EXPECT_EQ(readFile(typedPath((dir_ / "Отчет.csv").string())), "the UTF-8 name of its reading");
  EXPECT_EQ(readFile(typedPath((dir_ / "Отчёт_май.csv").string())), "composed ё and й");
}

// Where no name reads like another, names show as ever: a Windows-1251 name by its reading,
// which leads back to it, a Cyrillic name by its letters, hidden letters marked.
TEST_F(FileNamesTest, NamesWithoutTwinsShowAsTheyRead) {
  const std::string rawFolder = "\xC0\xF0\xF5\xE8\xE2";   // "Архив"
  const std::string rawLog = "\xCF\xF0\xEE\xE1\xE0.log";  // "Проба.log"
  fs::create_directory(dir_ / rawFolder);
  writeFile(dir_ / rawFolder / rawLog, "log bytes");
  for (const char* name : {"Журнал поездки 1.csv", "pl ain.csv", "plain.csv.", "a\u200B.csv", "file.csv"})
    writeFile(dir_ / rawFolder / name, name);
  const fs::path folder = dir_ / rawFolder;
  EXPECT_EQ(shownNamesIn(folder.string()),
            (std::vector<std::string>{"a‹U+200B›.csv", "file.csv", "pl ain.csv", "plain.csv.",
                                      "Журнал поездки 1.csv", "Проба.log"}));
  EXPECT_EQ(shownPathOf((folder / rawLog).string()), dir_.string() + "/Архив/Проба.log");
  // A message names a path exactly as the title does: one name, one shown form.
  EXPECT_EQ(text::cp1251ToUtf8(messagePathOfCp1251((folder / rawLog).string())),
            dir_.string() + "/Архив/Проба.log");
  EXPECT_EQ(messagePathOf((folder / rawLog).string()), dir_.string() + "/Архив/Проба.log");
  EXPECT_EQ(text::cp1251ToUtf8(messagePathOfCp1251((folder / "a\u200B\u4E2D.csv").string())),
            dir_.string() + "/Архив/a‹U+200B›‹U+4E2D›.csv");
  EXPECT_EQ(shownPathOf((folder / "a\u200B.csv").string()), dir_.string() + "/Архив/a‹U+200B›.csv");
  EXPECT_EQ(readFile(typedPath(dir_.string() + "/Архив/Проба.log")), "log bytes");
  EXPECT_EQ(readFile(typedPath(dir_.string() + "/Архив/a‹U+200B›.csv")), "a\u200B.csv");
  EXPECT_EQ(shownNamesOf({"plain\xFF.csv", "Отчет.csv"}),
            (std::vector<std::string>{"plainя.csv", "Отчет.csv"}));
  // A path that names nothing, and a folder that cannot be read, show by the usual rule.
  EXPECT_EQ(shownPathOf("/nowhere-at-all/\xCE\xF2.csv "), "/nowhere-at-all/От.csv‹U+0020›");
  EXPECT_EQ(shownPathOf("rel/ative"), "rel/ative");
}

// A typed mark reads back only where the program writes such a mark and a path can hold its
// letter; else it stands for itself. Each row's folder holds a decoy the text must not load.
TEST_F(FileNamesTest, ATypedMarkNamesOnlyTheFileItShows) {
  struct Typed {
    const char* what;
    std::string typed;
    std::vector<std::string> files;
    std::string loads;  // empty where the text names nothing
  };
  const Typed rows[] = {
      {"NUL", "d.csv‹U+0000›junk", {"d.csv"}, ""},
      {"a high half", "‹U+D800›.csv", {"?.csv", "\xED\xA0\x80.csv"}, ""},
      {"a low half", "‹U+DFFF›.csv", {"?.csv", "\xED\xBF\xBF.csv"}, ""},
      {"a letter never marked", "solo‹U+0041›.csv", {"soloA.csv", "solo‹U+0041›.csv"}, "solo‹U+0041›.csv"},
      {"a letter never marked, no such file", "solo‹U+0041›.csv", {"soloA.csv"}, ""},
      {"lower-case digits",
       "plain‹U+200b›.csv",
       {"plain\u200B.csv", "plain‹U+200b›.csv"},
       "plain‹U+200b›.csv"},
      {"five digits with a leading zero", "plain‹U+0200B›.csv", {"plain\u200B.csv"}, ""},
      {"a lower-case byte mark", "plain‹xff›.csv", {"plain\xFF.csv", "plainя.csv"}, ""},
      {"a mark's text on disk, typed as it stands",
       "plain‹U+200B›.csv",
       {"plain‹U+200B›.csv"},
       "plain‹U+200B›.csv"},
      {"a mark's text on disk, as shown",
       "plain‹U+2039›U+200B›.csv",
       {"plain\u200B.csv", "plain‹U+200B›.csv"},
       "plain‹U+200B›.csv"},
      {"the marked letter beside it",
       "plain‹U+200B›.csv",
       {"plain\u200B.csv", "plain‹U+200B›.csv"},
       "plain\u200B.csv"},
      {"a byte mark", "plain‹xFF›.csv", {"plainя.csv", "plain\xFF.csv"}, "plain\xFF.csv"},
  };
  int row = 0;
  for (const Typed& t : rows) {
    const fs::path folder = dir_ / std::to_string(row++);
    fs::create_directory(folder);
    for (const std::string& f : t.files) writeFile(folder / f, f);
    const fs::path found = typedPath((folder / t.typed).string());
    if (t.loads.empty()) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(found))) << t.what << ": " << found;
    } else {
      EXPECT_EQ(found, folder / t.loads) << t.what;
      EXPECT_EQ(readFile(found), t.loads) << t.what;
    }
  }
}

// A path shown with the judgements held for a message is shown as those folders were
// judged, with no look at the store: as the store shows it while they stand, and, after the
// folder changed, a name written since as its judgement answers for it (raw where it reads
// like a name judged, plain where it reads like none); a folder with no judgement held
// shows a name holding a letter outside printable ASCII raw.
TEST_F(FileNamesTest, APathShownWithHeldJudgementsIsShownAsThoseFoldersWereJudged) {
  EXPECT_EQ(foldersAlong("a/b.csv"), (std::vector<std::string>{"", "a/"}));
  EXPECT_EQ(foldersAlong("/a//b.csv"), (std::vector<std::string>{"/", "/a//"}));
  fs::create_directory(dir_ / "Отчёты");
  writeFile(dir_ / "Отчёты" / "Отче\u0308т.csv", "decomposed");
  writeFile(dir_ / "Отчёты" / "plain.csv", "plain");
  const std::string folder = (dir_ / "Отчёты").string();
  const std::string report = folder + "/Отчёт.csv";
  FolderNames store(FolderNames::Limits{});
  PathJudgements held;
  for (const std::string& f : foldersAlong(report)) held[f] = store.of(f, FolderNames::Wait::Yes);
  EXPECT_EQ(shownPathWith(folder + "/plain.csv", held), shownPathOf(folder + "/plain.csv"));
  EXPECT_EQ(shownPathWith(folder + "/plain.csv", held), folder + "/plain.csv");

  writeFile(dir_ / "Отчёты" / "Отчёт.csv", "composed");
  const std::string raw = dir_.string() + "/Отчёты/‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›.csv";
  EXPECT_EQ(shownPathWith(report, held), raw);
  EXPECT_EQ(shownPathOf(report), raw);
  EXPECT_EQ(shownPathWith(folder + "/Новый.csv", held), folder + "/Новый.csv");
  EXPECT_EQ(
      shownPathWith(folder + "/Новый.csv", {}),
      dir_.string() +
          "/‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›‹U+044B›/‹U+041D›‹U+043E›‹U+0432›‹U+044B›‹U+0439›.csv");
}

// Among many names, only the pair that reads alike is shown raw.
TEST(FileNames, TwinsAreFoundAmongManyNames) {
  std::vector<std::string> names;
  for (int k = 0; k < 10'000; ++k)
    names.push_back("log " + std::to_string(k) + (k % 2 ? ".csv" : " Отчёт.csv"));
  names.push_back("log 2 Отче\u0308т.csv");
  const std::vector<std::string> shown = shownNamesOf(names);
  EXPECT_EQ(shown[1], "log 1.csv");
  EXPECT_EQ(shown[0], "log 0 Отчёт.csv");
  EXPECT_EQ(shown[2], "log 2 ‹U+041E›‹U+0442›‹U+0447›‹U+0451›‹U+0442›.csv");
  EXPECT_EQ(shown.back(), "log 2 ‹U+041E›‹U+0442›‹U+0447›‹U+0435›‹U+0308›‹U+0442›.csv");
}

// A folder's names held in memory, none a twin: a listing's input with no disk behind it.
class NamesInMemory : public FolderJudgement {
 public:
  explicit NamesInMemory(std::vector<std::string> names) : names_(std::move(names)) {}
  Listing listing() const override { return Listing::Listed; }
  std::size_t size() const override { return names_.size(); }
  std::string_view name(std::size_t k) const override { return names_[k]; }
  bool isTwin(std::size_t) const override { return false; }
  bool isFolder(std::size_t) const override { return false; }
  bool showsRaw(std::string_view) const override { return false; }
  std::vector<std::string_view> sameTextAs(std::string_view) const override { return {}; }

 private:
  std::vector<std::string> names_;
};

// A listing asked to stop gives up within a few hundred names, whether it is reading the
// names or sorting them, and hands back nothing; one never asked to stop lists every name.
TEST(FileNames, AListingStopsWhenAsked) {
  std::vector<std::string> names;
  for (int k = 0; k < 10'000; ++k) names.push_back("Отчёт " + std::to_string((k * 7919) % 10'000) + ".csv");
  const NamesInMemory folder(names);
  const std::vector<ListedName> whole = listedNamesOf(folder);
  ASSERT_EQ(whole.size(), names.size());
  // The names are asked about once every 256; the sort every 256 comparisons after them.
  const int namesAsks = (10'000 + 255) / 256;
  const struct {
    int stopAtAsk;  // 0: never
    bool listed;
  } cases[] = {{1, false}, {2, false}, {namesAsks + 1, false}, {namesAsks + 20, false}, {0, true}};
  for (const auto& c : cases) {
    int asked = 0;
    const std::vector<ListedName> listed =
        listedNamesOf(folder, [&] { return ++asked == c.stopAtAsk || (c.stopAtAsk && asked > c.stopAtAsk); });
    if (c.listed) {
      ASSERT_EQ(listed.size(), whole.size());
      for (std::size_t k = 0; k < whole.size(); ++k) EXPECT_EQ(listed[k].shown, whole[k].shown);
    } else {
      EXPECT_TRUE(listed.empty()) << c.stopAtAsk;
      // Given up at the ask that said stop: nothing more was read or compared.
      EXPECT_EQ(asked, c.stopAtAsk);
    }
  }
}

// A twin that stores combining marks is typed by its letters without them and with them:
// "Ел" and "Ёл" both reach "Е" U+0308 "лка"; a twin with no marks of its own, and a name
// with no twin, by its reading alone.
TEST(FileNames, ATwinIsListedByItsLettersWithAndWithoutItsMarks) {
  class Twins : public NamesInMemory {
   public:
    using NamesInMemory::NamesInMemory;
    bool isTwin(std::size_t k) const override { return k < 3; }
  };
  const Twins folder({"Ёлка.csv", "Е\u0308лка.csv", "E\u0304NGINE.csv", "Е\u0308ж.csv"});
  std::vector<std::pair<std::string, std::string>> readings;
  for (const ListedName& n : listedNamesOf(folder)) {
    readings.emplace_back(n.reading, n.markedReading);
    // One name alone reads as the listing reads it.
    const bool twin = n.bytes != "Е\u0308ж.csv";
    const TypedReadings alone = typedReadingsOf(n.bytes, twin);
    EXPECT_EQ(alone.reading, n.reading);
    EXPECT_EQ(alone.markedReading, n.markedReading);
  }
  std::sort(readings.begin(), readings.end());
  EXPECT_EQ(
      readings,
      (std::vector<std::pair<std::string, std::string>>{
          {"ENGINE.csv", "\u0112NGINE.csv"}, {"Ёж.csv", ""}, {"Ёлка.csv", ""}, {"Елка.csv", "Ёлка.csv"}}));
}

}  // namespace
}  // namespace korvanta::names
