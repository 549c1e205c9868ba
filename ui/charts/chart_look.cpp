#include "ui/charts/chart_look.h"

#include <QWidget>

namespace korvanta::ui {

QString tooManyParametersMessage() {
  return QString::fromUtf8(
      "Количество выбранных параметров не может превышать максимально возможное.\r\n"
      "Будут отображены выбранные первыми 12 параметров.");
}

QColor mouseLineColour(bool horizontalGrid, bool verticalGrid, bool leftAxisValues) {
  const bool black = !horizontalGrid && (!verticalGrid || leftAxisValues);
  return black ? QColor(0, 0, 0) : colours::silver;
}

}  // namespace korvanta::ui

namespace korvanta::ui {

// Relative luminance in the sRGB weights, without the gamma step: enough to part the
// palette's light colours from its dark ones.
bool lightColour(const QColor& c) {
  return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF() > 0.5;
}

}  // namespace korvanta::ui
