#pragma once
// What leaving a field of the log panel does to its text, decided without widgets.
// Texts are Windows-1251.
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::tables {

// The two frame fields: the first frame to load and the last.
enum class FrameField { First, Last };

// Leaving a frame field: the decimal text of the integer's absolute value; an empty
// field becomes "0" (first frame) or stays empty (last frame: to the end of the log).
// nullopt: not an integer (the field shows its format error and keeps the focus).
std::optional<std::string> FrameFieldOnExit(std::string_view text, FrameField field);

// Leaving a time field: every mask blank '_' becomes '0' ("1_:3_:__" -> "10:30:00").
std::string TimeFieldOnExit(std::string_view editText);

// The format error of a frame field.
std::string FrameFormatMessage(FrameField field);

}  // namespace korvanta::tables
