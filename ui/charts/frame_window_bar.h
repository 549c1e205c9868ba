#pragma once
// A chart width bar (TrackGr1TopW, TrackGr1BotW, TrackGr2W): its position sets how many
// frames a chart spans. Every bar shows the session's width-bar scale, so the three
// bars stand alike whichever one the user moves. A new width limit ("Param09") becomes
// the upper bound of the scale; a position beyond it moves down to it, and the width
// is read anew from the scale, as a move of a bar would.
#include <QSlider>

#include <functional>

namespace korvanta::app {
class SettingsStore;
}

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

class FrameWindowBar : public QSlider {
  Q_OBJECT
 public:
  // The first bar of a session places the scale's bounds from the width limit and the
  // frame window; a later one stands where the others do.
  FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings,
                 QWidget* parent = nullptr);

  // The start-up scale of the session's bars: a window of 200 frames over bars of
  // 10 % .. 220 % of it; with a settings file the stored width when the user keeps it,
  // and bars from 1 % of the width up to the stored width limit. `showQuietly` puts a
  // value into a settings control without storing it.
  static void scaleAtStart(LogSession& session, SettingsBinding& settings, const app::SettingsStore& store,
                           const std::function<void(int id, int value)>& showQuietly);

 private:
  void placeBounds();
  void showScale();
  void moved(int position);
  void limitChanged(int limit);
  LogSession& session_;
  SettingsBinding& settings_;
};

}  // namespace korvanta::ui
