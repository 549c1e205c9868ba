#pragma once
// A chart width bar (TrackGr1TopW, TrackGr1BotW, TrackGr2W): its position sets how many
// frames a chart spans. Every bar follows the session's frame window, so the three
// bars stand alike whichever one the user moves.
#include <QSlider>

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

class FrameWindowBar : public QSlider {
  Q_OBJECT
 public:
  FrameWindowBar(const QString& name, LogSession& session, SettingsBinding& settings, QWidget* parent = nullptr);

 private:
  void placeBounds();
  void follow(int width);
  void moved(int position);
  LogSession& session_;
  SettingsBinding& settings_;
  bool following_ = false;
};

}  // namespace korvanta::ui
