// The program's end while threads beside the window still ask the store: exit() destroys
// nothing they read (the store, the tables of letters drawn alike and of ASCII skeletons,
// the list of mounts that may wait), so that the end reads no freed memory. Under
// AddressSanitizer a read of freed memory ends the child with a report and a failing status.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/names/drawn_alike.h"
#include "core/names/file_names.h"
#include "core/names/folder_names.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::names {
namespace {

namespace fs = std::filesystem;

class ProgramEndTest : public TempFolderTest {
 protected:
  ProgramEndTest() : TempFolderTest("program-end") {}
};

// In a child: threads that never stop ask the shared store (waiting and not), show a path
// through it and fold letters drawn alike; once each has asked, the child calls exit(0)
// with them still running. Its status is 0 only where nothing they read was destroyed.
[[noreturn]] void askWhileTheProgramEnds(const fs::path& folder) {
  constexpr int kThreads = 6;
  std::atomic<int> asked{0};
  for (int t = 0; t < kThreads; ++t) {
    std::thread([folder, t, &asked] {
      bool counted = false;
      for (;;) {
        const auto wait = t % 2 ? FolderNames::Wait::Yes : FolderNames::Wait::No;
        const auto j = FolderNames::shared().of(folder.string(), wait);
        if (j) j->showsRaw("Отче\u0308т.csv");
        shownPathOf((folder / "Отчёт.csv").string());
        name_rule::drawnAlikeFolded("\u00EA\u00EB\u0113 \u00F4\u00F6");
        name_rule::asciiSkeletonOf("log_1.csv");
        if (!counted) {
          counted = true;
          asked.fetch_add(1);
        }
      }
    }).detach();
  }
  while (asked.load() < kThreads) std::this_thread::yield();
  // The child's own folder (it started afresh, with a folder of its own), which no test's
  // end removes here.
  std::error_code ec;
  fs::remove_all(folder.parent_path(), ec);
  std::exit(0);
}

TEST_F(ProgramEndTest, ThreadsStillAskingReadNothingFreed) {
  const fs::path folder = dir_ / "names";
  fs::create_directory(folder);
  for (const char* name : {"Отчёт.csv", "Отче\u0308т.csv", "plain.csv", "\u00EA.csv"})
    std::ofstream(folder / name) << name;
  // A child that starts afresh (the test program run again for this test alone), so that
  // no lock another test's thread held is copied into it; a few ends, as a thread is caught
  // mid-ask at some of them only.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EXIT(askWhileTheProgramEnds(folder), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace korvanta::names
