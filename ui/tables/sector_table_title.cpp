#include "ui/tables/sector_table_title.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/elided_controls.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

namespace {
QColor toQt(tables::Rgb c) { return QColor(c.r, c.g, c.b); }
constexpr int kTitleHeight = 37;
constexpr int kTitleMargin = 2;
}  // namespace

SectorTableTitle::SectorTableTitle(int sector, const ViewServices& services, QWidget* parent)
    : QWidget(parent),
      sector_(sector),
      session_(services.session),
      settings_(services.settings),
      sectors_(services.sectors),
      dialogs_(services.dialogs) {
  connect(&sectors_, &SectorAssignment::choiceChanged, this, [this](int s) {
    if (s == sector_) setWaiting(sectors_.waitingShown(s));
  });
  const QString n = QString::number(sector);
  setObjectName(QStringLiteral("PScrTbl1_%1Box").arg(n));
  paintWindow(this, toQt(tables::kHeaderGray), Qt::white);
  setFixedHeight(kTitleHeight);
  auto* th = new QHBoxLayout(this);
  th->setContentsMargins(kTitleMargin, kTitleMargin, kTitleMargin, kTitleMargin);
  // One line, cut with "…" in a narrow column; the whole caption is its text.
  caption_ = new ElidedLabel(emptySectorCaption(), this);
  caption_->setObjectName(QStringLiteral("PScrTbl1_%1").arg(n));
  QFont tf = caption_->font();
  tf.setBold(true);
  caption_->setFont(tf);
  caption_->setMinimumWidth(10);
  caption_->setCursor(Qt::PointingHandCursor);
  paintWindow(caption_, toQt(tables::kHeaderGray), Qt::white);
  caption_->installEventFilter(this);
  agePanel_ = new QWidget(this);
  agePanel_->setObjectName(QStringLiteral("PNoIzmTbl1_%1").arg(n));
  // Fixed both ways: the read-outs' texts, new at nearly every frame, are laid out inside
  // the panel alone and never ask the page and the tab control above it to lay out and
  // paint themselves again.
  agePanel_->setFixedSize(kStaleMarkWidth, kTitleHeight - 2 * kTitleMargin);
  paintWindow(agePanel_, toQt(tables::kHeaderGray), Qt::white);
  auto* av = new QVBoxLayout(agePanel_);
  av->setContentsMargins(2, 0, 2, 0);
  av->setSpacing(0);
  ageLabel_ = new QLabel(agePanel_);
  ageLabel_->setObjectName(QStringLiteral("LKadrTbl1_%1").arg(n));
  timeLabel_ = new QLabel(agePanel_);
  timeLabel_->setObjectName(QStringLiteral("LTimTbl1_%1").arg(n));
  for (QLabel* l : {ageLabel_, timeLabel_}) {
    l->setAlignment(Qt::AlignCenter);
    av->addWidget(l);
  }
  // The "..." button is the keyboard's road to the sector's choice: a tab stop with a
  // name a screen reader says.
  choose_ = new QToolButton(this);
  choose_->setObjectName(QStringLiteral("ButScrTbl1_%1").arg(n));
  choose_->setText(QStringLiteral("..."));
  choose_->setFixedSize(22, 21);
  choose_->setAccessibleName(utf8("Выбор параметров, таблица сектора %1").arg(n));
  connect(choose_, &QToolButton::clicked, this, &SectorTableTitle::askForChoice);
  th->addWidget(choose_, 0, Qt::AlignVCenter);
  th->addWidget(caption_, 1);
  th->addWidget(agePanel_);
  applyHints();
  settings_.onChange(app::SettingId::StaleFrameCount, this, [this](int) { applyHints(); });
}

void SectorTableTitle::applyHints() {
  caption_->setToolTip(hintForDisplay(sectorHeaderHint()));
  choose_->setToolTip(caption_->toolTip());
  agePanel_->setToolTip(hintForDisplay(utf8("Для таблицы (не для графиков).\r\n") +
                                       staleHintText(settings_.value(app::SettingId::StaleFrameCount))));
}

void SectorTableTitle::setCaption(const QString& caption) {
  // A set's name may come from a file: the label, which lays its text out whole for its
  // size, is given a bounded text and draws the part its width shows.
  caption_->setText(caption.isEmpty() ? emptySectorCaption() : boundedWhole(caption));
  // A caption set while the choice is open stands in place of the waiting text.
  waiting_ = false;
}

void SectorTableTitle::showAge(const tables::SectorTitle& t) {
  if (t == shown_) return;
  const bool recoloured = t.font != shown_.font || t.panel != shown_.panel || shown_.ageText.empty();
  shown_ = t;
  ageLabel_->setText(fromCp(t.ageText));
  timeLabel_->setText(fromCp(t.timeText));
  if (recoloured) paintColours(t.font, t.panel);
}

void SectorTableTitle::paintColours(tables::Rgb fontColour, tables::Rgb panelColour) {
  const QColor font = toQt(fontColour);
  for (QWidget* w : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(ageLabel_),
                     static_cast<QWidget*>(timeLabel_)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, font);
    w->setPalette(p);
  }
  paintWindow(agePanel_, toQt(panelColour), font);
}

// An emptied title reads white on grey again, whatever the last frame showed.
void SectorTableTitle::clear() {
  shown_ = {};
  ageLabel_->clear();
  timeLabel_->clear();
  paintColours(shown_.font, shown_.panel);
}

void SectorTableTitle::askForChoice() {
  if (!requireLoadedLog(session_, dialogs_, window())) return;
  sectors_.requestChoice(sector_);
}

void SectorTableTitle::setWaiting(bool waiting) {
  if (waiting) {
    if (waiting_) return;
    beforeWaiting_ = caption_->text();
    caption_->setText(fromCp(tables::SectorTableWaitingCaption()));
    waiting_ = true;
    // Painted now: the selection window runs modally next.
    caption_->repaint();
  } else if (waiting_) {
    caption_->setText(beforeWaiting_);
    waiting_ = false;
  }
}

bool SectorTableTitle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == caption_ && event->type() == QEvent::MouseButtonRelease) {
    askForChoice();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvanta::ui
