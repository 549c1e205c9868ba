#pragma once
// File names as the user reads them, and the file a shown name leads back to.
//
// A log copied from an old archive or a memory card may carry a name in Windows-1251
// bytes, which a UTF-8 system cannot show as it is. Such a name is shown as its
// Windows-1251 reading, and a path typed or shown that way leads back to the file: each
// part of the path that names nothing is looked up among the folder's names that are not
// UTF-8, by their reading.
//
// Two different names of one folder may read the same: a name written with combining
// marks beside its composed form, a ligature beside its letters, a Windows-1251 name
// beside the UTF-8 name of its reading. Such names ("twins": equal readings after Unicode's
// compatibility normalisation, NFKC) are shown in the raw form (text::rawShownName), each
// letter outside printable ASCII by its mark and each byte that is no UTF-8 by its byte
// mark, so that neither shows as the other would; a name with no twin shows as ever.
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

// The shown forms (UTF-8) of the names of one folder, in their order: a name with a twin
// among them in the raw form, every other name as its reading with its hidden letters
// marked (text::shownNameUtf8).
std::vector<std::string> shownNamesOf(const std::vector<std::string>& namesOfOneFolder);

// The names in the folder whose bytes are `folderBytes` (the current folder where empty)
// as the user reads them, shown as shownNamesOf shows them (twins among all its names
// told apart), sorted, hidden ones (".name") left out, each folder with a "/" after its
// name.
std::vector<std::string> readableNamesIn(std::string_view folderBytes);

// The path whose bytes are `pathBytes` as it is shown: each of its parts, a folder as much
// as the file, shown as shownNamesOf shows it among the names of its own folder (read from
// the disk; a part whose folder cannot be read is shown as its reading, marked).
std::string shownPathOf(std::string_view pathBytes);

// The path as a message shows it: as shownPathOf does, but a name that is no UTF-8 and has
// no twin shows each byte that is no UTF-8 by its byte mark ("bad‹xFF›dir"), as every
// message of the program shows such bytes, not by its reading.
std::string messagePathOf(std::string_view pathBytes);

// messagePathOf in Windows-1251, for a message built in core: a letter that Windows-1251
// cannot hold is marked as well (text::shownNameCp1251).
std::string messagePathOfCp1251(std::string_view pathBytes);

// The file a path in UTF-8 (as the log field holds it) stands for: the path itself when
// it names something; else the path whose parts that name nothing are replaced by the one
// name of their folder that is not UTF-8 and reads the same. Parts with no such name, or
// with several, stay as they are.
std::filesystem::path pathFromReadable(std::string_view utf8Path);

// The file a shown text (UTF-8, as the log field holds it, marks and all) names: the path
// its marks read back to (text::nameFromShown) where that names something; else the text
// as written where that names something; else pathFromReadable of the read-back path.
std::filesystem::path pathFromShown(std::string_view shown);

}  // namespace korvanta::intake
