#include "core/profiles/csv_text_check.h"

#include <array>

#include "core/text/cp1251.h"

namespace korvanta::profiles {

namespace {

constexpr char kEndOfFileMark = '\x1A';

// Per byte value: true for a byte that no text file holds.
constexpr std::array<bool, 256> kNonText = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[static_cast<std::size_t>(b)] = b != '\t' && b != '\r' && b != '\n';
  t[0x7F] = true;
  return t;
}();

}  // namespace

bool HoldsNonTextBytes(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == kEndOfFileMark) --end;
  for (std::size_t i = 0; i < end; ++i)
    if (kNonText[static_cast<unsigned char>(bytes[i])]) return true;
  return false;
}

bool RefuseNonText(std::string_view bytes, CsvImportResult& result) {
  if (!HoldsNonTextBytes(bytes)) return false;
  result.outcome = CsvImportOutcome::NotText;
  result.message = text::utf8ToCp1251(
      "Это не текстовый файл: в нём есть нулевые или управляющие байты.\r\n"
      "Такой файл не может быть загружен как CSV.");
  result.MessageText = text::utf8ToCp1251("Фатальная ошибка");
  result.tabs = {};
  result.LogLoaded = false;
  return true;
}

}  // namespace korvanta::profiles
