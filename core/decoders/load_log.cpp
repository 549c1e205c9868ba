#include "core/decoders/load_log.h"

#include <algorithm>

#include "core/decoders/decoder_registry.h"
#include "core/intake/out_of_memory.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::decoders {

const DecoderProfile* DecoderProfileForCode(std::string_view profileCode) {
  return FindDecoderProfile(profiles::DecoderForProfileCode(profileCode));
}

const std::string& NoDecoderMessage() {
  static const std::string m = text::utf8ToCp1251("Для выбранного профиля нет декодера лога.");
  return m;
}

std::string LogCutNotice(std::size_t bytesRead, std::uintmax_t fileBytes) {
  std::string t = "Файл лога больше " + std::to_string(intake::kMaxLogBytes) +
                  " байт: загружены только его первые " + std::to_string(bytesRead) + " байт";
  if (fileBytes > bytesRead) t += " из " + std::to_string(fileBytes);
  t += ".\r\nКадры из остальной части файла не загружены.";
  return text::utf8ToCp1251(t);
}

const std::string& NoProfileAnswerNotice() {
  static const std::string m = text::utf8ToCp1251(
      "Ни в одном ответе загруженного диапазона не найден заголовок группы параметров "
      "выбранного профиля: все значения кадров показаны как \"---\".\r\n"
      "Возможно, лог не соответствует выбранному профилю.");
  return m;
}

std::int32_t AnsweredFrameCount(const intake::LoadedLog& log) {
  const std::size_t rows = std::min(log.GroupAgeTable.size(), static_cast<std::size_t>(log.rowCount()));
  std::int32_t n = 0;
  for (std::size_t r = 0; r < rows; ++r)
    for (const std::int32_t age : log.GroupAgeTable[r])
      if (age == 0) {
        ++n;
        break;
      }
  return n;
}

DecodeOutcome DecodeNormalisedLog(const intake::NormalisedLog& lines, intake::LoadOptions options,
                                  intake::LoadedLog& log, intake::ProgressSink progress) {
  const DecoderProfile* profile = DecoderProfileForCode(options.ProfileCode);
  if (profile == nullptr) {
    DecodeOutcome out;
    out.message = NoDecoderMessage();
    out.failureDetail = "no decoder for profile code " + options.ProfileCode;
    log.clear();
    return out;
  }
  intake::LoadContext ctx(log, lines, LoadOptionsFor(*profile, std::move(options)), std::move(progress));
  DecodeOutcome out = DecodeLog(*profile, ctx);
  if (out.ok) {
    out.answeredFrameCount = AnsweredFrameCount(log);
    if (out.answeredFrameCount == 0) out.notices.push_back(NoProfileAnswerNotice());
  }
  return out;
}

namespace {

DecodeOutcome LoadLogFileOrThrow(intake::RegularFile& file, const std::filesystem::path& path,
                                 intake::LoadOptions options, intake::LoadedLog& log,
                                 intake::ProgressSink progress) {
  intake::NormalisedLogRead read;
  try {
    read = intake::readNormalisedLog(file);
  } catch (...) {
    log.clear();  // no caller sees the rows of the log loaded before
    throw;
  }
  if (!read.ok) {
    log.clear();
    DecodeOutcome out;
    out.message = read.errorText;
    out.failureDetail = "cannot read " + path.string();
    return out;
  }
  intake::NormalisedLog lines = std::move(read.log);
  // The lines are dropped after the load. Written into fresh memory, their pages go
  // back while the tables grow, which keeps the peak of a first load low; written into
  // memory of an earlier load, they are kept whole, and so is that memory after the
  // load, for the next one.
  options.releaseDecodedLines = !read.inKeptMemory;
  DecodeOutcome out = DecodeNormalisedLog(lines, std::move(options), log, std::move(progress));
  intake::keepLineMemory(lines.takeMemory());
  if (out.ok && read.cut)
    out.notices.insert(out.notices.begin(), LogCutNotice(read.bytesRead, read.fileBytes));
  return out;
}

}  // namespace

DecodeOutcome LoadLogFile(const std::filesystem::path& path, intake::LoadOptions options,
                          intake::LoadedLog& log, intake::ProgressSink progress) {
  // Opened once: what is read is the file that was checked.
  intake::RegularFile file(path);
  return LoadLogFile(file, path, std::move(options), log, std::move(progress));
}

DecodeOutcome LoadLogFile(intake::RegularFile& file, const std::filesystem::path& path,
                          intake::LoadOptions options, intake::LoadedLog& log,
                          intake::ProgressSink progress) {
  try {
    return LoadLogFileOrThrow(file, path, std::move(options), log, std::move(progress));
  } catch (const std::bad_alloc& e) {
    // Out of memory while reading or finishing: nothing half-loaded stays.
    log.clear();
    DecodeOutcome out;
    out.message = intake::OutOfMemoryMessage();
    out.failureDetail = path.string() + ": " + e.what();
    return out;
  }
}

}  // namespace korvanta::decoders
