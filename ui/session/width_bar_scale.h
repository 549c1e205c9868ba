#pragma once
// The scale every chart width bar of a session stands on: the bounds of the bars and
// the one position they all show, so the bars stand alike whichever one the user moves
// and a new width limit re-bounds them together. The session keeps the position on its
// frame window's width; each bar shows the scale and reports the user's moves into it.
#include <QObject>

namespace korvanta::ui {

class WidthBarScale : public QObject {
  Q_OBJECT
 public:
  explicit WidthBarScale(QObject* parent = nullptr);

  // False until the first bar has placed the bounds; a later bar takes them as they stand.
  bool placed() const { return placed_; }
  int lower() const { return lower_; }
  int upper() const { return upper_; }
  int position() const { return position_; }
  // The frame window width the position stands for.
  int width() const;

  // New bounds, as a track bar takes them: an upper bound below the lower one is
  // raised to it, and the position is kept inside.
  void setBounds(int lower, int upper);
  // The position, kept inside the bounds.
  void setPosition(int position);
  // The position that stands for `width` (the width adds 5 % of the range), kept
  // inside the bounds.
  void follow(int width);

 signals:
  // The bounds or the position changed.
  void changed();

 private:
  void place(int lower, int upper, int position);

  bool placed_ = false;
  int lower_ = 0;
  int upper_ = 0;
  int position_ = 0;
};

}  // namespace korvanta::ui
