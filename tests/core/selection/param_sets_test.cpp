// Parameter sets in the settings file: the key format, damaged keys, and saving
// that touches nothing but the set's two keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/app/ini_file.h"
#include "core/selection/selection_model.h"
#include "selection_fixture.h"
#include "tests/core/support/lock_holder.h"
#include "tests/core/support/temp_folder.h"

using namespace korvanta;
using namespace korvanta::selection;
using selection_test::cp;
using selection_test::number;
using selection_test::rows;

namespace {

class ParamSetsTest : public SettingsFileTest {
 protected:
  ParamSetsTest() : SettingsFileTest("sets") {}
  profiles::TabDescriptors lists(int perTab = 20) const {
    profiles::TabDescriptors d;
    for (auto& t : d) t = rows(perTab);
    return d;
  }
};

// The code of the Bosch M7.9.7 profile and of a CSV file.
const std::string kB797 = "230b797";
const std::string kCsv = "000csv";

}  // namespace

TEST(ParamSetParse, CutsThreeCharactersAtATime) {
  struct Case {
    const char* numbers;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"005012031", {"005", "012", "031"}},
      {"  004007  ", {"004", "007"}},
      {"004 007", {"004", "007"}},
      {"001002003004005006007008009010011012013014015",
       {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "011", "012"}},
      {"00", {"00"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseParamSet(c.numbers, " n ").items, c.items) << c.numbers;
  EXPECT_EQ(parseParamSet("", "  name  ").name, "name");
  EXPECT_EQ(setNameForSaving("  " + std::string(39, 'a') + " b  "), std::string(39, 'a'));
}

TEST(ParamSetParse, KeysAndSections) {
  EXPECT_EQ(nameKey(0, 1), "N01");
  EXPECT_EQ(numbersKey(5, 9), "B59");
  EXPECT_EQ(setSectionName("  000csv "), "000csv");
  EXPECT_TRUE(profileKeepsUserSets(kCsv));
  EXPECT_TRUE(profileKeepsUserSets(kB797));
  EXPECT_TRUE(profileKeepsUserSets("280mik123"));
  EXPECT_FALSE(profileKeepsUserSets("AAABBBCCC"));
  EXPECT_FALSE(profileKeepsUserSets(""));
}

TEST_F(ParamSetsTest, SaveWritesNameThenNumbersAndTouchesNothingElse) {
  const std::string other =
      "[Params]\r\nParam33=1\r\n\r\n"
      "[999zzz]\r\n; sets of a profile this copy never loaded\r\nN01=" +
      cp("Чужой") + "\r\nB01=001002\r\n\r\n";
  writeFile(path_, other);
  app::IniFile file(path_);
  SelectionModel m(&file);
  m.applyProfile(lists(), kB797);
  for (int i : {3, 1, 4}) m.tab(2).toggle(i);
  const SaveResult r = m.saveSet(2, 3, cp("  Прогрев  "), m.tab(2).order());
  EXPECT_TRUE(r.stored);
  EXPECT_EQ(r.write, SetWrite::Written);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(readFile(path_), other + "[230b797]\r\nN23=" + cp("Прогрев") + "\r\nB23=" + number(3) +
                                 number(1) + number(4) + "\r\n");

  // A second save into the same profile adds its keys to that section only.
  m.saveSet(0, 9, "Z", {});
  EXPECT_EQ(readFile(path_), other + "[230b797]\r\nN23=" + cp("Прогрев") + "\r\nB23=" + number(3) +
                                 number(1) + number(4) + "\r\nN09=Z\r\nB09=\r\n");

  // A restart on the same file finds the sets back.
  SelectionModel again(&file);
  again.applyProfile(lists(), kB797);
  EXPECT_EQ(again.tab(2).button(3).caption, cp("Прогрев"));
  EXPECT_EQ(again.tab(2).pressSet(3), 3);
  EXPECT_EQ(again.tab(2).order(), (std::vector<int>{3, 1, 4}));
  EXPECT_EQ(again.tab(0).button(9).caption, "Z");
  EXPECT_FALSE(again.tab(0).button(9).enabled);
}

TEST_F(ParamSetsTest, CsvSetsShareOneSectionAndAskFirst) {
  app::IniFile file(path_);
  SelectionModel m(&file);
  m.applyProfile(lists(), kCsv);
  EXPECT_EQ(m.saveQuestion(CsvSaveQuestion::AskHere), csvSaveQuestion());
  EXPECT_EQ(m.saveQuestion(CsvSaveQuestion::AskedByChartGroup), "");
  EXPECT_EQ(
      csvSaveQuestion(),
      cp("Вы используете режим обработки лога в формате *.CSV.\r\n\r\nПо понятным причинам при последующей "
         "загрузке лога такого формата, созданного\r\nдругой программой диагностики (или соответствующего "
         "другому профилю ЭБУ)\r\nсохранённые в фиксированном наборе параметры вероятнее всего\r\nбудут "
         "другими! Продолжить?"));
  m.tab(1).toggle(0);
  m.saveSet(1, 1, "c", m.tab(1).order());
  EXPECT_EQ(file.readString("000csv", "N11", ""), "c");

  SelectionModel diag(&file);
  diag.applyProfile(lists(), kB797);
  EXPECT_EQ(diag.saveQuestion(CsvSaveQuestion::AskHere), "");
  EXPECT_EQ(diag.tab(1).button(1).caption, cp("Набор параметров 1"));
}

TEST_F(ParamSetsTest, DamagedKeysLoadWhatIsSound) {
  std::string huge;
  for (int i = 0; i < 10000; ++i) huge += number(i % 20);
  std::string everyByte;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') everyByte += static_cast<char>(b);
  writeFile(path_,
            "[230B797]\r\n"
            "N01=" +
                cp("Без чисел") +
                "\r\n"                                               // missing numbers
                "B02=101102\r\n"                                     // numbers without a name
                "N03=Out of range\r\nB03=900901abc\r\n"              // numbers no parameter has
                "N04=First\r\nB04=101\r\nN04=Second\r\nB04=102\r\n"  // duplicates: the first counts
                "N05=Huge\r\nB05=" +
                huge +
                "\r\n"
                "N06=" +
                everyByte +
                "\r\nB06=103\r\n"
                "N07=  " +
                std::string(60, 'L') +
                "  \r\nB07=  104 105  \r\n"
                "N00=slot zero\r\nB00=101\r\nN61=tab six\r\nN0=short\r\nN011=long\r\n"
                "N08=\r\nB08=101\r\n");
  app::IniFile file(path_);
  SelectionModel m(&file);
  m.applyProfile(lists(), kB797);
  const TabSelection& t = m.tab(0);
  EXPECT_EQ(t.savedSet(1).name, cp("Без чисел"));
  EXPECT_TRUE(t.savedSet(1).items.empty());
  EXPECT_EQ(t.button(1).caption, cp("Без чисел"));
  EXPECT_FALSE(t.button(1).enabled);
  EXPECT_FALSE(t.savedSet(2).named());
  EXPECT_EQ(t.button(2).caption, cp("Набор параметров 2"));
  EXPECT_EQ(t.savedSet(3).items, (std::vector<std::string>{"900", "901", "abc"}));
  EXPECT_FALSE(t.button(3).enabled);
  EXPECT_EQ(t.button(3).hint, "");
  EXPECT_EQ(t.savedSet(4).name, "First");
  EXPECT_EQ(t.savedSet(4).numberText(), "101");
  EXPECT_EQ(t.savedSet(5).items.size(), 12u);
  EXPECT_EQ(t.savedSet(6).name, std::string(text::trim1251(everyByte)));
  EXPECT_TRUE(t.button(6).enabled);
  EXPECT_EQ(t.savedSet(7).name, std::string(60, 'L'));
  EXPECT_EQ(t.savedSet(7).numberText(), "104105");
  // An empty name key is a set without a name: an empty slot.
  EXPECT_FALSE(t.savedSet(8).named());
  for (int tab = 1; tab < 6; ++tab)
    for (int slot = 1; slot <= 9; ++slot) EXPECT_FALSE(m.tab(tab).savedSet(slot).named()) << tab << slot;
}

// A set the settings file does not take stays on its button for the run, and the
// message says why: a replace that failed keeps it until the close; a lock another
// program holds keeps it until the file is free, when the next write (here the close's)
// writes it.
TEST_F(ParamSetsTest, WriteFailureIsReportedAndTheSetStaysForTheRun) {
  struct Case {
    const char* what;
    bool lockHeld;  // else the replace of the file fails
    SetWrite write;
    const std::string& message;
    app::IniWriteRefusal refusal;  // why, which the window tells after the message
  };
  const Case cases[] = {
      {"replace failed", false, SetWrite::Failed, setNotWrittenMessage(), app::IniWriteRefusal::Failed},
      {"lock held", true, SetWrite::Kept, setNotWrittenYetMessage(), app::IniWriteRefusal::Busy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path_, "[Params]\r\nParam02=1\r\n");
    app::IniFile file(path_);
    if (!c.lockHeld) file.setBeforeReplaceHook([] { return false; });
    SelectionModel m(&file);
    m.applyProfile(lists(), kB797);
    m.tab(0).toggle(2);
    {
      std::unique_ptr<LockHolder> holder = c.lockHeld ? std::make_unique<LockHolder>(dir_) : nullptr;
      const SaveResult r = m.saveSet(0, 1, "kept", m.tab(0).order());
      EXPECT_TRUE(r.stored);
      EXPECT_EQ(r.write, c.write);
      EXPECT_EQ(r.message, c.message);
      EXPECT_EQ(r.refusal, c.refusal);
      EXPECT_EQ(r.refusalPlace, c.lockHeld ? dir_ : path_);
      EXPECT_EQ(m.tab(0).button(1).caption, "kept");
      EXPECT_EQ(readFile(path_), "[Params]\r\nParam02=1\r\n");
    }
    if (c.lockHeld) {
      EXPECT_TRUE(file.writePending());
      EXPECT_EQ(readFile(path_),
                "[Params]\r\nParam02=1\r\n[230b797]\r\nN01=kept\r\nB01=" + number(2) + "\r\n");
    }
  }

  SelectionModel noFile(nullptr);
  noFile.applyProfile(lists(), kB797);
  EXPECT_EQ(noFile.saveSet(0, 1, "x", {}).write, SetWrite::Failed);
  EXPECT_EQ(noFile.saveSet(0, 1, "   ", {}).write, SetWrite::Skipped);
}

// A save killed at its second replace of the file (if it had one) must not leave the
// new name with the old numbers: both keys go in one replace.
TEST_F(ParamSetsTest, KilledSaveNeverPairsTheNewNameWithTheOldNumbers) {
  writeFile(path_, "[230b797]\r\nN23=old\r\nB23=001002\r\n");
  app::IniFile file(path_);
  int replaces = 0;
  file.setBeforeReplaceHook([&] { return ++replaces == 1; });  // the copy dies before a second replace
  writeUserSet(&file, kB797, 2, 3, "005006007", "new");
  const app::IniFile reread(path_);
  const auto sets = readUserSets(&reread, kB797);
  ASSERT_EQ(sets.size(), 1u);
  const ParamSet& set = sets[0].set;
  const bool old = set.name == "old" && set.numberText() == "001002";
  const bool whole = set.name == "new" && set.numberText() == "005006007";
  EXPECT_TRUE(old || whole) << set.name << " " << set.numberText();
  EXPECT_EQ(replaces, 1);
}

TEST_F(ParamSetsTest, ProfileChangeEmptiesEverything) {
  writeFile(path_, "[230b797]\r\nN11=A\r\nB11=101\r\n");
  app::IniFile file(path_);
  SelectionModel m(&file);
  m.applyProfile(lists(), kB797);
  m.tab(1).pressSet(1);
  m.tab(1).toggle(5);
  m.setTargetSector(4);
  ASSERT_TRUE(m.tab(1).button(1).marked);
  m.applyProfile(lists(3), "150b1797v");
  EXPECT_EQ(m.targetSector(), 0);
  EXPECT_EQ(m.tab(1).itemCount(), 3);
  EXPECT_EQ(m.tab(1).tickCount(), 0);
  EXPECT_FALSE(m.tab(1).button(1).marked || m.tab(1).button(1).down);
  EXPECT_EQ(m.tab(1).button(1).caption, cp("Набор параметров 1"));
}
