#pragma once
// The stale mark of a chart group's header: the frames and the time since the
// shown group last answered, on purple once that is more than the configured
// count of frames, and the freshness colour (aqua while the shown frame is an
// answer of the group) that the header's texts take.
#include <QColor>
#include <QWidget>

class QLabel;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;

class GroupStaleMark : public QWidget {
  Q_OBJECT
 public:
  // `index` names the mark and its labels: PNoIzm1_<index>, LKadr1_<index>, LTim1_<index>.
  GroupStaleMark(int index, LogSession& session, SettingsBinding& settings, QWidget* parent);

  // Shows the age of `group` (0..3) at the current frame; a group outside 0..3 or
  // a frame beyond the tables empties the mark. Returns the text colour for the
  // header: aqua while the frame is a fresh answer of the group, else white.
  QColor showGroup(int group);

  QLabel* timeLabel() const { return time_; }

 private:
  void setBack(const QColor& c);
  void setFore(const QColor& c);

  LogSession& session_;
  SettingsBinding& settings_;
  QLabel* frames_ = nullptr;
  QLabel* time_ = nullptr;
};

// Gives a label the text colour `c`, leaving its palette alone when it already has it
// (a palette change re-polishes the widget).
void setTextColour(QLabel* label, const QColor& c);

}  // namespace korvanta::ui
