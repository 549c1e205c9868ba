/*
 * Builds the fixed 480×240 sector chooser: a SectorPicture over the whole window, six captions
 * laid on its cells, and two edit buttons shown only over a sector that allows them. setSectors
 * must come before open, because open lights the picture from the stored flags and each showing
 * rebuilds the captions from the stored headers. Mouse moves and left releases on the picture and
 * the captions arrive through eventFilter. A move is mapped into the dialog and handed to
 * pointerAt, which keeps hover_ and places the buttons; a release acts as "Изменить". Every action
 * closes the dialog as accepted.
 */
#include "ui/selection/sector_chooser.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/selection/window_rules.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/elided_controls.h"
#include "ui/common/text_room.h"
#include "ui/views/sector_picture.h"

namespace korvanta::ui {

SectorChooser::SectorChooser(const Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("FVibNab"));
  setWindowTitle(QStringLiteral("Выбор сектора для отображения параметров"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                 Qt::WindowTitleHint);
  setFixedSize(480, 240);
  setCursor(Qt::PointingHandCursor);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  picture_ = new SectorPicture(this);
  picture_->setObjectName(QStringLiteral("ImgVibNab"));
  picture_->setGeometry(0, 0, 480, 240);
  picture_->setMouseTracking(true);
  // Filtered so that moves and clicks over the picture reach eventFilter; mouse tracking makes
  // moves arrive with no button held.
  picture_->installEventFilter(this);
  static const char* const kNames[6] = {"LVibGr1Top_L", "LVibGr1Top_C", "LVibGr1Top_R",
                                        "LVibGr1Bot_L", "LVibGr1Bot_C", "LVibGr1Bot_R"};
  for (int s = 0; s < 6; ++s) {
    // A caption wider than its place on the picture is cut with "…", whole in its hint.
    auto* l = new ElidedLabel(QString(), this);
    l->setObjectName(QString::fromLatin1(kNames[s]));
    // Columns start at x 20 and lie 152 pixels apart, with rows at y 17 and 121; index 4, the
    // bottom middle, lands at (172, 121).
    l->setGeometry(20 + 152 * (s % 3), s < 3 ? 17 : 121, 136, 16);
    QFont regular = font();
    regular.setBold(false);
    l->setFont(regular);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setMouseTracking(true);
    l->installEventFilter(this);
    labels_[s] = l;
  }
  change_ = new QPushButton(QStringLiteral("Изменить"), this);
  change_->setObjectName(QStringLiteral("BIzm1"));
  change_->resize(101, 25);
  remove_ = new QPushButton(QStringLiteral("Убрать"), this);
  remove_->setObjectName(QStringLiteral("BDel1"));
  remove_->resize(101, 25);
  // With auto-default off, neither button turns default on getting focus, so Enter does not press
  // it.
  change_->setAutoDefault(false);
  remove_->setAutoDefault(false);
  connect(change_, &QPushButton::clicked, this, &SectorChooser::changeClicked);
  connect(remove_, &QPushButton::clicked, this, &SectorChooser::removeClicked);
}

void SectorChooser::setSectors(const std::array<std::string, 6>& headers, const std::array<bool, 6>& shows) {
  headers_ = headers;
  shows_ = shows;
}

int SectorChooser::open(Mode mode) {
  mode_ = mode;
  if (mode == Mode::Send) {
    setWindowTitle(QStringLiteral("Отправить параметры из \"Мульти - графика\" в сектор ..."));
    picture_->setLit({});
  } else {
    setWindowTitle(QStringLiteral("Выбор сектора для отображения параметров"));
    picture_->setLit(shows_);
  }
  return dialogs_.exec ? dialogs_.exec(*this) : exec();
}

void SectorChooser::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  change_->hide();
  remove_->hide();
  // Each showing starts with the buttons hidden and no sector hovered (0), so a click before any
  // move asks for nothing in edit mode.
  hover_ = 0;
  for (int s = 0; s < 6; ++s) {
    const QString caption = boundedWholeOfCp(selection::chooserLabelText(headers_[s]));
    labels_[s]->setText(caption);
    labels_[s]->setToolTip(caption);
  }
}

void SectorChooser::pointerAt(int x, int y) {
  const std::optional<int> s = selection::sectorAt(x, y, width(), height());
  // Off every sector only the buttons go; hover_ keeps the last sector found.
  if (!s) {
    change_->hide();
    remove_->hide();
    return;
  }
  hover_ = *s;
  // In send mode the buttons stay hidden; a click on the picture does the sending.
  if (mode_ == Mode::Send) return;
  const std::optional<selection::Point> place = selection::editButtonsPlace(hover_, shows_);
  change_->setVisible(place.has_value());
  remove_->setVisible(place.has_value());
  if (place) {
    change_->move(place->x, place->y);
    remove_->move(place->x, place->y + 35);
  }
}

void SectorChooser::changeClicked() {
  const int s = hover_;
  if (mode_ == Mode::Edit) {
    // With hover_ at 0 (no sector met yet) nothing is emitted, but the dialog still closes.
    if (s >= 1 && s <= 6) emit changeSectorRequested(s);
  } else {
    emit sendMultiChartRequested(s);
  }
  done(QDialog::Accepted);
}

void SectorChooser::removeClicked() {
  const int s = hover_;
  if (mode_ == Mode::Edit && s >= 1 && s <= 6) emit removeSectorRequested(s);
  done(QDialog::Accepted);
}

bool SectorChooser::eventFilter(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && e->type() == QEvent::MouseMove) {
    const QPoint p = w->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint());
    pointerAt(p.x(), p.y());
  } else if (w && e->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    changeClicked();
    // The release is consumed here, so the watched widget does not also handle it.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace korvanta::ui
