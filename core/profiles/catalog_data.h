#pragma once
// Raw catalogue rows as compiled in. Readers go through catalog.h, which turns each
// row into the entry text the rest of the program reads.

#include <cstdint>
#include <span>
#include <string_view>

namespace korvanta::profiles::detail {

struct CatalogRow {
  char kind;              // '0' measured value, '1' two-state flag
  std::uint16_t number;   // ParamNumber, 1..999
  std::uint16_t group;    // request group: 2101, 2102, 2103 or 2107
  const char* shortName;  // UTF-8
  const char* fullName;   // UTF-8; nullptr when it equals the short name
};

struct CatalogListData {
  std::string_view family;    // "vaz", "dop", "gaz", "gaz11", "gaz12"
  std::string_view modelKey;  // the list's profile code is MakeProfileCode(modelKey)
  std::span<const CatalogRow> rows;
};

// Every list of every family; within a family in lookup order.
std::span<const CatalogListData> CatalogLists();

}  // namespace korvanta::profiles::detail
