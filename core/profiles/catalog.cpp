/*
 * Builds each profile list's entry texts once from the compiled rows and answers lookups of them
 * by maker family, profile code and index. Lists() builds the static table on first use, FindList
 * searches it linearly, and CatalogLookup and CatalogSize answer only for the six accepted family
 * names. ParamDescriptorPartsOf splits an entry text back into its fields, and
 * ParseParamDescriptor copies those pieces into owned strings.
 */
#include "core/profiles/catalog.h"

#include <array>
#include <vector>

#include "core/profiles/catalog_data.h"
#include "core/profiles/profile_codes.h"
#include "core/profiles/text_util.h"
#include "core/text/cp1251.h"

namespace korvanta::profiles {
namespace {

struct BuiltList {
  std::string_view family;
  std::string code;
  std::vector<std::string> entries;  // Windows-1251 entry texts
};

// Digits are filled from the right, so 7 gives "007"; a number past 999 keeps its last three
// digits, as 1234 gives "234".
std::string ThreeDigits(unsigned n) {
  std::string s(3, '0');
  for (int i = 2; i >= 0 && n > 0; --i, n /= 10)
    s[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  return s;
}

// Builds the entry texts once. Columns follow from the group order: within each group
// the entries take columns 2, 3, 4, ... in list order, as the decoders fill them.
const std::vector<BuiltList>& Lists() {
  // Built on the first call only; initialising a function-local static is thread-safe in C++.
  static const std::vector<BuiltList> lists = [] {
    std::vector<BuiltList> out;
    for (const detail::CatalogListData& data : detail::CatalogLists()) {
      BuiltList list{data.family, MakeProfileCode(data.modelKey), {}};
      list.entries.reserve(data.rows.size());
      // One counter per request group, each starting at column 2.
      std::array<int, 4> nextColumn{2, 2, 2, 2};
      for (const detail::CatalogRow& row : data.rows) {
        const std::string group = detail::IntToText(row.group);
        // A group of 2101, 2102, 2103 or 2107 gives the index 0 to 3.
        int& column = nextColumn[static_cast<std::size_t>(GroupIndexOfCode(group))];
        const std::string shortName = text::utf8ToCp1251(row.shortName);
        std::string entry;
        // Example: kind '0', number 4, the first row of group 2101 gives "0004" + short name +
        // "$2~2101^" + full name.
        entry += row.kind;
        entry += ThreeDigits(row.number);
        entry += shortName;
        entry += '$';
        entry += detail::IntToText(column++);
        entry += '~';
        entry += group;
        entry += '^';
        // A row without a full name repeats its short name.
        entry += row.fullName ? text::utf8ToCp1251(row.fullName) : shortName;
        list.entries.push_back(std::move(entry));
      }
      out.push_back(std::move(list));
    }
    return out;
  }();
  return lists;
}

const BuiltList* FindList(std::string_view family, std::string_view profileCode) {
  const std::string_view code = detail::Trim(profileCode);
  for (const BuiltList& list : Lists()) {
    // The first list with an exact family and code match wins.
    if (list.family == family && list.code == code) return &list;
  }
  return nullptr;
}

std::string FamilyLookup(std::string_view family, std::string_view profileCode, std::size_t index) {
  const BuiltList* list = FindList(family, profileCode);
  // An unknown family, code or an index past the end gives the empty text.
  if (list == nullptr || index >= list->entries.size()) return {};
  return list->entries[index];
}

bool KnownFamily(std::string_view maker) {
  return maker == "vaz" || maker == "dop" || maker == "gaz" || maker == "gaz11" || maker == "gaz12" ||
         maker == "fra";
}

}  // namespace

std::string CatalogLookup(std::string_view maker, std::string_view profileCode, std::size_t index) {
  // fra holds no list, so the generic search (which finds none for it) serves all six.
  if (!KnownFamily(maker)) return {};
  return FamilyLookup(maker, profileCode, index);
}

std::size_t CatalogSize(std::string_view maker, std::string_view profileCode) {
  if (!KnownFamily(maker)) return 0;
  const BuiltList* list = FindList(maker, profileCode);
  return list ? list->entries.size() : 0;
}

ParamDescriptorParts ParamDescriptorPartsOf(std::string_view entry) {
  ParamDescriptorParts f;
  if (entry.empty()) return f;
  f.kind = entry[0];
  // A short entry yields fewer than three characters here.
  f.number = entry.substr(1, 3);
  const std::size_t dollar = entry.find('$');
  const std::size_t tilde = entry.find('~');
  const std::size_t caret = entry.find('^');
  // Example "0004Abc$5~2101^Full": number "004", short name "Abc", column 5, group "2101", full
  // name "Full".
  if (entry.size() > 4) {
    const std::size_t end = dollar == std::string_view::npos ? entry.size() : dollar;
    if (end > 4) f.shortName = detail::Trim(entry.substr(4, end - 4));
  }
  // Only the first "$", "~" and "^" count; the column is read only when "~" comes after "$".
  if (dollar != std::string_view::npos && tilde != std::string_view::npos && tilde > dollar) {
    f.column = detail::ParseInt(detail::Trim(entry.substr(dollar + 1, tilde - dollar - 1)));
  }
  if (tilde != std::string_view::npos) {
    // A "^" before the "~", or none at all, leaves the group running to the end of the entry.
    const std::size_t end = caret == std::string_view::npos || caret < tilde ? entry.size() : caret;
    f.groupCode = detail::Trim(entry.substr(tilde + 1, end - tilde - 1));
  }
  if (caret != std::string_view::npos) f.fullName = detail::Trim(entry.substr(caret + 1, 300));
  return f;
}

ParamDescriptorFields ParseParamDescriptor(std::string_view entry) {
  const ParamDescriptorParts p = ParamDescriptorPartsOf(entry);
  ParamDescriptorFields f;
  f.kind = p.kind;
  f.number = std::string(p.number);
  f.shortName = std::string(p.shortName);
  f.column = p.column;
  f.groupCode = std::string(p.groupCode);
  f.fullName = std::string(p.fullName);
  return f;
}

int GroupIndexOfCode(std::string_view groupCode) {
  // Codes shorter than 3 characters give -1.
  if (groupCode.size() < 3) return -1;
  // "2101" gives the tail "01", hence 0; "2107" gives 3.
  const std::string_view tail = detail::Trim(groupCode.substr(2, 2));
  if (tail == "01") return 0;
  if (tail == "02") return 1;
  if (tail == "03") return 2;
  if (tail == "07") return 3;
  return -1;
}

}  // namespace korvanta::profiles
