#pragma once
// The parameter catalogue: per maker family an ordered list of profiles, per profile
// its ordered entries. An entry is one text (Windows-1251):
//   kind, three-digit ParamNumber, short name, "$", column, "~", group code, "^", full name
// as in "0004Обороты двигателя (об/мин)$5~2101^Обороты двигателя (об/мин)".
// An empty text means "no entry" (past the end, unknown code or family).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta::profiles {

// The family's routine, chosen by exact, case-sensitive equality of the maker family
// with "vaz", "dop", "gaz", "gaz11", "gaz12" or "fra"; any other family gives "".
// The profile code is trimmed before it is compared.
std::string CatalogLookup(std::string_view maker, std::string_view profileCode, std::size_t index);

// Number of entries of a profile's list (0 when the family does not hold the code).
std::size_t CatalogSize(std::string_view maker, std::string_view profileCode);

// The fields of one entry, split at the first "$", "~" and "^" as every reader does.
struct ParamDescriptorFields {
  char kind = 0;              // '0' measured value, '1' two-state; 0 for an empty entry
  std::string number;         // ParamNumber: characters 2 to 4
  std::string shortName;      // characters 5 up to the first "$", trimmed
  std::optional<int> column;  // between "$" and "~", trimmed; nullopt when no integer
  std::string groupCode;      // between "~" and "^", trimmed ("" in CSV entries)
  std::string fullName;       // at most 300 characters after "^", trimmed
};

ParamDescriptorFields ParseParamDescriptor(std::string_view entry);

// The same fields as pieces of `entry` (valid while it is), for a reader that keeps only
// some of them or shares them (text::SharedText::piece).
struct ParamDescriptorParts {
  char kind = 0;
  std::string_view number;
  std::string_view shortName;
  std::optional<int> column;
  std::string_view groupCode;
  std::string_view fullName;
};
ParamDescriptorParts ParamDescriptorPartsOf(std::string_view entry);

// Request group index 0..3 (2101, 2102, 2103, 2107) named by the third and fourth
// characters of a group code; -1 for any other code.
int GroupIndexOfCode(std::string_view groupCode);

}  // namespace korvanta::profiles
