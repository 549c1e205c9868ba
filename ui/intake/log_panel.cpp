#include "ui/intake/log_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "core/tables/log_fields.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/elided_controls.h"
#include "ui/common/folder_news.h"
#include "ui/common/shown_path.h"
#include "ui/common/widgets.h"
#include "ui/intake/readable_path_completion.h"

namespace korvanta::ui {

namespace {

constexpr const char* kTimeLogHelp =
    "Если в логе есть информация о времени обмена данными между электронным блоком автомобиля и компьютером "
    "при выполнении диагностики, то она будет использоваться для расчета "
    "времени появления каждого кадра. \r\n"
    "При отсутствии в логе такой информации, либо при наличии ошибочных ответов блока на вполне адекватные "
    "запросы - "
    "время обмена данными в рамках одного кадра будет принято равным 250 мсек.";
constexpr const char* kTimeGivenHelp =
    "Если есть цифровая аудио- или видео-запись, связанная с выполнением диагностики (видеорегистратор, "
    "камера сотового, диктофон, "
    "запись с экрана компьютера и т.п.), можно с приемлемой точностью синхронизировать время появления "
    "каждого "
    "кадра диагностики "
    "с этой записью. Для этого необходимо максимально точно задать время начала и окончания диагностики по "
    "шкале времени цифровой записи.";

// The longest path the file system takes, in bytes, and so in letters at most.
constexpr int kLongestPath = 4096;

QToolButton* helpButton(QWidget* parent, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QStringLiteral("?"));
  b->setToolTip(QStringLiteral("Что это?"));
  b->setAutoRaise(true);
  return b;
}

// A field whose exit rule runs each time the focus leaves it for another control of the
// window (Tab, a click elsewhere), whether its text changed or not, and on Return. A
// switch to another window or to a popup menu is no exit, nor is a loss of the focus the
// field never took (the focus handed back by the exit of the field left before it).
class ExitingField : public QLineEdit {
 public:
  ExitingField(const QString& text, QWidget* parent, std::function<void()> exit)
      : QLineEdit(text, parent), exit_(std::move(exit)) {
    connect(this, &QLineEdit::returnPressed, this, [this] { exit_(); });
  }
  ExitingField(QWidget* parent, std::function<void()> exit)
      : ExitingField(QString(), parent, std::move(exit)) {}

 protected:
  void focusInEvent(QFocusEvent* e) override {
    entered_ = true;
    QLineEdit::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (std::exchange(entered_, false)) exit_();
  }

 private:
  std::function<void()> exit_;
  bool entered_ = false;
};
}  // namespace

LogPanel::LogPanel(const Dialogs* dialogs, QWidget* parent) : QWidget(parent), dialogs_(dialogs) {
  setObjectName("PanelLog");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(6);

  // On a narrow window the radios' captions are cut with "…", whole in their hints.
  logKind = new ElidedRadioButton(
      QStringLiteral("Лог в формате OpenDiagPro, OpenDiagMobile (начиная с v.1.04.2)"), this);
  logKind->setObjectName("RLogDiag");
  logKind->setChecked(true);
  csvKind = new ElidedRadioButton(
      QStringLiteral("Лог с разделителями в формате *.csv (профиль можно не выбирать)"), this);
  csvKind->setObjectName("RCsv");
  // The log kinds are one group of their own. Left to the toolkit's grouping by parent,
  // they would count the time-source radios further down the panel as theirs, and a log
  // kind taking the focus would take those off the Tab chain.
  auto* kinds = new QButtonGroup(this);
  for (QRadioButton* r : {logKind, csvKind}) {
    kinds->addButton(r);
    col->addWidget(r);
  }

  auto* pathRow = new QHBoxLayout;
  logPath = new QLineEdit(this);
  logPath->setObjectName("ELogTime1");
  logPath->setAccessibleName(QStringLiteral("Файл лога"));
  // No longer path names a file the system opens; the field, and what it is laid out and
  // read out as, stays within that.
  logPath->setMaxLength(kLongestPath);
  // A completion picked is the file its row was listed for, put in the field as every
  // path the program puts there: the bytes the row stands for, whatever the folder holds
  // by now, shown as the folder now stands.
  completeReadablePaths(logPath, [this](const QString& path) { setLogPath(path); });
  connect(logPath, &QLineEdit::textEdited, this, [this] { chosenPath_.clear(); });
  // A folder on the path put in the field has been judged beside the window: the path is
  // shown as the folder now stands, where the field still holds the program's own text
  // (never over what the user is typing).
  connect(FolderNews::instance(), &FolderNews::judged, this, [this] {
    if (chosenPath_.isNull() || logPath->text() != chosenShown_.left(logPath->maxLength())) return;
    const QString shown = shownPath(chosenPath_);
    if (shown == chosenShown_) return;
    chosenShown_ = shown;
    const QScopedValueRollback reshowing(reshowing_, true);
    logPath->setText(shown);
  });
  chooseFile = new QToolButton(this);
  chooseFile->setObjectName("ButLogTime1");
  chooseFile->setText(QStringLiteral("..."));
  chooseFile->setToolTip(QStringLiteral("Выбор файла лога"));
  pathRow->addWidget(logPath, 1);
  pathRow->addWidget(chooseFile);
  col->addLayout(pathRow);

  // Time source: each radio in its own row with its help button.
  auto* timeBox = new QWidget(this);
  timeBox->setObjectName("GrLogTime1");
  auto* timeCol = new QVBoxLayout(timeBox);
  timeCol->setContentsMargins(0, 0, 0, 0);
  auto* r1 = new QHBoxLayout;
  timeFromLog =
      new ElidedRadioButton(QStringLiteral("Время начала и окончания диагностики брать из лога"), timeBox);
  timeFromLog->setObjectName("RBTimeLog");
  timeFromLog->setChecked(true);
  helpTimeLog = helpButton(timeBox, "ButHelpRBTimeLog");
  r1->addWidget(timeFromLog);
  r1->addWidget(helpTimeLog);
  r1->addStretch(1);
  auto* r2 = new QHBoxLayout;
  timeGiven = new ElidedRadioButton(QStringLiteral("Задать время начала и окончания диагностики"), timeBox);
  timeGiven->setObjectName("RBTimeAvi");
  helpTimeGiven = helpButton(timeBox, "ButHelpRBTimeAvi");
  r2->addWidget(timeGiven);
  r2->addWidget(helpTimeGiven);
  r2->addStretch(1);
  timeCol->addLayout(r1);
  timeCol->addLayout(r2);
  col->addWidget(timeBox);

  timePanel = new QWidget(this);
  timePanel->setObjectName("PanelTimeAvi");
  // One field a row, so that the pair fits the narrowest window.
  auto* tp = new QGridLayout(timePanel);
  tp->setContentsMargins(20, 0, 0, 0);
  startTime = new ExitingField(timePanel, [this] { timeFieldExit(startTime); });
  startTime->setObjectName("MaskDiag1");
  startTime->setAccessibleName(QStringLiteral("начало (чч:мм:сс)"));
  endTime = new ExitingField(timePanel, [this] { timeFieldExit(endTime); });
  endTime->setObjectName("MaskDiag2");
  endTime->setAccessibleName(QStringLiteral("окончание (чч:мм:сс)"));
  for (QLineEdit* e : {startTime, endTime}) {
    e->setInputMask(QStringLiteral("00:00:00;_"));
    e->setFixedWidth(80);
  }
  tp->addWidget(named(new QLabel(QStringLiteral("начало (чч:мм:сс)"), timePanel), "LabelDiag1"), 0, 0);
  tp->addWidget(startTime, 0, 1);
  tp->addWidget(named(new QLabel(QStringLiteral("окончание (чч:мм:сс)"), timePanel), "LabelDiag2"), 1, 0);
  tp->addWidget(endTime, 1, 1);
  tp->setColumnStretch(2, 1);
  timePanel->hide();
  col->addWidget(timePanel);

  auto* range = new QHBoxLayout;
  firstFrame = new ExitingField(QStringLiteral("0"), this, [this] { firstFrameExit(); });
  firstFrame->setObjectName("EOtv1");
  firstFrame->setAccessibleName(QStringLiteral("загружать кадры с"));
  lastFrame = new ExitingField(this, [this] { lastFrameExit(); });
  lastFrame->setObjectName("EOtv2");
  lastFrame->setAccessibleName(QStringLiteral("загружать кадры по"));
  for (QLineEdit* e : {firstFrame, lastFrame}) {
    e->setMaxLength(5);
    e->setFixedWidth(60);
  }
  allFrames = new QPushButton(QStringLiteral("Загружать все кадры"), this);
  allFrames->setObjectName("ButAllOtv");
  range->addWidget(named(new QLabel(QStringLiteral("загружать кадры с"), this), "LOtv1"));
  range->addWidget(firstFrame);
  range->addWidget(named(new QLabel(QStringLiteral("по"), this), "LOtv2"));
  range->addWidget(lastFrame);
  range->addStretch(1);
  col->addLayout(range);
  col->addWidget(allFrames, 0, Qt::AlignLeft);

  skipBad = new QCheckBox(QStringLiteral("Пропускать кадры с ошибками"), this);
  skipBad->setObjectName("CBoxBug");
  col->addWidget(skipBad);

  auto* loadRow = new QHBoxLayout;
  // In a column narrower than the button's width, the button takes the column's width and
  // its caption is cut with "…", whole in its hint.
  load = new ElidedPushButton(QString(), this);
  load->setObjectName("BZagrLogTime1");
  setLoadFace(profiles::LoadButtonFace::Load);
  gauge = new QProgressBar(this);
  gauge->setObjectName("GZagr");
  gauge->setTextVisible(true);
  gauge->hide();
  loadRow->addWidget(load);
  loadRow->addWidget(gauge, 1);
  col->addLayout(loadRow);

  // In a narrow window the caption is cut with "…" rather than clipped on both sides.
  saveCsv = new ElidedPushButton(QStringLiteral("Сохранить загруженный лог в другом формате"), this);
  saveCsv->setObjectName("BSaveCsv");
  saveCsv->setEnabled(false);
  col->addWidget(saveCsv, 0, Qt::AlignLeft);

  oldProfile = new QLabel(this);
  oldProfile->setObjectName("LPrfOld");
  newProfile = new QLabel(QStringLiteral("Выберите профиль"), this);
  newProfile->setObjectName("LPrfNew");
  QFont bold = oldProfile->font();
  bold.setBold(true);
  oldProfile->setFont(bold);
  newProfile->setFont(bold);
  col->addWidget(oldProfile);
  col->addWidget(newProfile);
  col->addStretch(1);

  connect(timeFromLog, &QRadioButton::toggled, this, [this](bool on) { timePanel->setVisible(!on); });
  connect(allFrames, &QPushButton::clicked, this, [this] {
    firstFrame->setText(QStringLiteral("0"));
    lastFrame->clear();
  });
  connect(helpTimeLog, &QToolButton::clicked, this, [this] {
    if (dialogs_->help) dialogs_->help(timeFromLog->text(), QString::fromUtf8(kTimeLogHelp));
  });
  connect(helpTimeGiven, &QToolButton::clicked, this, [this] {
    if (dialogs_->help) dialogs_->help(timeGiven->text(), QString::fromUtf8(kTimeGivenHelp));
  });
}

void LogPanel::setLogPath(const QString& path) {
  chosenPath_ = path;
  // Shown once, as the folders on the path are now: the field's text is compared with it.
  chosenShown_ = shownPath(path);
  logPath->setText(chosenShown_);
}

QString LogPanel::logPathText() const { return logPathRead(names::FolderNames::Wait::No).path; }

ReadBackPath LogPanel::logPathToLoad() const {
  // A path that names a file opens by its bytes at once; only a text that names nothing
  // needs the judgement of the folder it is looked up in, which is never waited for here.
  return logPathRead(names::FolderNames::Wait::No);
}

ReadBackPath LogPanel::lookUpLogPath(const QString& text) {
  return readBackPath(text, names::FolderNames::Wait::Yes);
}

ReadBackPath LogPanel::logPathRead(names::FolderNames::Wait wait) const {
  // A path whose marks make it longer than the field holds is shown cut at the field's end.
  if (!chosenPath_.isNull() && logPath->text() == chosenShown_.left(logPath->maxLength())) {
    ReadBackPath chosen;
    chosen.path = chosenPath_;
    return chosen;
  }
  return readBackPath(logPath->text(), wait);
}

intake::LoadRequestFields LogPanel::requestFields(bool profileChosen, bool storeLogFolder) const {
  intake::LoadRequestFields f;
  f.logPath = pathBytes(logPathText());  // the file system's bytes, not Windows-1251
  f.diagnosticLog = logKind->isChecked();
  f.csvFile = csvKind->isChecked();
  f.timeFromLog = timeFromLog->isChecked();
  f.startTime = toCp(startTime->displayText());
  f.endTime = toCp(endTime->displayText());
  f.firstFrame = toCp(firstFrame->text());
  f.lastFrame = toCp(lastFrame->text());
  f.skipBadFrames = skipBad->isChecked();
  f.profileChosen = profileChosen;
  f.storeLogFolder = storeLogFolder;
  return f;
}

void LogPanel::setFrameTexts(const std::string& first, const std::string& last) {
  firstFrame->setText(fromCp(first));
  lastFrame->setText(fromCp(last));
}

void LogPanel::focusField(intake::FocusField field) {
  QLineEdit* e = nullptr;
  switch (field) {
    case intake::FocusField::FirstFrame:
      e = firstFrame;
      break;
    case intake::FocusField::LastFrame:
      e = lastFrame;
      break;
    case intake::FocusField::StartTime:
      e = startTime;
      break;
    case intake::FocusField::EndTime:
      e = endTime;
      break;
    case intake::FocusField::None:
      break;
  }
  if (e && e->isEnabled()) e->setFocus(Qt::OtherFocusReason);
}

void LogPanel::setLoadFace(profiles::LoadButtonFace face) {
  setLoadCaption(fromCp(profiles::LoadButtonCaption(face)), profiles::LoadButtonWidth(face));
}

void LogPanel::setStageCaption(const QString& caption) { setLoadCaption(caption, 156); }

void LogPanel::setLoadCaption(const QString& caption, int width) {
  load->setText(caption);
  loadWidth_ = width;
  fitLoadButton();
}

// The button's own width, or the column's where that is narrower.
void LogPanel::fitLoadButton() {
  const QMargins m = layout()->contentsMargins();
  const int room = width() - m.left() - m.right();
  load->setFixedWidth(room > 0 ? std::min(loadWidth_, room) : loadWidth_);
}

void LogPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fitLoadButton();
}

bool LogPanel::loadFaceIsConfirm() const { return load->text().startsWith(QStringLiteral("Подтв")); }

void LogPanel::firstFrameExit() { frameFieldExit(firstFrame, tables::FrameField::First); }

void LogPanel::lastFrameExit() { frameFieldExit(lastFrame, tables::FrameField::Last); }

void LogPanel::frameFieldExit(QLineEdit* field, tables::FrameField which) {
  const auto t = tables::FrameFieldOnExit(toCp(field->text()), which);
  if (t) {
    field->setText(fromCp(*t));
    return;
  }
  if (dialogs_->beep) dialogs_->beep();
  if (dialogs_->error) dialogs_->error(window(), fromCp(tables::FrameFormatMessage(which)));
  field->setFocus(Qt::OtherFocusReason);
}

void LogPanel::timeFieldExit(QLineEdit* field) {
  field->setText(fromCp(tables::TimeFieldOnExit(toCp(field->displayText()))));
}

}  // namespace korvanta::ui
