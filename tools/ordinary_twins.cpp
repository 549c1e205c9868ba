// ordinary_twins: counts the names of every day that the twin rule's fold of letters and
// marks drawn alike (core/names/drawn_alike.h) makes twins of one another though they were
// not twins without it (they share the drawn key, read with the fold, and not the key that
// reads a name without its stored marks and folds nothing: core/names/store/name_keys.h): the words of the
// lists given (one a line, what follows a "/" left out, as in a hunspell dictionary:
// /usr/share/hunspell/ru_RU.dic, /usr/share/dict/words), and dates, versions and numbered logs, each as
// "<word>.csv". It is how the fold was checked to cost ordinary names nothing; built with the tests and never
// installed.
//   ordinary_twins [LIST...]
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/names/drawn_alike.h"
#include "core/names/folder_names.h"
#include "core/names/store/name_keys.h"
#include "tests/core/support/unicode_forms.h"

namespace {

using namespace korvanta::names;

struct Name {
  std::string text;
  int list;
};

std::vector<std::string> everyDayNames() {
  std::vector<std::string> out;
  char buffer[64];
  for (int year : {2024, 2025, 2026})
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= 31; ++day) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
        out.emplace_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
        out.emplace_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", day, month, year % 100);
        out.emplace_back(buffer);
      }
  for (int major = 0; major < 10; ++major)
    for (int minor = 0; minor < 20; ++minor) {
      out.push_back("v" + std::to_string(major) + "." + std::to_string(minor));
      out.push_back("версия " + std::to_string(major) + "." + std::to_string(minor));
      for (int patch = 0; patch < 10; ++patch)
        out.push_back("v" + std::to_string(major) + "." + std::to_string(minor) + "." +
                      std::to_string(patch));
    }
  for (int k = 1; k < 100; ++k) {
    std::snprintf(buffer, sizeof buffer, "%02d", k);
    out.push_back(std::string("лог_") + buffer);
    out.push_back(std::string("Лог ") + buffer);
    out.push_back(std::string("Отчёт ") + buffer);
    out.push_back(std::string("Отчет ") + buffer);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> lists = {"dates, versions, numbered logs"};
  std::vector<Name> names;
  for (const std::string& n : everyDayNames()) names.push_back({n + ".csv", 0});
  for (int a = 1; a < argc; ++a) {
    std::ifstream in(argv[a]);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[a]);
      return 1;
    }
    lists.emplace_back(argv[a]);
    std::set<std::string> seen;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      // A hunspell dictionary begins with the number of its words.
      if (std::exchange(first, false) && line.find_first_not_of("0123456789") == std::string::npos) continue;
      line = line.substr(0, line.find('/'));
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty() || !seen.insert(line).second) continue;
      names.push_back({line + ".csv", a});
    }
  }
  // Names sharing the drawn key, split by the key without the fold: two names in one group
  // but different parts gain a twin by the fold.
  std::map<std::uint64_t, std::map<std::uint64_t, std::vector<std::size_t>>> groups;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto keys = korvanta::names::store::keysOf(names[k].text);
    groups[keys.drawn][keys.compatible].push_back(k);
  }
  std::map<std::pair<int, int>, int> gained, before;  // (list, list) -> pairs of names
  std::map<std::pair<int, int>, std::vector<std::string>> examples;
  for (const auto& [key, parts] : groups) {
    for (const auto& [unfolded, part] : parts)
      for (std::size_t i = 0; i < part.size(); ++i)
        for (std::size_t j = i + 1; j < part.size(); ++j)
          ++before[std::minmax(names[part[i]].list, names[part[j]].list)];
    if (parts.size() < 2) continue;
    for (auto a = parts.begin(); a != parts.end(); ++a)
      for (auto b = std::next(a); b != parts.end(); ++b)
        for (const std::size_t i : a->second)
          for (const std::size_t j : b->second) {
            if (nfkcOf(names[i].text) == nfkcOf(names[j].text)) continue;  // twins anyway
            const auto lists = std::minmax(names[i].list, names[j].list);
            ++gained[lists];
            if (examples[lists].size() < 12) examples[lists].push_back(names[i].text + " / " + names[j].text);
          }
  }
  std::vector<int> counts(lists.size(), 0);
  for (const Name& n : names) ++counts[static_cast<std::size_t>(n.list)];
  for (std::size_t l = 0; l < lists.size(); ++l) std::printf("%s: %d names\n", lists[l].c_str(), counts[l]);
  for (std::size_t a = 0; a < lists.size(); ++a)
    for (std::size_t b = a; b < lists.size(); ++b) {
      const std::pair<int, int> key{static_cast<int>(a), static_cast<int>(b)};
      std::printf("%s%s%s: %d pairs of twins without the fold, %d more made by it\n", lists[a].c_str(),
                  a == b ? "" : " with ", a == b ? "" : lists[b].c_str(), before[key], gained[key]);
      for (const std::string& e : examples[key]) std::printf("    %s\n", e.c_str());
    }
  return 0;
}
