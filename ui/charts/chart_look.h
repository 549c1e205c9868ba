#pragma once
// Colours of the charts (the named colours and the palette are in ui/common/colours.h)
// and how the chart pages talk to the user.
#include <QColor>
#include <QString>

#include <functional>

#include "ui/common/colours.h"

class QWidget;

namespace korvanta::ui {

// The dotted line under the mouse: black on a chart without grid lines (or with the
// vertical ones only, next to the left-axis values), silver over a grid.
QColor mouseLineColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues);

// A colour too light to be read on white (yellow, aqua, lime, silver).
bool lightColour(const QColor& c);

// Warnings and the beep of the chart pages; tests answer them without a modal loop.
struct ChartDialogs {
  std::function<void(QWidget* parent, const QString& text)> warn;
  std::function<void()> beep;
  // A Yes/No question; true for Yes.
  std::function<bool(QWidget* parent, const QString& text)> ask;
  static ChartDialogs standard();
};

// The messages of the chart pages.
QString tooManyParametersMessage();
QString csvSaveQuestion();

}  // namespace korvanta::ui
