/*
 * Converts frame indices to and from the decimal text that running copies exchange, and picks the
 * frame a receiving copy moves to.
 */
#include "core/app/frame_sync_message.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace korvanta::app {

std::string formatFrameMessage(int frame) { return std::to_string(std::max(frame, 0)); }

std::optional<int> parseFrameMessage(std::string_view text) {
  if (text.empty() || text.size() > kFrameMessageMaxLength) return std::nullopt;
  // from_chars would take a leading '-'; only digits are a frame.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // A long long holds any ten digits, so "9999999999" parses without overflow and is then refused
  // by the INT_MAX check.
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> receivedFrameToShow(std::string_view text, bool syncOn, int frameCount) {
  if (!syncOn || frameCount <= 0) return std::nullopt;
  const std::optional<int> frame = parseFrameMessage(text);
  if (!frame) return std::nullopt;
  // Frame 250 with frameCount 100 gives 99.
  return std::min(*frame, frameCount - 1);
}

}  // namespace korvanta::app
