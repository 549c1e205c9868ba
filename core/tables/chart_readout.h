#pragma once
// What the chart read-outs show and which frame lies under a chart position, decided
// without widgets. Texts are Windows-1251.
#include <string>
#include <string_view>

#include "core/intake/log_tables.h"

namespace korvanta::tables {

// How a parameter's value text is shown.
struct ValueShape {
  bool twoState = false;   // through the group's flag texts
  bool hex = false;        // upper-case hexadecimal, at least four digits
  bool clockTime = false;  // a count of seconds as h:mm:ss
};

// The value of a parameter at `row`, first matching rule: "---" stays; a two-state
// value shows the flag text of "1" for "1" and that of "0" for anything else; a
// hexadecimal one its integer in hexadecimal ("error" when it is no integer); a clock
// one its whole seconds as h:mm:ss ("error" when it is no integer); else the text.
// Outside the table: empty.
std::string ParameterValueText(const intake::LoadedLog& log, int group, int row, int column,
                               ValueShape shape);

// The frame under client x of a chart `chartWidth` pixels wide whose bottom axis runs
// from windowMin to windowMax; a strip of `labelStrip` pixels of left-axis labels (0
// when none show) is left out of the mapping and maps to the window's first frame.
// Rounded half to even, then limited to the loaded frames 0 .. frameCount - 1.
// A chart of one pixel or less maps everything to the window's first frame; with no
// frames the answer is -1.
int FrameAtChartX(double windowMin, double windowMax, int x, int chartWidth, int labelStrip, int frameCount);

// Left edge of a read-out: right of the chart's middle (width div 2 + 35) while the
// cursor stands two or more frames left of the current frame, else at `leftEdge`.
int ReadoutLeft(int cursorFrame, int currentFrame, int chartWidth, int leftEdge);

// A multi-chart read-out line: ">> " for a highlighted parameter, the first twelve
// characters of the short name, "..", then the value (nothing after ".." when the
// group is unknown, group < 0).
std::string MultiChartReadoutText(std::string_view shortName, bool highlighted, const intake::LoadedLog& log,
                                  int group, int row, int column, ValueShape shape);

}  // namespace korvanta::tables
