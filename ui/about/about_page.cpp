/*
 * Builds the about page from two sections, each a bold gray header over a scroll box that holds a
 * word-wrapped label, with a five-pixel strip to the box's left. The constructor puts the
 * description section in a left column above a stretch and the notes section to its right, then
 * registers both boxes with a FocusWheel so the mouse over a header or text focuses its box. The
 * window sizes the left column and the description through fitToWindow, and showVersion rewrites
 * the description header from the same title and version texts the constructor uses.
 */
#include "ui/about/about_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app/version.h"
#include "ui/common/colours.h"
#include "ui/common/focus_wheel.h"
#include "ui/common/widgets.h"

namespace korvanta::ui {

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabOProg");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  left_ = panel(this, "POProg_L");
  auto* lv = new QVBoxLayout(left_);
  lv->setContentsMargins(0, 0, 0, 0);
  // The section numbers 1 and 4 go into the widgets' object names (POProg1, SOProg1, LMemo1 and so
  // on).
  descriptionSection_ = section(
      left_, 1, QString::fromUtf8(kAppTitle) + QString::fromUtf8(kVersionText),
      utf8(
          "Анализатор логов обмена программ диагностики автомобилей.\n\n"
          "Программа читает лог обмена с электронным блоком (запросы, ответы в виде шестнадцатеричных байтов "
          "и время обмена) и по профилю выбранного блока раскладывает каждый ответ в кадр именованных "
          "параметров.\n\n"
          "Кадры показываются на панелях параметров, на графиках, на мульти-графике и в таблицах; "
          "текущий кадр выбирается ползунком внизу окна, щелчком на графике или в таблице.\n\n"
          "Вместо лога можно загрузить файл CSV."),
      &descriptionHeader_, &descriptionText_, &descriptionBox_);
  lv->addWidget(descriptionSection_, 1);
  // With the section's height fixed by fitToWindow, this stretch takes the column's spare height.
  lv->addStretch(1);
  QWidget* right = section(
      this, 4, utf8("Разное"),
      utf8("Настройки программы хранятся в файле Korvanta.ini в папке программы (или, если в неё нельзя "
           "писать, в папке настроек пользователя) и сохраняются сразу при изменении.\n\n"
           "Лог только читается: рядом с ним программа ничего не записывает.\n\n"
           "Если запустить программу с параметрами UseFileBug Yes и рядом с файлом настроек есть папка "
           "Bug, в ней ведётся файл отладки FileBug.log."),
      &notesHeader_, &notesText_, &notesBox_);
  h->addWidget(left_);
  // Stretch factor 1 gives the notes every pixel beyond the left column's width.
  h->addWidget(right, 1);

  // Over a section, its header or its text, the section's box takes the focus and the wheel.
  focus_ = new FocusWheel(this);
  focus_->addScrollBox(descriptionBox_, {descriptionHeader_, descriptionText_});
  focus_->addScrollBox(notesBox_, {notesHeader_, notesText_});
}

QWidget* AboutPage::section(QWidget* parent, int n, const QString& title, const QString& text,
                            QLabel** header, QLabel** memo, QScrollArea** box) {
  QWidget* sec = panel(parent, QString("POProg%1").arg(n));
  auto* v = new QVBoxLayout(sec);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  *header = label(sec, QString("POProg%1_zag").arg(n), title);
  paint(*header, colours::gray, Qt::white);
  (*header)->setFixedHeight(32);
  (*header)->setContentsMargins(8, 0, 0, 0);
  QFont f = (*header)->font();
  f.setBold(true);
  (*header)->setFont(f);
  v->addWidget(*header);
  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  QWidget* strip = panel(sec, QString("POProgL%1").arg(n));
  strip->setFixedWidth(5);
  *box = named(new QScrollArea(sec), QString("SOProg%1").arg(n));
  (*box)->setWidgetResizable(true);
  (*box)->setFocusPolicy(Qt::ClickFocus);
  *memo = label(nullptr, QString("LMemo%1").arg(n), text);
  (*memo)->setWordWrap(true);
  (*memo)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  (*memo)->setContentsMargins(6, 6, 6, 6);
  (*box)->setWidget(*memo);
  body->addWidget(strip);
  body->addWidget(*box, 1);
  v->addLayout(body, 1);
  return sec;
}

void AboutPage::fitToWindow(int leftWidth, int upperHeight) {
  left_->setFixedWidth(leftWidth);
  // Only the description gets a fixed height; the stretch under it takes the rest.
  descriptionSection_->setFixedHeight(upperHeight);
}

void AboutPage::showVersion() {
  descriptionHeader_->setText(QString::fromUtf8(kAppTitle) + QString::fromUtf8(kVersionText));
}

}  // namespace korvanta::ui
