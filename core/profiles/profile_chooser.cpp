/*
 * Holds the profile window's fixed tables, seven unit pages and 51 profile radios, whose UTF-8
 * captions become Windows-1251 once, on first use, together with the ProfileChooser state behind
 * them. Each radio's hint names a catalogue profile as "maker~code": SplitProfileKey splits it,
 * and RadioServedByCatalog asks the catalogue for entry 0. ProfileChooser keeps one checked radio
 * per page, the selected and loaded radios, the maker and code, the labels and the load button's
 * face. ClickProfile and ClickNo move the selection, ApplyPendingChange makes it the loaded one,
 * and EnterCsvSource turns to a CSV file.
 */
#include "core/profiles/profile_chooser.h"

#include <array>

#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

// Control names of one unit page, including its No radio, and the UTF-8 captions of its unit,
// maker and country tabs.
struct PageRow {
  std::string_view noRadio, scroll, unitTab, unitCaption, makerTab, makerCaption, countryTab, countryCaption;
};

// UTF-8 here; converted once.
constexpr std::array<PageRow, 7> kPages{{
    {"RVazEbu_No", "ScrollVazEbu", "TabVazEbu", "ЭБУ", "TabModelVaz", "ВАЗ", "TabStranaRus", "Россия"},
    {"RVazEmur_No", "ScrollVazEmur", "TabVazEmur", "ЭМУР", "TabModelVaz", "ВАЗ", "TabStranaRus", "Россия"},
    {"RVazKlimat_No", "ScrollVazKlimat", "TabVazKlimat", "Климат", "TabModelVaz", "ВАЗ", "TabStranaRus",
     "Россия"},
    {"RGazEbu_No", "ScrollGazEbu", "TabGazEbu", "ЭБУ", "TabModelGaz", "ГАЗ", "TabStranaRus", "Россия"},
    {"RUazEbu_No", "ScrollUazEbu", "TabUazEbu", "ЭБУ", "TabModelUaz", "УАЗ", "TabStranaRus", "Россия"},
    {"RZazEbu_No", "ScrollZazEbu", "TabZazEbu", "ЭБУ", "TabModelZaz", "ЗАЗ", "TabStranaUkr", "Украина"},
    {"RRenaultEbu_No", "ScrollRenaultEbu", "TabRenaultEbu", "ЭБУ", "TabModelRenault", "Renault",
     "TabStranaFra", "Франция"},
}};

// One profile radio. page indexes kPages and checked_, and hint is the "maker~code" key. Radios
// may share a hint, as RVazEbu_m154r and RVazEbu_j51r both read "vaz~b154r".
struct RadioRow {
  std::string_view name;
  std::size_t page;
  std::string_view caption;  // UTF-8
  std::string_view hint;
  // RVazEbu_largus is the only radio with this set to false.
  bool visible;
};

// Table order is index order: FindProfileRadio, checked_, selected_ and loaded_ all use these
// indexes.
constexpr std::array<RadioRow, 51> kRadios{{
    {"RVazEbu_m154r", 0, "Bosch M1.5.4 r83", "vaz~b154r", true},
    {"RVazEbu_m154e2", 0, "Bosch M1.5.4 e2", "vaz~b154e2", true},
    {"RVazEbu_mp70e2", 0, "Bosch MP7.0 e2", "vaz~mp7e2", true},
    {"RVazEbu_mp70e3", 0, "Bosch MP7.0 e3", "vaz~mp7e3", true},
    {"RVazEbu_m797e2", 0, "Bosch M7.9.7 e2", "vaz~b797e2", true},
    {"RVazEbu_m797e3", 0, "Bosch M7.9.7 e3, e4", "vaz~b797", true},
    {"RVazEbu_me1797v", 0, "Bosch ME17.9.7 (ВАЗ)", "vaz~b1797v", true},
    {"RVazEbu_j51r", 0, "Январь 5.1 r83", "vaz~b154r", true},
    {"RVazEbu_j51e2", 0, "Январь 5.1 e2", "vaz~b154e2", true},
    {"RVazEbu_j72e2", 0, "Январь 7.2 e2", "vaz~b154e2", true},
    {"RVazEbu_vs51r", 0, "Итэлма VS5.1 r83", "vaz~b154r", true},
    {"RVazEbu_vs51e2", 0, "Итэлма VS5.1 e2", "vaz~b154e2", true},
    {"RVazEbu_m73e3", 0, "Итэлма/Автэл M73 e3", "vaz~b797", true},
    {"RVazEbu_m74can", 0, "Итэлма M74 CAN", "vaz~m74can", true},
    {"RVazEbu_m74class", 0, "Итэлма M74 классика", "vaz~b797", true},
    {"RVazEbu_m74", 0, "Итэлма M74", "vaz~b1797v", true},
    {"RVazEbu_m75", 0, "Итэлма M75", "vaz~b1797v", true},
    {"RVazEbu_largus", 0, "Siemens EMS3132 (Ларгус)", "vaz~largus", false},
    {"RVazEmur_Kaluga", 1, "ЭМУР Калуга, Кизляр", "dop~kaluga", true},
    {"RVazEmur_Mahahkala", 1, "ЭМУР Махачкала", "dop~mahahkala", true},
    {"RVazEmur_Daaz", 1, "ЭМУР ДААЗ, Север", "dop~daaz", true},
    {"RVazEmur_Mando", 1, "ЭМУР Mando", "dop~mando", true},
    {"RVazKlimat_2110", 2, "Отопитель, Климат (2110, Калина)", "dop~2110", true},
    {"RVazKlimat_2170", 2, "Отопитель (Приора)", "dop~2170", true},
    {"RVazKlimat_Panas", 2, "Климат Panasonic (Приора)", "dop~panas", true},
    {"RVazKlimat_Halla", 2, "Климат VIS, Halla (Приора)", "dop~halla", true},
    {"RGazEbu_me1797g", 3, "Bosch ME17.9.7 (ГАЗ)", "gaz~b1797g", true},
    {"RGazEbu_m76", 3, "Микас 7.6", "gaz~mik76", true},
    {"RGazEbu_m103e2", 3, "Микас 10.3/11.3 e2", "gaz~m103e2", true},
    {"RGazEbu_m103e3", 3, "Микас 10.3/11.3 e3", "gaz~m103e3", true},
    {"RGazEbu_m11e2", 3, "Микас 11, VS8 e2", "gaz11~m11e2", true},
    {"RGazEbu_m11e3mt", 3, "Микас 11MT e3 (мех. дроссель)", "gaz11~m11e3mt", true},
    {"RGazEbu_m11e3et", 3, "Микас 11ET e3 (эл. дроссель)", "gaz11~m11e3", true},
    {"RGazEbu_m12z405", 3, "Микас 12 (дв. 405, 4216)", "gaz12~m12z405", true},
    {"RGazEbu_m12_409", 3, "Микас 12 (дв. 409)", "gaz12~m12_409", true},
    {"RGazEbu_mik123", 3, "Микас 12.3", "gaz12~mik123", true},
    {"RUazEbu_me1797g", 4, "Bosch ME17.9.7 (УАЗ)", "gaz~b1797g", true},
    {"RUazEbu_m76", 4, "Микас 7.6", "gaz~mik76", true},
    {"RUazEbu_m103e2", 4, "Микас 10.3/11.3 e2", "gaz~m103e2", true},
    {"RUazEbu_m103e3", 4, "Микас 10.3/11.3 e3", "gaz~m103e3", true},
    {"RUazEbu_m11e2", 4, "Микас 11, VS8 e2", "gaz11~m11e2", true},
    {"RUazEbu_m11e3mt", 4, "Микас 11MT e3 (мех. дроссель)", "gaz11~m11e3mt", true},
    {"RUazEbu_m11e3et", 4, "Микас 11ET e3 (эл. дроссель)", "gaz11~m11e3", true},
    {"RUazEbu_m12z405", 4, "Микас 12 (дв. 405, 4216)", "gaz12~m12z405", true},
    {"RUazEbu_m12_409", 4, "Микас 12 (дв. 409)", "gaz12~m12_409", true},
    {"RUazEbu_mik123", 4, "Микас 12.3", "gaz12~mik123", true},
    {"RZazEbu_m76", 5, "Микас 7.6", "gaz~mik76", true},
    {"RZazEbu_m103e2", 5, "Микас 10.3/11.3 e2", "gaz~m103e2", true},
    {"RZazEbu_m103e3", 5, "Микас 10.3/11.3+ e3", "gaz~m103e3", true},
    {"RRenaultEbu_logan", 6, "Siemens EMS3132 (Logan)", "fra~logan", true},
    {"RRenaultEbu_megane", 6, "Sagem S3000 (Megane II/Clio II/Scenic)", "fra~megane", true},
}};

struct Texts {
  std::string choose, cancel, current, fresh, load, confirmProfile, confirmCsv;
};

// Converted once, on the first call, and shared by every chooser.
const Texts& T() {
  static const Texts t{
      text::utf8ToCp1251("Выберите профиль"),
      text::utf8ToCp1251("Отменить выбор профиля"),
      text::utf8ToCp1251("текущий: "),
      text::utf8ToCp1251("    новый: "),
      text::utf8ToCp1251("Загрузить лог"),
      text::utf8ToCp1251("Подтвердить выбор профиля и загрузить лог"),
      text::utf8ToCp1251("Подтвердить выбор и загрузить лог"),
  };
  return t;
}

// Keeps at most the first 50 bytes; a shorter text comes back whole.
std::string Cut50(std::string_view s) { return std::string(s.substr(0, 50)); }

}  // namespace

const std::vector<UnitPageInfo>& UnitPages() {
  // Built once, on the first call, with each caption converted to Windows-1251.
  static const std::vector<UnitPageInfo> pages = [] {
    std::vector<UnitPageInfo> out;
    for (const PageRow& p : kPages) {
      out.push_back({p.noRadio, p.scroll, p.unitTab, text::utf8ToCp1251(p.unitCaption), p.makerTab,
                     text::utf8ToCp1251(p.makerCaption), p.countryTab, text::utf8ToCp1251(p.countryCaption)});
    }
    return out;
  }();
  return pages;
}

const std::vector<ProfileRadioInfo>& ProfileRadios() {
  static const std::vector<ProfileRadioInfo> radios = [] {
    std::vector<ProfileRadioInfo> out;
    for (const RadioRow& r : kRadios) {
      out.push_back({r.name, r.page, text::utf8ToCp1251(r.caption), r.hint, r.visible});
    }
    return out;
  }();
  return radios;
}

// Linear search by control name: the first match wins, and an unknown name gives nullopt.
std::optional<std::size_t> FindProfileRadio(std::string_view name) {
  const auto& radios = ProfileRadios();
  for (std::size_t i = 0; i < radios.size(); ++i) {
    if (radios[i].name == name) return i;
  }
  return std::nullopt;
}

// For example " gaz11~m11e3 " trims to maker "gaz11" and code MakeProfileCode("m11e3"). A key with
// no '~' is all maker, cut to 50 bytes, with an empty code; at most 50 bytes after the '~' reach
// MakeProfileCode.
ProfileKeyParts SplitProfileKey(std::string_view hint) {
  const std::string_view key = detail::Trim(hint);
  const std::size_t tilde = key.find('~');
  if (tilde == std::string_view::npos) return {Cut50(key), {}};
  return {Cut50(detail::Trim(key.substr(0, tilde))), MakeProfileCode(key.substr(tilde + 1, 50))};
}

// Gives no answer for a hint that is empty, has no '~' or ends in '~'; otherwise true when the
// catalogue has a non-empty entry 0 for the split maker and code.
std::optional<bool> RadioServedByCatalog(std::string_view hint) {
  const std::string_view key = detail::Trim(hint);
  if (key.empty() || key.find('~') == std::string_view::npos || key.back() == '~') return std::nullopt;
  const ProfileKeyParts parts = SplitProfileKey(key);
  return !CatalogLookup(parts.maker, parts.code, 0).empty();
}

// The empty return after the switch covers a value outside the three faces.
std::string LoadButtonCaption(LoadButtonFace face) {
  switch (face) {
    case LoadButtonFace::Load:
      return T().load;
    case LoadButtonFace::ConfirmProfile:
      return T().confirmProfile;
    case LoadButtonFace::ConfirmCsv:
      return T().confirmCsv;
  }
  return {};
}

// Load gets the narrow button, and both confirm faces get the wide one.
int LoadButtonWidth(LoadButtonFace face) { return face == LoadButtonFace::Load ? 156 : 356; }

// Every page starts with no radio checked (kNoRadio) and the choose caption, and the new label
// asks for a choice.
ProfileChooser::ProfileChooser()
    : checked_(UnitPages().size(), kNoRadio),
      noCaptions_(UnitPages().size(), T().choose),
      newLabel_(T().choose) {}

// The trimmed caption plus the suffix. kNoRadio gives the suffix alone, so with nothing loaded and
// an empty suffix the name is empty.
std::string ProfileChooser::ProfileName(std::size_t radio, std::string_view suffix) {
  std::string name;
  if (radio != kNoRadio) name = std::string(detail::Trim(ProfileRadios()[radio].caption));
  name += suffix;
  return name;
}

// Empty when nothing is loaded or the loaded caption is blank; otherwise the current prefix
// followed by the profile's name.
std::string ProfileChooser::LoadedProfileLabel() const {
  if (loaded_ == kNoRadio || detail::Trim(ProfileRadios()[loaded_].caption).empty()) return {};
  return T().current + ProfileName(loaded_, loadedSuffix_);
}

// at() throws std::out_of_range for an index past the table, before any state changes.
bool ProfileChooser::ClickProfile(std::size_t radio) {
  const ProfileRadioInfo& info = ProfileRadios().at(radio);
  // Checking the other pages' No radios unchecks their profile radios; their handlers
  // stay quiet while the choice is disarmed.
  armed_ = false;
  for (std::size_t page = 0; page < checked_.size(); ++page) checked_[page] = kNoRadio;
  checked_[info.page] = radio;
  armed_ = true;

  // Only the clicked page offers the cancel caption.
  for (std::string& caption : noCaptions_) caption = T().choose;
  noCaptions_[info.page] = T().cancel;

  selected_ = radio;
  const ProfileKeyParts parts = SplitProfileKey(info.hint);
  maker_ = parts.maker;
  code_ = parts.code;
  // The suffix is " -> " plus the page's trimmed maker caption, cut to 50 bytes.
  selectedSuffix_ = Cut50(" -> " + std::string(detail::Trim(UnitPages()[info.page].makerCaption)));

  // The radios are compared by name, not index, so the loaded radio yields equal names and the
  // button simply loads. Any other name makes a pending change with the confirm face.
  if (ProfileName(selected_, selectedSuffix_) == ProfileName(loaded_, loadedSuffix_)) {
    oldLabel_ = T().current + ProfileName(loaded_, loadedSuffix_);
    newLabel_.clear();
    changePending_ = false;
    face_ = LoadButtonFace::Load;
  } else {
    oldLabel_ = LoadedProfileLabel();
    newLabel_ = T().fresh + ProfileName(selected_, selectedSuffix_);
    changePending_ = true;
    face_ = LoadButtonFace::ConfirmProfile;
  }
  // ClickNo passes this true on when it returns the choice to the loaded radio.
  return true;
}

// at() throws for a page past the table.
bool ProfileChooser::ClickNo(std::size_t page) {
  // The No radio itself is checked whatever happens next.
  if (checked_.at(page) != kNoRadio) checked_[page] = kNoRadio;
  // While disarmed, as during ClickProfile's reset, the call stops after unchecking and answers
  // false.
  if (!armed_) return false;
  noCaptions_[page] = T().choose;
  bool offerDialog = false;
  // A loaded profile with a caption takes the choice back to itself; its names match, so
  // ClickProfile sets the Load face and answers true.
  if (loaded_ != kNoRadio && !detail::Trim(ProfileRadios()[loaded_].caption).empty()) {
    // Re-checking the loaded radio runs its own click: the choice returns to it.
    offerDialog = ClickProfile(loaded_);
  } else {
    // With no profile to go back to, the whole selection is cleared, maker and code included.
    selected_ = loaded_ = kNoRadio;
    maker_.clear();
    code_.clear();
    selectedSuffix_.clear();
    loadedSuffix_.clear();
    oldLabel_.clear();
    newLabel_ = T().choose;
  }
  // Load face in either case, overriding what the branch set.
  face_ = LoadButtonFace::Load;
  return offerDialog;
}

// Makes the selected radio the loaded one; the old label then shows it as current, and the new
// label empties.
void ProfileChooser::ApplyPendingChange() {
  loaded_ = selected_;
  loadedSuffix_ = Cut50(selectedSuffix_);
  changePending_ = false;
  oldLabel_ = LoadedProfileLabel();
  newLabel_.clear();
  face_ = LoadButtonFace::Load;
}

// No radio stays selected or loaded, and the maker becomes "csv" with kCsvProfileCode.
void ProfileChooser::EnterCsvSource() {
  changePending_ = true;
  selected_ = loaded_ = kNoRadio;
  maker_ = "csv";
  code_ = std::string(kCsvProfileCode);
  selectedSuffix_.clear();
  loadedSuffix_.clear();
  oldLabel_.clear();
  newLabel_ = T().choose;
  // Checking every No radio: the one that turns checked runs its click handler.
  for (std::size_t page = 0; page < checked_.size(); ++page) {
    // loaded_ is already kNoRadio here, so an armed ClickNo takes its reset branch, which also
    // clears the maker_ and code_ set above.
    if (checked_[page] != kNoRadio) ClickNo(page);
  }
  // Set after the loop, because each ClickNo leaves the Load face.
  face_ = LoadButtonFace::ConfirmCsv;
}

// Sets only the maker and code to the CSV pair, leaving radios, labels and face unchanged.
void ProfileChooser::SetCsvProfile() {
  maker_ = "csv";
  code_ = std::string(kCsvProfileCode);
}

}  // namespace korvanta::profiles
