#pragma once
// A CSV file of `rows` frames at the path of `bytes` (the file system's own bytes), so that
// the frames loaded tell which file was opened.
#include <filesystem>
#include <fstream>
#include <string>

namespace korvanta::ui::testing {

inline bool writeCsv(const std::string& bytes, int rows) {
  std::ofstream f{std::filesystem::path(bytes), std::ios::binary};
  f << "a;b\n";
  for (int r = 0; r < rows; ++r) f << r << ';' << 10 * r << '\n';
  return static_cast<bool>(f);
}

}  // namespace korvanta::ui::testing
