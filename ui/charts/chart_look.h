#pragma once
// Colours of the charts and how the chart pages talk to the user.
#include <QColor>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace korvanta::ui {

// The thirteen chart colours in their fixed order; the multi-chart draws position k
// in colour k, so moving a parameter changes its colour.
inline const std::array<QColor, 13>& chartPalette() {
  static const std::array<QColor, 13> p{
      QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),     QColor(0, 0, 0),   QColor(255, 255, 0),
      QColor(255, 0, 255), QColor(0, 255, 255), QColor(128, 0, 0),     QColor(0, 128, 128),
      QColor(128, 128, 0), QColor(128, 128, 128), QColor(0, 255, 0), QColor(192, 192, 192)};
  return p;
}

namespace chart_colours {
inline const QColor silver{192, 192, 192};
inline const QColor gray{128, 128, 128};
inline const QColor navy{0, 0, 128};
inline const QColor teal{0, 128, 128};
inline const QColor purple{128, 0, 128};
inline const QColor aqua{0, 255, 255};
inline const QColor infoBk{255, 255, 225};
inline const QColor line{255, 0, 0};  // every column chart draws in red
}  // namespace chart_colours

// The dotted line under the mouse: black on a chart without grid lines (or with the
// vertical ones only, next to the left-axis values), silver over a grid.
QColor mouseLineColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues);

// Warnings and the beep of the chart pages; tests answer them without a modal loop.
struct ChartDialogs {
  std::function<void(QWidget* parent, const QString& text)> warn;
  std::function<void()> beep;
  // A Yes/No question; true for Yes.
  std::function<bool(QWidget* parent, const QString& text)> ask;
  static ChartDialogs standard();
};

// The messages of the chart pages.
QString noLogMessage();          // "Выберите профиль и загрузите лог."
QString tooManyParametersMessage();
QString csvSaveQuestion();

// Gives the keyboard focus back to the frame track bar (objectName "Track") of the
// window that holds `w`, when it is enabled, so the arrow keys step the frames again.
void focusFrameTrack(QWidget* w);

}  // namespace korvanta::ui
