/*
 * Normalises the log panel's frame and time field texts when the user leaves a field, and gives
 * the frame fields' format error, converted from UTF-8 to Windows-1251.
 */
#include "core/tables/log_fields.h"

#include <limits>

#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::tables {

std::optional<std::string> FrameFieldOnExit(std::string_view text, FrameField field) {
  const std::string_view t = text::trim1251(text);
  if (t.empty()) return field == FrameField::First ? std::string("0") : std::string();
  const auto v = text::parseInt(t);
  if (!v) return std::nullopt;
  // The sign is dropped and the number rewritten, so "-012" leaves as "12"; a magnitude above
  // INT32_MAX is refused like a non-integer.
  const std::int64_t a = *v < 0 ? -*v : *v;
  if (a > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return std::to_string(a);
}

std::string TimeFieldOnExit(std::string_view editText) {
  std::string out(editText);
  for (char& c : out)
    if (c == '_') c = '0';
  return std::string(text::trim1251(out));
}

std::string FrameFormatMessage(FrameField field) {
  return text::utf8ToCp1251(field == FrameField::First ? "Ошибка формата начального кадра для загрузки."
                                                       : "Ошибка формата конечного кадра для загрузки.");
}

}  // namespace korvanta::tables
