// A log or CSV file is read only when it is a regular file, checked on the opened file:
// a pipe, a device or a folder in its place is refused at once with its message, never
// waited on or read without end.
#include "core/intake/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "core/intake/normalised_log.h"
#include "core/text/cp1251.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::intake {
namespace {

class RegularFileRead : public TempFolderTest {
 protected:
  RegularFileRead() : TempFolderTest("regular-file") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    fifo_ = dir_ / "pipe.log";
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    writeFile(dir_ / "log.txt", text::utf8ToCp1251("Запрос:\t21 01\nОтвет:\t61 01\n"));
    std::filesystem::create_symlink(fifo_, dir_ / "link-to-pipe.log");
  }
  // Runs `read` and fails when it is not back within seconds; a read that waits on the
  // pipe is then let go by a writer that opens and closes it.
  void expectPrompt(const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the read waits on the pipe";
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    done.get();
  }
  std::filesystem::path fifo_;
};

TEST_F(RegularFileRead, OnlyARegularFileIsRead) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    PathKind kind;
    bool read;  // whether its bytes are read
  } cases[] = {
      {"a regular file", dir_ / "log.txt", PathKind::RegularFile, true},
      {"a pipe", fifo_, PathKind::NotRegularFile, false},
      {"a link to a pipe", dir_ / "link-to-pipe.log", PathKind::NotRegularFile, false},
      {"an endless device", "/dev/zero", PathKind::NotRegularFile, false},
      {"a folder", dir_, PathKind::NotRegularFile, false},
      {"nothing", dir_ / "none.log", PathKind::Missing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pathKindOf(c.path), c.kind);
    expectPrompt([&] {
      const LogFileRead head = readFileHead(c.path, 1 << 20);
      const LargeFileRead inBlocks = readFileHeadInBlocks(c.path, 1 << 20);
      const NormalisedLogRead lines = readNormalisedLog(c.path);
      EXPECT_EQ(head.ok, c.read);
      EXPECT_EQ(inBlocks.ok, c.read);
      EXPECT_EQ(lines.ok, c.read);
      EXPECT_EQ(inBlocks.errorText, head.errorText);
      if (c.kind == PathKind::NotRegularFile) {
        EXPECT_EQ(head.errorText, notRegularFileText());
        EXPECT_EQ(lines.errorText, notRegularFileText());
      }
      if (c.read) {
        EXPECT_EQ(head.bytes.size(), std::filesystem::file_size(c.path));
        EXPECT_EQ(std::string_view(inBlocks.bytes), head.bytes);
        EXPECT_EQ(lines.log.text, normaliseLog(head.bytes).text);
        EXPECT_FALSE(lines.log.text.empty());
      }
    });
  }
}

// The file read is the one opened: a file put in its place while it is read is not.
TEST_F(RegularFileRead, ReadsTheOpenedFileWhateverTakesItsName) {
  const auto path = dir_ / "log.txt";
  RegularFile file(path);
  ASSERT_TRUE(file.isOpen());
  std::filesystem::rename(path, dir_ / "old.txt");
  std::filesystem::rename(fifo_, path);
  std::string bytes(64, '\0');
  expectPrompt([&] { bytes.resize(file.read(bytes.data(), bytes.size())); });
  EXPECT_FALSE(file.failed());
  EXPECT_EQ(bytes, readFile(dir_ / "old.txt"));
  EXPECT_FALSE(file.hasMore());
  ASSERT_TRUE(file.rewind());
  char first = 0;
  EXPECT_EQ(file.read(&first, 1), 1u);
  EXPECT_EQ(first, bytes[0]);
  EXPECT_EQ(RegularFile(path).state(), RegularFile::State::NotRegular);
  EXPECT_EQ(RegularFile(dir_ / "none").state(), RegularFile::State::NotOpened);
}

// A file read ahead (beside the window, before the load's stages) reads afterwards as the
// open file would have: the same bytes, lines and messages, a file longer than the limit
// still told by the byte past it, and every state of the open kept; what happens to the
// file on disk after the read reaches none of it.
TEST_F(RegularFileRead, AFileReadAheadReadsAsTheOpenFile) {
  const auto path = dir_ / "long.log";
  std::string log;
  for (int k = 0; k < 2000; ++k)
    log += text::utf8ToCp1251("Запрос:\t21 01\nОтвет:\t61 01 ") + std::to_string(k) + "\n";
  writeFile(path, log);
  struct Case {
    const char* name;
    std::size_t limit;  // what the reader reads at most; the file is read ahead one byte past it
  } cases[] = {{"the whole file", log.size() + 10}, {"its head", log.size() / 3}, {"exactly", log.size()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegularFile open(path);
    RegularFile ahead = RegularFile::readAhead(path, c.limit + 1);
    ASSERT_TRUE(ahead.isOpen());
    EXPECT_EQ(ahead.size(), open.size());
    const LargeFileRead fromOpen = readFileHeadInBlocks(open, c.limit);
    const LargeFileRead fromAhead = readFileHeadInBlocks(ahead, c.limit);
    EXPECT_EQ(std::string_view(fromAhead.bytes), std::string_view(fromOpen.bytes));
    EXPECT_EQ(fromAhead.cut, fromOpen.cut);
    EXPECT_EQ(fromAhead.cut, c.limit < log.size());
    ASSERT_TRUE(open.rewind());
    ASSERT_TRUE(ahead.rewind());
    const NormalisedLogRead linesOpen = readNormalisedLog(open, c.limit, 512);
    const NormalisedLogRead linesAhead = readNormalisedLog(ahead, c.limit, 512);
    ASSERT_TRUE(linesAhead.ok);
    EXPECT_EQ(linesAhead.log.text, linesOpen.log.text);
    EXPECT_EQ(linesAhead.cut, linesOpen.cut);
    EXPECT_EQ(linesAhead.bytesRead, linesOpen.bytesRead);
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  RegularFile ahead = RegularFile::readAhead(path, log.size() + 1);
  EXPECT_EQ(ahead.device(), static_cast<std::uint64_t>(st.st_dev));
  EXPECT_EQ(ahead.inode(), static_cast<std::uint64_t>(st.st_ino));
  // The file on disk emptied, then replaced by a pipe: the bytes read ahead stay.
  writeFile(path, "");
  std::filesystem::remove(path);
  std::filesystem::rename(fifo_, path);
  expectPrompt([&] {
    const LogFileRead head = readFileHead(path, 1 << 20);
    EXPECT_EQ(head.errorText, notRegularFileText());
    const NormalisedLogRead lines = readNormalisedLog(ahead);
    ASSERT_TRUE(lines.ok);
    EXPECT_EQ(lines.log.text, normaliseLog(log).text);
  });
  // The open's refusals are kept, with their messages, and read nothing.
  expectPrompt([&] {
    RegularFile pipe = RegularFile::readAhead(path, 100);
    EXPECT_EQ(pipe.state(), RegularFile::State::NotRegular);
    EXPECT_EQ(readNormalisedLog(pipe).errorText, notRegularFileText());
    RegularFile none = RegularFile::readAhead(dir_ / "none.log", 100);
    EXPECT_EQ(none.state(), RegularFile::State::NotOpened);
    EXPECT_EQ(readNormalisedLog(none).errorText, readNormalisedLog(dir_ / "none.log").errorText);
  });
}

}  // namespace
}  // namespace korvanta::intake
