#pragma once
// The file a typed or shown path names, and a folder's names as the completion list shows
// them, each waiting for the folder's judgement.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/names/file_names.h"

namespace korvanta::names::testing {

inline std::filesystem::path typedPath(std::string_view shownUtf8) {
  return readBack(shownUtf8, FolderNames::Wait::Yes).path;
}

inline std::vector<std::string> shownNamesIn(std::string_view folderBytes) {
  std::vector<std::string> out;
  for (ListedName& n : listedNamesOf(*FolderNames::shared().of(folderBytes, FolderNames::Wait::Yes)))
    out.push_back(std::move(n.shown));
  return out;
}

}  // namespace korvanta::names::testing
