// drawn_alike_scan: draws the letters of the scripts a file name may be written in, one by
// one, in the fonts the window draws names in (Liberation Sans, DejaVu Sans) at 12 and 16
// pixels, and lists the pairs of letters that draw alike (every pixel within the threshold
// of grey, or no more than two pixels different) while their confusable skeletons (UTS #39, of their NFKC)
// differ, with the twin rule's fold of drawn-alike letters (core/intake/drawn_alike.h) taken or not taken. It
// is how the fold's rows were found; built with the tests and never installed. Run it offscreen:
// QT_QPA_PLATFORM=offscreen drawn_alike_scan [threshold] (default 8 of 255).
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/intake/drawn_alike.h"
#include "core/intake/folder_names.h"
#include "core/text/hidden_letters.h"
#include "tests/core/support/unicode_forms.h"
#include "tests/ui/common/drawn_letters.h"

namespace {

using korvanta::intake::name_rule::skeletonOf;

struct Range {
  char32_t first, last;
};

// Latin and its extensions, IPA, spacing modifiers, Greek, Cyrillic and its extensions,
// Armenian, the phonetic extensions, the letterlike symbols and number forms, Tifinagh,
// Lisu, and the mathematical letters.
constexpr Range kRanges[] = {
    {0x21, 0x7E},     {0xA1, 0x24F},    {0x250, 0x2FF},   {0x370, 0x3FF},   {0x400, 0x52F},
    {0x530, 0x58F},   {0x660, 0x66D},   {0x10A0, 0x10FF}, {0x1C80, 0x1C8F}, {0x1D00, 0x1DBF},
    {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF}, {0x2010, 0x205E}, {0x2070, 0x209F}, {0x20A0, 0x20C0},
    {0x2100, 0x218F}, {0x2C60, 0x2C7F}, {0x2D30, 0x2D7F}, {0x2DE0, 0x2DFF}, {0xA4D0, 0xA4FF},
    {0xA640, 0xA69F}, {0xA720, 0xA7FF}, {0xAB30, 0xAB6F}, {0xFB00, 0xFB06}, {0x1D400, 0x1D7FF},
};

bool drawable(char32_t cp) {
  if (korvanta::text::isHiddenLetter(cp)) return false;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
      return false;
    default:
      return true;
  }
}

struct Drawn {
  char32_t cp;
  QImage image;
  std::tuple<int, int, int, int> ink;  // the box of pixels darker than half grey
};

// One letter drawn as the window draws names.
QImage draw(const QFont& font, int px, char32_t cp) { return drawnText(font, px, QString::fromUcs4(&cp, 1)); }

std::tuple<int, int, int, int> inkOf(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (row[x] < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  return {left, top, right, bottom};
}

// Two letters whose pictures differ in no more pixels than this draw alike, however much
// those pixels differ (the Cyrillic palochka is the Latin l a pixel shorter).
constexpr int kFewPixels = 2;

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int threshold = argc > 1 ? std::atoi(argv[1]) : 8;
  // drawn_alike_scan pair A B: how the two letters (code points in hexadecimal) differ in
  // each font and size.
  if (argc > 3 && std::string(argv[1]) == "pair") {
    const char32_t a = char32_t(std::strtoul(argv[2], nullptr, 16)),
                   b = char32_t(std::strtoul(argv[3], nullptr, 16));
    for (const bool fallback : {false, true})
      for (const char* family : {"Liberation Sans", "DejaVu Sans"})
        for (const int px : {12, 16}) {
          QFont font(QString::fromLatin1(family));
          font.setPixelSize(px);
          if (!fallback) font.setStyleStrategy(QFont::NoFontMerging);
          const auto [most, pixels] = differenceOf(draw(font, px, a), draw(font, px, b));
          std::printf("%s%s %d px: largest difference %d, %d pixels\n", family,
                      fallback ? " with fallback" : "", px, most, pixels);
        }
    return 0;
  }
  // Each font alone, and the window's font with the letters it lacks drawn by the fonts
  // the system falls back to ("Lf"), as the window draws them.
  struct Face {
    const char* family;
    bool fallback;
    const char* label;
  };
  const Face faces[] = {
      {"Liberation Sans", false, "L"}, {"DejaVu Sans", false, "D"}, {"Liberation Sans", true, "Lf"}};
  const int sizes[] = {12, 16};
  // (a, b) -> the fonts and sizes they draw alike in, and the largest difference seen.
  std::map<std::pair<char32_t, char32_t>, std::pair<std::string, int>> alike;
  for (const Face& face : faces)
    for (const int px : sizes) {
      QFont font(QString::fromLatin1(face.family));
      font.setPixelSize(px);
      if (!face.fallback) font.setStyleStrategy(QFont::NoFontMerging);
      const QRawFont raw = QRawFont::fromFont(font);
      // What a letter no font has draws as: such letters are left out.
      const QImage missing = draw(font, px, 0xE000);
      std::map<std::tuple<int, int, int, int>, std::vector<Drawn>> byInk;
      for (const Range& r : kRanges)
        for (char32_t cp = r.first; cp <= r.last; ++cp) {
          if (!drawable(cp) || (!face.fallback && !raw.supportsCharacter(cp))) continue;
          QImage image = draw(font, px, cp);
          if (image == missing) continue;
          const auto ink = inkOf(image);
          if (std::get<2>(ink) < 0) continue;  // draws nothing dark
          // Grouped by the box of their ink but its top, which a letter a pixel shorter moves.
          byInk[{std::get<0>(ink), 0, std::get<2>(ink), std::get<3>(ink)}].push_back(
              {cp, std::move(image), ink});
        }
      const std::string where = face.label + std::to_string(px);
      for (const auto& [ink, letters] : byInk)
        for (std::size_t i = 0; i < letters.size(); ++i)
          for (std::size_t j = i + 1; j < letters.size(); ++j) {
            const auto [most, pixels] = differenceOf(letters[i].image, letters[j].image);
            if (most > threshold && pixels > kFewPixels) continue;
            auto& entry = alike[{letters[i].cp, letters[j].cp}];
            entry.first += where + " ";
            entry.second = std::max(entry.second, most);
          }
    }
  // The pairs the twin rule does not join, with and without the fold.
  for (const auto& [pair, where] : alike) {
    const std::string a = utf8Of(pair.first), b = utf8Of(pair.second);
    const std::string ka = skeletonOf(nfkcOf(a)), kb = skeletonOf(nfkcOf(b));
    if (ka == kb) continue;
    const bool folded = skeletonOf(nfkcOf(korvanta::intake::name_rule::drawnAlikeFolded(a))) ==
                        skeletonOf(nfkcOf(korvanta::intake::name_rule::drawnAlikeFolded(b)));
    std::printf("U+%04X U+%04X\t%s %s\t%s%s\tmax %d\t%s\n", unsigned(pair.first), unsigned(pair.second),
                a.c_str(), b.c_str(), where.first.c_str(), folded ? "\tfolded" : "", where.second,
                (ka + " | " + kb).c_str());
  }
  return 0;
}
