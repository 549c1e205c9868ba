#pragma once
// Colours of the charts (the named colours and the palette are in ui/common/colours.h)
// and the chart pages' messages.
#include <QColor>
#include <QString>

#include "ui/common/colours.h"

class QWidget;

namespace korvanta::ui {

// The dotted line under the mouse: black on a chart without grid lines (or with the
// vertical ones only, next to the left-axis values), silver over a grid.
QColor mouseLineColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues);

// A colour too light to be read on white (yellow, aqua, lime, silver).
bool lightColour(const QColor& c);

// The messages of the chart pages.
QString tooManyParametersMessage();

}  // namespace korvanta::ui
