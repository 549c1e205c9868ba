#include "ui/charts/group_stale_mark.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/intake/log_tables.h"
#include "core/text/time_text.h"
#include "ui/common/colours.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/session/settings_binding.h"

namespace korvanta::ui {

void setTextColour(QLabel* label, const QColor& c) {
  if (label->palette().color(QPalette::WindowText) == c) return;
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, c);
  label->setPalette(p);
}

GroupStaleMark::GroupStaleMark(int index, LogSession& session, SettingsBinding& settings, QWidget* parent)
    : QWidget(parent), session_(session), settings_(settings) {
  const QString n = QString::number(index);
  setObjectName("PNoIzm1_" + n);
  paintWindow(this, colours::gray, Qt::white);
  // The frame count above the time, fixed both ways: the texts, new at nearly every
  // frame, are laid out inside the mark alone and never ask the page and the tab control
  // above it to lay out and paint themselves again.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 1, 2, 1);
  column->setSpacing(0);
  frames_ = new QLabel(this);
  frames_->setObjectName("LKadr1_" + n);
  time_ = new QLabel(this);
  time_->setObjectName("LTim1_" + n);
  for (QLabel* l : {frames_, time_}) {
    l->setAlignment(Qt::AlignCenter);
    column->addWidget(l);
  }
  setFixedSize(kStaleMarkWidth, 2 * fontMetrics().height() + 2);
  // The hint follows the stale count; it stays whatever the chart pages' hint switch
  // says, which rules the captions and the chooser lists only.
  auto hint = [this](int staleFrames) {
    setToolTip(
        hintForDisplay(QString::fromUtf8("Для графиков (не для таблицы).\r\n") + staleHintText(staleFrames)));
  };
  hint(settings.value(app::SettingId::StaleFrameCount));
  settings.onChange(app::SettingId::StaleFrameCount, this, hint);
}

void GroupStaleMark::setBack(const QColor& c) {
  if (palette().color(QPalette::Window) != c) paintWindow(this, c, Qt::white);
}

void GroupStaleMark::setFore(const QColor& c) {
  setTextColour(frames_, c);
  setTextColour(time_, c);
}

QColor GroupStaleMark::showGroup(int group) {
  auto setText = [](QLabel* l, const QString& t) {
    if (l->text() != t) l->setText(t);
  };
  const intake::LoadedLog& log = session_.log();
  const int frame = session_.currentFrame();
  if (group < 0 || group >= intake::kGroupCount || frame >= int(log.GroupAgeTable.size())) {
    setText(frames_, QString());
    setText(time_, QString());
    setFore(Qt::white);
    setBack(colours::gray);
    return Qt::white;
  }
  const int age = log.GroupAgeTable[frame][group];
  const double seconds = frame < int(log.GroupTimeTable.size()) ? log.GroupTimeTable[frame][group] : 0.0;
  setText(frames_, QString::number(age) + QString::fromUtf8(" кадр"));
  setText(time_, fromCp(text::secondsToClockText(seconds, session_.decimalSeparator())));
  const QColor fore = age == 0 ? colours::aqua : QColor(Qt::white);
  setFore(fore);
  setBack(age > settings_.value(app::SettingId::StaleFrameCount) ? colours::purple : colours::gray);
  return fore;
}

}  // namespace korvanta::ui
