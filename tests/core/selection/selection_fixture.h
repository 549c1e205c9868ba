#pragma once
// Tab lists for the selection tests: item i has the parameter number 100 + i and
// the full name "Параметр <i>".
#include <string>
#include <vector>

#include "core/profiles/profile_application.h"
#include "core/text/cp1251.h"

namespace selection_test {

inline std::string cp(const char* utf8) { return korvanta::text::utf8ToCp1251(utf8); }

inline std::string number(int item) { return std::to_string(100 + item); }

inline std::vector<korvanta::profiles::TabRow> rows(int count) {
  std::vector<korvanta::profiles::TabRow> r;
  for (int i = 0; i < count; ++i)
    r.push_back({"0" + number(i) + "P" + std::to_string(i) + "$" + std::to_string(i + 2) + "~2101",
                 cp("Параметр ") + std::to_string(i)});
  return r;
}

}  // namespace selection_test
