/*
 * Checks the profile radio table and the ProfileChooser state it drives. Clicking a profile radio
 * sets maker, code, labels and a pending change. ApplyPendingChange makes that radio the loaded
 * one. A No radio cancels back to the loaded profile, or to none when nothing is loaded, and
 * choosing a CSV source sets the csv pseudo profile. Expected texts are written in UTF-8 and
 * turned into Windows-1251 by W, and R turns a radio's name into its index in ProfileRadios.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/profiles/profile_chooser.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

std::string W(std::string_view utf8) { return text::utf8ToCp1251(utf8); }
// value() throws std::bad_optional_access on an unknown name, so a misspelt radio fails the test
// instead of yielding an index.
std::size_t R(std::string_view name) { return FindProfileRadio(name).value(); }
// Page indexes as passed to ClickNo, noRadioCaption and checkedOnPage.
constexpr std::size_t kVazEbu = 0, kGazEbu = 3, kUazEbu = 4;

TEST(ProfileRadios, StartUpEnablesExactlyTheRadiosWithACatalogue) {
  // Of 51 radios, 48 have hints the catalogue serves; the Logan and Megane radios are among those
  // refused, and the Largus radio is hidden.
  ASSERT_EQ(ProfileRadios().size(), 51u);
  int enabled = 0;
  for (const ProfileRadioInfo& r : ProfileRadios()) {
    // Every radio's hint gives a value; an empty optional is left for hints the start-up walk does
    // not look at.
    const std::optional<bool> served = RadioServedByCatalog(r.hint);
    ASSERT_TRUE(served.has_value()) << r.name;
    enabled += *served;
  }
  EXPECT_EQ(enabled, 48);
  EXPECT_FALSE(*RadioServedByCatalog(ProfileRadios()[R("RRenaultEbu_logan")].hint));
  EXPECT_FALSE(*RadioServedByCatalog(ProfileRadios()[R("RRenaultEbu_megane")].hint));
  EXPECT_FALSE(ProfileRadios()[R("RVazEbu_largus")].visible);
  // Hints the start-up walk leaves alone.
  for (const char* hint : {"", "   ", "vaz", "vaz~", " vaz~ "})
    EXPECT_FALSE(RadioServedByCatalog(hint)) << hint;
  EXPECT_FALSE(*RadioServedByCatalog("VAZ~b797"));
  // An upper-case maker is not served, while blanks around the maker and the key are dropped.
  EXPECT_TRUE(*RadioServedByCatalog(" vaz ~ b797 "));
}

TEST(ProfileChooser, StartsWithNoProfile) {
  ProfileChooser c;
  // kNoRadio stands for no radio, both selected and loaded.
  EXPECT_EQ(c.selectedRadio(), ProfileChooser::kNoRadio);
  EXPECT_EQ(c.loadedRadio(), ProfileChooser::kNoRadio);
  EXPECT_EQ(c.ProfileMaker(), "");
  EXPECT_EQ(c.ProfileCode(), "");
  EXPECT_EQ(c.oldLabel(), "");
  EXPECT_EQ(c.newLabel(), W("Выберите профиль"));
  EXPECT_FALSE(c.ProfileChangePending());
  // A No radio before any profile radio: nothing beyond the check itself.
  EXPECT_FALSE(c.ClickNo(kGazEbu));
  EXPECT_EQ(c.newLabel(), W("Выберите профиль"));
}

TEST(ProfileChooser, ChoosingApplyingAndChoosingAgain) {
  ProfileChooser c;
  EXPECT_TRUE(c.ClickProfile(R("RGazEbu_m76")));
  EXPECT_EQ(c.ProfileMaker(), "gaz");
  EXPECT_EQ(c.ProfileCode(), "130mik76");
  // newLabel is built from "    новый: ", the unit's name and selectedSuffix; after
  // ApplyPendingChange the same name moves to oldLabel after "текущий: ".
  EXPECT_EQ(c.selectedSuffix(), W(" -> ГАЗ"));
  EXPECT_TRUE(c.ProfileChangePending());
  EXPECT_EQ(c.oldLabel(), "");
  EXPECT_EQ(c.newLabel(), W("    новый: Микас 7.6 -> ГАЗ"));
  EXPECT_EQ(c.loadButtonFace(), LoadButtonFace::ConfirmProfile);
  // Only the page of the selected radio offers to cancel the choice; other pages keep the prompt.
  EXPECT_EQ(c.noRadioCaption(kGazEbu), W("Отменить выбор профиля"));
  EXPECT_EQ(c.noRadioCaption(kUazEbu), W("Выберите профиль"));
  EXPECT_EQ(c.checkedOnPage(kGazEbu), R("RGazEbu_m76"));

  c.ApplyPendingChange();
  EXPECT_EQ(c.loadedRadio(), R("RGazEbu_m76"));
  EXPECT_FALSE(c.ProfileChangePending());
  EXPECT_EQ(c.oldLabel(), W("текущий: Микас 7.6 -> ГАЗ"));

  // The same unit on the УАЗ page is another profile, though its code is the same.
  c.ClickProfile(R("RUazEbu_m76"));
  // The code is unchanged, yet a change is pending: what counts is the radio, not the code.
  EXPECT_EQ(c.ProfileCode(), "130mik76");
  EXPECT_TRUE(c.ProfileChangePending());
  // Only one radio is checked across all pages, so the ГАЗ page loses its check.
  EXPECT_EQ(c.checkedOnPage(kGazEbu), ProfileChooser::kNoRadio);
  EXPECT_EQ(c.checkedOnPage(kUazEbu), R("RUazEbu_m76"));
  EXPECT_EQ(c.oldLabel(), W("текущий: Микас 7.6 -> ГАЗ"));
  EXPECT_EQ(c.newLabel(), W("    новый: Микас 7.6 -> УАЗ"));

  // Choosing the loaded profile again: current, nothing pending, dialog still offered.
  EXPECT_TRUE(c.ClickProfile(R("RGazEbu_m76")));
  EXPECT_FALSE(c.ProfileChangePending());
  EXPECT_EQ(c.newLabel(), "");
  EXPECT_EQ(c.loadButtonFace(), LoadButtonFace::Load);
  // Choosing the loaded profile again turns the button back to Load, 156 wide.
  EXPECT_EQ(LoadButtonWidth(c.loadButtonFace()), 156);
}

TEST(ProfileChooser, CancellingReturnsToTheLoadedProfileOrToNone) {
  ProfileChooser c;
  c.ClickProfile(R("RVazEbu_m797e3"));
  c.ApplyPendingChange();
  c.ClickProfile(R("RVazEmur_Kaluga"));
  ASSERT_TRUE(c.ProfileChangePending());
  // "Отменить выбор профиля" on the ЭМУР page with a log loaded.
  EXPECT_TRUE(c.ClickNo(1));
  // Cancelling with a profile loaded puts its radio, page check and code back and clears the
  // pending change.
  EXPECT_EQ(c.selectedRadio(), R("RVazEbu_m797e3"));
  EXPECT_EQ(c.checkedOnPage(kVazEbu), R("RVazEbu_m797e3"));
  EXPECT_EQ(c.ProfileCode(), "230b797");
  EXPECT_FALSE(c.ProfileChangePending());
  EXPECT_EQ(c.newLabel(), "");

  ProfileChooser fresh;
  fresh.ClickProfile(R("RZazEbu_m103e3"));
  // With nothing loaded, ClickNo returns false, empties maker and code and restores the prompt.
  EXPECT_FALSE(fresh.ClickNo(5));
  EXPECT_EQ(fresh.ProfileMaker(), "");
  EXPECT_EQ(fresh.ProfileCode(), "");
  EXPECT_EQ(fresh.newLabel(), W("Выберите профиль"));
  EXPECT_TRUE(fresh.ProfileChangePending());  // kept as it was
}

TEST(ProfileChooser, CsvSourceSetsThePseudoProfile) {
  ProfileChooser untouched;
  // With no radio clicked before, EnterCsvSource sets the csv maker and code by itself.
  untouched.EnterCsvSource();
  EXPECT_EQ(untouched.ProfileMaker(), "csv");
  EXPECT_EQ(untouched.ProfileCode(), std::string(kCsvProfileCode));
  EXPECT_EQ(untouched.loadButtonFace(), LoadButtonFace::ConfirmCsv);
  EXPECT_TRUE(untouched.ProfileChangePending());

  // Once a profile radio was clicked, the No radio that turns checked empties maker
  // and code again; the CSV import names its profile itself.
  ProfileChooser c;
  c.ClickProfile(R("RGazEbu_mik123"));
  c.EnterCsvSource();
  EXPECT_EQ(c.checkedOnPage(kGazEbu), ProfileChooser::kNoRadio);
  EXPECT_EQ(c.ProfileMaker(), "");
  EXPECT_EQ(c.loadedRadio(), ProfileChooser::kNoRadio);
  // SetCsvProfile fills in the csv maker and code that EnterCsvSource left empty here.
  c.SetCsvProfile();
  EXPECT_EQ(c.ProfileMaker(), "csv");
  EXPECT_EQ(c.ProfileCode(), std::string(kCsvProfileCode));
}

TEST(SplitProfileKey, MakerAndCode) {
  // The part before "~", trimmed, is the maker; the part after goes through MakeProfileCode, so an
  // unknown key gives AAABBBCCC.
  EXPECT_EQ(SplitProfileKey(" gaz12 ~mik123").maker, "gaz12");
  EXPECT_EQ(SplitProfileKey(" gaz12 ~mik123").code, "280mik123");
  EXPECT_EQ(SplitProfileKey("gaz~nothing").code, "AAABBBCCC");
}

}  // namespace
}  // namespace korvanta::profiles
