#include "core/intake/out_of_memory.h"

#include "core/text/cp1251.h"

namespace korvanta::intake {

const std::string& OutOfMemoryMessage() {
  static const std::string m = text::utf8ToCp1251(
      "Недостаточно памяти для загрузки лога.\r\n\r\n"
      "Загрузка прервана, загруженные данные очищены. Закройте другие программы "
      "или выберите меньший лог (или диапазон кадров) и повторите загрузку.");
  return m;
}

}  // namespace korvanta::intake
