#pragma once
// The routines that read many bytes at a time (SSE2 where the compiler offers it),
// each behind a plain function with a portable byte-by-byte fallback that gives the
// same result; the tests hold every routine against its fallback.
#include <cstddef>
#include <string_view>

namespace korvanta::text {

// Line ends of `text`: each LF, each CR LF pair and each lone CR counts once.
std::size_t countLineBreaks(std::string_view text);

// Where the line that starts at `from` ends: the offset of the first LF or CR at or
// after `from`, or text.size() when there is none.
std::size_t findLineEnd(std::string_view text, std::size_t from);

namespace portable {
std::size_t countLineBreaks(std::string_view text);
std::size_t findLineEnd(std::string_view text, std::size_t from);
}  // namespace portable

}  // namespace korvanta::text
