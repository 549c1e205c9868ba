#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "core/app/settings.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

class SettingsTest : public SettingsFileTest {
 protected:
  SettingsTest() : SettingsFileTest("settings") {}
};

}  // namespace

TEST(SettingKeys, NamesMatchNumbersAndSkip27To29) {
  ASSERT_EQ(kSettingKeys.size(), 29u);
  int previous = 1;
  for (const auto& k : kSettingKeys) {
    const int n = static_cast<int>(k.id);
    EXPECT_GT(n, previous);
    EXPECT_TRUE(n < 27 || n > 29) << n;
    const std::string expected =
        std::string("Param") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
    EXPECT_EQ(k.name, expected);
    EXPECT_EQ(&settingKey(k.id), &k);
    EXPECT_EQ(findSettingKey(n), &k);
    if (k.range != RangeRule::None) {
      EXPECT_LE(k.min, k.max) << k.name;
    }
    previous = n;
  }
}

// A key of the file stands for its setting only in "Params", spelt any way; every setting
// has a name the user knows it by.
TEST(SettingKeys, KeysOfTheFileNameTheirSettings) {
  EXPECT_EQ(settingOfKey("Params", "Param22"), SettingId::RedrawInterval);
  EXPECT_EQ(settingOfKey("PARAMS", "param05"), SettingId::SmoothValues);
  EXPECT_EQ(settingOfKey("Params", "Param27"), std::nullopt);
  EXPECT_EQ(settingOfKey("FileDialog", "Param22"), std::nullopt);
  EXPECT_EQ(settingOfKey("230b797", "N01"), std::nullopt);
  for (const auto& k : kSettingKeys) EXPECT_FALSE(settingCaption(k.id).empty()) << k.name;
}

// A message calls a setting by what its tab shows, read as a name: the blanks that line a
// caption up, the colon in front of a control and the mark of a note left out, and the
// control inside its sentence stood for by an ellipsis.
TEST(SettingKeys, AMessageNamesASettingByTheTextsOfItsTab) {
  const struct {
    SettingId id;
    const char* name;
  } cases[] = {
      {SettingId::RedrawInterval, "Поправка для разных ОС"},
      {SettingId::TabAfterLoad, "После загрузки лога: открывать вкладку"},
      {SettingId::SmoothValues, "Аппроксимировать значения параметров (сглаживать графики)"},
      {SettingId::BoldTableValues, "Таблицы: \"жирный\" шрифт значений параметров"},
      {SettingId::StaleFrameCount, "Окрашивать элементы ТАК после … несоответствующих кадров"},
      {SettingId::WindowTop, "Запомненное расположение окна программы"},
  };
  for (const auto& c : cases) EXPECT_EQ(settingCaption(c.id), c.name);
  EXPECT_EQ(settingsKeyDescription("Params", "Param31"),
            "настройка «Окрашивать элементы ТАК после … несоответствующих кадров»");
}

TEST_F(SettingsTest, GarbageAndOutOfRangeValues) {
  put("[Other]\r\n"
      "Param06=50\r\n"
      "this is not an ini line\r\n"
      "[Params]\r\n"
      "=orphan value\r\n"
      "Param02=yes\r\n"
      "Param04=maybe\r\n"
      "Param05=7\r\n"
      "Param06=abc\r\n"
      "Param07=abc\r\n"
      "Param08=9\r\n"
      "Param09=wide\r\n"
      "Param11=1e3\r\n"
      "Param16=tall\r\n"
      "Param17=wide\r\n"
      "Param18=0\r\n"
      "Param22=150\r\n"
      "Param31=0\r\n"
      "garbage ]] [[ ===\r\n");
  auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  const SettingsStore store(file.get());
  SettingContext ctx;
  ctx.widthBarUpper = 700;
  ctx.screenWidth = 2001;
  ctx.screenHeight = 1080;

  struct Case {
    SettingId id;
    int expected;
    const char* why;
  };
  const Case ints[] = {
      {SettingId::ChartHeightMin, 100, "no integer: read default, not the bar's bound"},
      {SettingId::ChartHeightMax, 380, "no integer: read default"},
      {SettingId::TabAfterLoad, -1, "no such tab item: no selection"},
      {SettingId::ChartWidthLimit, 700, "no integer: the width bars' bound now"},
      {SettingId::FrameWindowWidth, 200, "a real is no integer"},
      {SettingId::WindowHeight, 1040, "screen height - 40"},
      {SettingId::WindowWidth, 1000, "half of a screen wider than 2000"},
      {SettingId::RedrawInterval, 99, "clamped to the track bar"},
      {SettingId::StaleFrameCount, 1, "clamped to the spin edit"},
  };
  for (const auto& c : ints) EXPECT_EQ(store.readInt(c.id, ctx), c.expected) << c.why;

  EXPECT_EQ(store.readBool(SettingId::RememberLogFolder), false);  // garbage: read default 0
  EXPECT_EQ(store.readBool(SettingId::ConfirmExit), true);         // garbage: read default 1
  EXPECT_EQ(store.readBool(SettingId::SmoothValues), true);        // any integer but 0
  EXPECT_EQ(store.readBool(SettingId::ChartCursorLine), false);
  EXPECT_EQ(store.readBool(SettingId::CursorReadoutsOnAllCharts),
            std::nullopt);  // missing: the control keeps its state

  ctx.screenWidth = 2000;
  EXPECT_EQ(store.readInt(SettingId::WindowWidth, ctx), 2000);
}

TEST_F(SettingsTest, RangeEdges) {
  struct Case {
    const char* text;
    SettingId id;
    int expected;
  };
  const Case cases[] = {
      {"100", SettingId::StaleFrameCount, 40},
      {"40", SettingId::StaleFrameCount, 40},
      {"-5", SettingId::StaleFrameCount, 1},
      {"300", SettingId::ChartHeightMin, 280},
      {"79", SettingId::ChartHeightMin, 80},
      {"280", SettingId::ChartHeightMin, 280},
      {"1300", SettingId::ChartWidthLimit, 1200},
      {"0", SettingId::RedrawInterval, 0},
      {"-1", SettingId::RedrawInterval, 0},
      {"6", SettingId::TabAfterLoad, 6},
      {"7", SettingId::TabAfterLoad, -1},
      {"-1", SettingId::TabAfterLoad, -1},
      {"0", SettingId::TabAfterLoad, 0},
      {"-20", SettingId::WindowLeft, -20},
      {"99999", SettingId::WindowHeight, 99999},  // no limits on geometry
      {"$10", SettingId::FrameWindowWidth, 16},
      {" 0x20 ", SettingId::FrameWindowWidth, 32},  // hexadecimal as parseInt reads it
  };
  auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  SettingsStore store(file.get());
  for (const auto& c : cases) {
    put("[Params]\n" + std::string(settingKey(c.id).name) + "=" + c.text + "\n");
    EXPECT_EQ(store.readInt(c.id), c.expected) << settingKey(c.id).name << "=" << c.text;
  }
}

// Hand-edited integers at and past the ends of 32 bits give a value in force that the
// window can reckon with: a number past 32 bits is no integer (the read default), the
// frame window width is held to what the width bars give, and the window's place and
// size keep any 32-bit number for the work-area fit to bring in.
TEST_F(SettingsTest, IntegersAtAndPastTheEndsOf32BitsGiveTheValueInForce) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  SettingContext ctx;
  ctx.widthBarUpper = 700;
  ctx.screenWidth = 1920;
  ctx.screenHeight = 1080;
  struct Case {
    const char* text;
    SettingId id;
    int expected;
  };
  const Case cases[] = {
      {"2147483648", SettingId::FrameWindowWidth, 200},
      {"-2147483649", SettingId::FrameWindowWidth, 200},
      {"-$80000000", SettingId::FrameWindowWidth, 200},
      {"2147483647", SettingId::FrameWindowWidth, kFrameWindowWidthMax},
      {"-2147483648", SettingId::FrameWindowWidth, kFrameWindowWidthMin},
      {"1261", SettingId::FrameWindowWidth, 1260},
      {"1260", SettingId::FrameWindowWidth, 1260},
      {"-1", SettingId::FrameWindowWidth, 2},
      {"0", SettingId::FrameWindowWidth, 2},
      {"1", SettingId::FrameWindowWidth, 2},
      {"2", SettingId::FrameWindowWidth, 2},
      {"300", SettingId::FrameWindowWidth, 300},
      {"2147483648", SettingId::WindowLeft, 0},
      {"-2147483648", SettingId::WindowLeft, kMin},
      {"2147483647", SettingId::WindowLeft, kMax},
      {"-1", SettingId::WindowLeft, -1},
      {"-2147483648", SettingId::WindowTop, kMin},
      {"-2147483649", SettingId::WindowTop, 0},
      {"2147483648", SettingId::WindowHeight, 1040},
      {"2147483647", SettingId::WindowHeight, kMax},
      {"0", SettingId::WindowHeight, 0},
      {"2147483648", SettingId::WindowWidth, 1920},
      {"-2147483648", SettingId::WindowWidth, kMin},
      {"-$80000000", SettingId::WindowWidth, 1920},
      {"900", SettingId::WindowWidth, 900},
      {"2147483647", SettingId::ChartHeightMin, 280},
      {"-2147483648", SettingId::ChartHeightMin, 80},
      {"2147483648", SettingId::ChartHeightMin, 100},
      {"2147483647", SettingId::ChartWidthLimit, 1200},
      {"2147483648", SettingId::ChartWidthLimit, 700},
      {"-2147483648", SettingId::TabAfterLoad, -1},
      {"2147483647", SettingId::RedrawInterval, 99},
      {"-2147483648", SettingId::StaleFrameCount, 1},
      {"-2147483648", SettingId::RememberWindowPlace, 1},
      {"2147483648", SettingId::RememberWindowPlace, 0},
  };
  auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  SettingsStore store(file.get());
  for (const auto& c : cases) {
    put("[Params]\n" + std::string(settingKey(c.id).name) + "=" + c.text + "\n");
    EXPECT_EQ(store.readInt(c.id, ctx), c.expected) << settingKey(c.id).name << "=" << c.text;
  }
}

TEST_F(SettingsTest, MissingSectionGivesBuiltInStates) {
  put("[Params2]\nParam06=200\n; no Params section at all\n");
  auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  const SettingsStore store(file.get());
  SettingContext ctx;
  ctx.heightBarLower = 90;
  for (const auto& k : kSettingKeys) EXPECT_FALSE(store.exists(k.id)) << k.name;
  EXPECT_EQ(store.readInt(SettingId::ChartHeightMin, ctx), std::nullopt);
  EXPECT_EQ(store.intOr(SettingId::ChartHeightMin, ctx),
            90);  // the bar's lower bound, not the read default 100
  EXPECT_EQ(store.intOr(SettingId::ChartHeightMax), 300);
  EXPECT_EQ(store.intOr(SettingId::RedrawInterval), 40);
  EXPECT_EQ(store.intOr(SettingId::StaleFrameCount), 20);
  EXPECT_EQ(store.intOr(SettingId::WindowWidth), 1169);
  EXPECT_TRUE(store.boolOr(SettingId::ConfirmExit));
  EXPECT_FALSE(store.boolOr(SettingId::RememberWindowPlace));
  EXPECT_EQ(store.textOr(SettingId::LogFolder, "/home/user"), "/home/user");
}

TEST_F(SettingsTest, WritesGoOutAtOnceAndKeepTheRest) {
  put("[vaz~b797]\r\nN01=set\r\n");
  auto file = openSettingsFile(path_);
  ASSERT_TRUE(file);
  SettingsStore store(file.get());
  ASSERT_TRUE(store.writeBool(SettingId::RememberLogFolder, true));
  ASSERT_TRUE(store.writeText(SettingId::LogFolder, "/home/user/logs/"));
  ASSERT_TRUE(store.writeInt(SettingId::RedrawInterval, 12));
  ASSERT_TRUE(store.writeBool(SettingId::RememberLogFolder, false));
  EXPECT_EQ(get(),
            "[vaz~b797]\r\nN01=set\r\n[Params]\r\nParam02=0\r\nParam03=/home/user/logs/\r\nParam22=12\r\n");
  EXPECT_EQ(store.textOr(SettingId::LogFolder, "x"), "/home/user/logs/");
  EXPECT_EQ(store.intOr(SettingId::RedrawInterval), 12);
}

TEST_F(SettingsTest, NoFileOrUnwritableFile) {
  SettingsStore none;
  EXPECT_FALSE(none.hasFile());
  EXPECT_FALSE(none.writeBool(SettingId::RememberLogFolder, true));
  EXPECT_EQ(none.readInt(SettingId::ChartHeightMin), std::nullopt);
  EXPECT_EQ(none.intOr(SettingId::StaleFrameCount), 20);

  // Neither found nor creatable: no file object at all.
  EXPECT_EQ(openSettingsFile(dir_ / "no-such-folder" / "Korvanta.ini"), nullptr);
  EXPECT_EQ(openSettingsFile(dir_), nullptr);  // a folder is no settings file

  // Created empty when missing; an existing file is left as it is.
  auto created = openSettingsFile(path_);
  ASSERT_TRUE(created);
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
  put("[Params]\nParam31=5\n");
  ASSERT_TRUE(openSettingsFile(path_));
  EXPECT_EQ(get(), "[Params]\nParam31=5\n");

  // Numbers that are no key are never read or written.
  SettingsStore onFile(created.get());
  for (int n : {27, 28, 29, 1, 34}) {
    EXPECT_EQ(findSettingKey(n), nullptr);
    EXPECT_FALSE(onFile.writeInt(static_cast<SettingId>(n), 1));
    EXPECT_EQ(onFile.readInt(static_cast<SettingId>(n)), std::nullopt);
  }
  EXPECT_EQ(get(), "[Params]\nParam31=5\n");

  // A file object on a place that cannot be written: writes report failure, and the value
  // written is in force for the run.
  IniFile blocked(path_ / "Korvanta.ini");
  SettingsStore store(&blocked);
  EXPECT_EQ(store.intOr(SettingId::StaleFrameCount), 20);
  EXPECT_FALSE(store.writeInt(SettingId::StaleFrameCount, 7));
  EXPECT_EQ(store.intOr(SettingId::StaleFrameCount), 7);
}

TEST_F(SettingsTest, DanglingLinkIsNotFollowedToMakeItsTarget) {
  const fs::path target = dir_ / "elsewhere" / "planted.txt";
  fs::create_directories(target.parent_path());
  fs::create_symlink(target, path_);
  EXPECT_EQ(openSettingsFile(path_), nullptr);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(path_));
}

// The plain messages below name a path by its bytes.
const PathInMessage asIs = [](std::string_view bytes) { return std::string(bytes); };

TEST(SettingsWarning, NotSavedSaysWhyAndWhere) {
  EXPECT_EQ(
      settingsNotSavedMessage(IniWriteRefusal::ReadOnlyFile, "/home/u/.config/korvanta/Korvanta.ini", asIs),
      "Настройки не сохраняются: файл настроек доступен только для чтения:\r\n"
      "/home/u/.config/korvanta/Korvanta.ini\r\n\r\nИзменения действуют до закрытия программы.");
  for (const auto why :
       {IniWriteRefusal::ReadOnlyFolder, IniWriteRefusal::HardLinked, IniWriteRefusal::NotAFile,
        IniWriteRefusal::TooLarge, IniWriteRefusal::ForeignLink, IniWriteRefusal::Failed}) {
    const std::string m = settingsNotSavedMessage(why, "/x", asIs);
    EXPECT_EQ(m.rfind("Настройки не сохраняются: ", 0), 0u);
    EXPECT_NE(m.find("\r\n/x\r\n"), std::string::npos);
  }
}

// The close names what stops it, whatever that is, as the message of a refused change
// names it.
TEST(SettingsWarning, NotSavedAtTheCloseSaysWhyAndWhere) {
  EXPECT_EQ(settingsNotSavedAtCloseMessage(IniWriteRefusal::ReadOnlyFile, "/u/Korvanta.ini", asIs),
            "Изменения настроек не сохранены: файл настроек доступен только для чтения:\r\n/u/Korvanta.ini");
  const std::string_view during = "Настройки не сохраняются: ";
  const std::string_view atClose = "Изменения настроек не сохранены: ";
  for (const auto why : {IniWriteRefusal::ReadOnlyFile, IniWriteRefusal::ReadOnlyFolder,
                         IniWriteRefusal::HardLinked, IniWriteRefusal::NotAFile, IniWriteRefusal::TooLarge,
                         IniWriteRefusal::ForeignLink, IniWriteRefusal::Busy, IniWriteRefusal::Failed}) {
    const std::string m = settingsNotSavedMessage(why, "/x", asIs);
    const std::string cause = m.substr(during.size(), m.find(":\r\n/x") - during.size());
    EXPECT_EQ(settingsNotSavedAtCloseMessage(why, "/x", asIs), std::string(atClose) + cause + ":\r\n/x");
  }
}

// A file held by another program: the changes are written once it is free, unless another
// running copy writes the same settings first.
TEST(SettingsWarning, AHeldFileSaysWhatBecomesOfTheChanges) {
  EXPECT_EQ(settingsNotSavedMessage(IniWriteRefusal::Busy, "/x", asIs),
            "Настройки не сохраняются: файл настроек занят другой программой или другим пользователем:\r\n/x"
            "\r\n\r\nИзменения действуют и будут записаны, когда файл освободится, но не позже закрытия "
            "программы. Если другая запущенная копия программы раньше запишет в файл свои значения тех же "
            "настроек, сохранятся её значения, и программа скажет об этом.");
}

TEST(SettingsWarning, ATooLargeFileIsCalledSo) {
  EXPECT_EQ(settingsNotSavedMessage(IniWriteRefusal::TooLarge, "/x", asIs),
            "Настройки не сохраняются: файл настроек слишком велик (больше 64 МБ):\r\n/x\r\n\r\n"
            "Изменения действуют до закрытия программы.");
}

TEST(SettingsWarning, Text) {
  EXPECT_EQ(
      settingsFileWarning("/opt/korvanta/", asIs),
      "Убедитесь в наличии прав для создания и изменения файлов в папке программы:\r\n/opt/korvanta/\r\n\r\n"
      "Отсутствие таких прав может в дальнейшем привести к неприятным последствиям.");
}

// Every path these messages name is named as the window shows it, never by its bytes: a
// name with a twin in its folder, or one holding a letter that shows nothing, reads apart.
TEST(SettingsWarning, EveryPathIsNamedAsTheWindowShowsIt) {
  const PathInMessage named = [](std::string_view bytes) { return "[" + std::string(bytes) + "]"; };
  const std::string place = "/home/u/\xE2\x80\x8B.config/Korvanta.ini";
  const std::string link = "/opt/k/\xFF/Korvanta.ini";
  const struct {
    std::string message;
    std::vector<std::string> paths;
  } cases[] = {
      {settingsNotSavedMessage(IniWriteRefusal::ReadOnlyFile, place, named), {place}},
      {settingsNotSavedAtCloseMessage(IniWriteRefusal::Busy, place, named), {place}},
      {settingsLinkSetAsideNotice(link, named), {link}},
      {settingsLinkSetAsideMessage(link, place, named), {link, place}},
      {settingsFileWarning(place, named), {place}},
  };
  for (const auto& c : cases) {
    std::size_t from = 0;
    for (const std::string& path : c.paths) {
      from = c.message.find("\r\n[" + path + "]", from);
      EXPECT_NE(from, std::string::npos) << c.message;
      // No path is named otherwise.
      for (std::size_t at = c.message.find(path); at != std::string::npos; at = c.message.find(path, at + 1))
        EXPECT_EQ(c.message.substr(at - 1, 1), "[") << c.message;
    }
  }
}
