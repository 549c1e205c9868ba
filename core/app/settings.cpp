/*
 * Maps each setting id to its key in the settings file's one section and reads it as an int, bool
 * or text, falling back to defaults from the key table, which may be worked out from screen and
 * bar measures in a SettingContext. Integer values are kept within the key's range rule on every
 * read, and writes go straight to the IniFile the store holds. openSettingsFile opens the file, or
 * makes it, only inside a folder already held open, and accepts only a regular file there. The
 * rest builds the user-facing texts: captions of settings, and the messages for settings not
 * saved, changes yielded to another running copy, a settings link set aside and missing folder
 * rights.
 */
#include "core/app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/app/dialog_size.h"
#include "core/text/numbers.h"

namespace korvanta::app {

// Works out a default from the current screen and bars: Fixed and LogFolder keep `asBuilt` as it
// is. For example, ScreenHeightLess40 on a 1080-pixel screen gives 1040.
int resolveSetting(SettingSource from, int asBuilt, const SettingContext& ctx) {
  switch (from) {
    case SettingSource::HeightBarLower:
      return ctx.heightBarLower;
    case SettingSource::HeightBarUpper:
      return ctx.heightBarUpper;
    case SettingSource::WidthBarUpper:
      return ctx.widthBarUpper;
    case SettingSource::ScreenHeightLess40:
      return ctx.screenHeight - 40;
    case SettingSource::ScreenWidthOrHalf:
      // Only screens wider than 2000 are halved: 2560 gives 1280, while 1920 stays 1920.
      return ctx.screenWidth > 2000 ? ctx.screenWidth / 2 : ctx.screenWidth;
    case SettingSource::Fixed:
    case SettingSource::LogFolder:
      break;
  }
  return asBuilt;
}

namespace {

// Ignores case only for the letters A to Z, so bytes outside ASCII (UTF-8 letters) must match
// exactly. The size check comes first because std::equal reads as many items of `b` as `a` has.
bool sameAsciiName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

}  // namespace

// Gives nothing for a key of any other section or for an unknown key; when several table names
// match, the first in kSettingKeys wins.
std::optional<SettingId> settingOfKey(std::string_view section, std::string_view key) {
  if (!sameAsciiName(section, kSettingsSection)) return std::nullopt;
  for (const SettingKey& k : kSettingKeys)
    if (sameAsciiName(k.name, key)) return k.id;
  return std::nullopt;
}

namespace {
// Both give an empty second text; the flag is true for onTab and false for keptByTheProgram.
constexpr SettingTexts onTab(std::string_view text) { return {text, {}, true}; }
constexpr SettingTexts keptByTheProgram(std::string_view what) { return {what, {}, false}; }
}  // namespace

SettingTexts settingTexts(SettingId id) {
  switch (id) {
    case SettingId::RememberLogFolder:
      return onTab("Запоминать путь последнего загруженного лога");
    case SettingId::LogFolder:
      return keptByTheProgram("Путь последнего загруженного лога");
    case SettingId::ConfirmExit:
      return onTab("Спрашивать подтверждение завершения работы с программой");
    case SettingId::SmoothValues:
      return onTab("Аппроксимировать значения параметров (сглаживать графики) ***");
    case SettingId::ChartHeightMin:
      return onTab("Min высота графиков:");
    case SettingId::ChartHeightMax:
      return onTab("Max высота графиков:");
    case SettingId::TabAfterLoad:
      return onTab("После загрузки лога:        открывать вкладку:");
    case SettingId::ChartWidthLimit:
      return onTab("Min ширина графиков:");
    case SettingId::RememberChartWidth:
      return onTab("Запоминать ширину графиков при завершении работы");
    case SettingId::FrameWindowWidth:
      return keptByTheProgram("Запомненная ширина графиков");
    case SettingId::OfferChoiceWhenEmpty:
      return onTab("Сразу предлагать выбор параметров (если вкладка пустая)");
    case SettingId::RememberWindowPlace:
      return onTab("Запоминать расположение окна программы при завершении работы");
    case SettingId::WindowLeft:
    case SettingId::WindowTop:
    case SettingId::WindowHeight:
    case SettingId::WindowWidth:
      return keptByTheProgram("Запомненное расположение окна программы");
    case SettingId::ChartCursorLine:
      return onTab("Показывать вертикальную пунктирную ось под курсором на графиках");
    case SettingId::CursorReadoutsOnAllCharts:
      return onTab("Показывать значения под пунктирной осью НА ВСЕХ графиках");
    case SettingId::TransparentReadouts:
      return onTab("\"Прозрачные\" значения параметров под курсором мыши на графиках");
    case SettingId::ChartPageHints:
      return onTab("Показывать ВСЕ всплывающие подсказки на вкладках с графиками");
    case SettingId::RedrawInterval:
      return onTab("Поправка для разных ОС:");
    case SettingId::LeftAxisValues:
      return onTab("Значения на левой оси (не для Мульти-графика)");
    case SettingId::HorizontalGrid:
      return onTab("Горизонтальные линии сетки");
    case SettingId::BottomAxisValues:
      return onTab("Значения на нижней оси");
    case SettingId::VerticalGrid:
      return onTab("Вертикальные линии сетки");
    case SettingId::BoldTableValues:
      return onTab("Таблицы: \"жирный\" шрифт значений параметров");
    case SettingId::StaleFrameCount:
      // The only setting whose caption comes in two parts around its field; settingCaption joins
      // them with " … ".
      return {" Окрашивать элементы ТАК после", " несоответствующих кадров", true};
    case SettingId::TablePageHints:
      return onTab("Показывать ВСЕ всплывающие подсказки на вкладках с таблицами");
    case SettingId::FixedSelectionListHeight:
      return onTab("Фиксированная высота списка отображаемых параметров");
  }
  // Reached only by an id value that none of the cases names, such as an int cast to SettingId.
  return keptByTheProgram({});
}

namespace {

// One caption read as a name: its blanks squeezed, without the colon that ends it and
// without the mark of a note.
std::string captionAsName(std::string_view caption) {
  // Drops leading blanks and squeezes runs of blanks to one, so at most one blank can end the
  // name. For example, "После загрузки лога:        открывать вкладку:" becomes "После загрузки
  // лога: открывать вкладку:".
  std::string name;
  for (const char c : caption) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  const auto dropEnd = [&name](std::string_view end) {
    if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
      name.erase(name.size() - end.size());
  };
  // Order matters: the trailing blank goes first, so that " ***" and then ":" can be found at the
  // end. For example, "… (сглаживать графики) ***" loses " ***", and "Min высота графиков:" loses
  // ":".
  dropEnd(" ");
  dropEnd(" ***");
  dropEnd(":");
  return name;
}

}  // namespace

std::string settingCaption(SettingId id) {
  const SettingTexts t = settingTexts(id);
  std::string name = captionAsName(t.before);
  // For StaleFrameCount this gives "Окрашивать элементы ТАК после … несоответствующих кадров".
  if (!t.after.empty()) name += " … " + captionAsName(t.after);
  return name;
}

// False when there is no file or the id has no key; otherwise it tells only whether the key is
// present, whatever its text.
bool SettingsStore::exists(SettingId id) const {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return file_ && k && file_->valueExists(kSettingsSection, k->name);
}

// A missing key gives nothing, so that callers such as intOr apply the key's `missing` default.
// Text that is present but not an int is replaced by the separate `readDefault` instead.
std::optional<int> SettingsStore::readInt(SettingId id, const SettingContext& ctx) const {
  const SettingKey* key = findSettingKey(static_cast<int>(id));
  if (!file_ || !key) return std::nullopt;
  const SettingKey& k = *key;
  const auto text = file_->value(kSettingsSection, k.name);
  if (!text) return std::nullopt;
  // A number beyond 32 bits ("-$80000000" is 2^31) is no integer of the file, as a
  // decimal text past the range is not.
  const auto parsed = text::parseInt(*text);
  // Text that parses but lies past int, such as "3000000000" (above 2147483647), is treated like
  // unparsable text.
  const bool integer = parsed && std::in_range<int>(*parsed);
  int v = integer ? static_cast<int>(*parsed) : resolveSetting(k.readDefaultFrom, k.readDefault, ctx);
  // Bool keys skip the range rule: any nonzero value reads as 1.
  if (k.type == SettingType::Bool) return v != 0 ? 1 : 0;
  // With min 0 and max 5, a stored 9 gives 5 under Clamp and -1 under NoSelection; an in-range
  // value passes unchanged.
  switch (k.range) {
    case RangeRule::Clamp:
      v = std::clamp(v, k.min, k.max);
      break;
    case RangeRule::NoSelection:
      if (v < k.min || v > k.max) v = -1;
      break;
    case RangeRule::None:
      break;
  }
  return v;
}

std::optional<bool> SettingsStore::readBool(SettingId id) const {
  // Any nonzero int counts as true; a missing key or file gives nothing.
  const auto v = readInt(id);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<std::string> SettingsStore::readText(SettingId id) const {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  if (!file_ || !k) return std::nullopt;
  return file_->value(kSettingsSection, k->name);
}

// The fallback is the `missing` default, worked out through `missingFrom`; an id with no key gives
// 0.
int SettingsStore::intOr(SettingId id, const SettingContext& ctx) const {
  if (const auto v = readInt(id, ctx)) return *v;
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return k ? resolveSetting(k->missingFrom, k->missing, ctx) : 0;
}

// A missing value is true exactly when the key's `missing` default is nonzero; an id with no key
// gives false.
bool SettingsStore::boolOr(SettingId id) const {
  if (const auto v = readBool(id)) return *v;
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return k && k->missing != 0;
}

std::string SettingsStore::textOr(SettingId id, std::string_view missingText) const {
  if (auto v = readText(id)) return std::move(*v);
  return std::string(missingText);
}

// Each write fails without a file or a key for the id; otherwise it returns what the IniFile write
// returns.
bool SettingsStore::writeInt(SettingId id, int value) {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return file_ && k && file_->writeInteger(kSettingsSection, k->name, value);
}

bool SettingsStore::writeBool(SettingId id, bool value) {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return file_ && k && file_->writeBool(kSettingsSection, k->name, value);
}

bool SettingsStore::writeText(SettingId id, std::string_view value) {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return file_ && k && file_->writeString(kSettingsSection, k->name, value);
}

// The name is looked up inside the held folder, never by its full path, so the folder judged
// earlier is the one used. The stat follows links, so a link to a regular file counts as one. An
// invalid folder gives nothing.
std::unique_ptr<IniFile> openSettingsFile(UniqueFd folder, const std::filesystem::path& path) {
  if (!folder.valid()) return nullptr;
  const std::string leaf = path.filename().string();
  struct stat st {};
  if (::fstatat(folder.get(), leaf.c_str(), &st, 0) != 0) {
    // O_EXCL without following: a link to nothing stays a link to nothing, its target
    // is never made here.
    const int fd = ::openat(folder.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            kSettingsFileMode);
    if (fd < 0) return nullptr;
    ::close(fd);
    // The new file is stat'ed again so that the regular-file check below sees it, and not the
    // failed first lookup.
    if (::fstatat(folder.get(), leaf.c_str(), &st, 0) != 0) return nullptr;
  }
  // A folder, device or other non-regular entry is refused. The folder descriptor passes to the
  // IniFile, which keeps it for later reads and writes.
  if (!S_ISREG(st.st_mode)) return nullptr;
  return std::make_unique<IniFile>(std::move(folder), path);
}

std::unique_ptr<IniFile> openSettingsFile(const std::filesystem::path& path) {
  // A bare file name is held in the current folder, "."; if holdFolder yields no valid folder, the
  // overload above returns nothing.
  HeldName held = holdFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return openSettingsFile(std::move(held.folder), path);
}

namespace {
// Why a write found no turn: somebody else holds the lock of the settings file's folder.
constexpr std::string_view kSettingsHeldText =
    "файл настроек занят другой программой или другим пользователем";

// Why a write did not reach the file, as the messages name it, up to the colon before
// the file or folder concerned.
std::string refusalCause(IniWriteRefusal why) {
  // None and Failed both fall through to the generic write-error text.
  switch (why) {
    case IniWriteRefusal::ReadOnlyFile:
      return "файл настроек доступен только для чтения";
    case IniWriteRefusal::ReadOnlyFolder:
      return "нет прав на запись в папку файла настроек";
    case IniWriteRefusal::HardLinked:
      return "у файла настроек есть другие жёсткие ссылки, замена файла разорвала бы их";
    case IniWriteRefusal::NotAFile:
      return "файл настроек не является обычным файлом";
    case IniWriteRefusal::TooLarge:
      return "файл настроек слишком велик (больше 64 МБ)";
    case IniWriteRefusal::ForeignLink:
      return "файл настроек является ссылкой другого пользователя или ссылкой в папке, "
             "в которую могут писать другие пользователи";
    case IniWriteRefusal::Busy:
      return std::string(kSettingsHeldText);
    case IniWriteRefusal::None:
    case IniWriteRefusal::Failed:
      break;
  }
  return "ошибка записи файла настроек";
}
}  // namespace

std::string settingsNotSavedMessage(IniWriteRefusal why, std::string_view placeBytes,
                                    const PathInMessage& named) {
  // Lines are joined with "\r\n", and the place is shown as `named` renders its bytes.
  std::string m = "Настройки не сохраняются: " + refusalCause(why) + ":\r\n";
  m += named(placeBytes);
  // A held file lets a later write through: the changes wait for it, not for the close.
  if (why == IniWriteRefusal::Busy)
    m += "\r\n\r\nИзменения действуют и будут записаны, когда файл освободится, "
         "но не позже закрытия программы. Если другая запущенная копия программы раньше "
         "запишет в файл свои значения тех же настроек, сохранятся её значения, и программа "
         "скажет об этом.";
  else
    m += "\r\n\r\nИзменения действуют до закрытия программы.";
  return m;
}

std::string settingsNotSavedAtCloseMessage(IniWriteRefusal why, std::string_view placeBytes,
                                           const PathInMessage& named) {
  std::string m = "Изменения настроек не сохранены: " + refusalCause(why) + ":\r\n";
  m += named(placeBytes);
  return m;
}

// A key of the file dialog's section is described the same way whatever the key; any other key
// gives an empty text.
std::string settingsKeyDescription(std::string_view section, std::string_view key) {
  if (const std::optional<SettingId> id = settingOfKey(section, key)) {
    return "настройка «" + settingCaption(*id) + "»";
  }
  if (sameAsciiName(section, kFileDialogSection)) return "размер окна выбора файла";
  return {};
}

std::string keptChangesYieldedMessage(const std::vector<std::string>& what, bool windowGoing) {
  // Only one entry gets the singular wording; an empty list gets the plural.
  const bool one = what.size() == 1;
  std::string m = one ? "Сохранено значение другой запущенной копии программы: она записала его в файл "
                        "настроек раньше, чем эта копия записала своё изменение:"
                      : "Сохранены значения другой запущенной копии программы: она записала их в файл "
                        "настроек раньше, чем эта копия записала свои изменения:";
  for (const std::string& w : what) m += "\r\n" + w;
  // When the window is going away, the sentence saying the other copy's value now applies here is
  // left out.
  if (!windowGoing)
    m += one ? "\r\n\r\nТеперь и здесь действует значение другой копии."
             : "\r\n\r\nТеперь и здесь действуют значения другой копии.";
  return m;
}

std::string settingsLinkSetAsideNotice(std::string_view linkBytes, const PathInMessage& named) {
  std::string m =
      "Файл настроек не используется: это ссылка в папку, в которую могут писать "
      "другие пользователи, или в папку другого пользователя:\r\n";
  m += named(linkBytes);
  return m;
}

// Extends the notice with the file actually in use, so both paths are named in one message.
std::string settingsLinkSetAsideMessage(std::string_view linkBytes, std::string_view usedBytes,
                                        const PathInMessage& named) {
  std::string m = settingsLinkSetAsideNotice(linkBytes, named);
  m += "\r\n\r\nНастройки хранятся в файле:\r\n";
  m += named(usedBytes);
  return m;
}

// Names the folder as `named` shows it, then warns of later trouble if the rights are missing.
std::string settingsFileWarning(std::string_view programFolderBytes, const PathInMessage& named) {
  std::string m = "Убедитесь в наличии прав для создания и изменения файлов в папке программы:\r\n";
  m += named(programFolderBytes);
  m += "\r\n\r\n";
  m += "Отсутствие таких прав может в дальнейшем привести к неприятным последствиям.";
  return m;
}

}  // namespace korvanta::app
