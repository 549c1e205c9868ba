// The CSV export byte for byte, its round trip through the CSV import, and the file
// written beside the target and renamed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

#include <filesystem>

#include "core/app/file_safety.h"
#include "core/profiles/csv_import.h"
#include "core/tables/csv_export.h"
#include "core/tables/general_table.h"
#include "core/text/cp1251.h"
#include "tests/core/support/fake_accounts.h"
#include "tests/core/support/other_user.h"
#include "tests/core/support/replaced_modes.h"
#include "tests/core/support/temp_folder.h"

namespace korvanta::tables {
namespace {

std::string cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

// Three frames. Group 2101: a value, a hexadecimal and a two-state column; group 2103:
// one value. Full names in tab 0 (2101; tab 2 is empty) and tab 3 (2103).
struct ExportData {
  intake::LoadedLog log;
  profiles::TabDescriptors tabs;

  void fill() {
    log.GroupColCount = {5, 2, 3, 2};
    log.FrameValueTable[0].setShape(3, 5);
    log.FrameValueTable[2].setShape(3, 3);
    const char* times[] = {"12,5", "3661,5", "3661,7"};
    const char* values[] = {"920", "---", "1,5"};
    const char* hex[] = {"255", "70000", "12,5"};
    const char* flags[] = {"1", "0", "---"};
    const char* adc[] = {"7", "---", "-3"};
    for (int r = 0; r < 3; ++r) {
      log.FrameValueTable[0].setCell(r, 0, "61 01 41 42");
      log.FrameValueTable[0].setCell(r, 1, times[r]);
      log.FrameValueTable[0].setCell(r, 2, values[r]);
      log.FrameValueTable[0].setCell(r, 3, hex[r]);
      log.FrameValueTable[0].setCell(r, 4, flags[r]);
      log.FrameValueTable[2].setCell(r, 2, adc[r]);
    }
    log.FlagTextTable[0].rows[0] = {"", "", "", "", cp("нет")};
    log.FlagTextTable[0].rows[1] = {"", "", "", "", cp("да")};
    auto& c = log.generalColumns;
    c.GridColKind = {0, 0, 1, 0, 0};
    c.GridColGroup = {0, 0, 0, 2, 0};
    c.GridColHeaders = {"A (V)", "Code (hex)", cp("Флаг"), "ADC", ""};
    c.GridColColumn = {2, 3, 4, 2, 0};
    tabs[0] = {{"0001A (V)$2~2101", cp("Напряжение A")},
               {"0002Code (hex)$3~2101", "B (hex)"},
               {cp("1003Флаг$4~2101"), cp(" Флаг; главный ")}};
    tabs[3] = {{"0004ADC$2~2103", cp("Код АЦП")}};
  }
};

struct ExportLog : ::testing::Test, ExportData {
  void SetUp() override { fill(); }
};

TEST_F(ExportLog, FileBytesPerSeparator) {
  // Header: full names, the Cyrillic marker "(hех)" = 28 68 E5 F5 29, the time caption;
  // a separator inside a name becomes "."; lines end in CR LF; texts are Windows-1251.
  const std::string marker = "(h\xE5\xF5)";
  ASSERT_EQ(marker, cp("(hех)"));
  struct Case {
    int filter;
    std::string want;
  } cases[] = {
      {1, cp("Напряжение A;B ") + marker + cp(";Флаг. главный;Код АЦП;Время (сек)\r\n") +
              cp("920;255;да;7;12,5\r\n") + cp(";70000;нет;;3661,5\r\n") + "1,5;;;-3;3661,7\r\n"},
      {2, cp("Напряжение A\tB ") + marker + cp("\tФлаг; главный\tКод АЦП\tВремя (сек)\r\n") +
              cp("920\t255\tда\t7\t12,5\r\n") + cp("\t70000\tнет\t\t3661,5\r\n") + "1,5\t\t\t-3\t3661,7\r\n"},
      {3, cp("Напряжение A,B ") + marker + cp(",Флаг; главный,Код АЦП,Время (сек)\r\n") +
              cp("920,255,да,7,12.5\r\n") + cp(",70000,нет,,3661.5\r\n") + "1.5,,,-3,3661.7\r\n"},
  };
  for (const auto& c : cases) {
    const char sep = CsvSeparatorForFilter(c.filter).separator;
    EXPECT_EQ(CsvExportText(log, tabs, sep), c.want) << "filter " << c.filter;
  }
  EXPECT_EQ(CsvSeparatorForFilter(7).separator, ';');
}

TEST_F(ExportLog, HeaderFallsBackToShortNamesWhereTheTabListEnds) {
  tabs[3].clear();  // no full name for the 2103 column
  EXPECT_EQ(CsvHeaderLine(log, tabs, ';'), cp("Напряжение A;B (hех);Флаг. главный;ADC;Время (сек)"));
  tabs[2] = {{"x", "X"}};  // tab 2 is used for group 2101 once it has rows
  EXPECT_EQ(CsvHeaderLine(log, tabs, ';'), cp("X;Code (hех);Флаг;ADC;Время (сек)"));
}

TEST_F(ExportLog, LogWithoutFramesWritesTheHeaderOnly) {
  for (auto& t : log.FrameValueTable) t.clear();
  EXPECT_EQ(CsvExportText(log, tabs, ';'), CsvHeaderLine(log, tabs, ';') + "\r\n");
}

// What the import reads back: the same display text in every cell (flag texts lower
// case) and the same frame times, for each separator.
TEST_F(ExportLog, RoundTripThroughTheImportPerSeparator) {
  log.FlagTextTable[0].rows[1][4] = cp("Да");  // the import lower-cases flag texts
  for (int filter : {1, 2, 3}) {
    const std::string bytes = CsvExportText(log, tabs, CsvSeparatorForFilter(filter).separator);
    intake::LoadedLog back;
    profiles::CsvImportOptions o;
    o.decimalSeparator = ',';
    const auto r = profiles::ImportCsvText(bytes, o, back);
    ASSERT_EQ(r.outcome, profiles::CsvImportOutcome::Imported) << filter;
    ASSERT_EQ(back.rowCount(), log.rowCount());
    const int columns = log.generalColumns.columnCount() - 1;
    for (int row = 0; row < log.rowCount(); ++row) {
      EXPECT_EQ(back.FrameValueTable[0].cell(row, 1), log.FrameValueTable[0].cell(row, 1)) << filter;
      for (int c = 0; c < columns; ++c)
        EXPECT_EQ(text::lowerCase1251(GeneralCellText(back, row, c)),
                  text::lowerCase1251(GeneralCellText(log, row, c)))
            << "filter " << filter << " row " << row << " column " << c;
    }
  }
}

// A column's name of any length (a file's header is not bounded) is written whole and
// read back whole.
TEST(ExportLongName, ANameOfAHundredThousandLettersComesBackWhole) {
  static const char kLetters[] =
      "\xC0\xE1\xE2"
      "abcXYZ";
  std::string name(100'000, ' ');
  for (std::size_t i = 0; i < name.size(); ++i) name[i] = kLetters[i % (sizeof kLetters - 1)];
  profiles::CsvImportOptions o;
  o.decimalSeparator = ',';
  intake::LoadedLog log;
  const auto first = profiles::ImportCsvText(name + ";b\n1;2\n3;4\n", o, log);
  ASSERT_EQ(first.outcome, profiles::CsvImportOutcome::Imported);
  ASSERT_EQ(first.tabs[0].at(0).fullName, name);
  const std::string bytes = CsvExportText(log, first.tabs, ';');
  EXPECT_EQ(bytes.substr(0, name.size() + 1), name + ";");
  intake::LoadedLog back;
  const auto again = profiles::ImportCsvText(bytes, o, back);
  ASSERT_EQ(again.outcome, profiles::CsvImportOutcome::Imported);
  EXPECT_EQ(again.tabs[0].at(0).fullName, name);
  EXPECT_EQ(back.generalColumns.GridColHeaders.at(0), name);
  EXPECT_EQ(GeneralCellText(back, 1, 0), "3");
}

class ExportFile : public TempFolderTest {
 protected:
  ExportFile() : TempFolderTest("csv-export") {}
  ExportData fixture;
  void SetUp() override {
    TempFolderTest::SetUp();
    fixture.fill();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      out.push_back(e.path().filename().string());
    return out;
  }
};

TEST_F(ExportFile, WritesTheBytesAndKeepsTheModeOfAReplacedFile) {
  const auto target = dir_ / "out.csv";
  writeFile(target, "old");
  ::chmod(target.c_str(), 0640);
  std::vector<std::int64_t> seen;
  const auto r = ExportCsvFile(target, fixture.log, fixture.tabs, ';', [&](std::int64_t d, std::int64_t t) {
    seen.push_back(d);
    EXPECT_EQ(t, 3);
    return true;
  });
  EXPECT_EQ(r.status, CsvExportStatus::Written);
  EXPECT_EQ(readFile(target), CsvExportText(fixture.log, fixture.tabs, ';'));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"out.csv"});  // no temporary file left
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 3);
}

TEST_F(ExportFile, FailureOrCancelKeepsTheEarlierFileAndLeavesNothingBehind) {
  const auto target = dir_ / "out.csv";
  writeFile(target, "earlier");
  const auto cancelled =
      ExportCsvFile(target, fixture.log, fixture.tabs, ';', [](std::int64_t, std::int64_t) { return false; });
  EXPECT_EQ(cancelled.status, CsvExportStatus::Cancelled);
  EXPECT_EQ(readFile(target), "earlier");
  EXPECT_EQ(names(), std::vector<std::string>{"out.csv"});

  std::filesystem::create_directory(dir_ / "sub.csv");
  struct Case {
    std::filesystem::path target;
    int error;
  } cases[] = {{dir_ / "missing" / "x.csv", ENOENT}, {dir_ / "sub.csv", EISDIR}};
  for (const auto& c : cases) {
    const auto r = ExportCsvFile(c.target, fixture.log, fixture.tabs, ';');
    EXPECT_EQ(r.status, CsvExportStatus::Failed) << c.target;
    EXPECT_EQ(r.error, c.error) << c.target;
    const std::string m = text::cp1251ToUtf8(CsvExportFailedMessage("x.csv", r.error, true));
    EXPECT_NE(m.find("Не удалось сохранить файл"), std::string::npos);
    EXPECT_NE(m.find("не изменён"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub.csv"));
  EXPECT_EQ(names().size(), 2u);
}

// Where a chosen name leads: the extension the file type adds, the loaded file by
// device and inode whatever name reaches it, links and files that must not be replaced.
// A cancel given while the last piece of the file went to the disk (on a slow share the
// only piece of a small file) keeps the earlier file: the writers ask the progress once
// more, every row or byte counted, before the name changes.
TEST_F(ExportFile, ACancelGivenWhileTheLastPieceIsWrittenKeepsTheEarlierFile) {
  const auto target = dir_ / "out.csv";
  const std::string text = CsvExportText(fixture.log, fixture.tabs, ';');
  // Goes on until every row or byte is counted, as a user who cancels once all went out.
  std::vector<std::int64_t> asked;
  const auto cancelAtTheEnd = [&asked](std::int64_t done, std::int64_t total) {
    asked.push_back(done);
    return done < total;
  };
  const std::function<CsvExportResult()> writers[] = {
      [&] { return ExportCsvFile(target, fixture.log, fixture.tabs, ';', cancelAtTheEnd); },
      [&] { return WriteCsvText(CsvExportTargetFor(target, 0, std::nullopt), text, cancelAtTheEnd); },
  };
  for (const auto& write : writers) {
    writeFile(target, "earlier");
    asked.clear();
    const CsvExportResult r = write();
    EXPECT_EQ(r.status, CsvExportStatus::Cancelled);
    EXPECT_EQ(readFile(target), "earlier");
    EXPECT_EQ(names(), std::vector<std::string>{"out.csv"});
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), 0);
  }
}

TEST_F(ExportFile, TheChosenNameIsJudgedAfterTheExtensionIsAdded) {
  namespace fs = std::filesystem;
  writeFile(dir_ / "trip.txt", "raw log");
  writeFile(dir_ / "trip.csv", "earlier export");
  writeFile(dir_ / "other.csv", "other");
  writeFile(dir_ / "twice.csv", "two names");
  fs::create_hard_link(dir_ / "twice.csv", dir_ / "twice-2.csv");
  fs::create_hard_link(dir_ / "trip.txt", dir_ / "trip-alias.txt");
  fs::create_symlink(dir_ / "trip.txt", dir_ / "to-log.csv");
  fs::create_symlink(dir_ / "other.csv", dir_ / "to-other.csv");
  fs::create_directory(dir_ / "folder.csv");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.csv").c_str(), 0600), 0);
  const auto loaded = app::fileIdentity(dir_ / "trip.txt");
  ASSERT_TRUE(loaded);

  using V = CsvTargetVerdict;
  struct Case {
    const char* chosen;
    int filter;
    const char* path;
    V verdict;
  };
  const Case cases[] = {
      {"trip", 2, "trip.txt", V::LoadedFile},  // the tab type and the proposed name
      {"trip", 3, "trip.txt", V::LoadedFile},
      {"trip.txt", 1, "trip.txt", V::LoadedFile},
      {"trip-alias.txt", 1, "trip-alias.txt", V::LoadedFile},  // a second hard link of the log
      {"to-log.csv", 1, "to-log.csv", V::LoadedFile},          // a link to the log
      {"trip", 1, "trip.csv", V::Replace},
      {"trip.csv", 1, "trip.csv", V::Replace},
      {"to-other.csv", 1, "to-other.csv", V::Replace},
      {"new", 3, "new.txt", V::New},
      {"new.dat", 1, "new.dat", V::New},
      {"twice", 1, "twice.csv", V::HardLinked},
      {"folder", 1, "folder.csv", V::Folder},
      {"fifo.csv", 1, "fifo.csv", V::NotAFile},
  };
  for (const Case& c : cases) {
    const CsvExportTarget t = CsvExportTargetFor(dir_ / c.chosen, c.filter, loaded);
    EXPECT_EQ(t.path, dir_ / c.path) << c.chosen;
    EXPECT_EQ(t.verdict, c.verdict) << c.chosen;
  }
  // The log through "..": the same file.
  EXPECT_EQ(CsvExportTargetFor(dir_ / ".." / dir_.filename() / "trip.txt", 1, loaded).verdict, V::LoadedFile);
  EXPECT_EQ(CsvExportTargetFor(dir_ / "to-other.csv", 1, loaded).writePath, dir_ / "other.csv");
  // Without a loaded file, the log's name is an earlier file like any other.
  fs::remove(dir_ / "trip-alias.txt");
  EXPECT_EQ(CsvExportTargetFor(dir_ / "trip", 2, std::nullopt).verdict, V::Replace);
  const std::string m =
      text::cp1251ToUtf8(CsvExportRefusedMessage(text::utf8ToCp1251("/x/trip.txt"), V::LoadedFile));
  EXPECT_EQ(m,
            "Файл не сохранён:\r\n\r\n/x/trip.txt.\r\n\r\nЭто загруженный файл: сохранение заменило бы его. "
            "Выберите другое имя.");
  EXPECT_EQ(text::cp1251ToUtf8(CsvExportReplaceQuestion("/x/trip.csv")),
            "Файл уже существует:\r\n\r\n/x/trip.csv.\r\n\r\nЗаменить его?");
  EXPECT_EQ(text::cp1251ToUtf8(CsvExportReplaceQuestion("/x/real.csv", "/y/link.csv")),
            "Файл уже существует:\r\n\r\n/x/real.csv.\r\n\r\nНа него указывает ссылка /y/link.csv.\r\n\r\n"
            "Заменить его?");
}

TEST_F(ExportFile, ALinkStaysALinkAndAHardLinkIsNeverBroken) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_ / "real");
  writeFile(dir_ / "real" / "kept.csv", "old");
  fs::create_symlink(dir_ / "real" / "kept.csv", dir_ / "link.csv");
  ASSERT_EQ(ExportCsvFile(dir_ / "link.csv", fixture.log, fixture.tabs, ';').status,
            CsvExportStatus::Written);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_EQ(readFile(dir_ / "real" / "kept.csv"), CsvExportText(fixture.log, fixture.tabs, ';'));

  writeFile(dir_ / "one.csv", "shared");
  fs::create_hard_link(dir_ / "one.csv", dir_ / "two.csv");
  const auto r = ExportCsvFile(dir_ / "one.csv", fixture.log, fixture.tabs, ';');
  EXPECT_EQ(r.status, CsvExportStatus::Failed);
  EXPECT_EQ(r.error, EMLINK);
  EXPECT_EQ(fs::hard_link_count(dir_ / "one.csv"), 2u);
  EXPECT_EQ(readFile(dir_ / "two.csv"), "shared");
}

TEST_F(ExportFile, TheLongestNameTheFolderTakesIsWritten) {
  const std::string name = std::string(251, 'n') + ".csv";  // 255 bytes
  const auto r = ExportCsvFile(dir_ / name, fixture.log, fixture.tabs, ';');
  EXPECT_EQ(r.status, CsvExportStatus::Written) << r.error;
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(ExportFile, ANewFileGetsTheUsualRightsUnderTheUmask) {
  const mode_t old = ::umask(027);
  const auto r = ExportCsvFile(dir_ / "new.csv", fixture.log, fixture.tabs, ';');
  ::umask(old);
  ASSERT_EQ(r.status, CsvExportStatus::Written);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "new.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// An export killed half-way leaves its temporary file; the next export into that folder
// removes it at once, whatever its age, and never one an export still writes (locked).
TEST_F(ExportFile, AKilledExportLeavesNoTemporaryFileForGood) {
  const auto target = dir_ / "out.csv";
  EXPECT_EXIT(
      {
        ExportCsvFile(target, fixture.log, fixture.tabs, ';',
                      [](std::int64_t, std::int64_t) -> bool { ::_exit(9); });
        ::_exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  auto left = names();
  ASSERT_EQ(left.size(), 1u);
  const auto abandoned = dir_ / left[0];
  EXPECT_EQ(left[0].rfind(".korvanta-export-", 0), 0u);

  // One a running export holds, however old: kept.
  writeFile(dir_ / ".korvanta-export-HELDxx.tmp", "");
  const int held = ::open((dir_ / ".korvanta-export-HELDxx.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / ".korvanta-export-HELDxx.tmp").c_str(), old, 0), 0);
  ASSERT_EQ(ExportCsvFile(target, fixture.log, fixture.tabs, ';').status, CsvExportStatus::Written);
  EXPECT_FALSE(std::filesystem::exists(abandoned));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".korvanta-export-HELDxx.tmp"));
  ::close(held);

  // Released, it goes with the next sweep; other names stay.
  writeFile(dir_ / ".korvanta-export-keep.tmp", "not ours: no six letters");
  EXPECT_EQ(removeAbandonedCsvExports(dir_), 1);
  std::vector<std::string> now = names();
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{".korvanta-export-keep.tmp", "out.csv"}));
}

// The temporary file holds the new content of what may be a private file: nobody else
// may read it while it is written, and it takes the target's mode only when whole.
TEST_F(ExportFile, TheTemporaryFileIsPrivateWhileTheExportWrites) {
  const mode_t umask = ::umask(022);
  struct Case {
    const char* name;
    mode_t earlier;  // 0: a new file
    mode_t final;
  } cases[] = {{"private.csv", 0600, 0600}, {"shared.csv", 0644, 0644}, {"new.csv", 0, 0644}};
  for (const Case& c : cases) {
    const auto target = dir_ / c.name;
    if (c.earlier) {
      writeFile(target, "old");
      ::chmod(target.c_str(), c.earlier);
    }
    // The temporary file's mode at each progress while rows remain, and at the last one,
    // asked once the file is whole.
    std::vector<mode_t> seen;
    std::vector<mode_t> whole;
    const auto r =
        ExportCsvFile(target, fixture.log, fixture.tabs, ';', [&](std::int64_t done, std::int64_t total) {
          for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            if (e.path().filename().string().rfind(".korvanta-export-", 0) != 0) continue;
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0)
              (done < total ? seen : whole).push_back(st.st_mode & 07777);
          }
          return true;
        });
    ASSERT_EQ(r.status, CsvExportStatus::Written) << c.name;
    ASSERT_FALSE(seen.empty()) << c.name;
    for (const mode_t m : seen) EXPECT_EQ(m, 0600u) << c.name;
    EXPECT_EQ(whole, std::vector<mode_t>{c.final}) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.final) << c.name;
  }
  ::umask(umask);
}

// The export written in place of an earlier file keeps the rights of the user's own file
// only; another user's (in a shared folder) gives none of them, and no set-id bit passes.
TEST_F(ExportFile, AReplacedFileKeepsOnlyTheUsersOwnRights) {
  const auto target = dir_ / "me1797_sample.csv";
  for (const ReplacedModeCase& c : kReplacedModeCases) {
    SCOPED_TRACE(c.what);
    if (!PlantReplacedFile(c, target, dir_ / "staging", "export")) {
      ASSERT_TRUE(c.foreign);
      continue;  // a plain run as another user has no second user
    }
    CsvExportResult r;
    {
      const UmaskFor umask(c.umask);
      r = ExportCsvFile(target, fixture.log, fixture.tabs, ';');
    }
    ASSERT_EQ(r.status, CsvExportStatus::Written) << r.error;
    EXPECT_EQ(readFile(target), CsvExportText(fixture.log, fixture.tabs, ';'));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.final);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

// Under a file-size limit (ulimit -f) the write fails with EFBIG and says so; the
// program lives on and no temporary file stays.
TEST_F(ExportFile, AFileSizeLimitFailsTheExportWithoutEndingTheProgram) {
  const auto target = dir_ / "big.csv";
  EXPECT_EXIT(
      {
        app::ignoreFileSizeSignal();
        rlimit small{};
        small.rlim_cur = small.rlim_max = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto r = ExportCsvFile(target, fixture.log, fixture.tabs, ';');
        const bool clean = std::filesystem::is_empty(target.parent_path());
        ::_exit(r.status == CsvExportStatus::Failed && r.error == EFBIG && clean ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  const std::string m = text::cp1251ToUtf8(CsvExportFailedMessage("big.csv", EFBIG, false));
  EXPECT_NE(m.find("ограничение размера файла"), std::string::npos) << m;
}

// Under a low descriptor limit the last look cannot walk the path again: that is no
// change of the file or its folder but a write error, said as a shortage of open files.
// Nothing is written, no temporary file stays and the earlier file is as it was.
TEST_F(ExportFile, ADescriptorShortageIsAWriteErrorNotAChange) {
  namespace fs = std::filesystem;
  const fs::path target = dir_ / "sub" / "report.csv";
  fs::create_directory(dir_ / "sub");
  writeFile(target, "earlier\n");
  const auto before = Snapshot(dir_);
  EXPECT_EXIT(
      {
        const CsvExportTarget t = CsvExportTargetFor(target, 1, std::nullopt);
        if (t.verdict != CsvTargetVerdict::Replace) ::_exit(1);
        // The export's temporary file takes the lowest free descriptor, the last one
        // the limit leaves: the walk of the last look finds none.
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit few{};
        few.rlim_cur = few.rlim_max = static_cast<rlim_t>(lowest) + 1;
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(2);
        const CsvExportResult r = ExportCsvFile(t, fixture.log, fixture.tabs, ';');
        ::_exit(r.status == CsvExportStatus::Failed && r.error == EMFILE ? 0
                : r.status == CsvExportStatus::Changed                   ? 3
                                                                         : 4);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Snapshot(dir_), before);
  struct Case {
    int error;
    const char* reason;
  } cases[] = {{EMFILE, "Слишком много открытых файлов."},
               {ENFILE, "Слишком много открытых файлов."},
               {EIO, "Ошибка ввода-вывода: диск не смог записать данные."},
               {ESTALE, "Нет связи с сетевым диском, на котором лежит папка."},
               {ECHRNG, "Системная ошибка ECHRNG (код 44)."}};
  for (const Case& c : cases) {
    const std::string m = text::cp1251ToUtf8(CsvExportFailedMessage("report.csv", c.error, false));
    EXPECT_EQ(m, std::string("Не удалось сохранить файл:\r\n\r\nreport.csv.\r\n\r\n") + c.reason);
  }
}

// A link is written through only when it is the user's own in a folder nobody else may
// write; a link another user made, or any link in a folder others can write (a group
// folder, a sticky temporary folder), is refused and the file it names stays as it was.
TEST_F(ExportFile, ALinkAnotherUserCouldHavePlantedIsNeverWrittenThrough) {
  namespace fs = std::filesystem;
  // The group folder's group has another account in it.
  const FakeAccounts accounts(FakeAccounts::FilesGroup::SharedWithAnother);
  const fs::path victim = dir_ / "victim.txt";
  writeFile(victim, "precious\n");
  struct Case {
    const char* folder;
    mode_t mode;
  } shared[] = {{"group", 0770}, {"sticky", 01777}, {"others", 0757}};
  std::vector<fs::path> links;
  for (const Case& c : shared) {
    fs::create_directory(dir_ / c.folder);
    ASSERT_EQ(::chmod((dir_ / c.folder).c_str(), c.mode), 0);
    fs::create_symlink(victim, dir_ / c.folder / "report.csv");
    links.push_back(dir_ / c.folder / "report.csv");
  }
  // An own link in an own folder that leads on through a link in a shared folder.
  fs::create_symlink(dir_ / "group" / "report.csv", dir_ / "chain.csv");
  links.push_back(dir_ / "chain.csv");
  // A link of another user in a folder of the user's: made here as root, or handed
  // over by the unprivileged pass, which made it before giving up root.
  if (::geteuid() == 0) {
    fs::create_symlink(victim, dir_ / "foreign.csv");
    ASSERT_EQ(::lchown((dir_ / "foreign.csv").c_str(), 65534, 65534), 0);
    links.push_back(dir_ / "foreign.csv");
  } else if (const char* planted = std::getenv("KORVANTA_FOREIGN_LINK")) {
    links.push_back(planted);
  }  // a plain run as another user has no way to make one; both ctest passes have
  // The chain is refused at its second link, and that link is the one named.
  EXPECT_EQ(CsvExportTargetFor(dir_ / "chain.csv", 1, std::nullopt).refusedLink,
            dir_ / "group" / "report.csv");
  for (const fs::path& link : links) {
    const std::string victimBefore = readFile(fs::canonical(link));
    const CsvExportTarget t = CsvExportTargetFor(link, 1, std::nullopt);
    EXPECT_EQ(t.verdict, CsvTargetVerdict::UnsafeLink) << link;
    const CsvExportResult r = ExportCsvFile(link, fixture.log, fixture.tabs, ';');
    EXPECT_EQ(r.status, CsvExportStatus::Failed) << link;
    EXPECT_EQ(r.error, ELOOP) << link;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(readFile(fs::canonical(link)), victimBefore) << link;
  }
  EXPECT_EQ(readFile(victim), "precious\n");
  const std::string m = text::cp1251ToUtf8(
      CsvExportRefusedMessage(text::utf8ToCp1251("/tmp/report.csv"), CsvTargetVerdict::UnsafeLink));
  EXPECT_EQ(
      m.rfind(
          "Файл не сохранён:\r\n\r\n/tmp/report.csv.\r\n\r\nЭто символическая ссылка другого пользователя",
          0),
      0u)
      << m;

  // The user's own link in the user's own folder is followed, and the question names the
  // file it replaces.
  fs::create_directory(dir_ / "own");
  ASSERT_EQ(::chmod((dir_ / "own").c_str(), 0755), 0);
  fs::create_symlink(victim, dir_ / "own" / "mine.csv");
  const CsvExportTarget own = CsvExportTargetFor(dir_ / "own" / "mine.csv", 1, std::nullopt);
  EXPECT_EQ(own.verdict, CsvTargetVerdict::Replace);
  EXPECT_EQ(own.writePath, fs::canonical(victim));
}

// The check before the question and the write after it, with another user at work in
// between: a folder of the path or the name itself swapped, a hard link added. Every
// case ends with nothing written, the user's private files and the loaded log byte for
// byte as they were, and a word that the file or its folder changed (or, for a link
// standing in the path from the start, the refusal naming it).
TEST_F(ExportFile, WhatTheCheckJudgedIsWhatIsWrittenOrNothingIs) {
  namespace fs = std::filesystem;
  const fs::path docs = dir_ / "docs", logs = dir_ / "logs", team = dir_ / "team", proj = team / "proj";
  const fs::path staging = dir_ / "staging";
  // Both ctest passes have a second user; a plain run as another user has none.
  if (!HasSecondUser()) GTEST_SKIP() << "no second user in this run";
  const auto move = [](const fs::path& from, const fs::path& to) { fs::rename(from, to); };
  struct Case {
    const char* what;
    const char* chosen;  // under the team folder
    int filter;
    CsvTargetVerdict verdict;                   // at the check
    std::function<void(const fs::path&)> swap;  // between the check and the write (given `staging`)
    bool earlierKept;                           // the earlier file still stands under its name
  };
  const Case cases[] = {
      {"a folder swapped for another user's link to a private folder", "proj/notes.txt", 1,
       CsvTargetVerdict::Replace,
       [&](const fs::path& s) {
         move(proj, team / "proj.old");
         move(ForeignLink(s, "to-docs-1", "../docs"), proj);
       },
       false},
      {"the same onto the loaded file's folder", "proj/trip", 2, CsvTargetVerdict::Replace,
       [&](const fs::path& s) {
         move(proj, team / "proj.old");
         move(ForeignLink(s, "to-logs", "../logs"), proj);
       },
       false},
      {"another user's link in the path from the start", "shortcut/notes.txt", 1,
       CsvTargetVerdict::UnsafeLink, nullptr, false},
      {"the name swapped for a link", "proj/notes.txt", 1, CsvTargetVerdict::Replace,
       [&](const fs::path& s) {
         move(proj / "notes.txt", team / "notes.old");
         move(ForeignLink(s, "to-notes", "../../docs/notes.txt"), proj / "notes.txt");
       },
       false},
      {"a hard link added", "proj/notes.txt", 1, CsvTargetVerdict::Replace,
       [&](const fs::path&) { fs::create_hard_link(proj / "notes.txt", team / "notes-too.txt"); }, true},
      {"the name given to another file", "proj/notes.txt", 1, CsvTargetVerdict::Replace,
       [&](const fs::path&) {
         fs::remove(proj / "notes.txt");
         writeFile(proj / "notes.txt", "another file\n");
       },
       false},
      {"a file where there was none", "proj/new.csv", 1, CsvTargetVerdict::New,
       [&](const fs::path&) { writeFile(proj / "new.csv", "someone's\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {docs, logs, team, staging}) fs::remove_all(p);
    fs::create_directory(docs);
    fs::create_directory(logs);
    fs::create_directory(team);
    fs::create_directory(proj);
    ASSERT_EQ(::chmod(docs.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(logs.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0777), 0);  // the team may write here
    writeFile(docs / "notes.txt", "private notes\n");
    writeFile(logs / "trip.txt", "raw log\n");
    writeFile(proj / "notes.txt", "team notes\n");
    writeFile(proj / "trip.txt", "team trip\n");
    const auto loaded = app::fileIdentity(logs / "trip.txt");
    if (c.verdict == CsvTargetVerdict::UnsafeLink)
      move(ForeignLink(staging, "to-docs-2", "../docs"), team / "shortcut");

    const CsvExportTarget target = CsvExportTargetFor(team / c.chosen, c.filter, loaded);
    ASSERT_EQ(target.verdict, c.verdict);
    if (c.swap) c.swap(staging);
    const auto before = Snapshot(dir_);
    const CsvExportResult r = ExportCsvFile(target, fixture.log, fixture.tabs, ';');
    if (c.verdict == CsvTargetVerdict::UnsafeLink) {
      EXPECT_EQ(r.status, CsvExportStatus::Failed);
      EXPECT_EQ(target.refusedLink, team / "shortcut");
      const std::string m = text::cp1251ToUtf8(
          CsvExportRefusedMessage((team / c.chosen).string(), target.verdict, target.refusedLink.string()));
      EXPECT_NE(m.find("На пути к нему стоит ссылка " + (team / "shortcut").string() +
                       ".\r\n\r\nЭто символическая ссылка другого пользователя"),
                std::string::npos)
          << m;
    } else {
      EXPECT_EQ(r.status, CsvExportStatus::Changed);
    }
    EXPECT_EQ(r.earlierFileKept, c.earlierKept);
    EXPECT_EQ(Snapshot(dir_), before);  // nothing written anywhere, no temporary file left
    EXPECT_EQ(readFile(docs / "notes.txt"), "private notes\n");
    EXPECT_EQ(readFile(logs / "trip.txt"), "raw log\n");
    EXPECT_EQ(app::fileIdentity(logs / "trip.txt"), loaded);
  }
  const std::string asked = text::cp1251ToUtf8(CsvExportChangedMessage("/t/notes.txt", true));
  EXPECT_EQ(asked,
            "Файл не сохранён:\r\n\r\n/t/notes.txt.\r\n\r\nФайл или его папка изменились, пока был открыт "
            "вопрос о замене: ничего не записано. Сохраните файл ещё раз.");
}

// A link on the way is judged like the last part: the user's own in the user's own
// folder is followed, the folder it leads to held, and the file written there.
TEST_F(ExportFile, AnOwnLinkedFolderOnThePathIsWrittenThrough) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_ / "real");
  ASSERT_EQ(::chmod((dir_ / "real").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  fs::create_directory_symlink("real", dir_ / "alias");
  writeFile(dir_ / "real" / "out.csv", "earlier");
  const CsvExportTarget t = CsvExportTargetFor(dir_ / "alias" / "out.csv", 1, std::nullopt);
  ASSERT_EQ(t.verdict, CsvTargetVerdict::Replace);
  EXPECT_EQ(t.writePath, dir_ / "alias" / "out.csv");  // the question names the name chosen
  ASSERT_EQ(ExportCsvFile(t, fixture.log, fixture.tabs, ';').status, CsvExportStatus::Written);
  EXPECT_EQ(readFile(dir_ / "real" / "out.csv"), CsvExportText(fixture.log, fixture.tabs, ';'));
  EXPECT_TRUE(fs::is_symlink(dir_ / "alias"));
  // Made group-writable, the folder holding the link lets the group's other members
  // replace it: refused, and the refusal names the link. A group with nobody but the user
  // in it lets nobody else in: the link is followed.
  ASSERT_EQ(::chmod(dir_.c_str(), 0775), 0);
  {
    const FakeAccounts accounts(FakeAccounts::FilesGroup::SharedWithAnother);
    const CsvExportTarget shared = CsvExportTargetFor(dir_ / "alias" / "out.csv", 1, std::nullopt);
    EXPECT_EQ(shared.verdict, CsvTargetVerdict::UnsafeLink);
    EXPECT_EQ(shared.refusedLink, dir_ / "alias");
  }
  {
    const FakeAccounts accounts(FakeAccounts::FilesGroup::UsersPrivate);
    const CsvExportTarget own = CsvExportTargetFor(dir_ / "alias" / "out.csv", 1, std::nullopt);
    EXPECT_EQ(own.verdict, CsvTargetVerdict::Replace);
    EXPECT_EQ(own.writePath, dir_ / "alias" / "out.csv");
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
}

// A shared sticky folder (the rights of /tmp) takes new files from anybody, but there only
// a file's owner may replace it: the replace of another user's file, writable by anybody or
// not, is refused with a word of whose the file is, and the file is kept; a new name and a
// file of the user's own in the same folder are written. A file the user may not write in a
// folder of the user's own keeps the usual word.
TEST_F(ExportFile, AnotherUsersFileInAStickyFolderIsKeptAndSaidToBeTheirs) {
  const char* sticky = std::getenv("KORVANTA_STICKY_FOLDER");
  if (::geteuid() == 0 || sticky == nullptr) GTEST_SKIP() << "needs the unprivileged pass's shared folder";
  const std::filesystem::path folder(sticky);
  const std::string theirs =
      "Файл принадлежит другому пользователю, и в этой общей папке заменить его нельзя. Выберите другое "
      "имя.\r\nПрежний файл с этим именем не изменён.";
  for (const std::string name : {"their-0644.csv", "their-0666.csv"}) {
    SCOPED_TRACE(name);
    const CsvExportTarget t = CsvExportTargetFor(folder / name, 1, std::nullopt);
    ASSERT_EQ(t.verdict, CsvTargetVerdict::Replace);
    const CsvExportResult r = ExportCsvFile(t, fixture.log, fixture.tabs, ';');
    EXPECT_EQ(r.status, CsvExportStatus::Failed);
    EXPECT_TRUE(r.anotherUsersFile);
    EXPECT_TRUE(r.earlierFileKept);
    EXPECT_EQ(readFile(folder / name), "their export\r\n");
    EXPECT_EQ(
        text::cp1251ToUtf8(CsvExportFailedMessage(cp(name), r.error, r.earlierFileKept, r.anotherUsersFile)),
        "Не удалось сохранить файл:\r\n\r\n" + name + ".\r\n\r\n" + theirs);
  }
  const std::filesystem::path mine = folder / ("mine-" + std::to_string(::getpid()) + ".csv");
  EXPECT_EQ(ExportCsvFile(mine, fixture.log, fixture.tabs, ';').status, CsvExportStatus::Written);
  const CsvExportResult again = ExportCsvFile(mine, fixture.log, fixture.tabs, ';');
  EXPECT_EQ(again.status, CsvExportStatus::Written);
  EXPECT_FALSE(again.anotherUsersFile);
  std::filesystem::remove(mine);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().rfind(".korvanta-export-", 0), std::string::npos) << e.path();

  const auto readOnly = dir_ / "read-only.csv";
  writeFile(readOnly, "mine");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const CsvExportResult own = ExportCsvFile(readOnly, fixture.log, fixture.tabs, ';');
  EXPECT_EQ(own.status, CsvExportStatus::Failed);
  EXPECT_FALSE(own.anotherUsersFile);
  EXPECT_NE(text::cp1251ToUtf8(
                CsvExportFailedMessage("x.csv", own.error, own.earlierFileKept, own.anotherUsersFile))
                .find("Нет прав на запись файла в эту папку."),
            std::string::npos);
}

TEST(CsvExportMessages, DoneMessageNamesFileAndSeparator) {
  EXPECT_EQ(text::cp1251ToUtf8(CsvExportDoneMessage(" /tmp/a.txt ", 2)),
            "Готово, файл сохранён:\r\n\r\n/tmp/a.txt.\r\n\r\nРазделитель - знак табуляции.");
  EXPECT_EQ(text::cp1251ToUtf8(CsvExportDoneMessage("a.csv", 0)),
            "Готово, файл сохранён:\r\n\r\na.csv.\r\n\r\nРазделитель - точка с запятой.");
}

}  // namespace
}  // namespace korvanta::tables
