// What a running copy says, and shows, when changes it kept while the settings file was
// held gave way to values another running copy wrote first.
#include "core/selection/yielded_changes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
using Yield = app::IniFile::Yield;

namespace {

class YieldedChangesTest : public SettingsFileTest {
 protected:
  YieldedChangesTest() : SettingsFileTest("yields") {}
};

const std::string kB797 = "230b797";

}  // namespace

// Each thing is named once, as the user knows it: a setting by its caption on the settings
// tab, the file dialogs' size, a parameter set by the name this copy gave it (or, when
// only its numbers gave way, the name the file keeps), its tab, by the caption the
// selection window shows, and its slot. One thing is told in the singular; at the close
// the message leaves out what the window would show.
TEST_F(YieldedChangesTest, TheMessageNamesEachThingOnce) {
  writeFile(path_, "[" + kB797 + "]\r\nN23=" + cp("Их набор") + "\r\nB23=001\r\n");
  const app::IniFile file(path_);
  const std::string one =
      "Сохранено значение другой запущенной копии программы: она записала его в файл настроек раньше, "
      "чем эта копия записала своё изменение:\r\n";
  const std::string several =
      "Сохранены значения другой запущенной копии программы: она записала их в файл настроек раньше, "
      "чем эта копия записала свои изменения:\r\n";
  const std::string inForceOne = "\r\n\r\nТеперь и здесь действует значение другой копии.";
  const std::string inForceSeveral = "\r\n\r\nТеперь и здесь действуют значения другой копии.";
  // The loaded profile names its fifth tab otherwise; before a load every tab shows its
  // design caption.
  ShownTabCaptions loaded;
  loaded[4] = cp("Доп. парам. 1");
  const ShownTabCaptions none;
  struct Case {
    const char* what;
    std::vector<Yield> yields;
    bool windowGoing;
    std::string message;
    const ShownTabCaptions* tabs = nullptr;  // none: the loaded profile's
  };
  const Case cases[] = {
      {"a setting",
       {{"Params", "Param22", "45"}},
       false,
       one + "настройка «Поправка для разных ОС»" + inForceOne},
      {"a setting, at the close",
       {{"Params", "Param22", "45"}},
       true,
       one + "настройка «Поправка для разных ОС»"},
      {"a setting removed, spelt otherwise",
       {{"params", "PARAM05", std::nullopt}},
       false,
       one + "настройка «Аппроксимировать значения параметров (сглаживать графики)»" + inForceOne},
      {"two settings and the dialog size's two keys",
       {{"Params", "Param06", "100"},
        {"FileDialog", "Width", "800"},
        {"FileDialog", "Height", "600"},
        {"Params", "Param31", "5"}},
       false,
       several +
           "настройка «Min высота графиков»\r\nразмер окна выбора файла\r\n"
           "настройка «Окрашивать элементы ТАК после … несоответствующих кадров»" +
           inForceSeveral},
      {"a set's name and numbers",
       {{kB797, "N01", cp("Прогрев")}, {kB797, "B01", "101102"}},
       false,
       one + "набор параметров «Прогрев» (вкладка «Осн. парам. ЭБУ», набор 1)" + inForceOne},
      {"a set's numbers alone",
       {{kB797, "B23", "101"}},
       true,
       one + "набор параметров «Их набор» (вкладка «Осн. парам. и Флаги ЭБУ», набор 3)"},
      {"a set of a tab the profile names",
       {{kB797, "N42", cp("Прогрев")}},
       true,
       one + "набор параметров «Прогрев» (вкладка «Доп. парам. 1», набор 2)"},
      {"a set of that tab before a load",
       {{kB797, "N42", cp("Прогрев")}},
       true,
       one + "набор параметров «Прогрев» (вкладка «Парам. воспламенения», набор 2)",
       &none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(yieldedChangesMessage(c.yields, file, c.tabs ? *c.tabs : loaded, c.windowGoing), c.message);
  }
}

// A set this copy saved while another process held the lock, which another running copy
// wrote first into the same slot: this copy's write tells it, and the selection shows the
// other copy's set on the button, saved, with the ticks shown kept as the pressed set's
// edit (marked, since they differ).
TEST_F(YieldedChangesTest, ASetWrittenFirstByAnotherCopyIsShown) {
  writeFile(path_, "[Params]\r\nParam02=1\r\n");
  app::IniFile mine(path_);
  std::vector<std::vector<Yield>> told;
  mine.setYieldHandler([&](const std::vector<Yield>& y) { told.push_back(y); });
  profiles::TabDescriptors lists;
  for (auto& t : lists) t = rows(20);
  SelectionModel m(&mine);
  m.applyProfile(lists, kB797);
  m.tab(0).toggle(2);
  m.tab(0).toggle(4);
  {
    const LockHolder other(dir_);
    EXPECT_EQ(m.saveSet(0, 1, cp("Мой"), m.tab(0).order()).write, SetWrite::Kept);
  }
  app::IniFile theirs(path_);
  ASSERT_EQ(writeUserSet(&theirs, kB797, 0, 1, number(7), cp("Их")), SetWrite::Written);
  EXPECT_EQ(m.tab(0).button(1).caption, cp("Мой"));
  ASSERT_TRUE(mine.writePending());
  const std::vector<Yield> yields{{kB797, "N01", cp("Мой")}, {kB797, "B01", number(2) + number(4)}};
  ASSERT_EQ(told, std::vector<std::vector<Yield>>{yields});
  for (const Yield& y : yields) EXPECT_EQ(m.takeStoredSet(y.section, y.key), 0);
  EXPECT_EQ(m.tab(0).savedSet(1).name, cp("Их"));
  EXPECT_EQ(m.tab(0).savedSet(1).items, std::vector<std::string>{number(7)});
  EXPECT_EQ(m.tab(0).button(1).caption, cp("Их"));
  EXPECT_TRUE(m.tab(0).button(1).down);
  EXPECT_TRUE(m.tab(0).button(1).marked);
  EXPECT_EQ(m.tab(0).tickCount(), 2);
  // Keys of no set of the profile loaded are no set of this selection.
  EXPECT_EQ(m.takeStoredSet("Params", "N01"), -1);
  EXPECT_EQ(m.takeStoredSet(kB797, "X01"), -1);
}
