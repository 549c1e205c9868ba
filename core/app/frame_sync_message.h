#pragma once
// The frame message that running copies of the program exchange, and what a
// receiving copy does with it.
//
// A copy whose sync button is down sends its current frame as decimal text:
// digits only, no sign, no leading zeros. A receiving copy whose own button is
// down and which shows a log moves to that frame, cut to its last frame. Any
// other text (a sign, blanks, letters, more than ten characters, a number that
// does not fit a frame index) is ignored without a message.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::app {

// The longest message a copy accepts: ten digits hold every frame index.
inline constexpr std::size_t kFrameMessageMaxLength = 10;

// The message for `frame`; a negative frame is sent as "0".
std::string formatFrameMessage(int frame);

// The frame a message names, or nothing when it is no plain decimal number of
// at most kFrameMessageMaxLength digits within int range. Leading zeros are
// read ("007" is 7).
std::optional<int> parseFrameMessage(std::string_view text);

// The frame a copy moves to on receiving `text`: nothing while its sync is off,
// while it shows no log (frameCount 0) or when the text is no frame; otherwise
// the frame, cut to the last frame (frameCount - 1).
std::optional<int> receivedFrameToShow(std::string_view text, bool syncOn, int frameCount);

}  // namespace korvanta::app
