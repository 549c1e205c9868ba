#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app/file_safety.h"
#include "core/app/paths.h"
#include "core/app/trace.h"
#include "core/text/hidden_letters.h"
#include "tests/core/support/other_user.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

// The messages name each path as a folder not judged shows it: hidden letters and bytes
// that are no UTF-8 marked.
const PathInMessage marked = [](std::string_view bytes) { return korvanta::text::shownNameUtf8(bytes); };

class PlantedPathsTest : public TempFolderTest {
 protected:
  PlantedPathsTest() : TempFolderTest("planted") {}

  // A trace started in `program` that writes one line; whether it is on.
  static bool traceOnce(const fs::path& program) {
    TraceFile trace([] { return TimeOfDay{9, 5, 3, 7}; });
    trace.start({"UseFileBug", "Yes"}, program);
    trace.write("a", "b", "c");
    return trace.enabled();
  }
  // The same in the trace's folder judged and held at start.
  static bool traceOnce(const ProgramFolder& start) {
    TraceFile trace([] { return TimeOfDay{9, 5, 3, 7}; });
    trace.start({"UseFileBug", "Yes"}, start.traceFolder.get(), start.tracePath);
    trace.write("a", "b", "c");
    return trace.enabled();
  }
};

constexpr const char* kLine = "9:05:03,007\ta\tb\tc\r\n";

// Whether a start that refused the per-user folder found `fault` at `at`, and its message
// says `cause` and names `at`.
bool toldAs(const ProgramFolder& start, SettingsFolderFault fault, const fs::path& at,
            const std::string& cause) {
  const std::string m = startSettingsMessage(start.path, start.state, start.setAsideSettings, false, marked);
  EXPECT_EQ(start.state.fault, fault);
  EXPECT_EQ(start.state.faultAt, at);
  EXPECT_NE(m.find(cause + "\r\n" + at.string()), std::string::npos) << m;
  return start.state.fault == fault && start.state.faultAt == at &&
         m.find(cause + "\r\n" + at.string()) != std::string::npos;
}

}  // namespace

// What another user leaves on the paths the program walks at start: the start-up sweep of
// killed exports, the trace file and the per-user settings folder. Nothing is removed,
// made or written where another user's link or file leads, and every planted or linked
// file stays byte for byte as it was; the user's own link in a private folder still works.
TEST_F(PlantedPathsTest, NothingIsRemovedMadeOrWrittenWhereAnotherUserLeads) {
  struct Case {
    const char* what;
    bool needsSecondUser;
    // Plants the case in the test's folder and returns the folder whose every file must
    // stay as it was.
    std::function<fs::path()> plant;
    // Does what the program does at start; false when it did not go as the case says.
    std::function<bool()> act;
  };
  const fs::path root = dir_, staging = dir_ / "staging";
  // A folder of the given rights, made fresh.
  const auto folder = [&](const std::string& name, mode_t mode) {
    const fs::path p = root / name;
    fs::create_directories(p);
    EXPECT_EQ(::chmod(p.c_str(), mode), 0);
    return p;
  };
  // Another user's trace file in program/Bug, a folder of the given rights.
  const auto plantTheirTrace = [&](mode_t bugMode, const std::string& name) {
    const fs::path bug = folder("program/Bug", bugMode);
    fs::rename(ForeignFile(staging, name, "their trace\r\n"), bug / "FileBug.log");
    return root / "program";
  };
  const Case cases[] = {
      {"another user's link in the middle of the remembered log folder", true,
       [&] {
         const fs::path shared = folder("shared", 0777), docs = folder("docs/logs", 0755);
         writeFile(docs / ".korvanta-export-abcdef.tmp", "the user's own file of that name\n");
         fs::rename(ForeignLink(staging, "to-docs-1", "../docs"), shared / "mid");
         return root / "docs";
       },
       [&] {
         return removeAbandonedTemporaries(root / "shared" / "mid" / "logs", ".korvanta-export-", ".tmp") ==
                0;
       }},
      {"another user's link in the middle of the settings folder's path", true,
       [&] {
         const fs::path shared = folder("shared", 0777);
         folder("docs", 0755);
         fs::rename(ForeignLink(staging, "to-docs-2", "../docs"), shared / "cfg");
         return root / "docs";
       },
       [&] {
         const ProgramFolder start =
             holdProgramFolder(root / "missing" / "korvanta", (root / "shared" / "cfg").string(), "");
         return !start.folder.valid() &&
                toldAs(start, SettingsFolderFault::ForeignLink, root / "shared" / "cfg",
                       "Путь к ней проходит через ссылку другого пользователя:");
       }},
      {"\"Bug\" others may write holding another user's trace file", true,
       [&] { return plantTheirTrace(0777, "their-trace-1.log"); },
       [&] { return !traceOnce(root / "program"); }},
      {"another user's trace file in the user's own \"Bug\"", true,
       [&] { return plantTheirTrace(0755, "their-trace-2.log"); },
       [&] { return !traceOnce(root / "program"); }},
      {"a hard link as the trace file", false,
       [&] {
         const fs::path bug = folder("program/Bug", 0755), kept = folder("kept", 0755);
         writeFile(kept / "precious.txt", "precious\n");
         fs::create_hard_link(kept / "precious.txt", bug / "FileBug.log");
         return kept;
       },
       [&] { return !traceOnce(root / "program"); }},
      {"the user's own link as \"Bug\" in a private folder gives a trace", false,
       [&] {
         const fs::path program = folder("program", 0755);
         folder("bugs", 0755);
         fs::create_directory_symlink("../bugs", program / "Bug");
         return fs::path();
       },
       [&] { return traceOnce(root / "program") && readFile(root / "bugs" / "FileBug.log") == kLine; }},
      {"the user's own settings link into a folder others may write", false,
       [&] {
         const fs::path program = folder("program", 0755), team = folder("team", 0777);
         folder("program/Bug", 0755);
         writeFile(team / "Korvanta.ini", "[Params]\r\nParam02=1\r\n");
         fs::create_symlink("../team/Korvanta.ini", program / "Korvanta.ini");
         return team;
       },
       [&] {
         // The settings go to the per-user folder, the link is set aside (the user is
         // told), and the trace stays in the program folder's "Bug".
         const ProgramFolder start =
             holdProgramFolder(root / "program" / "korvanta", (root / "xdg").string(), "");
         return start.path == root / "xdg" / "korvanta" && start.folder.valid() &&
                start.setAsideSettings == root / "program" / "Korvanta.ini" && traceOnce(start) &&
                readFile(root / "program" / "Bug" / "FileBug.log") == kLine;
       }},
      {"the per-user folder in a folder others may write", false, [&] { return folder("shared", 0777); },
       [&] {
         const ProgramFolder start =
             holdProgramFolder(root / "missing" / "korvanta", (root / "shared").string(), "");
         return !start.folder.valid() && !start.traceFolder.valid() &&
                !fs::exists(root / "shared" / "korvanta") &&
                toldAs(start, SettingsFolderFault::AboveOpenToOthers, root / "shared",
                       "В папку над ней могут писать другие пользователи:");
       }},
      {"another user's per-user folder, open to all, in a folder of theirs", false,
       [&] {
         const fs::path theirs = folder("theirs", 0777), planted = folder("theirs/korvanta", 0777);
         writeFile(planted / "Korvanta.ini", "[Params]\r\nParam03=/their/logs\r\n");
         // Run unprivileged, the user's own folders open to all stand in for theirs.
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
           EXPECT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
         }
         return theirs;
       },
       [&] {
         const ProgramFolder start =
             holdProgramFolder(root / "missing" / "korvanta", (root / "theirs").string(), "");
         if (::geteuid() != 0)
           return !start.folder.valid() &&
                  toldAs(start, SettingsFolderFault::OpenToOthers, root / "theirs" / "korvanta",
                         "В папку могут писать другие пользователи:");
         return !start.folder.valid() &&
                toldAs(start, SettingsFolderFault::OwnedByAnother, root / "theirs" / "korvanta",
                       "Папка принадлежит другому пользователю:");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsSecondUser && !HasSecondUser()) continue;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path() != staging) fs::remove_all(e.path());
    const fs::path kept = c.plant();
    const auto before = kept.empty() ? decltype(Snapshot(dir_))() : Snapshot(kept);
    EXPECT_TRUE(c.act());
    if (!kept.empty()) {
      EXPECT_EQ(Snapshot(kept), before);
    }
  }
}
