#pragma once
// TabNastr ("Настройки"): the settings controls on three scroll pages ("Общие",
// "Графики", "Таблицы"). Every control sets its setting through the binding, which
// stores it at once while storing is on (off during start-up, so that reading the
// file writes nothing back); the pages that use a setting subscribe to the binding.
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace korvanta::app {
class SettingsStore;
struct SettingContext;
enum class SettingId : int;
}  // namespace korvanta::app

namespace korvanta::ui {

class FocusWheel;

class LogSession;
class ScrollBox;
class SettingsBinding;
struct ViewServices;

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(const ViewServices& services, QWidget* parent = nullptr);

  // While off, a control's change takes effect but is not stored.
  void setStoring(bool on) { storing_ = on; }

  // Puts a value into the control of setting `id` without storing it.
  void showQuietly(int id, int value);
  // Shows setting `id` as the file keeps it now (the built-in state when the file has no
  // such key), storing nothing: its control, and through it every view that follows the
  // setting. For a setting another running copy wrote first.
  void showStoredSetting(app::SettingId id, const app::SettingsStore& store, const app::SettingContext& ctx);
  // Reads every stored setting that exists into its control, storing nothing, and
  // applies the chart and table settings to the views.
  void applyStoredSettings(const app::SettingsStore& store, const app::SettingContext& ctx);
  // The start-up state: every control enabled but the dependent CBox19, pages at the top.
  void resetControls();
  // The panel as wide as the window's rule gives it for window width `outerWidth`.
  void fitToWindow(int outerWidth);
  void applyHints();

  QTabWidget* pages() const { return pages_; }
  // The first settings page ("Общие") shown.
  void showFirstPage();
  // The page's focus family: its boxes and track bars.
  FocusWheel* focusFamily() const { return focus_; }
  ScrollBox* box(int i) const { return boxes_.at(i); }

 private:
  void joinFocusFamily();
  FocusWheel* focus_ = nullptr;
  void build();
  void connectControls();
  void boxToggled(QCheckBox* box, int id);
  void cursorLineToggled();
  void barMoved(QSlider* bar, int id, int value);

  LogSession& session_;
  SettingsBinding& settings_;
  bool storing_ = false;
  QWidget* panel_ = nullptr;           // PNastrR
  QTabWidget* pages_ = nullptr;        // PageNastr
  std::array<ScrollBox*, 3> boxes_{};  // SNastr0..2
  // Check boxes by the setting they hold (CBox02 .. CBox33).
  std::array<QCheckBox*, 34> boxesById_{};
  QCheckBox* cursorLine_ = nullptr;          // CBox18
  QCheckBox* cursorReadouts_ = nullptr;      // CBox19
  QLabel* cursorReadoutsCaption_ = nullptr;  // LParam19
  QSlider* heightMinBar_ = nullptr;          // TrackPar06
  QSlider* heightMaxBar_ = nullptr;          // TrackPar07
  QSlider* widthLimitBar_ = nullptr;         // TrackPar09
  QSlider* redrawBar_ = nullptr;             // TrackPar22
  QLabel* heightMinText_ = nullptr;          // LPar062
  QLabel* heightMaxText_ = nullptr;          // LPar072
  QLabel* widthLimitText_ = nullptr;         // LPar092
  QLabel* redrawText_ = nullptr;             // LPar222
  QComboBox* tabAfterLoad_ = nullptr;        // Combo08
  QSpinBox* staleFrames_ = nullptr;          // Spin31
};

}  // namespace korvanta::ui
