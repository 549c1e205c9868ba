#pragma once
// PanelLog: the right half of the first tab — the log kind, the log path with its file
// button, the time source with the two time fields, the frame range, the skip box, the
// load button with its gauge, and the loaded/new profile labels. Field-level rules
// (frame fields, time fields, "all frames", the time help) live here; the rules that
// involve the profile or the load are the log tab's.
#include <QWidget>

#include "core/intake/load_request.h"
#include "core/profiles/profile_chooser.h"
#include "core/tables/log_fields.h"
#include "ui/common/dialogs.h"
#include "ui/common/shown_path.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korvanta::ui {

class LogPanel : public QWidget {
  Q_OBJECT
 public:
  explicit LogPanel(const Dialogs* dialogs, QWidget* parent = nullptr);

  // The load request as the checks read it (texts as Windows-1251).
  intake::LoadRequestFields requestFields(bool profileChosen, bool storeLogFolder) const;
  // The log field: a path the program puts there (the file dialog's, a completion, the
  // path loaded) is shown as the window shows paths (shownPath) and stands for its bytes
  // while the field holds that text; a text typed or edited stands for the path it reads
  // back to (readBackPath): every mark read back as its letter, so that a marked path
  // edited names the file it shows, and a part that names nothing as the one name of its
  // folder that is the same text.
  void setLogPath(const QString& path);
  // The path as the field stands for it now, waiting for no folder (each keystroke).
  QString logPathText() const;
  // Whether the field's text is being set to its chosen path shown anew, as a folder on it
  // now stands (judged again): no edit, for the path it names is the same.
  bool reshowingChosenPath() const { return reshowing_; }
  // The path a load reads, waiting for no folder: as logPathText, with `alike` naming the
  // files a part of it matched where it matched several; `judged` is false where the text
  // names nothing and a folder it is looked up in is not judged yet: the load then looks
  // the text up beside the window (lookUpLogPath) and goes on when the answer comes.
  ReadBackPath logPathToLoad() const;
  // The text the field holds (logPath's) read back through the judgements of its folders,
  // waited for: called beside the window, on any thread but the window's.
  static ReadBackPath lookUpLogPath(const QString& text);
  // The frame fields as the checks left them.
  void setFrameTexts(const std::string& first, const std::string& last);
  void focusField(intake::FocusField field);

  // Load button faces and stage captions.
  void setLoadFace(profiles::LoadButtonFace face);
  void setStageCaption(const QString& caption);  // width 156
  bool loadFaceIsConfirm() const;

  QRadioButton* logKind = nullptr;       // RLogDiag
  QRadioButton* csvKind = nullptr;       // RCsv
  QLineEdit* logPath = nullptr;          // ELogTime1
  QToolButton* chooseFile = nullptr;     // ButLogTime1
  QRadioButton* timeFromLog = nullptr;   // RBTimeLog
  QRadioButton* timeGiven = nullptr;     // RBTimeAvi
  QWidget* timePanel = nullptr;          // PanelTimeAvi
  QLineEdit* startTime = nullptr;        // MaskDiag1
  QLineEdit* endTime = nullptr;          // MaskDiag2
  QToolButton* helpTimeLog = nullptr;    // ButHelpRBTimeLog
  QToolButton* helpTimeGiven = nullptr;  // ButHelpRBTimeAvi
  QLineEdit* firstFrame = nullptr;       // EOtv1
  QLineEdit* lastFrame = nullptr;        // EOtv2
  QPushButton* allFrames = nullptr;      // ButAllOtv
  QCheckBox* skipBad = nullptr;          // CBoxBug
  QPushButton* load = nullptr;           // BZagrLogTime1
  QPushButton* saveCsv = nullptr;        // BSaveCsv
  QProgressBar* gauge = nullptr;         // GZagr
  QLabel* oldProfile = nullptr;          // LPrfOld
  QLabel* newProfile = nullptr;          // LPrfNew

  // Field handlers (public so the tests can run them as leaving the field would).
  void firstFrameExit();
  void lastFrameExit();
  static void timeFieldExit(QLineEdit* field);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setLoadCaption(const QString& caption, int width);
  void fitLoadButton();
  // Leaving a frame field: the text as the field keeps it, or a beep and a message
  // with the focus kept in the field.
  void frameFieldExit(QLineEdit* field, tables::FrameField which);
  ReadBackPath logPathRead(names::FolderNames::Wait wait) const;

  const Dialogs* dialogs_;
  QString chosenPath_;   // the path put in the log field, until the user edits it
  QString chosenShown_;  // that path as the field was given it
  bool reshowing_ = false;
  int loadWidth_ = 156;  // the load button's width where the column has room for it
};

}  // namespace korvanta::ui
