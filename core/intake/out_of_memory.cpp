/*
 * Provides the out-of-memory message and two helpers that act only under an address-space cap
 * (RLIMIT_AS): one compares the cap with the process's current virtual size, the other frees
 * memory kept for reuse.
 */
#include "core/intake/out_of_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>

#include "core/intake/memory/load_memory.h"
#include "core/intake/normalised_log.h"
#include "core/text/cp1251.h"

namespace korvanta::intake {

// Never destroyed: a load the program's end does not wait for may still read it.
const std::string& OutOfMemoryMessage() {
  static const std::string* const m = new std::string(
      text::utf8ToCp1251("Недостаточно памяти для загрузки лога.\r\n\r\n"
                         "Загрузка прервана, загруженные данные очищены. Закройте другие программы "
                         "или выберите меньший лог (или диапазон кадров) и повторите загрузку."));
  return *m;
}

bool addressRoomFor(std::size_t bytes) {
  rlimit cap{};
  // Any failure to learn the cap or the size in use answers true, as if there were no cap.
  if (::getrlimit(RLIMIT_AS, &cap) != 0 || cap.rlim_cur == RLIM_INFINITY) return true;
  unsigned long long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "re");
  if (!f) return true;
  const bool read = std::fscanf(f, "%llu", &pages) == 1;
  std::fclose(f);
  if (!read) return true;
  // The first field of statm is the total program size in pages, so the bytes used are that count
  // times the page size.
  const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
  // The first test stops the unsigned subtraction from wrapping when usage already exceeds the
  // cap.
  return used < cap.rlim_cur && cap.rlim_cur - used >= bytes;
}

void giveBackSpareMemoryUnderCap() {
  rlimit cap{};
  if (::getrlimit(RLIMIT_AS, &cap) != 0 || cap.rlim_cur == RLIM_INFINITY) return;
  releaseKeptBlocks();
  releaseKeptLineMemory();
  ::malloc_trim(0);
}

}  // namespace korvanta::intake
