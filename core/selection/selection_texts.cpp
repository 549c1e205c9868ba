/*
 * Builds the selection window's fixed texts by converting UTF-8 literals to Windows-1251, and maps
 * tab and sector numbers onto them. Fixed messages and tables are converted once into
 * function-local statics and returned by reference. An out-of-range tab or sector yields an empty
 * view or a reference to a static empty string, so a returned reference stays valid for the whole
 * run.
 */
#include "core/selection/selection_texts.h"

#include <array>

#include "core/profiles/profile_application.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {
namespace {

// Every literal in this file is UTF-8 source text; cp turns it into the Windows-1251 bytes the
// window shows.
std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

struct TabInfo {
  std::string_view word;
  std::string_view captionUtf8;
};

// Indexed by tab number; the array type fixes kTabCount entries, and both tabWord and
// tabDesignCaption read it.
constexpr std::array<TabInfo, kTabCount> kTabs{{
    {"Ebu", "Осн. парам. ЭБУ"},
    {"Flag", "Флаги ЭБУ"},
    {"EbuFlag", "Осн. парам. и Флаги ЭБУ"},
    {"ACP", "Коды АЦП"},
    {"Zaj", "Парам. воспламенения"},
    {"Det", "Парам. детонации"},
}};

bool validTab(int tab) { return tab >= 0 && tab < kTabCount; }

}  // namespace

std::string_view tabWord(int tab) { return validTab(tab) ? kTabs[tab].word : std::string_view{}; }

const std::string& tabDesignCaption(int tab) {
  // The captions are converted once, on the first call, and later calls reuse the same strings.
  static const std::array<std::string, kTabCount> captions = [] {
    std::array<std::string, kTabCount> c;
    for (int t = 0; t < kTabCount; ++t) c[t] = cp(kTabs[t].captionUtf8);
    return c;
  }();
  // A static empty string, so an invalid tab still gets a reference that outlives the call.
  static const std::string none;
  return validTab(tab) ? captions[tab] : none;
}

std::string_view tabGroupCode(int tab) {
  // GroupOfTab gives a negative index for a tab with no group; that case returns an empty code
  // instead of indexing kGroupCodes.
  const int group = profiles::GroupOfTab(tab);
  return group >= 0 ? intake::kGroupCodes[static_cast<std::size_t>(group)] : std::string_view{};
}
int tabGroupIndex(int tab) { return profiles::GroupOfTab(tab); }

const std::string& tooManyChosenMessage() {
  static const std::string m =
      cp("Количество выбранных параметров не может превышать максимально возможное.\r\n"
         "Будут отображены выбранные первыми 12 параметров.");
  return m;
}

std::string chosenCountText(int count) {
  // For count 3 this gives "Выбрано: 3 парам. из 12"; std::to_string writes the number in plain
  // decimal.
  return cp("Выбрано: ") + std::to_string(count) + cp(" парам. из 12");
}

// Slot 4 gives "Набор параметров 4"; clearSets puts this caption on every empty button.
std::string defaultSetCaption(int slot) { return cp("Набор параметров ") + std::to_string(slot); }

const std::string& csvSaveQuestion() {
  static const std::string m =
      cp("Вы используете режим обработки лога в формате *.CSV.\r\n\r\n"
         "По понятным причинам при последующей загрузке лога такого формата, созданного\r\n"
         "другой программой диагностики (или соответствующего другому профилю ЭБУ)\r\n"
         "сохранённые в фиксированном наборе параметры вероятнее всего\r\n"
         "будут другими! Продолжить?");
  return m;
}

const std::string& emptySetNameMessage() {
  static const std::string m = cp("Введите наименование сохраняемого набора параметров.");
  return m;
}

const std::string& setNotWrittenMessage() {
  static const std::string m =
      cp("Набор параметров не удалось записать в файл настроек.\r\n"
         "Он останется на своей кнопке только до завершения работы программы.");
  return m;
}

const std::string& setNotWrittenYetMessage() {
  static const std::string m =
      cp("Набор параметров пока не удалось записать в файл настроек.\r\n"
         "Он будет записан, когда файл освободится, но не позже закрытия программы.");
  return m;
}

const std::string& sectorName(int sector) {
  static const std::array<std::string, kSectorCount> names = {
      cp("Верхний ряд, колонка 1"),  cp("Верхний ряд, колонка 2"), cp("Верхний ряд, колонка 3"),
      cp("Нижний ряд, колонка 1"),   cp("Нижний ряд, колонка 2"),  cp("Нижний ряд, колонка 3"),
      cp("Мульти - график"),         cp("Верхний ряд, таблица"),   cp("Нижний ряд, таблица"),
      cp("Мульти - график, таблица")};
  static const std::string none;
  // Sectors are numbered from 1, so sector 7 reads names[6], "Мульти - график"; 0 and 11 give the
  // empty string.
  return sector >= 1 && sector <= kSectorCount ? names[sector - 1] : none;
}

std::string sectorPanelText(int sector) { return std::string(17, ' ') + sectorName(sector); }

std::string selectionWindowCaption(std::string_view sectorPanel) {
  // Trimming drops the panel's 17 leading blanks, so the panel text of sector 1 gives the prefix
  // followed directly by "Верхний ряд, колонка 1".
  return cp("Выбор набора отображаемых параметров: ") + std::string(text::trim1251(sectorPanel));
}

std::string sectorPictureInfo(std::string_view sectorPanel) {
  // The ")." and the line break are ASCII, which Windows-1251 keeps unchanged, so only the
  // Cyrillic parts go through cp.
  return cp("Сектор для отображения параметров был выбран ранее (") +
         std::string(text::trim1251(sectorPanel)) + ")." + "\r\n" +
         cp("Здесь только информация об этом Вашем выборе.");
}

}  // namespace korvanta::selection
