// A small mutation driver for the fuzz targets where libFuzzer is not at hand (builds
// with GCC): every seed file is run once, then inputs made from the seeds by byte flips,
// inserts, deletes, repeats and splices, until the given number of runs or seconds.
// Random numbers come from a fixed seed (or --seed), so a failure can be run again.
//
//   fuzz_x [--runs N] [--seconds S] [--seed K] SEED_FOLDER...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

void Run(const Input& in) { LLVMFuzzerTestOneInput(in.data(), in.size()); }

// Bytes that mean something to the readers: line ends, separators, keywords' bytes.
constexpr std::uint8_t kInteresting[] = {'\r', '\n', '\t', ' ',  ',',  '.',  ';',  ':',
                                         '=',  '[',  ']',  '-',  '+',  'e',  '0',  '1',
                                         '9',  0x00, 0x01, 0x7F, 0x80, 0xFF, 0xCE, 0xF2};

Input Mutate(const std::vector<Input>& pool, std::mt19937_64& rng) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n ? n : 1)); };
  Input in = pool[pick(pool.size())];
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 6) {
      case 0:  // flip a bit
        if (!in.empty()) in[pick(in.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // an interesting byte
        if (!in.empty()) in[pick(in.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      case 2:  // insert bytes
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(pick(in.size() + 1)), 1 + rng() % 4,
                  kInteresting[pick(sizeof kInteresting)]);
        break;
      case 3:  // delete a run
        if (!in.empty()) {
          const std::size_t at = pick(in.size());
          in.erase(in.begin() + static_cast<std::ptrdiff_t>(at),
                   in.begin() + static_cast<std::ptrdiff_t>(std::min(in.size(), at + 1 + rng() % 16)));
        }
        break;
      case 4:  // repeat a run
        if (!in.empty() && in.size() < 1 << 16) {
          const std::size_t at = pick(in.size());
          const std::size_t len = std::min<std::size_t>(in.size() - at, 1 + rng() % 64);
          const Input part(in.begin() + static_cast<std::ptrdiff_t>(at),
                           in.begin() + static_cast<std::ptrdiff_t>(at + len));
          for (int k = static_cast<int>(rng() % 8); k >= 0; --k)
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
        }
        break;
      case 5: {  // splice with another input
        const Input& other = pool[pick(pool.size())];
        if (!other.empty()) {
          const std::size_t from = pick(other.size());
          in.resize(pick(in.size() + 1));
          in.insert(in.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        }
        break;
      }
    }
  }
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 10000;
  double seconds = 0;
  std::uint64_t seed = 18;
  std::vector<Input> pool;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::atoll(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::filesystem::is_directory(a)) {
      for (const auto& e : std::filesystem::directory_iterator(a)) {
        if (!e.is_regular_file()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        const std::string bytes = s.str();
        pool.emplace_back(bytes.begin(), bytes.end());
      }
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--seed K] SEED_FOLDER...\n", argv[0]);
      return 2;
    }
  }
  if (pool.empty()) pool.emplace_back();
  for (const Input& in : pool) Run(in);
  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long long done = 0;
  for (; runs <= 0 || done < runs; ++done) {
    if (seconds > 0 && (done & 63) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      break;
    Run(Mutate(pool, rng));
  }
  std::printf("%lld inputs from %zu seeds, no failure\n", done + static_cast<long long>(pool.size()),
              pool.size());
  return 0;
}
