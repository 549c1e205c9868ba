#include "core/tables/csv_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/app/file_safety.h"
#include "core/tables/general_table.h"
#include "core/tables/table_columns.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"

namespace korvanta::tables {

namespace {

constexpr std::string_view kMissing = "---";
constexpr std::string_view kLineEnd = "\r\n";

const std::string& TimeCaption() {
  static const std::string s = text::utf8ToCp1251("Время (сек)");
  return s;
}

const std::string& HexMarker() {
  static const std::string s = text::utf8ToCp1251("(hех)");  // Cyrillic е and х
  return s;
}

bool IsBlank(char c, char separator) { return static_cast<unsigned char>(c) <= 0x20 && c != separator; }

// Appends CsvCleanText(text, separator) without a temporary.
void AppendCleaned(std::string& out, std::string_view s, char separator) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b], separator)) ++b;
  while (e > b && IsBlank(s[e - 1], separator)) --e;
  s = s.substr(b, e - b);
  if (s.find(separator) == std::string_view::npos) {
    out.append(s);
    return;
  }
  for (char c : s) out.push_back(c == separator ? '.' : c);
}

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// What one parameter column of the general table needs for its fields.
struct ExportColumn {
  const intake::FrameValueTable* table = nullptr;
  int column = 0;
  bool twoState = false;
  bool hex = false;
  const std::string* flagText[2] = {nullptr, nullptr};
};

std::vector<ExportColumn> ExportColumns(const intake::LoadedLog& log) {
  std::vector<ExportColumn> out;
  for (const TableColumn& t : GeneralTableColumnList(log)) {
    ExportColumn e;
    e.column = t.column;
    e.hex = t.hex;
    if (t.group >= 0 && t.group < intake::kGroupCount) {
      e.table = &log.FrameValueTable[t.group];
      e.twoState = t.twoState;
      for (int state = 0; state < 2; ++state) {
        const auto& texts = log.FlagTextTable[t.group].rows[state];
        if (static_cast<std::size_t>(e.column) < texts.size()) e.flagText[state] = &texts[e.column];
      }
    }
    out.push_back(e);
  }
  return out;
}

// One field as the general table displays the cell, written by the export's rules.
void AppendField(std::string& out, const ExportColumn& c, int row, char separator) {
  const std::string_view v = c.table ? c.table->cell(row, c.column) : std::string_view{};
  if (v == kMissing) return;
  std::string_view shown = v;
  if (c.twoState) {
    const int state = v == "1" ? 1 : v == "0" ? 0 : -1;
    if (state >= 0 && c.flagText[state]) shown = *c.flagText[state];
  } else if (c.hex) {
    // Shown as hexadecimal, written back in decimal: the integer itself, or an empty
    // field where the table shows "---".
    if (const auto n = text::parseInt(text::trim1251(v))) AppendInt(out, static_cast<std::int32_t>(*n));
    return;
  }
  if (text::trim1251(shown) == kMissing) return;
  if (c.hex) {
    // A two-state column under a "(hex)" name: its text read as hexadecimal when it is.
    const std::string cleaned = CsvCleanText(shown, separator);
    if (const auto n = text::parseInt("$" + cleaned)) {
      AppendInt(out, *n);
    } else {
      out += cleaned;
    }
    return;
  }
  AppendCleaned(out, shown, separator);
}

void AppendRow(std::string& out, const intake::LoadedLog& log, const std::vector<ExportColumn>& columns,
               int row, char separator) {
  for (const ExportColumn& c : columns) {
    AppendField(out, c, row, separator);
    out.push_back(separator);
  }
  AppendCleaned(out, log.FrameValueTable[0].cell(row, 1), separator);
}

std::string Cp(std::string_view utf8) { return text::utf8ToCp1251(utf8); }

constexpr std::string_view kTemporaryPrefix = ".korvanta-export-";
constexpr std::string_view kTemporarySuffix = ".tmp";

}  // namespace

CsvSeparatorChoice CsvSeparatorForFilter(int filterIndex) {
  switch (filterIndex) {
    case 2:
      return {'\t', Cp("Разделитель - знак табуляции.")};
    case 3:
      return {',', Cp("Разделитель - запятая.")};
    default:
      return {';', Cp("Разделитель - точка с запятой.")};
  }
}

const std::array<CsvFileType, 3>& CsvFileTypes() {
  static const std::array<CsvFileType, 3> types{{
      {Cp("Разделитель - точка с запятой (*.csv)"), ".csv"},
      {Cp("Разделитель - знак табуляции (*.txt)"), ".txt"},
      {Cp("Разделитель - запятая (*.txt)"), ".txt"},
  }};
  return types;
}

std::string CsvCleanText(std::string_view text, char separator) {
  std::string out;
  AppendCleaned(out, text, separator);
  return out;
}

std::string CsvHeaderLine(const intake::LoadedLog& log, const profiles::TabDescriptors& tabs,
                          char separator) {
  const auto& cols = log.generalColumns;
  std::size_t ordinal[intake::kGroupCount] = {0, 0, 0, 0};
  std::string line;
  const int n = cols.columnCount() - 1;
  for (int c = 0; c < n; ++c) {
    const int g = cols.GridColGroup[c];
    std::string_view name = cols.GridColHeaders[c];
    if (g >= 0 && g < intake::kGroupCount) {
      const auto& rows = tabs[profiles::TabOfGroup(tabs, g)];
      const std::size_t i = ordinal[g]++;
      if (i < rows.size()) name = rows[i].fullName;
    }
    if (c > 0) line.push_back(separator);
    AppendCleaned(line, name, separator);
  }
  ReplaceAll(line, "(hex)", HexMarker());
  line.push_back(separator);
  line += TimeCaption();
  return line;
}

std::string CsvExportText(const intake::LoadedLog& log, const profiles::TabDescriptors& tabs,
                          char separator) {
  std::string out = CsvHeaderLine(log, tabs, separator);
  out += kLineEnd;
  const auto columns = ExportColumns(log);
  for (int r = 0; r < log.rowCount(); ++r) {
    AppendRow(out, log, columns, r, separator);
    out += kLineEnd;
  }
  return out;
}

CsvExportTarget CsvExportTargetFor(const std::filesystem::path& chosen, int filterIndex,
                                   const std::optional<app::FileIdentity>& loaded) {
  CsvExportTarget t;
  t.path = chosen;
  t.loaded = loaded;
  // A name typed without an extension gets the chosen file type's.
  if (!chosen.filename().has_extension() && filterIndex >= 1 && filterIndex <= 3)
    t.path += CsvFileTypes()[static_cast<std::size_t>(filterIndex - 1)].extension;
  t.writePath = t.path;
  // The folder is opened part by part and held; a link on the way, or the name itself
  // as a link, is followed only when nobody else can have made it or put it in place.
  // A link stays a link, and the file it points at is the one replaced.
  app::HeldName held = app::holdFolderOf(t.path);
  if (!held.followable()) {
    t.verdict = CsvTargetVerdict::UnsafeLink;
    t.refusedLink = held.refusedLink;
    return t;
  }
  if (!held.held()) {
    // A folder of the path is missing or closed: the write says why.
    t.error = held.error;
    return t;
  }
  if (held.leafWasLink) t.writePath = held.target;
  t.folder = std::move(held.folder);
  t.leaf = std::move(held.leaf);
  // The earlier file is held too: while it is open its inode number cannot pass to a
  // file made in its place, so the look before the rename tells them apart.
  t.earlier = app::UniqueFd(::openat(t.folder.get(), t.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!t.earlier.valid() || ::fstat(t.earlier.get(), &st) != 0) {
    // Nothing of that name, or a link to nothing: the file it names is made.
    t.verdict = CsvTargetVerdict::New;
    return t;
  }
  t.seen = st;
  if (loaded && app::identityOf(st) == *loaded) {
    t.verdict = CsvTargetVerdict::LoadedFile;
  } else if (S_ISDIR(st.st_mode)) {
    t.verdict = CsvTargetVerdict::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    t.verdict = CsvTargetVerdict::NotAFile;
  } else if (st.st_nlink > 1) {
    t.verdict = CsvTargetVerdict::HardLinked;
  } else {
    t.verdict = CsvTargetVerdict::Replace;
  }
  return t;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a look at the chosen name found: whether it changed since the check, or the
// error that kept the look from being made (a walk that could not be made tells
// nothing of where the name leads, and is no change).
struct Look {
  bool changed = false;
  int error = 0;
};

// Whether the chosen name, walked again by the same rules, still ends in the held
// folder under the same leaf. Only compared: what is written goes through the held folder.
Look LookAlongThePath(const CsvExportTarget& t) {
  const app::HeldName now = app::holdFolderOf(t.path);
  if (now.walkFailed()) return {false, now.error};
  if (!now.followable() || !now.held() || now.leaf != t.leaf) return {true, 0};
  struct stat held {};
  struct stat found {};
  if (::fstat(t.folder.get(), &held) != 0 || ::fstat(now.folder.get(), &found) != 0) return {false, errno};
  return {!SameFile(held, found), 0};
}

// Whether the earlier file still stands under its name as the check saw it: the same
// file, untouched, and the chosen name still reaching it.
bool EarlierFileStandsAsItWas(const CsvExportTarget& t) {
  if (!t.seen || !t.folder.valid()) return false;
  struct stat now {};
  if (::fstatat(t.folder.get(), t.leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const struct stat& was = *t.seen;
  if (!SameFile(now, was) || now.st_mode != was.st_mode || now.st_size != was.st_size ||
      now.st_mtim.tv_sec != was.st_mtim.tv_sec || now.st_mtim.tv_nsec != was.st_mtim.tv_nsec)
    return false;
  const Look path = LookAlongThePath(t);
  return !path.changed && path.error == 0;
}

// The look just before the rename: is the name in the held folder still what the check
// saw (nothing, or the same single-named regular file, never the loaded file), and does
// the chosen name still lead there?
Look LastLook(const CsvExportTarget& t) {
  struct stat now {};
  if (::fstatat(t.folder.get(), t.leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (app::walkCouldNotBeMade(errno)) return {false, errno};
    if (errno != ENOENT || t.seen) return {true, 0};
  } else {
    if (!t.seen || !SameFile(now, *t.seen) || !S_ISREG(now.st_mode) || now.st_nlink != 1) return {true, 0};
    if (t.loaded && app::identityOf(now) == *t.loaded) return {true, 0};
  }
  return LookAlongThePath(t);
}

// Whether a refused replace is the sticky bit's doing: the earlier file is another user's
// in a folder, not the user's own, that lets only a file's owner replace or remove it.
bool StickyFolderKeepsTheFile(const CsvExportTarget& t, int error) {
  if ((error != EACCES && error != EPERM) || !t.seen) return false;
  struct stat folder {};
  if (::fstat(t.folder.get(), &folder) != 0) return false;
  const uid_t me = ::geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me && t.seen->st_uid != me;
}

// The error a target the check refused fails the write with.
int RefusalError(CsvTargetVerdict verdict) {
  switch (verdict) {
    case CsvTargetVerdict::UnsafeLink:
      return ELOOP;
    case CsvTargetVerdict::Folder:
      return EISDIR;
    case CsvTargetVerdict::LoadedFile:
      return EEXIST;
    default:
      return EMLINK;
  }
}

}  // namespace

namespace {

// How the file's bytes went into the temporary file: whole, cancelled, or failed (with
// `error`, the system's error number).
struct Filled {
  CsvExportStatus status = CsvExportStatus::Written;
  int error = 0;
};
constexpr std::size_t kFlushBytes = 1 << 20;

// Writes a checked target: the temporary file in the held folder, filled by `fill`, given
// its rights, and renamed over the name once the last look finds it as the check saw it,
// unless `goOn` says no once the file is whole.
CsvExportResult WriteTarget(const CsvExportTarget& target,
                            const std::function<Filled(app::ReplacementWriter&)>& fill,
                            const std::function<bool()>& goOn) {
  CsvExportResult result;
  if (target.verdict != CsvTargetVerdict::New && target.verdict != CsvTargetVerdict::Replace) {
    // Replacing a device or FIFO, or one name of a file with several, would not write
    // the file the user sees; a link that may come from another user is never followed.
    result.error = RefusalError(target.verdict);
    result.earlierFileKept = EarlierFileStandsAsItWas(target);
    return result;
  }
  if (!target.folder.valid()) {
    result.error = target.error != 0 ? target.error : ENOENT;
    return result;
  }
  const int folder = target.folder.get();
  const char* leaf = target.leaf.c_str();
  const bool replacing = target.seen.has_value();
  if (replacing && ::faccessat(folder, leaf, W_OK, 0) != 0) {
    result.error = errno;
    result.anotherUsersFile = StickyFolderKeepsTheFile(target, result.error);
    result.earlierFileKept = EarlierFileStandsAsItWas(target);
    return result;
  }

  // Temporary files of exports that were killed: nobody holds them any more.
  app::removeAbandonedTemporaries(folder, kTemporaryPrefix, kTemporarySuffix);
  // A short name of its own, so any name the folder takes can be exported to.
  app::ReplacementWriter file;
  if (!file.open(folder, kTemporaryPrefix, kTemporarySuffix)) {
    result.error = errno;
    result.earlierFileKept = EarlierFileStandsAsItWas(target);
    return result;
  }
  auto give_up = [&](CsvExportStatus status, int error) {
    file.abandon();
    result.status = status;
    result.error = error;
    result.earlierFileKept = EarlierFileStandsAsItWas(target);
    return result;
  };
  const Filled filled = fill(file);
  if (filled.status != CsvExportStatus::Written) return give_up(filled.status, filled.error);
  // Every byte on the disk before the name changes: a crash leaves the old file or the
  // new. The rights come only now that the file is whole and about to take the name:
  // those of the user's own file replaced, or the usual ones of a new file (0666 less the
  // umask) in place of another user's (in a shared folder it may be anybody's) or of
  // none; never a set-id bit.
  const mode_t mode = replacing ? app::modeForReplacing(*target.seen) : app::modeForNewFile();
  if (!file.finish(mode)) return give_up(CsvExportStatus::Failed, errno);
  // A cancel given while the bytes went to the disk (on a slow share the last piece, often
  // the only one, may take long) still keeps the earlier file: asked once the file is
  // whole, before the name changes.
  if (!goOn()) return give_up(CsvExportStatus::Cancelled, 0);
  // The name is looked at once more, as late as can be: whatever took its place or the
  // place of a folder on its path while the question was open is never written over. A
  // look that could not be made (too many open files, an I/O error) writes nothing
  // either, and says why.
  const Look look = LastLook(target);
  if (look.error != 0) return give_up(CsvExportStatus::Failed, look.error);
  if (look.changed) return give_up(CsvExportStatus::Changed, 0);
  if (!file.replace(target.leaf)) {
    if (!file.replaced()) {
      // Another user's file that anybody may write, in a sticky folder: the rename is
      // refused, and the message says whose file it is.
      const int error = errno;
      give_up(CsvExportStatus::Failed, error);
      result.anotherUsersFile = StickyFolderKeepsTheFile(target, error);
      return result;
    }
    result.error = errno;
    return result;
  }
  result.status = CsvExportStatus::Written;
  return result;
}

}  // namespace

CsvExportResult ExportCsvFile(const CsvExportTarget& target, const intake::LoadedLog& log,
                              const profiles::TabDescriptors& tabs, char separator,
                              const CsvExportProgress& progress) {
  constexpr int kProgressRows = 2048;
  const int rows = log.rowCount();
  CsvExportResult result = WriteTarget(
      target,
      [&](app::ReplacementWriter& file) -> Filled {
        const auto columns = ExportColumns(log);
        std::string buffer = CsvHeaderLine(log, tabs, separator);
        buffer += kLineEnd;
        buffer.reserve(kFlushBytes + 64 * 1024);
        if (progress && !progress(0, rows)) return {CsvExportStatus::Cancelled, 0};
        for (int r = 0; r < rows; ++r) {
          AppendRow(buffer, log, columns, r, separator);
          buffer += kLineEnd;
          if (buffer.size() >= kFlushBytes) {
            if (!file.write(buffer)) return {CsvExportStatus::Failed, errno};
            buffer.clear();
          }
          if (progress && (r + 1) % kProgressRows == 0 && !progress(r + 1, rows))
            return {CsvExportStatus::Cancelled, 0};
        }
        if (!file.write(buffer)) return {CsvExportStatus::Failed, errno};
        return {};
      },
      [&] { return !progress || progress(rows, rows); });
  if (result.status != CsvExportStatus::Written) return result;
  result.rows = rows;
  return result;
}

CsvExportResult WriteCsvText(const CsvExportTarget& target, std::string_view text,
                             const CsvExportProgress& progress) {
  const auto total = static_cast<std::int64_t>(text.size());
  return WriteTarget(
      target,
      [&](app::ReplacementWriter& file) -> Filled {
        for (std::size_t done = 0; done < text.size(); done += kFlushBytes) {
          if (progress && !progress(static_cast<std::int64_t>(done), total))
            return {CsvExportStatus::Cancelled, 0};
          if (!file.write(text.substr(done, kFlushBytes))) return {CsvExportStatus::Failed, errno};
        }
        return {};
      },
      [&] { return !progress || progress(total, total); });
}

CsvExportResult ExportCsvFile(const std::filesystem::path& target, const intake::LoadedLog& log,
                              const profiles::TabDescriptors& tabs, char separator,
                              const CsvExportProgress& progress) {
  return ExportCsvFile(CsvExportTargetFor(target, 0, std::nullopt), log, tabs, separator, progress);
}

namespace {
const char* UnsafeLinkReason() {
  return "Это символическая ссылка другого пользователя или ссылка в папке, в которую могут писать "
         "другие пользователи: сохранение через неё могло бы заменить любой ваш файл. Выберите другое имя.";
}

// Why a write failed, by the system's error number.
std::string FailureReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "Недостаточно места на диске.";
    case EACCES:
    case EPERM:
      return "Нет прав на запись файла в эту папку.";
    case EROFS:
      return "Диск доступен только для чтения.";
    case ENOENT:
    case ENOTDIR:
      return "Папка не найдена.";
    case EISDIR:
      return "С этим именем уже есть папка.";
    case ENAMETOOLONG:
      return "Слишком длинное имя файла.";
    case EMLINK:
      return "У файла есть другие жёсткие ссылки, или это не обычный файл.";
    case ELOOP:
      return UnsafeLinkReason();
    case EFBIG:
      return "Файл больше, чем разрешено записывать этой программе (ограничение размера файла).";
    case EMFILE:
    case ENFILE:
      return "Слишком много открытых файлов.";
    case EIO:
      return "Ошибка ввода-вывода: диск не смог записать данные.";
    case ENOMEM:
      return "Недостаточно памяти.";
    case EBUSY:
    case ETXTBSY:
      return "Файл или папка заняты другой программой.";
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case EREMOTEIO:
      return "Нет связи с сетевым диском, на котором лежит папка.";
    case EEXIST:
    case ENOTEMPTY:
      return "Файл с этим именем появился во время сохранения.";
    case EXDEV:
      return "Временный файл и выбранный файл оказались на разных дисках.";
    case EINVAL:
    case EOPNOTSUPP:
    case ENODEV:
    case ENXIO:
      return "Файловая система этой папки не позволяет так записать файл.";
    case EOVERFLOW:
      return "Файл слишком велик для этой файловой системы.";
    case EINTR:
    case EAGAIN:
      return "Запись прервана.";
    default: {
      // A cause no case above names: the system's own name for it, which a support
      // request can quote.
      const char* name = ::strerrorname_np(error);
      return "Системная ошибка " + std::string(name ? name : "без названия") + " (код " +
             std::to_string(error) + ").";
    }
  }
}

}  // namespace

std::string CsvExportDoneMessage(std::string_view fileName, int filterIndex) {
  std::string m = Cp("Готово, файл сохранён:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  m += CsvSeparatorForFilter(filterIndex).closingLine;
  return m;
}

std::string CsvExportFailedMessage(std::string_view fileName, int error, bool earlierFileKept,
                                   bool anotherUsersFile) {
  const std::string reason = anotherUsersFile
                                 ? std::string(
                                       "Файл принадлежит другому пользователю, и в этой общей папке заменить "
                                       "его нельзя. Выберите другое имя.")
                                 : FailureReason(error);
  std::string m = Cp("Не удалось сохранить файл:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  m += Cp(reason);
  if (earlierFileKept) m += Cp("\r\nПрежний файл с этим именем не изменён.");
  return m;
}

std::string CsvExportRefusedMessage(std::string_view fileName, CsvTargetVerdict verdict,
                                    std::string_view refusedLink) {
  std::string reason;
  switch (verdict) {
    case CsvTargetVerdict::LoadedFile:
      reason = "Это загруженный файл: сохранение заменило бы его. Выберите другое имя.";
      break;
    case CsvTargetVerdict::HardLinked:
      reason = "У файла есть другие жёсткие ссылки: замена разорвала бы их. Выберите другое имя.";
      break;
    case CsvTargetVerdict::Folder:
      reason = "С этим именем уже есть папка.";
      break;
    case CsvTargetVerdict::NotAFile:
      reason = "Это не обычный файл.";
      break;
    case CsvTargetVerdict::UnsafeLink:
      reason = UnsafeLinkReason();
      break;
    case CsvTargetVerdict::New:
    case CsvTargetVerdict::Replace:
      break;
  }
  std::string m = Cp("Файл не сохранён:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  // A link on the way to the name, or at the end of a chain of the user's own links, is
  // named: the reason speaks of it.
  const std::string_view link = text::trim1251(refusedLink);
  if (!link.empty() && link != text::trim1251(fileName)) {
    m += Cp("На пути к нему стоит ссылка ");
    m += link;
    m += ".\r\n\r\n";
  }
  m += Cp(reason);
  return m;
}

std::string CsvExportChangedMessage(std::string_view fileName, bool asked) {
  std::string m = Cp("Файл не сохранён:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  m += Cp(asked ? "Файл или его папка изменились, пока был открыт вопрос о замене: ничего не записано. "
                  "Сохраните файл ещё раз."
                : "Файл или его папка изменились во время сохранения: ничего не записано. "
                  "Сохраните файл ещё раз.");
  return m;
}

std::string CsvExportLogChangedMessage(std::string_view fileName) {
  std::string m = Cp("Файл не сохранён:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  m +=
      Cp("Пока проверялась папка файла, загруженный лог сменился: ничего не записано. "
         "Сохраните файл ещё раз.");
  return m;
}

std::string CsvExportReplaceQuestion(std::string_view fileName, std::string_view linkName) {
  std::string m = Cp("Файл уже существует:\r\n\r\n");
  m += text::trim1251(fileName);
  m += ".\r\n\r\n";
  if (!linkName.empty()) {
    m += Cp("На него указывает ссылка ");
    m += text::trim1251(linkName);
    m += ".\r\n\r\n";
  }
  m += Cp("Заменить его?");
  return m;
}

int removeAbandonedCsvExports(const std::filesystem::path& folder) {
  return app::removeAbandonedTemporaries(folder, kTemporaryPrefix, kTemporarySuffix);
}

int removeAbandonedCsvExports(int folderFd) {
  return app::removeAbandonedTemporaries(folderFd, kTemporaryPrefix, kTemporarySuffix);
}

std::string CsvExportNoLogMessage() { return Cp("Выберите профиль и загрузите лог."); }

std::string CsvExportDialogTitle() { return Cp("Выберите нужный формат файла"); }

}  // namespace korvanta::tables
