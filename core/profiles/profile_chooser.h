#pragma once
// The profile chooser's data (unit pages and their radios) and its state, without
// widgets: the log tab's radios drive a ProfileChooser and show what it holds.
// All texts are Windows-1251.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::profiles {

// The seven unit pages, in the order in which a profile choice checks their No radios.
struct UnitPageInfo {
  std::string_view noRadioName;     // "RVazEbu_No"
  std::string_view scrollName;      // "ScrollVazEbu"
  std::string_view unitTabName;     // "TabVazEbu"
  std::string unitCaption;          // "ЭБУ"
  std::string_view makerTabName;    // "TabModelVaz"
  std::string makerCaption;         // "ВАЗ"
  std::string_view countryTabName;  // "TabStranaRus"
  std::string countryCaption;       // "Россия"
};

struct ProfileRadioInfo {
  std::string_view name;  // "RVazEbu_m154r"
  std::size_t page;       // index into UnitPages()
  std::string caption;    // "Bosch M1.5.4 r83"
  std::string_view hint;  // profile key, "vaz~b154r"
  bool visible;           // false only for the hidden Largus radio
};

const std::vector<UnitPageInfo>& UnitPages();
// Every profile radio, page by page in display order (51 radios).
const std::vector<ProfileRadioInfo>& ProfileRadios();
std::optional<std::size_t> FindProfileRadio(std::string_view name);

// Maker family and profile code of a profile key: the trimmed part before the first
// "~" (at most 50 characters) and MakeProfileCode of the up to 50 characters after it.
struct ProfileKeyParts {
  std::string maker;
  std::string code;
};
ProfileKeyParts SplitProfileKey(std::string_view hint);

// Whether start-up enables a radio with this hint: its family's catalogue holds an
// entry 0 for its code. nullopt: the radio is left as it is (empty hint, no "~", or
// a hint ending with "~").
std::optional<bool> RadioServedByCatalog(std::string_view hint);

enum class LoadButtonFace {
  Load,            // "Загрузить лог", width 156
  ConfirmProfile,  // "Подтвердить выбор профиля и загрузить лог", width 356
  ConfirmCsv,      // "Подтвердить выбор и загрузить лог", width 356
};
std::string LoadButtonCaption(LoadButtonFace face);
int LoadButtonWidth(LoadButtonFace face);

class ProfileChooser {
 public:
  // Stands for the hidden REmpty radio: no profile.
  static constexpr std::size_t kNoRadio = static_cast<std::size_t>(-1);

  ProfileChooser();

  // A profile radio turned checked (by the user or by code).
  // Returns true: offer the log-file dialog now.
  bool ClickProfile(std::size_t radio);
  // A No radio turned checked. Returns true when the dialog is to be offered (the
  // choice went back to the loaded profile).
  bool ClickNo(std::size_t page);
  // A load applies the pending choice: the selected radio becomes the loaded one.
  void ApplyPendingChange();
  // The log panel switched to CSV files: the CSV pseudo-profile, every No radio checked.
  void EnterCsvSource();
  // The log panel switched (either way): the next load applies the profile afresh.
  void MarkChangePending() { changePending_ = true; }
  // A CSV import names its own profile.
  void SetCsvProfile();

  // Profile name of a radio under a suffix: trimmed caption followed by the suffix.
  static std::string ProfileName(std::size_t radio, std::string_view suffix);
  // "текущий: " + loaded profile name, or "" when no profile is loaded (label LPrfOld
  // after a load).
  std::string LoadedProfileLabel() const;

  std::size_t selectedRadio() const { return selected_; }
  std::size_t loadedRadio() const { return loaded_; }
  const std::string& ProfileMaker() const { return maker_; }
  const std::string& ProfileCode() const { return code_; }
  const std::string& selectedSuffix() const { return selectedSuffix_; }
  const std::string& loadedSuffix() const { return loadedSuffix_; }
  bool ProfileChangePending() const { return changePending_; }
  // The radio checked on a page: a profile radio index, or kNoRadio for its No radio.
  std::size_t checkedOnPage(std::size_t page) const { return checked_[page]; }
  // "Выберите профиль", or "Отменить выбор профиля" on the page of the chosen profile.
  const std::string& noRadioCaption(std::size_t page) const { return noCaptions_[page]; }
  const std::string& oldLabel() const { return oldLabel_; }  // LPrfOld
  const std::string& newLabel() const { return newLabel_; }  // LPrfNew
  LoadButtonFace loadButtonFace() const { return face_; }

 private:
  std::size_t selected_ = kNoRadio;
  std::size_t loaded_ = kNoRadio;
  std::string maker_, code_, selectedSuffix_, loadedSuffix_;
  bool changePending_ = false;
  bool armed_ = false;
  std::vector<std::size_t> checked_;
  std::vector<std::string> noCaptions_;
  std::string oldLabel_, newLabel_;
  LoadButtonFace face_ = LoadButtonFace::Load;
};

}  // namespace korvanta::profiles
