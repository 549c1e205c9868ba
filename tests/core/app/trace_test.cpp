#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/trace.h"
#include "core/text/cp1251.h"
#include "tests/core/support/replaced_modes.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

class TraceTest : public TempFolderTest {
 protected:
  TraceTest() : TempFolderTest("trace") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    file_ = dir_ / "Bug" / "FileBug.log";
  }
  std::string contents() const { return readFile(file_); }
  TraceFile fixedClock() const {
    return TraceFile([] { return TimeOfDay{9, 5, 3, 7}; });
  }

  fs::path file_;
};

}  // namespace

TEST(TraceLine, Format) {
  EXPECT_EQ(traceLine({9, 5, 3, 7}, "ver", "x", "54"), "9:05:03,007\tver\tx\t54\r\n");
  EXPECT_EQ(traceLine({23, 59, 59, 999}, "", "", ""), "23:59:59,999\t\t\t\r\n");
  EXPECT_EQ(traceLine({0, 0, 0, 40}, "a", "", "c"), "0:00:00,040\ta\t\tc\r\n");
}

TEST_F(TraceTest, RunWithBothArgumentsWritesTheVersionLine) {
  fs::create_directories(dir_ / "Bug");
  std::ofstream(file_) << "an earlier run\r\n";
  TraceFile trace = fixedClock();
  trace.start({"  UseFileBug ", "Yes"}, dir_);
  ASSERT_TRUE(trace.enabled());
  EXPECT_EQ(trace.path(), file_);
  EXPECT_EQ(contents(), "");  // rewritten at start
  trace.writeVersionLine(" 54 ");
  const std::string expected =
      "9:05:03,007\tver\t" + korvanta::text::utf8ToCp1251(" v.1.5.4 от 19.04.2015г.") + "\t54\r\n";
  EXPECT_EQ(contents(), expected);
}

TEST_F(TraceTest, SwitchCases) {
  fs::create_directories(dir_ / "Bug");
  struct Case {
    std::vector<std::string> args;
    bool enabled;
    bool lineWritten;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"usefilebug", "Yes"}, false, false},  // case-sensitive
      {{"UseFileBug"}, true, false},          // on: the file is rewritten, but no lines without "Yes"
      {{"UseFileBug", "yes"}, true, false},
      {{"\tUseFileBug\t", " Yes "}, true, true},
  };
  for (const auto& c : cases) {
    fs::remove(file_);
    TraceFile trace = fixedClock();
    trace.start(c.args, dir_);
    EXPECT_EQ(trace.enabled(), c.enabled);
    EXPECT_EQ(fs::exists(file_), c.enabled);  // no switch: the file is not touched
    trace.writeVersionLine("54");
    if (c.enabled) {
      EXPECT_EQ(!contents().empty(), c.lineWritten);
    }
  }
}

TEST_F(TraceTest, MissingBugFolderIsSilent) {
  TraceFile trace = fixedClock();
  trace.start({"UseFileBug", "Yes"}, dir_);
  EXPECT_FALSE(trace.enabled());
  trace.write("a", "b", "c");
  EXPECT_FALSE(fs::exists(dir_ / "Bug"));

  // A file removed after start: that line is lost, tracing stays on, nothing is created.
  fs::create_directories(dir_ / "Bug");
  TraceFile later = fixedClock();
  later.start({"UseFileBug", "Yes"}, dir_);
  ASSERT_TRUE(later.enabled());
  fs::remove(file_);
  later.write("a", "b", "c");
  EXPECT_TRUE(later.enabled());
  EXPECT_FALSE(fs::exists(file_));
}

// Each run rewrites the trace file of an earlier run in place: the user's own keeps its
// permission bits, never a set-id or sticky bit. Another user's file is no trace of the
// user's: it is left as it is, bits and bytes, and nothing is traced.
TEST_F(TraceTest, ARewrittenTraceKeepsOnlyTheUsersOwnRights) {
  fs::create_directories(dir_ / "Bug");
  for (const ReplacedModeCase& c : kReplacedModeCases) {
    SCOPED_TRACE(c.what);
    if (!PlantReplacedFile(c, file_, dir_ / "staging", "trace")) {
      ASSERT_TRUE(c.foreign);
      continue;  // a plain run as another user has no second user
    }
    bool enabled = false;
    {
      const UmaskFor umask(c.umask);
      TraceFile trace = fixedClock();
      trace.start({"UseFileBug", "Yes"}, dir_);
      trace.writeVersionLine("54");
      enabled = trace.enabled();
    }
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    if (c.foreign) {
      EXPECT_FALSE(enabled);
      EXPECT_EQ(contents(), kReplacedFileBytes);
      EXPECT_EQ(st.st_mode & 07777, c.earlier);
      EXPECT_NE(st.st_uid, ::geteuid());
    } else {
      EXPECT_TRUE(enabled);
      EXPECT_EQ(contents().find("Planted"), std::string::npos);
      EXPECT_EQ(st.st_mode & 07777, c.final);
    }
  }
}

// A link planted as the trace file (or as its folder) is never followed: the file it
// points at is neither truncated nor written.
TEST_F(TraceTest, PlantedLinksAreNotFollowed) {
  const fs::path victim = dir_ / "victim.txt";
  writeFile(victim, "precious\n");
  fs::create_directories(dir_ / "Bug");
  fs::create_symlink(victim, file_);
  TraceFile trace = fixedClock();
  trace.start({"UseFileBug", "Yes"}, dir_);
  EXPECT_FALSE(trace.enabled());
  trace.writeVersionLine("54");
  EXPECT_EQ(readFile(victim), "precious\n");

  // The folder "Bug" a link to another folder holding the file, in a program folder
  // others may write (anyone could have put the link there).
  const fs::path open = dir_ / "open", other = dir_ / "other";
  fs::create_directories(open);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  fs::create_directories(other);
  writeFile(other / "FileBug.log", "kept\n");
  fs::create_directory_symlink(other, open / "Bug");
  TraceFile again = fixedClock();
  again.start({"UseFileBug", "Yes"}, open);
  EXPECT_FALSE(again.enabled());
  EXPECT_EQ(readFile(other / "FileBug.log"), "kept\n");

  // A FIFO there: nothing waits for a reader.
  fs::remove(file_);
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  TraceFile fifo = fixedClock();
  fifo.start({"UseFileBug", "Yes"}, dir_);
  EXPECT_FALSE(fifo.enabled());
}

// The trace keeps writing into the folder "Bug" it opened at start: a program folder
// renamed and replaced by a link to another folder afterwards gets no line, even when
// that folder holds a folder "Bug" and a trace file of its own.
TEST_F(TraceTest, LinesStayInTheFolderHeldAtStart) {
  const fs::path program = dir_ / "program";
  const fs::path trap = dir_ / "trap";
  fs::create_directories(program / "Bug");
  fs::create_directories(trap / "Bug");
  writeFile(trap / "Bug" / "FileBug.log", "kept\n");
  TraceFile trace = fixedClock();
  {
    const UniqueFd folder(::open(program.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    trace.start({"UseFileBug", "Yes"}, folder.get(), program);
  }
  ASSERT_TRUE(trace.enabled());
  EXPECT_EQ(trace.path(), program / "Bug" / "FileBug.log");
  fs::rename(program, dir_ / "program.old");
  fs::create_directory_symlink(trap, program);
  trace.write("a", "b", "c");
  EXPECT_EQ(readFile(trap / "Bug" / "FileBug.log"), "kept\n");
  EXPECT_EQ(readFile(dir_ / "program.old" / "Bug" / "FileBug.log"), "9:05:03,007\ta\tb\tc\r\n");
}
