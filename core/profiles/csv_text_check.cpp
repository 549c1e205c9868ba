#include "core/profiles/csv_text_check.h"

#include <array>

#include "core/text/cp1251.h"
#include "core/text/vector_routines.h"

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

// Where the bytes end once a run of end-of-file marks at the very end is taken off.
std::size_t EndBeforeEndOfFileMarks(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == kEndOfFileMark) --end;
  return end;
}

bool HoldsNonTextByteIn(const char* p, const char* end) {
  for (; p < end; ++p)
    if (kNonText[static_cast<unsigned char>(*p)]) return true;
  return false;
}

}  // namespace

bool HoldsNonTextBytes(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + EndBeforeEndOfFileMarks(bytes);
  for (; end - p >= 32; p += 32)
    if (text::controlBytesOf32(p) != 0) return true;
  return HoldsNonTextByteIn(p, end);
}

namespace portable {

bool HoldsNonTextBytes(std::string_view bytes) {
  return HoldsNonTextByteIn(bytes.data(), bytes.data() + EndBeforeEndOfFileMarks(bytes));
}

}  // namespace portable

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
