#pragma once
#include <string>

namespace korvanta {

// Program title and version as the captions show them. UTF-8 here: these
// are written only to the window captions and the about page, never to a log.
inline constexpr const char* kAppTitle = "Korvanta";
inline constexpr const char* kVersionText = " v.1.5.4 от 19.04.2015г.";

// "v.1.5.4": the part of the version text before "от", blanks trimmed.
std::string shortVersion();

// "Korvanta, v.1.5.4. Выберите профиль."
std::string startCaption();

}  // namespace korvanta
