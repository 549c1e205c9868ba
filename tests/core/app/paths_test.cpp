#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/paths.h"
#include "core/app/settings.h"
#include "core/app/trace.h"
#include "core/text/hidden_letters.h"
#include "tests/core/support/access_acl.h"
#include "tests/core/support/fake_accounts.h"
#include "tests/core/support/other_user.h"
#include "tests/core/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace korvanta::app;

namespace {

// The messages name each path as a folder not judged shows it: hidden letters and bytes
// that are no UTF-8 marked.
const PathInMessage marked = [](std::string_view bytes) { return korvanta::text::shownNameUtf8(bytes); };

class PathsTest : public TempFolderTest {
 protected:
  PathsTest() : TempFolderTest("paths") {}
  void TearDown() override {
    restoreOwnerRights(dir_ / "bin");
    TempFolderTest::TearDown();
  }
};

}  // namespace

TEST_F(PathsTest, WritableExecutableFolderIsTheProgramFolder) {
  fs::create_directories(dir_ / "bin");
  fs::permissions(dir_ / "bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  const fs::path folder = programFolder(dir_ / "bin" / "korvanta", (dir_ / "xdg").string(), dir_.string());
  EXPECT_EQ(folder, dir_ / "bin");
  EXPECT_FALSE(fs::exists(dir_ / "xdg"));
  EXPECT_EQ(settingsFilePath(folder), dir_ / "bin" / "Korvanta.ini");
  EXPECT_EQ(traceFilePath(folder), dir_ / "bin" / "Bug" / "FileBug.log");
}

TEST_F(PathsTest, OtherwiseTheUsersConfigFolderIsCreated) {
  // A folder that does not exist cannot be written, even by root.
  const fs::path exe = dir_ / "missing" / "korvanta";
  EXPECT_EQ(programFolder(exe, (dir_ / "xdg").string(), dir_.string()), dir_ / "xdg" / "korvanta");
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "korvanta"));
  // Unset or relative XDG_CONFIG_HOME: ~/.config.
  EXPECT_EQ(programFolder(exe, "", dir_.string()), dir_ / ".config" / "korvanta");
  EXPECT_EQ(programFolder(exe, "relative/cfg", dir_.string()), dir_ / ".config" / "korvanta");
  EXPECT_TRUE(fs::is_directory(dir_ / ".config" / "korvanta"));
  EXPECT_EQ(programFolder({}, "", dir_.string()), dir_ / ".config" / "korvanta");
}

// The per-user folder and the folders on its way are made for the user alone, whatever
// the umask lets others have.
TEST_F(PathsTest, TheUsersConfigFolderIsMadePrivate) {
  const mode_t before = ::umask(002);
  const ProgramFolder start = holdProgramFolder(dir_ / "missing" / "korvanta", "", dir_.string());
  ::umask(before);
  EXPECT_TRUE(start.folder.valid());
  for (const fs::path& made : {dir_ / ".config", dir_ / ".config" / "korvanta"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
}

// Folder rights bind only a user other than root: CI runs this binary a second time as
// an unprivileged user (tests/support/run_unprivileged.sh), where this runs for real.
TEST_F(PathsTest, ReadOnlyExecutableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs in the unprivileged pass";
  fs::create_directories(dir_ / "bin");
  fs::permissions(dir_ / "bin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(programFolder(dir_ / "bin" / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
}

TEST(PermissionPass, RunsAsAnUnprivilegedUser) {
  if (std::getenv("KORVANTA_UNPRIVILEGED_PASS") == nullptr) GTEST_SKIP() << "the usual pass";
  EXPECT_NE(::geteuid(), 0u);
}

// A folder others may write (a copy unpacked in a shared folder), or one of another
// user, never holds the settings or the trace: someone could plant links there.
TEST(ProgramFolderRule, OnlyTheUsersOwnFolderNobodyElseWrites) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool used;
  };
  const Case cases[] = {
      {S_IFDIR | 0755, 1000, true},  {S_IFDIR | 0700, 1000, true},   {S_IFDIR | 0775, 1000, false},
      {S_IFDIR | 0757, 1000, false}, {S_IFDIR | 01777, 1000, false}, {S_IFDIR | 0755, 1001, false},
      {S_IFDIR | 0555, 1000, false}, {S_IFLNK | 0777, 1000, false},  {S_IFREG | 0644, 1000, false},
  };
  for (const Case& c : cases) {
    struct stat st {};
    st.st_mode = c.mode;
    st.st_uid = c.owner;
    EXPECT_EQ(ownPrivateFolder(st, 1000, [] { return AccessAcl::ModeOnly; }), c.used)
        << std::oct << c.mode << std::dec << " owner " << c.owner;
  }
}

TEST_F(PathsTest, SharedOrForeignExecutableFolderIsNotUsed) {
  // The folder's group has another account in it.
  const FakeAccounts accounts(FakeAccounts::FilesGroup::SharedWithAnother);
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  fs::permissions(bin, fs::perms::all);  // world-writable, as an unpacked shared copy may be
  EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  fs::permissions(bin, fs::perms::owner_all | fs::perms::group_all);
  EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  if (::geteuid() == 0) {
    fs::permissions(bin, fs::perms::owner_all);
    ASSERT_EQ(::chown(bin.c_str(), 65534, 65534), 0);
    EXPECT_EQ(programFolder(bin / "korvanta", "", dir_.string()), dir_ / ".config" / "korvanta");
  }
}

// The user's copy of the program in victools/, inside a folder others may write, and
// another user at work on the path: the settings file is made at start in the folder
// judged then, and every later read and write stays in that folder. The other user's
// folder (reached through their link) and its planted settings file stay byte for byte
// as they were, and no settings file the user's run writes is one others may write.
TEST_F(PathsTest, TheSettingsStayInTheFolderJudgedAtStart) {
  if (!HasSecondUser()) GTEST_SKIP() << "no second user in this run";
  // A group-writable folder is a team's: its group has another account in it.
  const FakeAccounts accounts(FakeAccounts::FilesGroup::SharedWithAnother);
  const fs::path team = dir_ / "team", tools = team / "victools", trap = dir_ / "trap";
  const fs::path staging = dir_ / "staging", xdg = dir_ / "xdg";
  const std::string planted = "[Params]\r\nPlanted=1\r\n";
  struct Case {
    const char* what;
    mode_t team;                   // the rights of the folder that holds victools/
    bool linkAtStart;              // another user's link stands in place of victools/ from the start
    const char* link;              // that link, or the one swapped in after start; none when null
    bool ownSettingsLink = false;  // victools/Korvanta.ini is the user's own link into trap/
  };
  const Case cases[] = {
      {"the folder swapped for another user's link after start", 0777, false, "to-trap-1"},
      {"another user's link in the path at start", 0777, true, "to-trap-2"},
      {"a group-writable parent, the folder swapped after start", 0770, false, "to-trap-3"},
      {"a sticky parent, the folder swapped after start", 01777, false, "to-trap-4"},
      {"the user's own settings link into a folder others may write", 0755, false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {team, trap, staging, xdg}) fs::remove_all(p);
    fs::create_directory(team);
    ASSERT_EQ(::chmod(team.c_str(), c.team), 0);
    // The other user's folder, open to all, with a settings file of theirs in it.
    fs::create_directory(trap);
    ASSERT_EQ(::chmod(trap.c_str(), 0777), 0);
    writeFile(trap / "Korvanta.ini", planted);
    ASSERT_EQ(::chmod((trap / "Korvanta.ini").c_str(), 0666), 0);
    if (c.linkAtStart) {
      const fs::path link = ForeignLink(staging, c.link, "../trap");
      ASSERT_FALSE(link.empty());
      fs::rename(link, tools);
    } else {
      fs::create_directory(tools);
      ASSERT_EQ(::chmod(tools.c_str(), 0755), 0);
    }
    if (c.ownSettingsLink) fs::create_symlink("../../trap/Korvanta.ini", tools / "Korvanta.ini");
    const auto trapBefore = Snapshot(trap);

    // Start: the folder is judged and held, the settings file made in it.
    ProgramFolder start = holdProgramFolder(tools / "korvanta", xdg.string(), dir_.string());
    const fs::path judged = c.linkAtStart || c.ownSettingsLink ? xdg / "korvanta" : tools;
    EXPECT_EQ(start.path, judged);
    auto settings = openSettingsFile(std::move(start.folder), settingsFilePath(start.path));
    ASSERT_TRUE(settings);
    fs::path judgedNow = judged;
    if (!c.linkAtStart && c.link) {
      fs::rename(tools, team / "victools.old");
      const fs::path link = ForeignLink(staging, c.link, "../trap");
      ASSERT_FALSE(link.empty());
      fs::rename(link, tools);
      judgedNow = team / "victools.old";
    }

    // Two boxes ticked on the settings page: written in the folder judged at start.
    EXPECT_EQ(settings->readString("Params", "Planted", "none"), "none");
    EXPECT_TRUE(settings->writeBool("Params", "Param02", true));
    EXPECT_TRUE(settings->writeBool("Params", "Param13", true));
    EXPECT_EQ(settings->lastRefusal(), IniWriteRefusal::None);
    EXPECT_EQ(readFile(judgedNow / "Korvanta.ini"), "[Params]\r\nParam02=1\r\nParam13=1\r\n");
    EXPECT_EQ(Snapshot(judgedNow).size(), 1u);  // no temporary file left beside it
    EXPECT_EQ(Snapshot(trap), trapBefore);
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      if (e.is_symlink() || e.path().filename() != "Korvanta.ini" || e.path() == trap / "Korvanta.ini")
        continue;
      EXPECT_EQ(e.status().permissions() & fs::perms::others_write, fs::perms::none) << e.path();
    }
  }
}

// Folders the user made under umask 002 on a system that gives each user a group of their
// own have rights 0775: that group has nobody else in it, so they count as the user's
// alone, as 0755 ones do, in every judgement: the program's folder, the per-user folder
// and the folder it lies in (whether there already or made there), "Bug", and a folder
// holding a link the walk follows (the export's, the sweep's, the settings file's). A group
// with anybody else in it, a second entry of its number, one that cannot be told, the
// others' right, or an access ACL that lets another account write (its mask is what the
// group's bits then show) keeps them out; an ACL that lets another account only read does
// not. The ACL rows are left out on a file system that takes no ACLs.
TEST_F(PathsTest, TheUsersPrivateGroupCountsAsTheUserInEveryJudgement) {
  using Kind = FakeAccounts::FilesGroup;
  // The rights an access ACL gives another account (read 4, write 2, search 1); -1: no ACL.
  constexpr int kNoAcl = -1, kOtherWrites = 7, kOtherReads = 5;
  struct Case {
    const char* what;
    mode_t mode;
    Kind group;
    bool closed;  // nobody but the user may write a folder of these rights
    int acl = kNoAcl;
  };
  const Case cases[] = {
      {"the user's private group", 0775, Kind::UsersPrivate, true},
      {"the user's private group, nothing for others", 0770, Kind::UsersPrivate, true},
      {"the user's private group, an ACL letting another account write", 0775, Kind::UsersPrivate, false,
       kOtherWrites},
      {"the user's private group, an ACL letting another account only read", 0755, Kind::UsersPrivate, true,
       kOtherReads},
      {"a second entry of the group's number lists another account", 0775, Kind::SecondEntry, false},
      {"a group shared with another account", 0775, Kind::SharedWithAnother, false},
      {"another account's primary group", 0775, Kind::AnotherAccounts, false},
      {"a group nobody is in", 0775, Kind::Empty, false},
      {"a group the database does not know", 0775, Kind::Unknown, false},
      {"the user's private group, open to all", 0777, Kind::UsersPrivate, false},
      {"the user's private group, others may write", 0757, Kind::UsersPrivate, false},
      {"a shared group that may not write", 0755, Kind::SharedWithAnother, true},
  };
  const fs::path bin = dir_ / "bin", xdg = dir_ / "xdg", perUser = xdg / "korvanta";
  const fs::path installed = dir_ / "installed" / "korvanta";  // a folder the user cannot write
  const auto folder = [](const fs::path& p, mode_t mode) {
    fs::create_directories(p);
    EXPECT_EQ(::chmod(p.c_str(), mode), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeAccounts accounts(c.group);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    // The folder judged: made with the case's rights and given its ACL.
    bool aclsRefused = false;
    const auto judged = [&](const fs::path& p) {
      folder(p, c.mode);
      if (c.acl != kNoAcl && !GiveAccessAcl(p, c.mode, ::geteuid() + 1, static_cast<unsigned>(c.acl))) {
        EXPECT_TRUE(AclsRefused(errno)) << p;
        aclsRefused = true;
      }
    };
    judged(dir_ / "probe");
    if (aclsRefused) continue;

    // The executable's folder keeps the settings and the trace.
    judged(bin);
    ProgramFolder start = holdProgramFolder(bin / "korvanta", xdg.string(), dir_.string());
    EXPECT_EQ(start.path, c.closed ? bin : perUser);
    EXPECT_EQ(start.tracePath, c.closed ? bin : perUser);
    EXPECT_EQ(start.state.fault, SettingsFolderFault::None);

    // The per-user folder, in a folder of the user's alone.
    fs::remove_all(xdg);
    folder(xdg, 0700);
    judged(perUser);
    start = holdProgramFolder(installed, xdg.string(), dir_.string());
    EXPECT_EQ(start.folder.valid(), c.closed);
    EXPECT_EQ(start.state.fault, c.closed ? SettingsFolderFault::None : SettingsFolderFault::OpenToOthers);

    // The folder the per-user folder lies in, with the per-user folder made in it or
    // there already.
    for (const bool there : {false, true}) {
      fs::remove_all(xdg);
      judged(xdg);
      if (there) folder(perUser, 0700);
      start = holdProgramFolder(installed, xdg.string(), dir_.string());
      EXPECT_EQ(start.folder.valid(), c.closed) << there;
      EXPECT_EQ(fs::exists(perUser), c.closed || there) << there;
      EXPECT_EQ(start.state.fault,
                c.closed ? SettingsFolderFault::None : SettingsFolderFault::AboveOpenToOthers)
          << there;
      if (!c.closed) {
        EXPECT_EQ(start.state.faultAt, xdg) << there;
      }
    }

    // "Bug" in a program folder of the user's alone.
    folder(dir_ / "program", 0755);
    judged(dir_ / "program" / "Bug");
    TraceFile trace([] { return TimeOfDay{9, 5, 3, 7}; });
    trace.start({"UseFileBug", "Yes"}, dir_ / "program");
    trace.write("a", "b", "c");
    EXPECT_EQ(trace.enabled(), c.closed);

    // The user's own link in a folder of these rights.
    judged(dir_ / "links");
    folder(dir_ / "real", 0755);
    fs::create_directory_symlink("../real", dir_ / "links" / "alias");
    const HeldName held = holdFolderOf(dir_ / "links" / "alias" / "out.csv");
    EXPECT_EQ(held.followable(), c.closed);
    EXPECT_EQ(held.verdict, c.closed ? LinkVerdict::OwnLink : LinkVerdict::SharedFolder);
  }
}

// A per-user folder that is not used is told with its cause in words, the folder or link
// concerned and what the user can do, and never as the program's folder. A folder refused
// for its access ACL alone (under a mask that lets write, whoever the ACL names) is told
// so, with the command that takes the write right from the mask. The ACL rows are left out
// on a file system that takes no ACLs.
TEST_F(PathsTest, ARefusedPerUserFolderIsToldWithItsCause) {
  using Kind = FakeAccounts::FilesGroup;
  const fs::path xdg = dir_ / "xdg", perUser = xdg / "korvanta", shared = dir_ / "shared";
  const auto folder = [](const fs::path& p, mode_t mode) {
    fs::create_directories(p);
    EXPECT_EQ(::chmod(p.c_str(), mode), 0);
  };
  struct Case {
    const char* what;
    bool rootOnly;  // another user's folders are made by root
    Kind group;
    std::function<void()> plant;
    SettingsFolderFault fault;
    fs::path faultAt;
    std::vector<std::string> says;
    bool acl = false;  // the folder is given an access ACL
  };
  const std::string othersWrite = "В папку могут писать другие пользователи:\r\n";
  const std::string aboveOthersWrite = "В папку над ней могут писать другие пользователи:\r\n";
  const std::string aclWrite =
      "Список доступа (ACL) папки может давать право записи в неё другим пользователям:\r\n";
  const std::string aboveAclWrite =
      "Список доступа (ACL) папки над ней может давать право записи в неё другим пользователям:\r\n";
  // A folder of rights 0775 whose access ACL names `account` with every right.
  const auto aclFolder = [&folder](const fs::path& p, uid_t account) {
    folder(p, 0775);
    EXPECT_TRUE(GiveAccessAcl(p, 0775, account, 7)) << p;
  };
  const bool aclsTaken = [&] {
    folder(dir_ / "probe", 0775);
    const bool taken = GiveAccessAcl(dir_ / "probe", 0775, ::geteuid() + 1, 7) || !AclsRefused(errno);
    fs::remove_all(dir_ / "probe");
    return taken;
  }();
  const std::string ownFolderHint = "укажите в переменной окружения XDG_CONFIG_HOME свою папку";
  const Case cases[] = {
      {"others may write it",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         folder(perUser, 0777);
       },
       SettingsFolderFault::OpenToOthers,
       perUser,
       {othersWrite + perUser.string(), "chmod go-w " + perUser.string()}},
      {"a group with another account in it may write it",
       false,
       Kind::SharedWithAnother,
       [&] {
         folder(xdg, 0700);
         folder(perUser, 0775);
       },
       SettingsFolderFault::OpenToOthers,
       perUser,
       {othersWrite + perUser.string(), "chmod go-w " + perUser.string()}},
      {"others may write the folder it lies in",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0777);
         folder(perUser, 0700);
       },
       SettingsFolderFault::AboveOpenToOthers,
       xdg,
       {aboveOthersWrite + xdg.string(), "chmod go-w " + xdg.string(), ownFolderHint}},
      {"others may write the folder it would be made in",
       false,
       Kind::UsersPrivate,
       [&] { folder(xdg, 01777); },
       SettingsFolderFault::AboveOpenToOthers,
       xdg,
       {aboveOthersWrite + xdg.string(), "chmod go-w " + xdg.string()}},
      {"others may write a folder further up, where the missing ones would be made",
       false,
       Kind::UsersPrivate,
       [&] { EXPECT_EQ(::chmod(dir_.c_str(), 0777), 0); },
       SettingsFolderFault::AboveOpenToOthers,
       dir_,
       {aboveOthersWrite + dir_.string(), "chmod go-w " + dir_.string()}},
      {"the user's own link leads into a folder others may write",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         folder(shared / "korvanta", 0777);
         fs::create_directory_symlink("../shared/korvanta", perUser);
       },
       SettingsFolderFault::OpenToOthers,
       shared / "korvanta",
       {othersWrite + (shared / "korvanta").string(), "(путь к папке настроек проходит через ссылку)",
        "chmod go-w " + (shared / "korvanta").string()}},
      {"the path leads through a link in a folder others may write",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0777);
         folder(shared, 0700);
         fs::create_directory_symlink("../shared", perUser);
       },
       SettingsFolderFault::LinkInOpenFolder,
       perUser,
       {"Путь к ней проходит через ссылку в папке, в которую могут писать другие пользователи:\r\n" +
            perUser.string(),
        ownFolderHint}},
      {"links in a ring",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         fs::create_directory_symlink("ring", perUser);
         fs::create_directory_symlink("korvanta", xdg / "ring");
       },
       SettingsFolderFault::LinkLoop,
       perUser,
       {"слишком длинную цепочку ссылок", ownFolderHint}},
      {"a file in its place",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         writeFile(perUser, "not a folder\n");
       },
       SettingsFolderFault::NotAFolder,
       perUser,
       {"находится файл, а не папка:\r\n" + perUser.string()}},
      {"no right to write in it",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         folder(perUser, 0555);
       },
       SettingsFolderFault::NotWritable,
       perUser,
       {"Нет прав на запись в папку:\r\n" + perUser.string(), "chmod u+w " + perUser.string()}},
      {"another user owns it",
       true,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         folder(perUser, 0755);
         EXPECT_EQ(::chown(perUser.c_str(), 65534, 65534), 0);
       },
       SettingsFolderFault::OwnedByAnother,
       perUser,
       {"Папка принадлежит другому пользователю:\r\n" + perUser.string(), "Переименуйте или удалите её"}},
      {"another user owns the folder it lies in",
       true,
       Kind::UsersPrivate,
       [&] {
         folder(perUser, 0700);
         EXPECT_EQ(::chmod(xdg.c_str(), 0755), 0);
         EXPECT_EQ(::chown(xdg.c_str(), 65534, 65534), 0);
       },
       SettingsFolderFault::AboveOwnedByAnother,
       xdg,
       {"Папка над ней принадлежит другому пользователю:\r\n" + xdg.string(), "Вместо неё " + ownFolderHint}},
      {"its access ACL lets another account write it",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         aclFolder(perUser, ::geteuid() + 1);
       },
       SettingsFolderFault::OpenToOthers,
       perUser,
       {aclWrite + perUser.string(), "chmod go-w " + perUser.string()},
       true},
      {"its access ACL names the user alone, under a mask that lets write",
       false,
       Kind::UsersPrivate,
       [&] {
         folder(xdg, 0700);
         aclFolder(perUser, ::geteuid());
       },
       SettingsFolderFault::OpenToOthers,
       perUser,
       {aclWrite + perUser.string(), "chmod go-w " + perUser.string()},
       true},
      {"the access ACL of the folder it lies in lets another account write it",
       false,
       Kind::UsersPrivate,
       [&] {
         aclFolder(xdg, ::geteuid() + 1);
         folder(perUser, 0700);
       },
       SettingsFolderFault::AboveOpenToOthers,
       xdg,
       {aboveAclWrite + xdg.string(), "chmod go-w " + xdg.string(), ownFolderHint},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootOnly && ::geteuid() != 0) continue;
    if (c.acl && !aclsTaken) continue;
    const FakeAccounts accounts(c.group);
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    for (const auto& e : fs::directory_iterator(dir_)) {
      ::chmod(e.path().c_str(), 0700);
      fs::remove_all(e.path());
    }
    c.plant();
    const ProgramFolder start = holdProgramFolder(dir_ / "installed" / "korvanta", xdg.string(), "");
    EXPECT_EQ(start.path, perUser);
    EXPECT_FALSE(start.folder.valid());
    EXPECT_TRUE(start.state.perUser);
    EXPECT_EQ(start.state.fault, c.fault);
    EXPECT_EQ(start.state.faultAt, c.faultAt);
    // Nothing is made where others may write.
    if (c.faultAt == dir_) {
      EXPECT_FALSE(fs::exists(xdg));
    }
    const std::string m =
        startSettingsMessage(start.path, start.state, start.setAsideSettings, false, marked);
    EXPECT_EQ(m.rfind("Настройки не сохраняются: папка настроек не используется:\r\n" + perUser.string() +
                          "\r\n\r\n",
                      0),
              0u)
        << m;
    for (const std::string& part : c.says) EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
    EXPECT_EQ(m.find("ACL") != std::string::npos, c.acl) << m;
    EXPECT_EQ(m.find("папке программы"), std::string::npos) << m;
    const std::string tail =
        "\r\n\r\nПрограмма работает без файла настроек: изменения действуют до закрытия программы.";
    EXPECT_EQ(m.substr(m.size() - std::min(m.size(), tail.size())), tail);
  }
}

// A settings link beside the program set aside at the same start as a refused per-user
// folder: one message names both.
TEST_F(PathsTest, ASetAsideSettingsLinkIsNamedWithTheRefusedPerUserFolder) {
  const fs::path program = dir_ / "program", team = dir_ / "team", xdg = dir_ / "xdg";
  fs::create_directories(program);
  fs::create_directories(team);
  fs::create_directories(xdg / "korvanta");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(team.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((xdg / "korvanta").c_str(), 0777), 0);
  fs::create_symlink("../team/Korvanta.ini", program / "Korvanta.ini");
  const ProgramFolder start = holdProgramFolder(program / "korvanta", xdg.string(), "");
  EXPECT_EQ(start.setAsideSettings, program / "Korvanta.ini");
  EXPECT_FALSE(start.folder.valid());
  EXPECT_EQ(start.state.fault, SettingsFolderFault::OpenToOthers);
  const std::string m = startSettingsMessage(start.path, start.state, start.setAsideSettings, false, marked);
  EXPECT_NE(m.find("В папку могут писать другие пользователи:\r\n" + (xdg / "korvanta").string()),
            std::string::npos)
      << m;
  EXPECT_NE(m.find(settingsLinkSetAsideNotice((program / "Korvanta.ini").string(), marked)),
            std::string::npos)
      << m;
}

// What the start says of the settings file, once: nothing when the file is in use; the
// link set aside and the file in use instead; the program folder's own words when the file
// could not be made there; the per-user folder's, with the link set aside, when it could
// not be made there; and for a refused per-user folder its cause, the place and what to do,
// with a command the shell takes whatever the path holds.
TEST(StartSettingsMessage, SaysWhatHappened) {
  const std::string folder = "/home/u/.config/korvanta", link = "/opt/k/Korvanta.ini";
  const std::string noFile =
      "\r\n\r\nПрограмма работает без файла настроек: изменения действуют до закрытия программы.";
  SettingsFolderState perUser;
  perUser.perUser = true;
  SettingsFolderState sharedAbove = perUser;
  sharedAbove.fault = SettingsFolderFault::AboveOpenToOthers;
  sharedAbove.faultAt = "/tmp";
  SettingsFolderState hidden = perUser;
  hidden.fault = SettingsFolderFault::NotWritable;
  hidden.faultAt = "/home/u/\xE2\x80\xAEgnp.\xFF/it's \\";
  SettingsFolderState quoted = perUser;
  quoted.fault = SettingsFolderFault::OpenToOthers;
  quoted.faultAt = "/home/u/it's mine/korvanta";
  quoted.faultAtIsUsers = true;
  quoted.throughLink = true;
  struct Case {
    const char* what;
    std::string folder;
    SettingsFolderState state;
    std::string setAside;
    bool opened;
    std::string expected;
  };
  const Case cases[] = {
      {"in use", folder, perUser, "", true, ""},
      {"in use, a link set aside", folder, perUser, link, true,
       settingsLinkSetAsideMessage(link, folder + "/Korvanta.ini", marked)},
      {"not made in the program's folder",
       "/opt/korvanta",
       {},
       "",
       false,
       settingsFileWarning("/opt/korvanta", marked)},
      {"not made in the per-user folder, a link set aside", folder, perUser, link, false,
       "Убедитесь в наличии прав для создания и изменения файлов в папке настроек:\r\n" + folder +
           "\r\n\r\n" + settingsLinkSetAsideNotice(link, marked) + noFile},
      {"in a folder others may write, not the user's", "/tmp/korvanta", sharedAbove, "", false,
       "Настройки не сохраняются: папка настроек не используется:\r\n/tmp/korvanta\r\n\r\n"
       "В папку над ней могут писать другие пользователи:\r\n/tmp\r\n\r\n"
       "Вместо неё укажите в переменной окружения XDG_CONFIG_HOME свою папку, в которую не могут писать "
       "другие пользователи." +
           noFile},
      {"through a link into a folder of an awkward name", folder, quoted, link, false,
       "Настройки не сохраняются: папка настроек не используется:\r\n" + folder +
           "\r\n\r\nВ папку могут писать другие пользователи:\r\n/home/u/it's mine/korvanta\r\n"
           "(путь к папке настроек проходит через ссылку)\r\n\r\n"
           "Запретите запись в неё другим пользователям, например командой:\r\n"
           "chmod go-w '/home/u/it'\\''s mine/korvanta'\r\n\r\n" +
           settingsLinkSetAsideNotice(link, marked) + noFile},
      // The folders are named marked, and the command names the folder byte for byte with
      // every byte it would not show written out.
      {"a folder holding a direction override, a stray byte and a trailing blank",
       "/home/u/\xE2\x80\xAEgnp.\xFF/it's \\/korvanta ", hidden, "", false,
       "Настройки не сохраняются: папка настроек не используется:\r\n"
       "/home/u/‹U+202E›gnp.‹xFF›/it's \\/korvanta‹U+0020›\r\n\r\n"
       "Нет прав на запись в папку:\r\n/home/u/‹U+202E›gnp.‹xFF›/it's \\\r\n\r\n"
       "Разрешите себе запись в неё, например командой:\r\n"
       "chmod u+w $'/home/u/\\xE2\\x80\\xAEgnp.\\xFF/it\\'s \\\\'" +
           noFile},
  };
  for (const Case& c : cases)
    EXPECT_EQ(startSettingsMessage(c.folder, c.state, c.setAside, c.opened, marked), c.expected) << c.what;
}

// A folder the window shows raw (its name has a twin beside it) is written in the command
// byte for byte: the command never reads as the twin's, and still names this folder.
TEST(StartSettingsMessage, AFolderShownRawIsWrittenInTheCommandByteForByte) {
  SettingsFolderState state;
  state.perUser = true;
  state.fault = SettingsFolderFault::OpenToOthers;
  state.faultAt = "/tmp/Кот";
  state.faultAtIsUsers = true;
  const std::string raw = "/tmp/‹U+041A›‹U+043E›‹U+0442›";
  const PathInMessage twinShownRaw = [&](std::string_view bytes) {
    std::string shown(bytes);
    if (shown.rfind(state.faultAt.string(), 0) == 0) shown.replace(0, state.faultAt.string().size(), raw);
    return shown;
  };
  const std::string m = startSettingsMessage("/tmp/Кот/korvanta", state, "", false, twinShownRaw);
  EXPECT_NE(m.find(":\r\n" + raw + "/korvanta\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find(":\r\n" + raw + "\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("chmod go-w $'/tmp/\\xD0\\x9A\\xD0\\xBE\\xD1\\x82'\r\n"), std::string::npos) << m;
  EXPECT_EQ(m.find("Кот"), std::string::npos) << m;
  // Shown as itself, the folder is named so in the command too.
  EXPECT_NE(startSettingsMessage("/tmp/Кот/korvanta", state, "", false, marked).find("chmod go-w '/tmp/Кот'"),
            std::string::npos);
}

TEST(Paths, ExecutableAndHome) {
  const fs::path exe = executablePath();
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "core_app_tests");
  EXPECT_TRUE(homeFolder().is_absolute());
  EXPECT_EQ(defaultLogFolder(), homeFolder());
}
