#pragma once
// A large folder of a test's own, with the given CSV files (bytes of their names, frames):
// more names than a folder the store judges where it is asked for, so that it is judged
// beside the window and not judged yet when first asked.
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/ui/common/written_csv.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui::testing {

// The names besides the files given.
inline constexpr int kNames = 3000;

struct LargeFolder {
  QTemporaryDir dir;
  std::string bytes;
  explicit LargeFolder(std::initializer_list<std::pair<const char*, int>> files) {
    bytes = pathBytes(dir.path());
    for (int k = 0; k < kNames; ++k) {
      const int fd = ::open((bytes + "/n" + std::to_string(10000 + k) + ".csv").c_str(),
                            O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
    for (const auto& [name, rows] : files) writeCsv(bytes + "/" + name, rows);
  }
  // The toolkit cannot name a file whose name is no UTF-8: the files go by their bytes.
  ~LargeFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(bytes, error))
      std::filesystem::remove(entry.path(), error);
  }
  QString path(const char* name) const { return pathLetters(bytes + "/" + name); }
};

}  // namespace korvanta::ui::testing
