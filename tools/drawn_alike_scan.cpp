// drawn_alike_scan: draws the letters of the scripts a file name may be written in, one by
// one, as the window draws names (Liberation Sans with the system's fallback, and DejaVu
// Sans, at 12 and 16 pixels), and lists the pairs of letters that draw alike by the twin
// rule's criterion (tests/ui/common/drawn_letters.h: no pixel more than a quarter of black
// apart at a phase a name gives them, at each quarter of a pixel across and after texts of
// different advance, after the best shift of one against the other by less than a pixel
// across, on one baseline) while the twin rule does not join them without the fold, with
// the twin rule's fold (core/names/drawn_alike.h) taken or not taken. A pair within a
// margin above the bound is listed to be looked at, not dropped. It is how the fold's rows
// and classes were found; tests/ui/intake/test_drawn_alike.cpp measures them again. Built
// with the tests and never installed. Each pair it keeps it draws again in a program of its
// own that has drawn nothing else, as the window has not. Run it offscreen:
//   QT_QPA_PLATFORM=offscreen drawn_alike_scan            the letters
//   QT_QPA_PLATFORM=offscreen drawn_alike_scan jobs N     the letters, N programs at once
//   QT_QPA_PLATFORM=offscreen drawn_alike_scan marks [N]  the marks composed letters carry
//   drawn_alike_scan unfolded < LIST                       the pairs of a list the fold leaves
//   QT_QPA_PLATFORM=offscreen drawn_alike_scan pair A B   two texts (or code points U+XXXX),
//                                                         and PICTURE.png enlarged seven times
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/names/drawn_alike.h"
#include "core/names/folder_names.h"
#include "core/names/store/name_keys.h"
#include "core/text/hidden_letters.h"
#include "tests/core/support/unicode_forms.h"
#include "tests/ui/common/drawn_letters.h"

namespace {

using korvanta::names::name_rule::skeletonOf;

// The letters of Latin, Greek and Cyrillic that are composed of a letter and a mark.
constexpr LetterRange kComposedRanges[] = {
    {0xC0, 0x24F}, {0x370, 0x3FF}, {0x400, 0x52F}, {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF},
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

QString textOf(char32_t cp) { return QString::fromUcs4(&cp, 1); }

using Box = std::array<int, 4>;  // left, top, right, bottom of the pixels darker than half grey

Box inkOf(const QImage& image) {
  Box box = {image.width(), image.height(), -1, -1};
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (row[x] < 128)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  }
  return box;
}

// A letter drawn in one font and size, with its pictures at the other quarters of a pixel
// across (-3 to 6) drawn when first asked for.
struct Drawn {
  char32_t cp;
  QString text;
  QImage image;
  Box ink;
  std::array<std::optional<QImage>, 10> across;
  std::optional<int> markRows;
};

int markRowsOf(Drawn& d, const QFont& font, int px) {
  if (!d.markRows) d.markRows = markRowsOf(font, px, d.text);
  return *d.markRows;
}

const QImage& drawnAt(Drawn& d, const QFont& font, int px, int quarters) {
  std::optional<QImage>& slot = d.across[static_cast<std::size_t>(quarters + 3)];
  if (!slot) slot = quarters == 0 ? d.image : drawnText(font, px, d.text, quarters / 4.0);
  return *slot;
}

std::string labelOf(unsigned measured) {
  std::string out;
  for (const MeasuredIn& m : kMeasuredIn)
    if (measured & m.flag) out += std::string(m.family[0] == 'L' ? "L" : "D") + std::to_string(m.px) + " ";
  return out;
}

std::string skeletonOfText(const std::string& utf8) { return skeletonOf(nfkcOf(utf8)); }

// The fonts and sizes two letters draw alike in as in names (drawnAlikeInNames), within the
// bound and within the bound and its margin.
struct AlikeIn {
  unsigned alike = 0, lookedAt = 0;
};

AlikeIn alikeIn(char32_t a, char32_t b) {
  AlikeIn where;
  for (const MeasuredIn& m : kMeasuredIn) {
    if (!drawnAlikeInNames(fontOf(m), m.px, textOf(a), textOf(b), kLookedAtGrey)) continue;
    where.lookedAt |= m.flag;
    if (drawnAlikeInNames(fontOf(m), m.px, textOf(a), textOf(b))) where.alike |= m.flag;
  }
  return where;
}

// alikeIn() as a program that has drawn nothing else finds it: which font the fallback takes
// a letter from depends on what the process drew before, and the window has drawn only its
// own texts. The scan asks itself, run anew, for each pair it keeps.
AlikeIn alikeInAFreshProgram(char32_t a, char32_t b) {
  char command[512];
  std::snprintf(command, sizeof command, "'%s' flags %X %X",
                qPrintable(QCoreApplication::applicationFilePath()), unsigned(a), unsigned(b));
  FILE* child = ::popen(command, "r");
  AlikeIn where;
  if (!child) return where;
  if (std::fscanf(child, "%u %u", &where.alike, &where.lookedAt) != 2) where = {};
  ::pclose(child);
  return where;
}

// The pairs of letters that draw alike in one font and size, each printed as "A B flag" in
// hexadecimal: the letters of this slice (every slices-th from slice) against all the others.
void scanLettersIn(const MeasuredIn& m, std::size_t slice, std::size_t slices) {
  const QFont font = fontOf(m);
  // What a letter no font has draws as: such letters are left out.
  const QImage missing = drawnText(font, m.px, textOf(0xE000));
  std::vector<Drawn> letters;
  for (const LetterRange& r : kScannedRanges)
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      if (!drawable(cp)) continue;
      QImage image = drawnText(font, m.px, textOf(cp));
      if (image == missing) continue;
      const Box ink = inkOf(image);
      if (ink[2] < 0) continue;  // draws nothing dark
      letters.push_back({cp, textOf(cp), std::move(image), ink, {}, std::nullopt});
    }
  // Letters whose ink boxes lie a pixel apart at most on every side are compared.
  std::map<std::tuple<int, int, int>, std::vector<std::size_t>> byInk;
  for (std::size_t i = 0; i < letters.size(); ++i)
    byInk[{letters[i].ink[0], letters[i].ink[2], letters[i].ink[3]}].push_back(i);
  std::size_t found = 0;
  for (std::size_t i = slice; i < letters.size(); i += slices) {
    const Box& a = letters[i].ink;
    for (int l = -1; l <= 1; ++l)
      for (int r = -1; r <= 1; ++r)
        for (int b = -1; b <= 1; ++b) {
          const auto it = byInk.find({a[0] + l, a[2] + r, a[3] + b});
          if (it == byInk.end()) continue;
          for (const std::size_t j : it->second) {
            if (j <= i || std::abs(letters[j].ink[1] - a[1]) > 1) continue;
            // Each at every phase, the second shifted across against the first, as
            // drawnAlike() does; kept where within the bound and its margin.
            const DrawnAlikeAs as = closestAs(
                [&](int quarters) -> const QImage& { return drawnAt(letters[i], font, m.px, quarters); },
                [&](int quarters) -> const QImage& { return drawnAt(letters[j], font, m.px, quarters); },
                kLookedAtGrey,
                std::min(markRowsOf(letters[i], font, m.px), markRowsOf(letters[j], font, m.px)));
            if (!as.alike) continue;
            std::printf("%X %X %X\n", unsigned(letters[i].cp), unsigned(letters[j].cp), unsigned(m.flag));
            ++found;
          }
        }
  }
  std::fprintf(stderr, "%s %d px, slice %zu of %zu: %zu letters, %zu pairs alike\n", m.family, m.px,
               slice + 1, slices, letters.size(), found);
}

// Runs each of the tasks on one of `jobs` threads, each task a program of its own.
void runEach(std::size_t tasks, std::size_t jobs, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::max<std::size_t>(jobs, 1); ++t)
    threads.emplace_back([&] {
      for (std::size_t k; (k = next++) < tasks;) task(k);
    });
  for (std::thread& thread : threads) thread.join();
}

// The pairs of letters that draw alike in any of the fonts and sizes, with where they do: each
// font and size scanned in `jobs` slices at once, each slice a program of its own.
void scanLetters(std::size_t jobs) {
  std::map<std::pair<char32_t, char32_t>, unsigned> alike;
  std::mutex lock;
  const std::size_t fonts = std::size(kMeasuredIn);
  runEach(fonts * jobs, jobs, [&](std::size_t k) {
    char command[512];
    std::snprintf(command, sizeof command, "'%s' slice %zu %zu %zu",
                  qPrintable(QCoreApplication::applicationFilePath()), k % fonts, k / fonts, jobs);
    FILE* child = ::popen(command, "r");
    if (!child) return;
    unsigned a = 0, b = 0, flag = 0;
    std::vector<std::tuple<unsigned, unsigned, unsigned>> found;
    while (std::fscanf(child, "%X %X %X", &a, &b, &flag) == 3) found.emplace_back(a, b, flag);
    ::pclose(child);
    const std::lock_guard<std::mutex> held(lock);
    for (const auto& [x, y, f] : found) alike[{char32_t(x), char32_t(y)}] |= f;
  });
  // The pairs the twin rule does not join without the fold; "folded" where it does with it,
  // "counts" where the pair is the rule's (the window's 12 pixels, or DejaVu at 12 and 16)
  // alone and in a name, at the phases a name gives; "look at" where it is so only within
  // the margin above the bound, for a person to take or leave.
  const std::vector<std::pair<std::pair<char32_t, char32_t>, unsigned>> pairs(alike.begin(), alike.end());
  std::vector<std::string> lines(pairs.size());
  runEach(pairs.size(), jobs, [&](std::size_t k) {
    const auto& [pair, measured] = pairs[k];
    const std::string a = utf8Of(pair.first), b = utf8Of(pair.second);
    const std::string ka = skeletonOfText(a), kb = skeletonOfText(b);
    if (ka == kb) return;
    const korvanta::names::store::NameKeys keysA = korvanta::names::store::keysOf(a),
                                           keysB = korvanta::names::store::keysOf(b);
    const bool folded = keysA.drawn == keysB.drawn || keysA.compatible == keysB.compatible;
    const AlikeIn inName =
        countsForTheRule(measured) ? alikeInAFreshProgram(pair.first, pair.second) : AlikeIn{};
    const char* verdict = countsForTheRule(inName.alike)      ? "counts"
                          : countsForTheRule(inName.lookedAt) ? "look at"
                                                              : "-";
    char line[1024];
    std::snprintf(line, sizeof line, "U+%04X U+%04X\t%s %s\t%s\tin a name %s\t%s%s\t%s\n",
                  unsigned(pair.first), unsigned(pair.second), a.c_str(), b.c_str(),
                  labelOf(measured).c_str(), labelOf(inName.lookedAt).c_str(), verdict,
                  folded ? " folded" : "", (ka + " | " + kb).c_str());
    lines[k] = line;
  });
  for (const std::string& line : lines) std::fputs(line.c_str(), stdout);
}

// The composed letters of Latin, Greek and Cyrillic made of a letter and one mark, compared
// where their marks stand in one place (the same combining class) on bases of one skeleton
// ("e" and "е", "i" and "і"): the letters that draw alike, alone and in a name, join, a chain
// of them one class,
// and each letter of a class is listed with the mark it is read as (the mark most of its
// class carry, that of "ё" first), measured at the window's 12 pixels.
void scanMarks(std::size_t jobs) {
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(error);
  struct Composed {
    char32_t letter, mark;
    std::string base;  // the skeleton of the letter without its last mark
  };
  std::vector<Composed> composed;
  for (const LetterRange& r : kComposedRanges)
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      icu::UnicodeString raw;
      if (!nfd->getRawDecomposition(static_cast<UChar32>(cp), raw) || raw.countChar32() != 2) continue;
      const UChar32 base = raw.char32At(0), mark = raw.char32At(raw.moveIndex32(0, 1));
      if (u_charType(mark) != U_NON_SPACING_MARK) continue;
      composed.push_back(
          {cp, static_cast<char32_t>(mark), skeletonOfText(utf8Of(static_cast<char32_t>(base)))});
    }
  std::fprintf(stderr, "%zu composed letters\n", composed.size());
  std::vector<std::size_t> parent(composed.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  const auto root = [&](std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  // The pairs of one base skeleton and one place of the mark that draw alike within the
  // margin here, then each measured again in a program that has drawn nothing else.
  std::vector<std::pair<std::size_t, std::size_t>> candidates;
  for (std::size_t i = 0; i < composed.size(); ++i)
    for (std::size_t j = i + 1; j < composed.size(); ++j) {
      const Composed &x = composed[i], &y = composed[j];
      if (x.mark == y.mark || x.base != y.base ||
          u_getCombiningClass(static_cast<UChar32>(x.mark)) !=
              u_getCombiningClass(static_cast<UChar32>(y.mark)))
        continue;
      if (alikeIn(x.letter, y.letter).lookedAt & korvanta::names::kLiberationSans12)
        candidates.emplace_back(i, j);
    }
  std::vector<AlikeIn> inName(candidates.size());
  runEach(candidates.size(), jobs, [&](std::size_t k) {
    inName[k] =
        alikeInAFreshProgram(composed[candidates[k].first].letter, composed[candidates[k].second].letter);
  });
  // Pairs within the bound join, and so do those within the margin above it: at the window's
  // size a mark is two or three pixels, and marks that differ by a pixel's tilt or a grey
  // level over the bound read as one (the scan's pairs were looked at, drawn one to one).
  // The latter are listed with "within the margin".
  std::vector<unsigned> measured(composed.size(), 0);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const auto [i, j] = candidates[k];
    const AlikeIn& in = inName[k];
    if (!(in.lookedAt & korvanta::names::kLiberationSans12)) continue;
    const Composed &x = composed[i], &y = composed[j];
    const bool withinBound = in.alike & korvanta::names::kLiberationSans12;
    std::fprintf(stderr, "%s %s alike in %s%s\n", utf8Of(x.letter).c_str(), utf8Of(y.letter).c_str(),
                 labelOf(withinBound ? in.alike : in.lookedAt).c_str(),
                 withinBound ? "" : "within the margin");
    parent[root(i)] = root(j);
    measured[i] |= in.lookedAt;
    measured[j] |= in.lookedAt;
  }
  std::map<std::size_t, std::vector<std::size_t>> classes;
  for (std::size_t k = 0; k < composed.size(); ++k)
    if (measured[k]) classes[root(k)].push_back(k);
  for (const auto& [r, members] : classes) {
    std::map<char32_t, int> marks;
    for (const std::size_t k : members) ++marks[composed[k].mark];
    char32_t readAs = 0;
    int most = 0;
    for (const auto& [mark, count] : marks)
      if (count + (mark == 0x0308) > most) {
        most = count + (mark == 0x0308);
        readAs = mark;
      }
    std::string names;
    std::set<std::string> skeletons;
    for (const std::size_t k : members) {
      names += utf8Of(composed[k].letter);
      skeletons.insert(skeletonOfText(utf8Of(composed[k].letter)));
    }
    if (skeletons.size() < 2) continue;  // ICU's table joins them already
    std::printf("class %s read with U+%04X\n", names.c_str(), unsigned(readAs));
    for (const std::size_t k : members)
      if (composed[k].mark != readAs)
        std::printf("    {0x%04X, 0x%04X, %s},  // %s\n", unsigned(composed[k].letter), unsigned(readAs),
                    labelOf(measured[k]).c_str(), utf8Of(composed[k].letter).c_str());
  }
}

// The lines of an earlier scan's list (on the standard input) whose two letters the twin rule,
// as built now, does not join: what a change of the fold has left.
void listUnfolded() {
  char line[2048];
  while (std::fgets(line, sizeof line, stdin)) {
    unsigned a = 0, b = 0;
    if (std::sscanf(line, "U+%X U+%X", &a, &b) != 2) continue;
    const korvanta::names::store::NameKeys keysA = korvanta::names::store::keysOf(utf8Of(char32_t(a))),
                                           keysB = korvanta::names::store::keysOf(utf8Of(char32_t(b)));
    if (keysA.drawn != keysB.drawn && keysA.compatible != keysB.compatible) std::fputs(line, stdout);
  }
}

QString argumentText(const char* arg) {
  const std::string s(arg);
  if (s.rfind("U+", 0) == 0) return textOf(char32_t(std::strtoul(s.c_str() + 2, nullptr, 16)));
  return QString::fromUtf8(arg);
}

// How two texts draw in each font and size, and a picture of both in the window's font at 12
// pixels, enlarged seven times, one above the other.
void comparePair(const QString& a, const QString& b, const char* picture) {
  for (const MeasuredIn& m : kMeasuredIn) {
    const QFont font = fontOf(m);
    const auto [most, pixels] = differenceOf(drawnText(font, m.px, a), drawnText(font, m.px, b));
    const DrawnAlikeAs as = drawnAlike(font, m.px, a, b, 0);
    std::printf(
        "%s %d px: as drawn largest difference %d, %d pixels; closest %d at phase %d/4 shifted %d/4 "
        "across, its marks %d/4 down: %s; in names %s\n",
        m.family, m.px, most, pixels, as.most, as.phase, as.right, as.down,
        as.most <= kAlikeGrey      ? "alike"
        : as.most <= kLookedAtGrey ? "look at"
                                   : "apart",
        drawnAlikeInNames(font, m.px, a, b)                  ? "alike"
        : drawnAlikeInNames(font, m.px, a, b, kLookedAtGrey) ? "look at"
                                                             : "apart");
  }
  if (!picture) return;
  const QFont font = fontOf(kMeasuredIn[0]);
  const QImage ia = drawnText(font, 12, a), ib = drawnText(font, 12, b);
  QImage out(ia.width() * 7, ia.height() * 14 + 7, QImage::Format_Grayscale8);
  out.fill(Qt::gray);
  QPainter p(&out);
  p.drawImage(QRect(0, 0, ia.width() * 7, ia.height() * 7), ia);
  p.drawImage(QRect(0, ia.height() * 7 + 7, ib.width() * 7, ib.height() * 7), ib);
  p.end();
  out.save(QString::fromLocal8Bit(picture));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "flags" && argc > 3) {
    const AlikeIn in =
        alikeIn(char32_t(std::strtoul(argv[2], nullptr, 16)), char32_t(std::strtoul(argv[3], nullptr, 16)));
    std::printf("%u %u\n", in.alike, in.lookedAt);
  } else if (mode == "pair" && argc > 3)
    comparePair(argumentText(argv[2]), argumentText(argv[3]), argc > 4 ? argv[4] : nullptr);
  else if (mode == "slice" && argc > 4)
    scanLettersIn(
        kMeasuredIn[std::min<std::size_t>(std::strtoul(argv[2], nullptr, 10), std::size(kMeasuredIn) - 1)],
        std::strtoul(argv[3], nullptr, 10), std::max<std::size_t>(std::strtoul(argv[4], nullptr, 10), 1));
  else if (mode == "unfolded")
    listUnfolded();
  else if (mode == "marks")
    scanMarks(argc > 2 ? std::max<std::size_t>(std::strtoul(argv[2], nullptr, 10), 1) : 1);
  else
    scanLetters(mode == "jobs" && argc > 2 ? std::max<std::size_t>(std::strtoul(argv[2], nullptr, 10), 1)
                                           : 1);
  return 0;
}
