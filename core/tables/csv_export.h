#pragma once
// Writing the loaded log as a delimited text file, as the general table shows it: one
// header line of the parameters' full names and "Время (сек)", one line per frame with
// the displayed values and the frame time. Windows-1251, every line ended by CR LF. The
// CSV import reads such a file back (it knows the separator and the "(hех)" marker).
//
// The file is written beside the target under a temporary name and renamed over the
// target only once every byte is written, so a failed or cancelled export never leaves
// a half-written file under the user's name and keeps an earlier file of that name.
// The temporary name is short and of its own (".korvanta-export-XXXXXX.tmp"), so any
// name the folder takes can be exported to; the file is private to the user from its
// creation (it holds the new content of what may be a private file) and takes its
// rights just before the rename (app::modeForReplacing). It is locked while written, and an
// export removes the unlocked ones a killed export left behind in its folder, whatever
// their age. A symbolic link stays a link and the file it points at is replaced, but
// only a link of the user's own in a folder nobody else may write (the rule of the
// settings writer, app::holdFolderOf), and that rule holds for every link on the
// path, in the folders as in the last part: one planted by another user in a shared
// folder may point at any file of the user's. The folder judged is held open from the
// check to the rename, and the name is looked at again just before the rename.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/file_safety.h"
#include "core/intake/log_tables.h"
#include "core/profiles/profile_application.h"

namespace korvanta::tables {

// The save dialog's three file types, by their 1-based filter index.
struct CsvSeparatorChoice {
  char separator = ';';
  std::string closingLine;  // last line of the completion message (Windows-1251)
};
// 1 ";", 2 TAB, 3 ","; any other index ";".
CsvSeparatorChoice CsvSeparatorForFilter(int filterIndex);

// The save dialog's filter list, in the dialog's order (Windows-1251 texts of the form
// "Разделитель - точка с запятой (*.csv)") and the extension each one writes.
struct CsvFileType {
  std::string caption;
  std::string extension;  // ".csv" or ".txt"
};
const std::array<CsvFileType, 3>& CsvFileTypes();

// A text as the file carries it: every separator replaced by ".", then every byte up
// to 0x20 removed from both ends.
std::string CsvCleanText(std::string_view text, char separator);

// Header line (without CR LF): the full name of every parameter column of the general
// table in column order, joined by the separator, every "(hex)" written as "(hех)"
// (Cyrillic е and х), then the separator and "Время (сек)". A column's full name is
// the row of its group's tab list (2101: tab 2, or tab 0 when tab 2 is empty; 2103:
// tab 3; 2102: tab 4; 2107: tab 5) at the column's place among its group's columns; a
// column beyond its tab list keeps the table's short name, so header and values never
// shift against each other.
std::string CsvHeaderLine(const intake::LoadedLog& log, const profiles::TabDescriptors& tabs, char separator);

// Progress of a long export: rows written so far and in all. Returning false cancels.
using CsvExportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The whole file in memory (header and every row, each line ended by CR LF).
std::string CsvExportText(const intake::LoadedLog& log, const profiles::TabDescriptors& tabs, char separator);

// Where the chosen name leads and whether the file may go there.
enum class CsvTargetVerdict {
  New,         // nothing of that name yet
  Replace,     // an earlier file, replaced once the user agrees
  LoadedFile,  // the file that is loaded (a log, or an imported CSV): never replaced
  HardLinked,  // a file with other hard links: replacing it would break them
  Folder,      // a folder of that name
  NotAFile,    // a FIFO, a device or a socket
  UnsafeLink,  // a link of another user, or one in a folder others may write
};
// The chosen name as judged before the question, held until the file is written: the
// folder the name stands in stays open, and the write creates its temporary file, looks
// at the name again and renames through that folder alone, so a folder of the path
// renamed or swapped for a link in the meantime never takes the file elsewhere.
struct CsvExportTarget {
  std::filesystem::path path;         // the chosen name, with the file type's extension when it had none
  std::filesystem::path writePath;    // the file written: the target of a symbolic link
  std::filesystem::path refusedLink;  // an UnsafeLink's link: the chosen name or a link on its way
  CsvTargetVerdict verdict = CsvTargetVerdict::New;
  int error = 0;                            // why the folder could not be opened (the write then fails so)
  app::UniqueFd folder;                     // the folder holding `leaf`, open from the check to the rename
  std::string leaf;                         // the file's name in `folder`
  app::UniqueFd earlier;                    // that file, held open: its inode number is never another file's
  std::optional<struct stat> seen;          // the file under `leaf` at the check; nothing when there was none
  std::optional<app::FileIdentity> loaded;  // the loaded file, never written over
};
// The decision for the name the save dialog gave back (`chosen`) with the file type
// `filterIndex`, and the identity of the loaded file (nothing when there is none).
// The loaded file is recognised by device and inode, whatever name, link or hard
// link reaches it.
CsvExportTarget CsvExportTargetFor(const std::filesystem::path& chosen, int filterIndex,
                                   const std::optional<app::FileIdentity>& loaded);

enum class CsvExportStatus {
  Written,
  Cancelled,
  Failed,
  Changed,  // the file or a folder of its path is not what the check saw: nothing written
};

struct CsvExportResult {
  CsvExportStatus status = CsvExportStatus::Failed;
  std::int64_t rows = 0;         // frame lines written
  int error = 0;                 // the system's error number of a failure
  bool earlierFileKept = false;  // an earlier file of that name still stands as it was
  // The replace was refused because the earlier file is another user's in a folder whose
  // sticky bit (a shared folder such as /tmp) lets only its owner replace or remove it:
  // the folder takes new files, but not in place of that one.
  bool anotherUsersFile = false;
};

// Writes the file through a temporary file in the held folder, then renames it over
// the target's name there. Just before the rename the name is looked at once more, in
// the held folder and along the path: when the path no longer leads to that folder,
// or the name is no longer the file the check saw (a new file, a link, another hard
// link, the loaded file), nothing is written and the status is Changed; when that look
// cannot be made (too many open files, an I/O error), nothing is written either and
// the status is Failed with the error that stopped it. The progress is last asked, with
// every row counted, once the file is whole and before the name changes: false then
// cancels too. On failure or
// cancel the temporary file is removed and the target is as it was. A replaced file of
// the user's own keeps its permission bits (never a set-id or sticky bit); in place of
// another user's file, or of none, the file gets the usual rights of a new one (0666
// less the umask). Only a New or Replace target
// is written (any other fails as the path overload below says).
CsvExportResult ExportCsvFile(const CsvExportTarget& target, const intake::LoadedLog& log,
                              const profiles::TabDescriptors& tabs, char separator,
                              const CsvExportProgress& progress = {});
// The same for a text made beforehand (CsvExportText), for a writer that makes the text
// where the log lives and writes it on another thread: `progress` counts bytes written.
CsvExportResult WriteCsvText(const CsvExportTarget& target, std::string_view text,
                             const CsvExportProgress& progress = {});
// The check and the write at once, for a name given in full. A link the settings writer
// would not follow is refused with ELOOP, the file it names untouched; a folder with
// EISDIR; a file with other hard links or no regular file with EMLINK.
CsvExportResult ExportCsvFile(const std::filesystem::path& target, const intake::LoadedLog& log,
                              const profiles::TabDescriptors& tabs, char separator,
                              const CsvExportProgress& progress = {});

// Removes from `folder` the temporary files of exports that were killed: the user's
// own ".korvanta-export-*.tmp" files that no running export holds locked, whatever
// their age. Every export does it in its folder; start-up does it in the folders the
// program knows. Returns how many were removed.
int removeAbandonedCsvExports(const std::filesystem::path& folder);
// The same in a folder held open (`folderFd`).
int removeAbandonedCsvExports(int folderFd);

// Messages (Windows-1251). `fileName` is the chosen name as the user sees it.
// "Готово, файл сохранён:\r\n\r\n<name>.\r\n\r\n<closing line>".
std::string CsvExportDoneMessage(std::string_view fileName, int filterIndex);
// Why the file could not be written, and that an earlier file of that name is kept. A
// replace refused for another user's file in a sticky folder (`anotherUsersFile`) says
// that, whatever the error.
std::string CsvExportFailedMessage(std::string_view fileName, int error, bool earlierFileKept,
                                   bool anotherUsersFile = false);
// Why the file is not written when CsvExportTargetFor refuses it: "Файл не сохранён:",
// the name, and the reason (the loaded file, hard links, a folder, no regular file, an
// unsafe link). A link refused on the way to the name (`refusedLink`, when it is not
// the name itself) is named.
std::string CsvExportRefusedMessage(std::string_view fileName, CsvTargetVerdict verdict,
                                    std::string_view refusedLink = {});
// Why nothing was written when the export found the file or its folder changed since
// the check: while the replace question was open (`asked`), or while the file was written.
std::string CsvExportChangedMessage(std::string_view fileName, bool asked);
// Why nothing was written when the log the export was started for was closed, or another
// loaded, while the chosen file's folder was judged.
std::string CsvExportLogChangedMessage(std::string_view fileName);
// "Файл уже существует:\r\n\r\n<name>.\r\n\r\nЗаменить его?", where <name> is the file that
// will be replaced. When the chosen name is a link (`linkName` not empty), the question
// says which link leads there.
std::string CsvExportReplaceQuestion(std::string_view fileName, std::string_view linkName = {});
// "Выберите профиль и загрузите лог."
std::string CsvExportNoLogMessage();
// Title of the save dialog: "Выберите нужный формат файла".
std::string CsvExportDialogTitle();

}  // namespace korvanta::tables
