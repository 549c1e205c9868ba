#include "core/app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/text/numbers.h"

namespace korvanta::app {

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
      return ctx.screenWidth > 2000 ? ctx.screenWidth / 2 : ctx.screenWidth;
    case SettingSource::Fixed:
    case SettingSource::LogFolder:
      break;
  }
  return asBuilt;
}

bool SettingsStore::exists(SettingId id) const {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return file_ && k && file_->valueExists(kSettingsSection, k->name);
}

std::optional<int> SettingsStore::readInt(SettingId id, const SettingContext& ctx) const {
  const SettingKey* key = findSettingKey(static_cast<int>(id));
  if (!file_ || !key) return std::nullopt;
  const SettingKey& k = *key;
  const auto text = file_->value(kSettingsSection, k.name);
  if (!text) return std::nullopt;
  // A number beyond 32 bits ("-$80000000" is 2^31) is no integer of the file, as a
  // decimal text past the range is not.
  const auto parsed = text::parseInt(*text);
  const bool integer = parsed && std::in_range<int>(*parsed);
  int v = integer ? static_cast<int>(*parsed) : resolveSetting(k.readDefaultFrom, k.readDefault, ctx);
  if (k.type == SettingType::Bool) return v != 0 ? 1 : 0;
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
  const auto v = readInt(id);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<std::string> SettingsStore::readText(SettingId id) const {
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  if (!file_ || !k) return std::nullopt;
  return file_->value(kSettingsSection, k->name);
}

int SettingsStore::intOr(SettingId id, const SettingContext& ctx) const {
  if (const auto v = readInt(id, ctx)) return *v;
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return k ? resolveSetting(k->missingFrom, k->missing, ctx) : 0;
}

bool SettingsStore::boolOr(SettingId id) const {
  if (const auto v = readBool(id)) return *v;
  const SettingKey* k = findSettingKey(static_cast<int>(id));
  return k && k->missing != 0;
}

std::string SettingsStore::textOr(SettingId id, std::string_view missingText) const {
  if (auto v = readText(id)) return std::move(*v);
  return std::string(missingText);
}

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
    if (::fstatat(folder.get(), leaf.c_str(), &st, 0) != 0) return nullptr;
  }
  if (!S_ISREG(st.st_mode)) return nullptr;
  return std::make_unique<IniFile>(std::move(folder), path);
}

std::unique_ptr<IniFile> openSettingsFile(const std::filesystem::path& path) {
  HeldName held = holdFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return openSettingsFile(std::move(held.folder), path);
}

namespace {
// Why a write found no turn: somebody else holds the lock of the settings file's folder.
constexpr std::string_view kSettingsHeldText =
    "файл настроек занят другой программой или другим пользователем";
}  // namespace

std::string settingsNotSavedMessage(IniWriteRefusal why, std::string_view placeUtf8) {
  std::string m = "Настройки не сохраняются: ";
  switch (why) {
    case IniWriteRefusal::ReadOnlyFile:
      m += "файл настроек доступен только для чтения:";
      break;
    case IniWriteRefusal::ReadOnlyFolder:
      m += "нет прав на запись в папку файла настроек:";
      break;
    case IniWriteRefusal::HardLinked:
      m += "у файла настроек есть другие жёсткие ссылки, замена файла разорвала бы их:";
      break;
    case IniWriteRefusal::NotAFile:
      m += "файл настроек не является обычным файлом:";
      break;
    case IniWriteRefusal::TooLarge:
      m += "файл настроек слишком велик (больше 64 МБ):";
      break;
    case IniWriteRefusal::ForeignLink:
      m += "файл настроек является ссылкой другого пользователя или ссылкой в папке, "
           "в которую могут писать другие пользователи:";
      break;
    case IniWriteRefusal::Busy:
      m += kSettingsHeldText;
      m += ":";
      break;
    case IniWriteRefusal::None:
    case IniWriteRefusal::Failed:
      m += "ошибка записи файла настроек:";
      break;
  }
  m += "\r\n";
  m += placeUtf8;
  // A held file lets a later write through: the changes wait for it, not for the close.
  if (why == IniWriteRefusal::Busy)
    m += "\r\n\r\nИзменения действуют и будут записаны, когда файл освободится, "
         "но не позже закрытия программы.";
  else
    m += "\r\n\r\nИзменения действуют до закрытия программы.";
  return m;
}

std::string settingsNotSavedAtCloseMessage(std::string_view placeUtf8) {
  std::string m = "Изменения настроек не сохранены: ";
  m += kSettingsHeldText;
  m += ":\r\n";
  m += placeUtf8;
  return m;
}

std::string settingsLinkSetAsideNotice(std::string_view linkUtf8) {
  std::string m =
      "Файл настроек не используется: это ссылка в папку, в которую могут писать "
      "другие пользователи, или в папку другого пользователя:\r\n";
  m += linkUtf8;
  return m;
}

std::string settingsLinkSetAsideMessage(std::string_view linkUtf8, std::string_view usedUtf8) {
  std::string m = settingsLinkSetAsideNotice(linkUtf8);
  m += "\r\n\r\nНастройки хранятся в файле:\r\n";
  m += usedUtf8;
  return m;
}

std::string settingsFileWarning(std::string_view programFolderUtf8) {
  std::string m = "Убедитесь в наличии прав для создания и изменения файлов в папке программы:\r\n";
  m += programFolderUtf8;
  m += "\r\n\r\n";
  m += "Отсутствие таких прав может в дальнейшем привести к неприятным последствиям.";
  return m;
}

}  // namespace korvanta::app
