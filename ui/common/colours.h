#pragma once
// The named colours of the views and the chart palette, in one place.
#include <QColor>

#include <array>

namespace korvanta::ui::colours {

inline const QColor silver{192, 192, 192};
inline const QColor gray{128, 128, 128};
inline const QColor navy{0, 0, 128};
inline const QColor teal{0, 128, 128};
inline const QColor purple{128, 0, 128};
inline const QColor aqua{0, 255, 255};
inline const QColor yellow{255, 255, 0};
inline const QColor infoBk{255, 255, 225};
inline const QColor white{255, 255, 255};
inline const QColor black{0, 0, 0};

// Thirteen colours handed to a sector's parameters by position; the multi-chart draws
// position k in colour k, so moving a parameter changes its colour.
inline const std::array<QColor, 13> chartPalette{
    QColor(255, 0, 0),    QColor(0, 128, 0),   QColor(0, 0, 255),     QColor(0, 0, 0),
    QColor(255, 255, 0),  QColor(255, 0, 255), QColor(0, 255, 255),   QColor(128, 0, 0),
    QColor(0, 128, 128),  QColor(128, 128, 0), QColor(128, 128, 128), QColor(0, 255, 0),
    QColor(192, 192, 192)};
// Points added to the column charts, and the frame cursor drawn over every chart.
inline const QColor chartLine{255, 0, 0};
inline const QColor cursorLine = navy;

}  // namespace korvanta::ui::colours
