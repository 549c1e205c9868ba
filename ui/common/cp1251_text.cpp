#include "ui/common/cp1251_text.h"

#include <array>

#include "core/text/cp1251.h"

namespace korvanta::ui {

// Through one table of the 256 characters: the tables convert their visible cells on
// every paint.
QString fromCp(std::string_view cp1251) {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString s = QString::fromStdString(text::cp1251ToUtf8(std::string_view(&c, 1)));
      t[static_cast<std::size_t>(b)] = s.isEmpty() ? u'?' : s.at(0).unicode();
    }
    return t;
  }();
  QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (std::size_t i = 0; i < cp1251.size(); ++i) d[i] = QChar(table[static_cast<unsigned char>(cp1251[i])]);
  return out;
}

std::string toCp(const QString& text) { return text::utf8ToCp1251(text.toStdString()); }

}  // namespace korvanta::ui
