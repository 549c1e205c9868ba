#pragma once
// The log session: the one owner of the loaded log, its profile lists and the
// current frame. The load command reports into it; every page and view
// subscribes to its signals and reads the data from it, so a new view needs no
// line anywhere else.
//
// Only the load writes the tables: beginLoad() hands the load command the tables to
// fill, and views read them through the const log().
//
// Order of a load as views see it: cleared() when a load starts (the load is about
// to write the tables), then loaded() once the tables, the profile lists and the
// tab captions are final (finishLoad; also after a failed load, failLoad, which
// empties the tables first: zero frames), then frameChanged() for the first frame
// shown (only when there are frames). cleared() also comes alone when the views are
// to be emptied without a load (the log kind changed).
//
// A view subscribes in its own constructor:
//   connect(&session, &LogSession::loaded, this, [this] { rebuild(); });
//   connect(&session, &LogSession::frameChanged, this, [this](int f) { show(f); });
// and reads log(), tabs() and currentFrame() when called.
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/app/window_pages.h"
#include "core/profiles/profile_application.h"
#include "core/tables/numeric_columns.h"
#include "ui/session/width_bar_scale.h"

class QWidget;

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

struct Dialogs;

// Where a frame change comes from. A frame received from another running copy
// is shown like any other but not sent on again.
enum class FrameOrigin { Local, Peer };

class LogSession : public QObject {
  Q_OBJECT
 public:
  explicit LogSession(QObject* parent = nullptr);
  ~LogSession() override;

  // The decoded tables; empty until a load succeeds.
  const intake::LoadedLog& log() const { return *log_; }
  int frameCount() const;
  // A load finished and produced at least one frame.
  bool hasFrames() const { return frameCount() > 0; }
  // A log is loaded: a profile is applied and its last load produced frames. After
  // the log kind was switched (clearViews) no log is loaded until the next load.
  // Every "choose" control asks this, through requireLoadedLog().
  bool logLoaded() const { return !profileCode_.empty() && hasFrames(); }

  // The profile's six tab lists and the captions of the six selection tabs
  // (Windows-1251) as the last load left them.
  const profiles::TabDescriptors& tabs() const { return tabs_; }
  const std::array<std::string, profiles::kTabCount>& tabCaptions() const { return captions_; }
  // The code of the loaded profile ("000csv" for a CSV file); empty before a load.
  const std::string& profileCode() const { return profileCode_; }
  // True when the load under way, or the last one, keeps the previous profile (its
  // selections are re-applied); false from the start of a load of another profile or of
  // a CSV file, and after the log kind was switched.
  bool profileUnchanged() const { return profileUnchanged_; }

  // The parameter columns as numbers, read on a chart's first request and shared by
  // every chart until the next load.
  tables::NumericColumns& numericColumns() { return numeric_; }

  char decimalSeparator() const { return decimalSeparator_; }
  void setDecimalSeparator(char sep) { decimalSeparator_ = sep; }

  // The frame every view shows.
  int currentFrame() const { return currentFrame_; }
  // When frameChanged is emitted: only for another frame, or for the same one too (a
  // redraw of the same frame, e.g. after a setting changed).
  enum class Announce { IfChanged, Always };
  // Clamps to the loaded frames and emits frameChanged as `announce` says.
  void setCurrentFrame(int frame, FrameOrigin origin = FrameOrigin::Local,
                       Announce announce = Announce::IfChanged);

  // Shows the current frame again (a setting that colours it changed); nothing
  // while no frames are loaded.
  void redrawFrame();

  // The frames across a chart (the frame window): its width.
  // The first frame follows the current frame (centred on it) without a
  // frameWindowChanged(): views that place a window read it on frameChanged().
  int frameWindowWidth() const { return windowWidth_; }
  void setFrameWindow(int first, int width);
  // A new width, the window centred on the current frame.
  void setFrameWindowWidth(int width);
  // The chart width bars' bounds and position; the position follows the window's width.
  WidthBarScale& widthBarScale() { return widthBars_; }

  // Load life cycle, called by the load command. `keepsProfile`: the load keeps the
  // profile (and so the sectors' choices); views read it as profileUnchanged() from
  // cleared() on, until the next load or clearViews(). Returns the tables the load
  // fills until it ends with finishLoad or failLoad.
  intake::LoadedLog& beginLoad(bool keepsProfile);
  // The views empty themselves (cleared()) without a load; the profile is
  // forgotten, so no log counts as loaded until the next load.
  void clearViews();
  // A load click got past its file check: the frame sync with other running copies
  // goes off (frameSyncReleased()), whether or not the click then loads.
  void releaseFrameSync() { emit frameSyncReleased(); }
  // The load has filled the tables: the profile's lists, the captions of the selection
  // tabs and the profile's code are those the load left.
  void finishLoad(const profiles::TabDescriptors& tabs,
                  const std::array<std::string, profiles::kTabCount>& captions,
                  const std::string& profileCode);
  // The load failed: it leaves no half-loaded data behind. The tables are emptied (under
  // a memory cap the memory kept for the next load is given back, so that the window has
  // room again), then the load ends as finishLoad ends it, with zero frames.
  void failLoad(const profiles::TabDescriptors& tabs,
                const std::array<std::string, profiles::kTabCount>& captions, const std::string& profileCode);

  // Requests the window answers; a page asks, the window knows how.
  // The frame track bar takes the keyboard focus when it is enabled and shown, so the
  // arrow keys step the frames again.
  void requestFrameFocus() { emit frameFocusRequested(); }
  // The window's caption becomes `caption`, which shows a path from `pathFrom` on (none
  // where negative): the title fits the caption to its room by the path's parts.
  void requestCaption(const QString& caption, qsizetype pathFrom = -1) {
    emit captionRequested(caption, pathFrom);
  }
  // The window shows `page`.
  void requestPage(app::WindowPage page) { emit pageRequested(page); }

 signals:
  void cleared();
  void loaded();
  void frameChanged(int frame, korvanta::ui::FrameOrigin origin);
  void frameWindowChanged(int first, int width);
  void frameSyncReleased();
  void frameFocusRequested();
  void captionRequested(const QString& caption, qsizetype pathFrom);
  void pageRequested(korvanta::app::WindowPage page);

 private:
  std::unique_ptr<intake::LoadedLog> log_;
  tables::NumericColumns numeric_;
  profiles::TabDescriptors tabs_;
  std::array<std::string, profiles::kTabCount> captions_;
  std::string profileCode_;
  bool profileUnchanged_ = false;
  char decimalSeparator_ = ',';
  void centreWindow();

  int currentFrame_ = 0;
  int windowFirst_ = -100;
  int windowWidth_ = 200;
  WidthBarScale widthBars_;
};

// The one check of every "choose" control: true while a log is loaded. Otherwise it beeps and shows "Выберите
// профиль и загрузите лог." over `parent`, and the control does nothing more.
bool requireLoadedLog(const LogSession& session, const Dialogs& dialogs, QWidget* parent);

}  // namespace korvanta::ui
