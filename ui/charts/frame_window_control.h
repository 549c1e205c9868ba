#pragma once
// The three chart width bars (TrackGr1TopW, TrackGr1BotW, TrackGr2W) move together
// and set the session's frame window width; the chart width limit setting bounds
// them, and the width is stored when the user asked to remember it.
#include <QObject>

#include <array>
#include <functional>

class QSlider;

namespace korvanta::app {
class SettingsStore;
}

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

class FrameWindowControl : public QObject {
  Q_OBJECT
 public:
  FrameWindowControl(std::array<QSlider*, 3> bars, LogSession& session, SettingsBinding& settings,
                     QObject* parent = nullptr);

  // The bars act only once the stored settings are in force.
  void setReady(bool ready) { ready_ = ready; }
  // The start-up scale: a window of 200 frames, or the stored width when it is
  // remembered, the bars bounded by the stored width limit. `showQuietly` puts a
  // value into a settings control without storing it.
  void scaleAtStart(const app::SettingsStore& store, const std::function<void(int id, int value)>& showQuietly);

 private:
  void barChanged(QSlider* source);
  void limitChanged(int limit);

  std::array<QSlider*, 3> bars_;
  LogSession& session_;
  SettingsBinding& settings_;
  bool ready_ = false;
};

}  // namespace korvanta::ui
