/*
 * Builds the widgets and fixed texts the views share: named panels and labels, a group header,
 * palette painting, a width slider, a read-only grid, a scrolling column of set buttons, and hint
 * texts. Each builder parents what it makes to the given widget, which then owns it, and passes it
 * through named() with the given name. tabStopWhileFilled keeps a view's tab stop following its
 * model's row count.
 */
#include "ui/common/widgets.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/click_on_action.h"
#include "ui/common/colours.h"
#include "ui/common/set_button.h"

namespace korvanta::ui {

QString emptySectorPrompt() { return utf8("Выбор набора отображаемых параметров"); }
// The caption is the prompt after seven spaces, so the two differ only by that lead.
QString emptySectorCaption() { return utf8("       ") + emptySectorPrompt(); }
QString waitingCaption() { return utf8("Ожидание выбора пользователя"); }
QString sectorHeaderHint() {
  return utf8(
      "Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
      "соответствует выбранной группе параметров.");
}
QString highlightHint() { return utf8("Двойной клик для подсветки/снятия"); }
QString noLogMessage() { return utf8("Выберите профиль и загрузите лог."); }

// The width in "%02d" is a minimum: 5 gives "05", 123 stays "123".
QString twoDigits(int n) { return QString::asprintf("%02d", n); }

QWidget* panel(QWidget* parent, const QString& name) { return named(new QWidget(parent), name); }

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
  QLabel* l = named(new QLabel(parent), name);
  // A label may come to show a name from a file: it is shown as written, never as markup.
  l->setTextFormat(Qt::PlainText);
  l->setText(text);
  return l;
}

// A minimum width of 10 lets a layout narrow the header below the width its text asks for; word
// wrap then breaks the text over lines.
QLabel* groupHeaderLabel(QWidget* parent, const QString& name) {
  QLabel* header = label(parent, name, emptySectorPrompt());
  paintWindow(header, colours::gray, Qt::white);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setWordWrap(true);
  header->setMinimumWidth(10);
  return header;
}

// Unlike paintWindow, this also sets Base and Text, the roles item views and editors fill with.
// Without auto-fill the Window colour is never drawn.
void paint(QWidget* w, const QColor& back, const QColor& fore) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, fore);
  p.setColor(QPalette::Base, back);
  p.setColor(QPalette::Text, fore);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void paintWindow(QWidget* w, const QColor& back, const QColor& fore) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, fore);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Page steps of 10 move the value from 70 by tens within 30..110.
QSlider* widthSlider(QWidget* parent, const QString& name) {
  auto* s = named(new QSlider(Qt::Horizontal, parent), name);
  s->setRange(30, 110);
  s->setValue(70);
  s->setPageStep(10);
  return s;
}

// The model has the view as its parent, so the view owns and deletes it.
QTableView* grid(QWidget* parent, const QString& name) {
  auto* t = named(new QTableView(parent), name);
  t->setModel(new QStandardItemModel(0, 0, t));
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(18);
  t->horizontalHeader()->setDefaultSectionSize(55);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return t;
}

int widestScreenWidth() {
  int widest = 0;
  for (const QScreen* s : QGuiApplication::screens()) widest = std::max(widest, s->geometry().width());
  // 1920 stands where no screen reports a width, as with no screens at all.
  return widest > 0 ? widest : 1920;
}

// Hints are written with "\r\n" breaks; a lone "\r" is left as it is.
QString hintForDisplay(const QString& hint) {
  QString t = hint;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}

QString staleHintText(int staleFrames) {
  return utf8("Количество кадров и времени, когда в логе нет\r\nинформации о данной группе параметров.\r\n") +
         utf8("Окрашивается фиолетовым после ") + QString::number(staleFrames) + utf8(" таких кадров.") +
         utf8("\r\n") + utf8("Подсвечивается голубым, если просматриваемый кадр") + utf8("\r\n") +
         utf8("соответствует выбранной группе параметров.");
}

// Buttons are numbered 1..count for dress; a count of 0 leaves an empty column. The holder has no
// parent until setWidget hands it to the box, and the closing stretch keeps the buttons at the
// top.
QScrollArea* setButtonColumn(QWidget* parent, const QString& boxName, const QMargins& margins, int count,
                             const std::function<void(SetButton*, int)>& dress) {
  auto* box = new QScrollArea(parent);
  box->setObjectName(boxName);
  box->setWidgetResizable(true);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(margins);
  column->setSpacing(1);
  for (int k = 1; k <= count; ++k) {
    auto* b = new SetButton(holder);
    clickOnAccessibleAction(b);
    dress(b, k);
    column->addWidget(b);
  }
  column->addStretch(1);
  box->setWidget(holder);
  // The buttons take the box's width; their names give way, never the box.
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No tab stop: the box draws no focus; Tab goes from button to button.
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

// Follows the model set when this is called; the connections end with the view. The view is a tab
// stop only while the model has rows, rechecked on reset, row insertion and removal, and layout
// change.
void tabStopWhileFilled(QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  const auto follow = [view, model] {
    view->setFocusPolicy(model->rowCount() > 0 ? Qt::StrongFocus : Qt::ClickFocus);
  };
  QObject::connect(model, &QAbstractItemModel::modelReset, view, follow);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, view, follow);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, follow);
  QObject::connect(model, &QAbstractItemModel::layoutChanged, view, follow);
  follow();
}

}  // namespace korvanta::ui
