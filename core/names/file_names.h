#pragma once
// File names as the user reads them, and the file a shown name leads back to.
//
// A log copied from an old archive or a memory card may carry a name in Windows-1251
// bytes, which a UTF-8 system cannot show as it is. Such a name is shown as its
// Windows-1251 reading, and a path typed or shown that way leads back to the file: each
// part of the path that names nothing is looked up among the folder's names by its text in
// Unicode's canonical sense (NFC), a name that is no UTF-8 by its reading.
//
// Two different names of one folder may read alike as drawn ("twins", judged once per
// change of the folder by core/names/folder_names.h): a name written with combining marks
// beside its composed form, a ligature beside its letters, a Windows-1251 name beside the
// UTF-8 name of its reading, a letter of another script drawn from the same outline. Such
// names are shown in the raw form (text::rawShownName), each letter outside printable ASCII
// by its mark and each byte that is no UTF-8 by its byte mark, so that neither shows as the
// other would; a name with no twin shows as ever, and so does a set of twins that differ
// only where each holds printable ASCII (the raw form would show those letters as they are). Where the folder
// could not be listed, or is not judged yet, a name holding a letter outside printable ASCII shows raw:
// nothing says it has no twin there.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/names/folder_names.h"

namespace korvanta::names {

// A file name as the user reads it (UTF-8): the name itself when it is UTF-8, else its
// Windows-1251 reading.
std::string readableFileName(std::string_view rawName);

// The shown forms (UTF-8) of the names of one folder, in their order: a name with a twin
// among them (folder_names.h's rule) in the raw form, every other name as its reading with its hidden letters
// marked (text::shownNameUtf8).
std::vector<std::string> shownNamesOf(const std::vector<std::string>& namesOfOneFolder);

// One name of a listed folder as the completion list offers it.
struct ListedName {
  // The name as the disk holds it.
  std::string bytes;
  // As shown (UTF-8): raw for a twin, else its reading, marked; a folder with "/" after it.
  std::string shown;
  // The letters a user types for it (UTF-8): its reading (the Windows-1251 reading of a
  // name that is no UTF-8) in NFC, hidden letters marked; a folder with "/" after it. A
  // twin shown raw is typed by its reading with the combining marks it stores taken out.
  std::string reading;
  // A twin that stores combining marks is typed by the letters it draws with them too: its
  // reading in NFC, hidden letters marked (a folder with "/" after it); empty where that is
  // `reading`.
  std::string markedReading;
  bool folder = false;
};
// The letters a user types for a name whose bytes are `nameBytes` (ListedName::reading and
// markedReading), a twin's where `twin` says its folder judged it one.
struct TypedReadings {
  std::string reading;
  std::string markedReading;
};
TypedReadings typedReadingsOf(std::string_view nameBytes, bool twin);

// The names of a judged folder, hidden ones (".name") left out, sorted by `shown`. Where
// `stopped` is given and answers true (it is asked every few hundred names and during the
// sort, from the calling thread), the listing is given up and nothing is returned: a
// listing beside the window never holds the program's end.
std::vector<ListedName> listedNamesOf(const FolderJudgement& folder,
                                      const std::function<bool()>& stopped = nullptr);

// How many names or comparisons a listing beside the window goes through between two
// asks whether to stop: the ask is cheap beside the work between.
constexpr std::size_t kNamesBetweenStopAsks = 256;

// Sorts [first, last) by `less`, stably where `stable` says so, asking `stopped` (where
// given) every kNamesBetweenStopAsks comparisons: false, the order left unspecified,
// where it answered true.
template <class It, class Less>
bool sortUnlessStopped(It first, It last, const Less& less, const std::function<bool()>& stopped,
                       bool stable = false) {
  // A sort is left by an exception alone.
  struct Stopped {};
  std::size_t compared = 0;
  const auto asking = [&](const auto& a, const auto& b) {
    if (stopped && ++compared % kNamesBetweenStopAsks == 0 && stopped()) throw Stopped{};
    return less(a, b);
  };
  try {
    if (stable)
      std::stable_sort(first, last, asking);
    else
      std::sort(first, last, asking);
  } catch (const Stopped&) {
    return false;
  }
  return true;
}

// The path whose bytes are `pathBytes` as it is shown: each of its parts, a folder as much
// as the file, shown among the names of its own folder as FolderNames::shared() has judged
// them (never waiting for a judgement): a twin raw, every other name as its reading with
// its hidden letters marked; a part of a folder not judged yet, or that cannot be listed,
// raw where it holds a letter outside printable ASCII. Its folders share one inline budget
// (FolderNames::Budget): those past it are judged beside the caller.
std::string shownPathOf(std::string_view pathBytes);
// The same through a store of its own (tests, benches).
std::string shownPathOf(std::string_view pathBytes, FolderNames& store);

// The folders whose judgements show the path whose bytes are `pathBytes`: the bytes before
// each of its parts as written ("" before the first part of a relative path), in order.
std::vector<std::string> foldersAlong(std::string_view pathBytes);

// Judgements held for a message, by the folders foldersAlong names.
using PathJudgements = std::map<std::string, std::shared_ptr<const FolderJudgement>, std::less<>>;

// The path as shownPathOf shows it, each part among the names of the judgement held for its
// folder, with no look at the store: a message built once its folders are judged names the
// path as the judged folders show it, even where the store has dropped a judgement or the
// folder has changed since (a file just written is judged against the names the folder
// held). A part whose folder has no judgement held shows as one not judged yet.
std::string shownPathWith(std::string_view pathBytes, const PathJudgements& judgements);

// The path as a message shows it: exactly as shownPathOf does (one name, one shown form).
std::string messagePathOf(std::string_view pathBytes);

// messagePathOf in Windows-1251, for a message built in core: a letter that Windows-1251
// cannot hold is marked as well (text::shownTextCp1251).
std::string messagePathOfCp1251(std::string_view pathBytes);

// A shown or typed path (UTF-8, marks and all) read back to the file it names.
struct ReadBack {
  // The file: the read-back path, the text as written, or the path whose parts naming
  // nothing are the one name of their folder that is the same text (NFC; a name that is no
  // UTF-8 by its Windows-1251 reading).
  std::filesystem::path path;
  // Where a part matched several names: each such path as shownPathOf shows it; `path` is
  // then the text as typed (it names nothing).
  std::vector<std::string> alike;
  // False where a folder it needed was not judged yet (Wait::No): `path` is as typed.
  bool judged = true;
};
// The marks read back where the program writes them (text::nameFromShown); where that
// names nothing, the text as written where that names something; else each part that names
// nothing looked up among its folder's names by FolderJudgement::sameTextAs. "The text as
// typed" is the read-back text, marks read back. With Wait::No, the folders of the path
// share one inline budget, as a shown path's do, and a path that leads onto a file system
// whose calls may wait on a server (FolderNames::mayWait) is not judged, with no call on it.
ReadBack readBack(std::string_view shownUtf8, FolderNames::Wait wait);
// The same through a store of its own (tests, benches).
ReadBack readBack(std::string_view shownUtf8, FolderNames::Wait wait, FolderNames& store);

}  // namespace korvanta::names
