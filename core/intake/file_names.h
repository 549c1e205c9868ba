#pragma once
// File names that are not UTF-8. A log copied from an old archive or a memory card
// may carry a name in Windows-1251 bytes, which a UTF-8 system cannot show as it is.
// Such a name is shown as its Windows-1251 reading, and a path typed or shown that way
// leads back to the file: each part of the path that names nothing is looked up among
// the folder's names that are not UTF-8, by their reading.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta::intake {

// Whether `bytes` are valid UTF-8.
bool isUtf8(std::string_view bytes);

// A file name as the user reads it (UTF-8): the name itself when it is UTF-8, else its
// Windows-1251 reading.
std::string readableFileName(std::string_view rawName);

// The names in `folder` (a path as pathFromReadable takes it) as the user reads them,
// sorted, hidden ones (".name") left out, each folder with a "/" after its name.
std::vector<std::string> readableNamesIn(std::string_view utf8Folder);

// The file a path in UTF-8 (as the log field holds it) stands for: the path itself when
// it names something; else the path whose parts that name nothing are replaced by the one
// name of their folder that is not UTF-8 and reads the same. Parts with no such name, or
// with several, stay as they are.
std::filesystem::path pathFromReadable(std::string_view utf8Path);

}  // namespace korvanta::intake
