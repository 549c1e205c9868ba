#pragma once
// The current folder made `folder` while the object lives, and put back after: a path
// given relative to it asks for that folder alone, not for the temporary folder that
// other programs change meanwhile.
#include <filesystem>

class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : was_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(was_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path was_;
};
