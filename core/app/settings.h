#pragma once
// The "Params" section of the settings file: the key table and a typed store.
//
// At start a key is applied only when it exists; a key whose text is no
// integer reads as its fixed read default; a value outside its control's range
// is brought back as that control would (clamped, or no selection for the
// tab combo). Every change is written at once; one the file refuses is in force for
// the run and written later (IniFile).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ini_file.h"

namespace korvanta::app {

inline constexpr std::string_view kSettingsSection = "Params";
inline constexpr std::string_view kSettingsFileName = "Korvanta.ini";

// One identifier per setting; the comment gives its key in the settings file
// (Param02..Param26 and Param30..Param33; 27 to 29 do not exist).
enum class SettingId : int {
  RememberLogFolder = 2,           // "Param02"
  LogFolder = 3,                   // "Param03"
  ConfirmExit = 4,                 // "Param04"
  SmoothValues = 5,                // "Param05"
  ChartHeightMin = 6,              // "Param06"
  ChartHeightMax = 7,              // "Param07"
  TabAfterLoad = 8,                // "Param08"
  ChartWidthLimit = 9,             // "Param09"
  RememberChartWidth = 10,         // "Param10"
  FrameWindowWidth = 11,           // "Param11"
  OfferChoiceWhenEmpty = 12,       // "Param12"
  RememberWindowPlace = 13,        // "Param13"
  WindowLeft = 14,                 // "Param14"
  WindowTop = 15,                  // "Param15"
  WindowHeight = 16,               // "Param16"
  WindowWidth = 17,                // "Param17"
  ChartCursorLine = 18,            // "Param18"
  CursorReadoutsOnAllCharts = 19,  // "Param19"
  TransparentReadouts = 20,        // "Param20"
  ChartPageHints = 21,             // "Param21"
  RedrawInterval = 22,             // "Param22"
  LeftAxisValues = 23,             // "Param23"
  HorizontalGrid = 24,             // "Param24"
  BottomAxisValues = 25,           // "Param25"
  VerticalGrid = 26,               // "Param26"
  BoldTableValues = 30,            // "Param30"
  StaleFrameCount = 31,            // "Param31"
  TablePageHints = 32,             // "Param32"
  FixedSelectionListHeight = 33,   // "Param33"
};

enum class SettingType : std::uint8_t { Bool, Int, Text };

// Values that follow a control or the screen rather than a fixed number.
// The table's number beside such a tag is the value as built.
enum class SettingSource : std::uint8_t {
  Fixed,
  HeightBarLower,      // lower bound of the upper chart height bar (80 as built)
  HeightBarUpper,      // its upper bound (300 as built)
  WidthBarUpper,       // upper bound of the chart width bars at that moment (600 in effect)
  ScreenHeightLess40,  // screen height - 40
  ScreenWidthOrHalf,   // screen width, or half of it on screens wider than 2000 pixels
  LogFolder,           // the default log folder: the user's home folder
};

enum class RangeRule : std::uint8_t {
  None,
  Clamp,        // a track bar or spin edit pulls the value into min..max
  NoSelection,  // a combo box given an item it lacks selects nothing: -1
};

struct SettingKey {
  SettingId id;
  std::string_view name;
  SettingType type;
  int missing;  // the control's built-in state when the key does not exist
  SettingSource missingFrom;
  int readDefault;  // when the key exists but its text is no integer
  SettingSource readDefaultFrom;
  RangeRule range;
  int min;
  int max;
};

// The frame window widths the program keeps: at least two frames, the narrowest window
// that holds a frame on each side of the current one (one frame would give every even
// frame a window with no width, a chart with nothing drawn), at most the whole range of
// a bar under the largest width limit (0 .. 1200) and 5 % of it.
inline constexpr int kFrameWindowWidthMin = 2;
inline constexpr int kFrameWindowWidthMax = 1260;

namespace setting_table {
using S = SettingSource;
// key, type, missing, read default, range
inline constexpr std::array<SettingKey, 29> kSettingKeys{{
    {SettingId::RememberLogFolder, "Param02", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::LogFolder, "Param03", SettingType::Text, 0, S::LogFolder, 0, S::LogFolder, RangeRule::None, 0,
     0},
    {SettingId::ConfirmExit, "Param04", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0, 0},
    {SettingId::SmoothValues, "Param05", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None, 0, 0},
    {SettingId::ChartHeightMin, "Param06", SettingType::Int, 80, S::HeightBarLower, 100, S::Fixed,
     RangeRule::Clamp, 80, 280},
    {SettingId::ChartHeightMax, "Param07", SettingType::Int, 300, S::HeightBarUpper, 380, S::Fixed,
     RangeRule::Clamp, 300, 500},
    {SettingId::TabAfterLoad, "Param08", SettingType::Int, 0, S::Fixed, 0, S::Fixed, RangeRule::NoSelection,
     0, 6},
    {SettingId::ChartWidthLimit, "Param09", SettingType::Int, 600, S::Fixed, 600, S::WidthBarUpper,
     RangeRule::Clamp, 600, 1200},
    {SettingId::RememberChartWidth, "Param10", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None,
     0, 0},
    {SettingId::FrameWindowWidth, "Param11", SettingType::Int, 200, S::Fixed, 200, S::Fixed, RangeRule::Clamp,
     kFrameWindowWidthMin, kFrameWindowWidthMax},
    {SettingId::OfferChoiceWhenEmpty, "Param12", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None,
     0, 0},
    {SettingId::RememberWindowPlace, "Param13", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None,
     0, 0},
    {SettingId::WindowLeft, "Param14", SettingType::Int, 210, S::Fixed, 0, S::Fixed, RangeRule::None, 0, 0},
    {SettingId::WindowTop, "Param15", SettingType::Int, 107, S::Fixed, 0, S::Fixed, RangeRule::None, 0, 0},
    {SettingId::WindowHeight, "Param16", SettingType::Int, 734, S::Fixed, 0, S::ScreenHeightLess40,
     RangeRule::None, 0, 0},
    {SettingId::WindowWidth, "Param17", SettingType::Int, 1169, S::Fixed, 0, S::ScreenWidthOrHalf,
     RangeRule::None, 0, 0},
    {SettingId::ChartCursorLine, "Param18", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::CursorReadoutsOnAllCharts, "Param19", SettingType::Bool, 0, S::Fixed, 0, S::Fixed,
     RangeRule::None, 0, 0},
    {SettingId::TransparentReadouts, "Param20", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None,
     0, 0},
    {SettingId::ChartPageHints, "Param21", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::RedrawInterval, "Param22", SettingType::Int, 40, S::Fixed, 40, S::Fixed, RangeRule::Clamp, 0,
     99},
    {SettingId::LeftAxisValues, "Param23", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::HorizontalGrid, "Param24", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::BottomAxisValues, "Param25", SettingType::Bool, 0, S::Fixed, 0, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::VerticalGrid, "Param26", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0, 0},
    {SettingId::BoldTableValues, "Param30", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::StaleFrameCount, "Param31", SettingType::Int, 20, S::Fixed, 20, S::Fixed, RangeRule::Clamp, 1,
     40},
    {SettingId::TablePageHints, "Param32", SettingType::Bool, 1, S::Fixed, 1, S::Fixed, RangeRule::None, 0,
     0},
    {SettingId::FixedSelectionListHeight, "Param33", SettingType::Bool, 0, S::Fixed, 0, S::Fixed,
     RangeRule::None, 0, 0},
}};
}  // namespace setting_table
using setting_table::kSettingKeys;

// The table's row of a key; nothing for a number that is no key (27 to 29, say).
constexpr const SettingKey* findSettingKey(int number) {
  for (const auto& k : kSettingKeys)
    if (static_cast<int>(k.id) == number) return &k;
  return nullptr;
}

// The row of a valid key (a constant expression refuses any other).
constexpr const SettingKey& settingKey(SettingId id) {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  if (!k) throw std::out_of_range("no such settings key");
  return *k;
}

// The setting a key of the settings file stands for: a key of "Params" in the table.
std::optional<SettingId> settingOfKey(std::string_view section, std::string_view key);
// The texts the settings tab shows for a setting (UTF-8): the one place the tab builds its
// captions from and a message takes a setting's name from. `before` is a check box's own
// text, or the caption in front of the control (a track bar, the combo box, the spin box);
// `after` is the caption behind the control, for the one that stands inside its sentence
// (the spin box), empty otherwise. A key the program keeps of its own accord (the log
// folder, the chart width, the window's place) has no control: `onTab` is false and
// `before` says what is kept.
struct SettingTexts {
  std::string_view before;
  std::string_view after;
  bool onTab = true;
};
SettingTexts settingTexts(SettingId id);
// What a message calls a setting (UTF-8): its texts on the settings tab, read as a name.
//  - Blanks that line a caption up are not read: a run of blanks is one blank, and none
//    stands at either end.
//  - A caption ending in a colon, as one in front of its control does, is read without
//    it; a colon inside the caption stays ("После загрузки лога: открывать вкладку").
//  - The mark " ***" that points to a note under the control is left out.
//  - The caption before a control and the one behind it are joined by " … ", which
//    stands for the control: «Окрашивать элементы ТАК после … несоответствующих кадров».
std::string settingCaption(SettingId id);

// The run-time state some defaults follow. Screen sizes are the caller's.
struct SettingContext {
  int heightBarLower = 80;
  int heightBarUpper = 300;
  int widthBarUpper = 600;
  int screenWidth = 0;
  int screenHeight = 0;
};

// The number a tagged (or fixed) table entry stands for now.
int resolveSetting(SettingSource from, int asBuilt, const SettingContext& ctx);

// Typed access to "Params". Without a file (it could be neither found nor
// created) every key reads as missing and every write fails.
class SettingsStore {
 public:
  SettingsStore() = default;
  explicit SettingsStore(IniFile* file) : file_(file) {}  // not owned; may be null

  bool hasFile() const { return file_ != nullptr; }
  IniFile* file() const { return file_; }

  bool exists(SettingId id) const;

  // Nothing when the key is missing (the control keeps its state); otherwise
  // its integer, or the read default when it is no integer, after the
  // key's range rule. Valid for Int and Bool keys (a Bool reads 0 or 1).
  std::optional<int> readInt(SettingId id, const SettingContext& ctx = {}) const;
  // Nothing when missing; the integer value != 0, or the read default.
  std::optional<bool> readBool(SettingId id) const;
  // Nothing when missing; the trimmed text otherwise.
  std::optional<std::string> readText(SettingId id) const;

  // The same with the table's missing column filled in.
  int intOr(SettingId id, const SettingContext& ctx = {}) const;
  bool boolOr(SettingId id) const;
  // `missingText` stands for the key's missing text (the home folder for Param03).
  std::string textOr(SettingId id, std::string_view missingText) const;

  // Written at once; false when there is no file or the write failed (a change the
  // file refused is kept in force and written later, see IniFile).
  // An id that is no key reads as missing and is never written.
  bool writeInt(SettingId id, int value);
  bool writeBool(SettingId id, bool value);  // "1" / "0"
  bool writeText(SettingId id, std::string_view value);

 private:
  IniFile* file_ = nullptr;
};

// Opens the settings file `path` in `folder`, the open folder of `path` judged at
// start and held from then on for the run (every read and write goes through it),
// creating the file empty, with kSettingsFileMode less the umask, when it does not
// exist (never through a symbolic link to nothing). Nothing when the folder could not
// be held, or the file neither exists nor could be created, or is no regular file: the
// run goes on without settings after the warning below.
std::unique_ptr<IniFile> openSettingsFile(UniqueFd folder, const std::filesystem::path& path);
// The same with the folder of `path` walked and held now.
std::unique_ptr<IniFile> openSettingsFile(const std::filesystem::path& path);

// The messages below name each path (its bytes) as `named` shows it.
//
// The warning shown once when a write of the settings file does not reach it (UTF-8,
// for the message box): "Настройки не сохраняются: " and why, the file or folder
// concerned, and that changes last until the program closes (for a file held by
// another program, that they are written once it is free, at the latest at the close,
// unless another running copy writes the same settings first, which is then told).
std::string settingsNotSavedMessage(IniWriteRefusal why, std::string_view placeBytes,
                                    const PathInMessage& named);

// The warning shown at the close when kept changes still cannot be written (UTF-8): that
// they were not saved, why (the same causes as above), and the file or folder concerned.
std::string settingsNotSavedAtCloseMessage(IniWriteRefusal why, std::string_view placeBytes,
                                           const PathInMessage& named);

// What the user knows a key of the settings file by (UTF-8), for a message that names it:
// "настройка «caption»" for a setting of "Params", the file dialogs' size for the section
// that keeps it; empty for a key of another section (a parameter set's, which its own
// code names).
std::string settingsKeyDescription(std::string_view section, std::string_view key);
// The message of a running copy whose kept changes yielded to what another running copy
// wrote first (UTF-8): that the other copy's values were kept, in place of this copy's
// changes of the things `what` names (one a line, as settingsKeyDescription names them),
// and, while the window stays (`windowGoing` false), that they are in force here too.
std::string keptChangesYieldedMessage(const std::vector<std::string>& what, bool windowGoing);

// The warning shown once at start when the settings file beside the program is a link
// that was not followed (UTF-8): which file was not used and which file keeps the
// settings instead.
std::string settingsLinkSetAsideMessage(std::string_view linkBytes, std::string_view usedBytes,
                                        const PathInMessage& named);
// Its first part alone, which file was not used and why, for a start that has no
// settings file to name in its place.
std::string settingsLinkSetAsideNotice(std::string_view linkBytes, const PathInMessage& named);

// The warning shown when the settings file could not be created (UTF-8, for
// the message box): the rights hint, the program folder, two line breaks and
// the consequence.
std::string settingsFileWarning(std::string_view programFolderBytes, const PathInMessage& named);

}  // namespace korvanta::app
