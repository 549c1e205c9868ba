#pragma once
// The settings binding: the current value of every setting of the settings tab,
// one change notification naming the setting, and the store into the settings
// file. Pages read the values they use and subscribe to their changes; only the
// settings page and the start-up sequence set them.
#include <QObject>
#include <QSize>

#include <array>
#include <optional>

#include "core/app/settings.h"

namespace korvanta::ui {

class SettingsBinding : public QObject {
  Q_OBJECT
 public:
  // `store` may be null (no settings file): values still change, nothing is written.
  explicit SettingsBinding(app::SettingsStore* store, QObject* parent = nullptr);

  app::SettingsStore* store() const { return store_; }

  // The value in force (a boolean reads 0 or 1). Before anything is set it is
  // the setting's built-in state.
  int value(app::SettingId id) const;
  bool flag(app::SettingId id) const { return value(id) != 0; }

  // Sets the value; emits changed() when it differs. With `write`, the value is
  // also stored under the setting's key at once.
  void set(app::SettingId id, int value, bool write = true);
  void setFlag(app::SettingId id, bool on, bool write = true) { set(id, on ? 1 : 0, write); }
  // Emits changed() with the value in force even when it did not change: the
  // start-up applies each stored setting to the views this way.
  void republish(app::SettingId id);
  // The size the file dialogs open at, kept in the settings file's own section for it
  // (not "Params"): nothing when none is kept or it is out of reason.
  std::optional<QSize> fileDialogSize() const;
  // Keeps a size the user gave a file dialog; written at once.
  void keepFileDialogSize(QSize size);

  // Runs `apply(value)` on every change of `id` for as long as `receiver` lives.
  template <typename F>
  void onChange(app::SettingId id, QObject* receiver, F apply) {
    connect(this, &SettingsBinding::changed, receiver, [id, apply](app::SettingId changedId, int value) {
      if (changedId == id) apply(value);
    });
  }

 signals:
  void changed(korvanta::app::SettingId id, int value);

 private:
  static int slot(app::SettingId id) { return static_cast<int>(id); }
  app::SettingsStore* store_;
  std::array<int, 34> values_{};
};

}  // namespace korvanta::ui
