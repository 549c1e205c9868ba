#include "core/names/store/skeleton_table.h"

#include "core/names/store/name_keys.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <type_traits>

namespace korvanta::names::store {

namespace {

// The spoof checker, opened once and never configured again: a function taking a const
// checker is thread safe (ICU's uspoof.h), so the skeleton is taken from any thread at once.
const USpoofChecker* spoofChecker() {
  static const USpoofChecker* const checker = [] {
    UErrorCode error = U_ZERO_ERROR;
    USpoofChecker* c = uspoof_open(&error);
    return U_SUCCESS(error) ? c : nullptr;
  }();
  return checker;
}

// The longest text ICU is given: its lengths are 32-bit, and a skeleton may be longer than
// its text.
constexpr std::size_t kLongestText = static_cast<std::size_t>(INT32_MAX / 4);

// ICU's skeleton of `utf8` into `out`; false where ICU fails.
bool icuSkeletonInto(std::string_view utf8, std::string& out) {
  const USpoofChecker* checker = spoofChecker();
  if (!checker || utf8.size() > kLongestText) return false;
  out.assign(utf8.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length =
        uspoof_getSkeletonUTF8(checker, 0, utf8.data(), static_cast<std::int32_t>(utf8.size()), out.data(),
                               static_cast<std::int32_t>(out.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(error)) return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

// The skeleton of each letter of the BMP asked so far, or null. A slot is set once, by
// compare and exchange, to a string that is never freed, and the table itself is never
// destroyed: keys are made on several threads at once, and a thread the program's end does
// not wait for may still read it.
constexpr std::size_t kBmpLetters = 0x10000;
static_assert(std::is_trivially_destructible_v<std::atomic<const std::string*>>);
constinit std::atomic<const std::string*> bmpSkeletons[kBmpLetters]{};

// The skeleton of the BMP letter `c` (NFD already), whose UTF-8 is `bytes`; null where ICU
// fails (nothing is kept then).
const std::string* bmpSkeletonOf(UChar32 c, std::string_view bytes) {
  std::atomic<const std::string*>& slot = bmpSkeletons[static_cast<std::size_t>(c)];
  const std::string* kept = slot.load(std::memory_order_acquire);
  if (kept) return kept;
  std::string made;
  if (!icuSkeletonInto(bytes, made)) return nullptr;
  const auto* fresh = new std::string(std::move(made));
  if (slot.compare_exchange_strong(kept, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
    return fresh;
  delete fresh;  // another thread kept the same text first
  return kept;
}

// `utf8` in NFD into `out`, or a view of the text itself where it is so already (the quick
// check answers so for almost every text). False where ICU fails.
bool decomposed(std::string_view utf8, std::string& out, std::string_view& result) {
  const icu::Normalizer2* nfd = normalizerOf(Form::Nfd);
  if (!nfd) return false;
  const icu::StringPiece piece(utf8.data(), static_cast<std::int32_t>(utf8.size()));
  UErrorCode error = U_ZERO_ERROR;
  const bool already = nfd->isNormalizedUTF8(piece, error);
  if (U_FAILURE(error)) return false;
  if (already) {
    result = utf8;
    return true;
  }
  out.clear();
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(utf8.size()));
  nfd->normalizeUTF8(0, piece, sink, nullptr, error);
  if (U_FAILURE(error)) return false;
  result = out;
  return true;
}

// Whether `utf8` is well-formed UTF-8.
bool wellFormed(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The skeletons of the NFD text's code points, one after the other; false where ICU fails.
bool letterSkeletons(std::string_view nfd, std::string& out) {
  const std::array<std::string, 128>& ascii = asciiSkeletons();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(nfd.data());
  const auto length = static_cast<std::int32_t>(nfd.size());
  std::string beyondBmp;
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
    const std::string_view letter =
        nfd.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    if (c < 0x80) {
      out += ascii[static_cast<std::size_t>(c)];
    } else if (static_cast<std::size_t>(c) < kBmpLetters) {
      const std::string* skeleton = bmpSkeletonOf(c, letter);
      if (!skeleton) return false;
      out += *skeleton;
    } else {
      if (!icuSkeletonInto(letter, beyondBmp)) return false;
      out += beyondBmp;
    }
  }
  return true;
}

}  // namespace

std::string icuSkeletonOf(std::string_view utf8) {
  std::string out;
  return icuSkeletonInto(utf8, out) ? out : std::string(utf8);
}

std::string tableSkeletonOf(std::string_view utf8) {
  if (utf8.size() > kLongestText || !spoofChecker() || !wellFormed(utf8)) return icuSkeletonOf(utf8);
  std::string decomposedCopy;
  std::string_view nfd;
  std::string joined;
  joined.reserve(utf8.size() + 8);
  // The text's own marks are put in canonical order before each is looked up: a mark's
  // skeleton may be a mark of another class.
  if (!decomposed(utf8, decomposedCopy, nfd) || !letterSkeletons(nfd, joined)) return icuSkeletonOf(utf8);
  // Skeletons side by side may hold marks out of canonical order (a letter's skeleton may end
  // in marks, and the next one begin with a mark of a lower combining class): NFD once more
  // over the whole.
  std::string skeletonCopy;
  std::string_view skeleton;
  if (!decomposed(joined, skeletonCopy, skeleton)) return icuSkeletonOf(utf8);
  if (skeleton.data() == joined.data()) return joined;
  return skeletonCopy;
}

const std::array<std::string, 128>& asciiSkeletons() {
  static const auto* const table = new std::array<std::string, 128>([] {
    std::array<std::string, 128> t;
    for (int c = 0; c < 128; ++c) {
      const char letter = static_cast<char>(c);
      t[static_cast<std::size_t>(c)] = icuSkeletonOf(std::string_view(&letter, 1));
    }
    return t;
  }());
  return *table;
}

}  // namespace korvanta::names::store
