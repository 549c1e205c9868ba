/*
 * Holds the value in force for each setting in an array indexed by the SettingId's integer value,
 * seeded with each key's missing-key state. It writes through to the optional SettingsStore
 * according to the key's type.
 */
#include "ui/session/settings_binding.h"

#include "core/app/dialog_size.h"

namespace korvanta::ui {

SettingsBinding::SettingsBinding(app::SettingsStore* store, QObject* parent)
    : QObject(parent), store_(store) {
  for (const auto& key : app::kSettingKeys) values_[slot(key.id)] = key.missing;
}

int SettingsBinding::value(app::SettingId id) const { return values_[slot(id)]; }

void SettingsBinding::set(app::SettingId id, int value, bool write) {
  // The store is written before the equality test, so a write happens even when the value in force
  // does not change.
  if (write && store_) {
    const auto& key = app::settingKey(id);
    // Only Bool and Int keys are written; other key types change only the value in force.
    if (key.type == app::SettingType::Bool)
      store_->writeBool(id, value != 0);
    else if (key.type == app::SettingType::Int)
      store_->writeInt(id, value);
  }
  if (values_[slot(id)] == value) return;
  values_[slot(id)] = value;
  emit changed(id, value);
}

std::optional<QSize> SettingsBinding::fileDialogSize() const {
  // With no store, a null file is passed to the dialog-size helpers.
  const auto size = app::readFileDialogSize(store_ ? store_->file() : nullptr);
  if (!size) return std::nullopt;
  return QSize(size->width, size->height);
}

void SettingsBinding::keepFileDialogSize(QSize size) {
  app::writeFileDialogSize(store_ ? store_->file() : nullptr, {size.width(), size.height()});
}

void SettingsBinding::republish(app::SettingId id) { emit changed(id, values_[slot(id)]); }

}  // namespace korvanta::ui
