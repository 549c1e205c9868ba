#pragma once
// A chart width bar (TrackGr1TopW, TrackGr1BotW, TrackGr2W): its position sets how many
// frames a chart spans. Every bar follows the session's frame window, so the three
// bars stand alike whichever one the user moves. A new width limit ("Param09") becomes
// the upper bound of every bar of the session; a bar beyond it moves down to it, and
// the width is read anew from the bars, as a move of a bar would.
#include <QSlider>

#include <functional>
#include <vector>

namespace korvanta::app {
class SettingsStore;
}

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

class FrameWindowBar : public QSlider {
  Q_OBJECT
 public:
  FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings,
                 QWidget* parent = nullptr);
  ~FrameWindowBar() override;

  // The start-up scale of every bar: a window of 200 frames over bars of 10 % .. 220 %
  // of it; with a settings file the stored width when the user keeps it, and bars from
  // 1 % of the width up to the stored width limit. `showQuietly` puts a value into a
  // settings control without storing it.
  static void scaleAtStart(const std::vector<FrameWindowBar*>& bars, LogSession& session,
                           SettingsBinding& settings, const app::SettingsStore& store,
                           const std::function<void(int id, int value)>& showQuietly);

 private:
  void placeBounds();
  void follow(int width);
  void moved(int position);
  void limitChanged(int limit);
  LogSession& session_;
  SettingsBinding& settings_;
  bool following_ = false;
};

}  // namespace korvanta::ui
