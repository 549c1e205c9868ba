#include "core/names/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/text/cp1251.h"
#include "core/text/hidden_letters.h"

namespace korvanta::names {

namespace fs = std::filesystem;

namespace {

fs::path rawPath(std::string_view bytes) { return fs::path(std::string(bytes)); }

bool namesSomething(std::string_view bytes) {
  struct stat st {};
  return ::lstat(std::string(bytes).c_str(), &st) == 0;
}

bool printableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string rawName(std::string_view name) {
  return text::pathBytesFromLetters(text::rawShownName(text::pathLettersFromBytes(name)));
}

std::string shownName(std::string_view name, bool raw) {
  return raw ? rawName(name) : text::shownNameUtf8(readableFileName(name));
}

// One part of a path among the names of its folder's judgement (null: not judged yet).
std::string shownPartIn(const FolderJudgement* folder, std::string_view part) {
  return shownName(part, folder ? folder->showsRaw(part) : !printableAscii(part));
}

// The parts of a path as written, "/" between them, handed one by one with the bytes
// before them (their folder): part(folder, name) appends what it makes of the part to the
// result, or returns false to stop.
template <class Part>
void forEachPart(std::string_view pathBytes, std::string& out, const Part& part) {
  for (std::size_t i = 0; i < pathBytes.size();) {
    if (pathBytes[i] == '/') {
      out.push_back('/');
      ++i;
      continue;
    }
    const std::size_t end = std::min(pathBytes.find('/', i), pathBytes.size());
    if (!part(pathBytes.substr(i, end - i))) return;
    i = end;
  }
}

// Each part that names nothing looked up among its folder's names by its text; with
// Wait::No, the folders of the path read where they are asked for within one budget.
ReadBack lookedUp(std::string_view text, FolderNames::Wait wait, FolderNames& store) {
  ReadBack r;
  std::string out;
  bool lost = false;  // a part named nothing: nothing after it does
  FolderNames::Budget budget = store.inlineBudget();
  // The path's judgements, held while it is read back: none pushes another out.
  std::vector<std::shared_ptr<const FolderJudgement>> held;
  forEachPart(text, out, [&](std::string_view part) {
    const std::size_t folderEnd = out.size();
    out.append(part);
    if (lost || namesSomething(out)) return true;
    const std::string_view folderBytes = std::string_view(out).substr(0, folderEnd);
    auto folder =
        wait == FolderNames::Wait::Yes ? store.of(folderBytes, wait) : store.of(folderBytes, budget);
    if (!folder) {
      r.judged = false;
      return false;
    }
    const std::vector<std::string_view> same = folder->sameTextAs(part);
    if (same.size() == 1) {
      out.replace(folderEnd, part.size(), same.front());
    } else if (same.size() > 1) {
      // Each named as the judgement in hand shows it: the one waited for, where the
      // store may already be judging the folder again.
      for (const std::string_view name : same)
        r.alike.push_back(shownPathOf(out.substr(0, folderEnd), store) +
                          shownName(name, folder->showsRaw(name)));
      return false;
    } else {
      lost = true;
    }
    held.push_back(std::move(folder));
    return true;
  });
  r.path = (r.judged && r.alike.empty()) ? rawPath(out) : rawPath(text);
  return r;
}

}  // namespace

bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string readableFileName(std::string_view rawName) {
  return isUtf8(rawName) ? std::string(rawName) : text::cp1251ToUtf8(rawName);
}

std::vector<std::string> shownNamesOf(const std::vector<std::string>& namesOfOneFolder) {
  const std::vector<std::string_view> names(namesOfOneFolder.begin(), namesOfOneFolder.end());
  const std::vector<bool> twins = name_rule::twinsAmong(names);
  std::vector<std::string> out;
  out.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) out.push_back(shownName(names[k], twins[k]));
  return out;
}

namespace {

// The letters typed for a name whose reading (UTF-8) is `reading`; `shownReading`, where the
// caller has it, is its shown form (text::shownNameUtf8(reading)), the reading of a name in
// NFC with no twin. A name in NFC with no twin is typed as it shows. A twin shown raw is
// typed by the letters it draws: its reading with the combining marks it stores taken out,
// so that "ГР" offers "Г" U+0304 "РУЗ" and "E" offers "E" U+0304 "NGINE", and its reading
// with them, so that "Ёл" offers "Е" U+0308 "лка" as "Ел" does.
TypedReadings readingsOf(const std::string& reading, bool twin, const std::string* shownReading) {
  TypedReadings typed;
  std::string canonical = name_rule::canonicalOf(reading);
  if (twin) {
    std::string bare = name_rule::canonicalOf(name_rule::withoutStoredMarks(reading));
    if (bare != canonical) typed.markedReading = text::shownNameUtf8(canonical);
    canonical = std::move(bare);
  }
  typed.reading =
      !twin && canonical == reading && shownReading ? *shownReading : text::shownNameUtf8(canonical);
  return typed;
}

}  // namespace

TypedReadings typedReadingsOf(std::string_view nameBytes, bool twin) {
  return readingsOf(readableFileName(nameBytes), twin, nullptr);
}

std::vector<ListedName> listedNamesOf(const FolderJudgement& folder, const std::function<bool()>& stopped) {
  std::vector<ListedName> listed;
  listed.reserve(folder.size());
  for (std::size_t k = 0; k < folder.size(); ++k) {
    if (stopped && k % kNamesBetweenStopAsks == 0 && stopped()) return {};
    const std::string_view name = folder.name(k);
    if (name.empty() || name.front() == '.') continue;
    const std::string reading = readableFileName(name);
    const bool twin = folder.isTwin(k);
    ListedName n{
        std::string(name), twin ? rawName(name) : text::shownNameUtf8(reading), {}, {}, folder.isFolder(k)};
    TypedReadings typed = readingsOf(reading, twin, &n.shown);
    n.reading = std::move(typed.reading);
    n.markedReading = std::move(typed.markedReading);
    if (n.folder) {
      n.shown += '/';
      n.reading += '/';
      if (!n.markedReading.empty()) n.markedReading += '/';
    }
    listed.push_back(std::move(n));
  }
  // Sorted by moving the names once, not at each step of the sort.
  std::vector<std::uint32_t> order(listed.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  // A listing stopped meanwhile is dropped whole.
  if (!sortUnlessStopped(
          order.begin(), order.end(),
          [&listed](std::uint32_t a, std::uint32_t b) { return listed[a].shown < listed[b].shown; }, stopped))
    return {};
  std::vector<ListedName> out;
  out.reserve(listed.size());
  for (const std::uint32_t k : order) out.push_back(std::move(listed[k]));
  return out;
}

std::string shownPathOf(std::string_view pathBytes) { return shownPathOf(pathBytes, FolderNames::shared()); }

std::string shownPathOf(std::string_view pathBytes, FolderNames& store) {
  std::string out;
  out.reserve(pathBytes.size());
  // One inline budget for the whole path: a path through many large folders reads no more
  // where it is asked for than one folder would, the rest judged beside the caller. Its
  // folders are the path being shown, and none pushes another out of the store.
  FolderNames::Budget budget = store.pathBudget(foldersAlong(pathBytes));
  std::vector<std::shared_ptr<const FolderJudgement>> held;
  forEachPart(pathBytes, out, [&](std::string_view part) {
    const std::size_t folderEnd = static_cast<std::size_t>(part.data() - pathBytes.data());
    auto folder = store.of(pathBytes.substr(0, folderEnd), budget);
    out += shownPartIn(folder.get(), part);
    if (folder) held.push_back(std::move(folder));
    return true;
  });
  return out;
}

std::vector<std::string> foldersAlong(std::string_view pathBytes) {
  std::vector<std::string> folders;
  std::string out;
  forEachPart(pathBytes, out, [&folders, pathBytes](std::string_view part) {
    folders.emplace_back(pathBytes.substr(0, static_cast<std::size_t>(part.data() - pathBytes.data())));
    return true;
  });
  return folders;
}

std::string shownPathWith(std::string_view pathBytes, const PathJudgements& judgements) {
  std::string out;
  out.reserve(pathBytes.size());
  forEachPart(pathBytes, out, [&out, &judgements, pathBytes](std::string_view part) {
    const auto folder =
        judgements.find(pathBytes.substr(0, static_cast<std::size_t>(part.data() - pathBytes.data())));
    out += shownPartIn(folder == judgements.end() ? nullptr : folder->second.get(), part);
    return true;
  });
  return out;
}

std::string messagePathOf(std::string_view pathBytes) { return shownPathOf(pathBytes); }

std::string messagePathOfCp1251(std::string_view pathBytes) {
  return text::shownTextCp1251(shownPathOf(pathBytes));
}

ReadBack readBack(std::string_view shownUtf8, FolderNames::Wait wait) {
  return readBack(shownUtf8, wait, FolderNames::shared());
}

ReadBack readBack(std::string_view shownUtf8, FolderNames::Wait wait, FolderNames& store) {
  if (shownUtf8.empty()) return {};
  const std::string back =
      text::pathBytesFromLetters(text::nameFromShown(text::pathLettersFromBytes(shownUtf8)));
  // A caller that does not wait makes no call on a path that leads onto a file system
  // whose calls may wait on a server: not judged, as typed (a caller that waits reads it).
  if (wait == FolderNames::Wait::No &&
      (store.mayWait(back) || (back != shownUtf8 && store.mayWait(shownUtf8))))
    return {rawPath(back), {}, false};
  if (namesSomething(back)) return {rawPath(back), {}, true};
  if (back != shownUtf8 && namesSomething(shownUtf8)) return {rawPath(shownUtf8), {}, true};
  return lookedUp(back, wait, store);
}

}  // namespace korvanta::names
