#pragma once
// The routines that read many bytes at a time (SSE2 where the compiler offers it),
// each behind a plain function with a portable byte-by-byte fallback that gives the
// same result; the tests hold every routine against its fallback.
#include <cstddef>
#include <string_view>

namespace korvanta::text {

// Line ends of `text`: each LF, each CR LF pair and each lone CR counts once.
std::size_t countLineBreaks(std::string_view text);

namespace portable {
std::size_t countLineBreaks(std::string_view text);
}  // namespace portable

}  // namespace korvanta::text
