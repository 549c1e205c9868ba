/*
 * Checks checkLoadRequest, which turns the fields of a load click into an outcome: a message with
 * its beep, the field to focus, the next step of the click, whether frame sync is released, the
 * parsed frame range and times, and a log folder to store. loadOptionsFor and
 * LoadKeepsSectorChoices are checked as well. The path probe is passed in as a lambda, so each
 * test sets how the path looks without touching the file system. Every case starts from
 * validFields and changes only the field it tests.
 */
#include "core/intake/load_request.h"

#include <gtest/gtest.h>

#include "intake_test_support.h"

namespace korvanta::intake {
namespace {

using testing::cp;

// A request that passes every check and goes on to LoadLog. The cases rely on the defaults having
// diagnosticLog and timeFromLog on and csvFile off, because "neither kind" and the time cases
// switch those off themselves.
LoadRequestFields validFields() {
  LoadRequestFields f;
  f.logPath = "/home/u/logs/a.log";
  f.firstFrame = "0";
  f.profileChosen = true;
  f.startTime = "00:00:10";
  f.endTime = "00:00:20";
  return f;
}

constexpr PathKind kFile = PathKind::RegularFile;

// The probe ignores the path it is given and returns kind, so a case can report a missing file or
// a folder for the same path text.
LoadRequestOutcome check(const LoadRequestFields& f, PathKind kind = kFile) {
  return checkLoadRequest(f, [kind](std::string_view) { return kind; });
}

// A blank path gets the missing-file message even though the probe answers RegularFile. Frame
// errors stop the click with focus on a frame field, and a last frame below the first puts focus
// on the first. A missing profile ends a log load but not a CSV import, and times are checked only
// when timeFromLog is off.
TEST(LoadRequest, MessagesFocusAndHowTheClickGoesOn) {
  struct Case {
    const char* name;
    void (*change)(LoadRequestFields&);
    PathKind kind;        // what the path names
    const char* message;  // UTF-8; "" for none
    FocusField focus;
    LoadClickNext next;
  } cases[] = {
      {"valid", [](LoadRequestFields&) {}, kFile, "", FocusField::None, LoadClickNext::LoadLog},
      {"missing file", [](LoadRequestFields&) {}, PathKind::Missing, "Файл не найден.", FocusField::None,
       LoadClickNext::ButtonStates},
      {"a folder, a pipe or a device", [](LoadRequestFields&) {}, PathKind::NotRegularFile,
       "Это не обычный файл: папку, канал или устройство загрузить нельзя.", FocusField::None,
       LoadClickNext::ButtonStates},
      {"blank path", [](LoadRequestFields& f) { f.logPath = "   "; }, kFile, "Файл не найден.",
       FocusField::None, LoadClickNext::ButtonStates},
      {"first frame not a number", [](LoadRequestFields& f) { f.firstFrame = "abc"; }, kFile,
       "Ошибка формата начального кадра для загрузки.", FocusField::FirstFrame, LoadClickNext::Stop},
      {"last frame not a number", [](LoadRequestFields& f) { f.lastFrame = "1x"; }, kFile,
       "Ошибка формата конечного кадра для загрузки.", FocusField::LastFrame, LoadClickNext::Stop},
      {"last below first",
       [](LoadRequestFields& f) {
         f.firstFrame = "7";
         f.lastFrame = "5";
       },
       kFile, "Конечный кадр для загрузки не может быть меньше начального.", FocusField::FirstFrame,
       LoadClickNext::Stop},
      {"no profile", [](LoadRequestFields& f) { f.profileChosen = false; }, kFile, "Не выбран профиль.",
       FocusField::None, LoadClickNext::Ending},
      {"bad start time",
       [](LoadRequestFields& f) {
         f.timeFromLog = false;
         f.startTime = "0a:00:10";
       },
       kFile, "Ошибка формата времени - \"Начало диагностики\".", FocusField::StartTime, LoadClickNext::Stop},
      {"bad end time",
       [](LoadRequestFields& f) {
         f.timeFromLog = false;
         f.endTime = "00:00";
       },
       kFile, "Ошибка формата времени - \"Окончание диагностики\".", FocusField::EndTime,
       LoadClickNext::Stop},
      {"start not before end",
       [](LoadRequestFields& f) {
         f.timeFromLog = false;
         f.endTime = "00:00:10";
       },
       kFile, "Время начала диагностики должно быть меньше времени её окончания.", FocusField::StartTime,
       LoadClickNext::Stop},
      {"times not read when taken from the log", [](LoadRequestFields& f) { f.startTime = "xx"; }, kFile, "",
       FocusField::None, LoadClickNext::LoadLog},
      {"csv without a profile",
       [](LoadRequestFields& f) {
         f.diagnosticLog = false;
         f.csvFile = true;
         f.profileChosen = false;
       },
       kFile, "", FocusField::None, LoadClickNext::ImportCsv},
      {"csv with bad times",
       [](LoadRequestFields& f) {
         f.diagnosticLog = false;
         f.csvFile = true;
         f.timeFromLog = false;
         f.startTime = "00:00:30";
       },
       kFile, "Время начала диагностики должно быть меньше времени её окончания.", FocusField::StartTime,
       LoadClickNext::Stop},
      {"neither kind", [](LoadRequestFields& f) { f.diagnosticLog = false; }, kFile, "", FocusField::None,
       LoadClickNext::Ending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case, so no change leaks into the next case.
    LoadRequestFields f = validFields();
    c.change(f);
    const LoadRequestOutcome o = check(f, c.kind);
    EXPECT_EQ(o.message, cp(c.message));
    // A beep goes with every message and only with one; an empty expected message means no beep.
    EXPECT_EQ(o.beep, *c.message != 0);
    EXPECT_EQ(o.focus, c.focus);
    EXPECT_EQ(o.next, c.next);
    // Every click that gets past the file check switches the frame sync off, also the
    // ones a later check stops.
    EXPECT_EQ(o.releaseFrameSync, c.next != LoadClickNext::ButtonStates);
  }
}

// Frame texts are trimmed and a leading minus is dropped, so " -12 " loads from frame 12 and is
// written back as "12".
TEST(LoadRequest, FrameFieldsAndTimesGiveTheLoadValues) {
  LoadRequestFields f = validFields();
  f.firstFrame = " -12 ";
  f.lastFrame = " -20";
  f.skipBadFrames = true;
  f.timeFromLog = false;
  // Read as 1 h + 75 min = 3600 + 4500 = 8100 s; the end 03:00:00 is 10800 s.
  f.startTime = "01:75:00";
  f.endTime = "03:00:00";
  LoadRequestOutcome o = check(f);
  EXPECT_EQ(o.next, LoadClickNext::LoadLog);
  EXPECT_EQ(o.LoadFromFrame, 12);
  EXPECT_EQ(o.LoadToFrame, 20);
  EXPECT_EQ(o.firstFrameText, "12");
  EXPECT_EQ(o.lastFrameText, "20");
  EXPECT_TRUE(o.SkipBadFrames);
  EXPECT_FALSE(o.TimeFromLog);
  EXPECT_EQ(o.DiagStartMs, 8100 * 1000);  // minutes are not range-checked
  EXPECT_EQ(o.DiagEndMs, 10800 * 1000);

  // An empty first frame is shown as "0". A blank last frame keeps its text empty and loads up to
  // 9999999. With timeFromLog left on, no start time is produced.
  f = validFields();
  f.firstFrame = "";
  f.lastFrame = "  ";
  o = check(f);
  EXPECT_EQ(o.firstFrameText, "0");
  EXPECT_EQ(o.lastFrameText, "");
  EXPECT_EQ(o.LoadFromFrame, 0);
  EXPECT_EQ(o.LoadToFrame, 9999999);
  EXPECT_FALSE(o.DiagStartMs.has_value());

  // Equal first and last frames pass; only a last frame below the first stops the click.
  f.firstFrame = "5";
  f.lastFrame = "5";
  o = check(f);
  EXPECT_EQ(o.next, LoadClickNext::LoadLog);
  EXPECT_EQ(o.LoadToFrame, 5);
}

// The values of a click reach the load each in its own field; times that were not
// read (the times come from the log) load as 0.
TEST(LoadRequest, TheLoadOptionsCarryEveryValueOfTheClick) {
  LoadRequestFields f = validFields();
  f.firstFrame = "12";
  f.lastFrame = "20";
  f.skipBadFrames = true;
  f.timeFromLog = false;
  // The decimal separator is not one of the click fields; loadOptionsFor takes it as its second
  // argument.
  LoadOptions o = loadOptionsFor(check(f), '.');
  EXPECT_EQ(o.LoadFromFrame, 12);
  EXPECT_EQ(o.LoadToFrame, 20);
  EXPECT_TRUE(o.SkipBadFrames);
  EXPECT_FALSE(o.TimeFromLog);
  // The times 00:00:10 and 00:00:20 from validFields give 10000 and 20000 ms.
  EXPECT_EQ(o.DiagStartMs, 10 * 1000);
  EXPECT_EQ(o.DiagEndMs, 20 * 1000);
  EXPECT_EQ(o.decimalSeparator, '.');

  f = validFields();
  o = loadOptionsFor(check(f), ',');
  EXPECT_EQ(o.LoadFromFrame, 0);
  EXPECT_EQ(o.LoadToFrame, kOpenEndFrame);
  EXPECT_FALSE(o.SkipBadFrames);
  EXPECT_TRUE(o.TimeFromLog);
  EXPECT_EQ(o.DiagStartMs, 0);
  EXPECT_EQ(o.DiagEndMs, 0);
  EXPECT_EQ(o.decimalSeparator, ',');
}

TEST(LoadRequest, TheLogFolderIsStoredEvenWhenAFrameCheckStops) {
  LoadRequestFields f = validFields();
  f.storeLogFolder = true;
  f.firstFrame = "x";
  LoadRequestOutcome o = check(f);
  EXPECT_EQ(o.next, LoadClickNext::Stop);
  // The folder keeps its trailing slash: "/home/u/logs/a.log" gives "/home/u/logs/". It is stored
  // once the file check passes, even though the first-frame check then stops the click.
  EXPECT_EQ(o.logFolderToStore, "/home/u/logs/");
  // No folder is stored when the file check fails or when storeLogFolder is off.
  EXPECT_FALSE(check(f, PathKind::Missing).logFolderToStore.has_value());
  EXPECT_FALSE(check(f, PathKind::NotRegularFile).logFolderToStore.has_value());
  f.storeLogFolder = false;
  EXPECT_FALSE(check(f).logFolderToStore.has_value());
}

TEST(LoadRequest, OnlyALogOfTheSameProfileKeepsTheSectorChoices) {
  // The outcome of the load does not enter: a failed reload keeps them as a good one does.
  struct Case {
    bool csv, profileApplied, keeps;
  };
  // Of the four combinations, only a non-CSV load with no profile applied keeps the choices.
  for (const Case& c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false},
                        Case{true, true, false}})
    EXPECT_EQ(LoadKeepsSectorChoices({c.csv, c.profileApplied}), c.keeps) << c.csv << c.profileApplied;
}

}  // namespace
}  // namespace korvanta::intake
