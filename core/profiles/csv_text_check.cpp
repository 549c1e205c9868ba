#include "core/profiles/csv_text_check.h"

#include <cstring>

#include "core/text/cp1251.h"

namespace korvanta::profiles {

bool HoldsNulBytes(std::string_view bytes) {
  return !bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

bool RefuseNonText(std::string_view bytes, CsvImportResult& result) {
  if (!HoldsNulBytes(bytes)) return false;
  result.outcome = CsvImportOutcome::NotText;
  result.message = text::utf8ToCp1251(
      "Это не текстовый файл: в нём есть нулевые байты.\r\nТакой файл не может быть загружен как CSV.");
  result.MessageText = text::utf8ToCp1251("Фатальная ошибка");
  result.tabs = {};
  result.LogLoaded = false;
  return true;
}

}  // namespace korvanta::profiles
