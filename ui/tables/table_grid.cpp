#include "ui/tables/table_grid.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "core/tables/table_columns.h"
#include "core/tables/title_layout.h"
#include "core/text/text_room.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/handle_move_repaint.h"
#include "ui/common/scoped_flag.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/tables/table_model.h"

namespace korvanta::ui {

namespace {
constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 65;
constexpr int kFrameColumnWidth = 82;
constexpr int kSmallestTitlePoints = 6;
const QColor kNavy(0, 0, 128);
const QColor kGridLine(160, 160, 160);

// A font's measure of Windows-1251 title text. The layout hands it pieces no longer than
// a line can need, so each converts and measures a few letters.
tables::TitleMeasure measureIn(const QFont& font) {
  return {[fm = QFontMetricsF(font)](std::string_view text) { return fm.horizontalAdvance(fromCp(text)); },
          narrowestLetter(font)};
}
}  // namespace

// --- LaidOutTexts ------------------------------------------------------------------------

const QStaticText& LaidOutTexts::of(const QString& text, const QFont& font) {
  if (font != font_ || texts_.size() > 8192) {
    texts_.clear();
    font_ = font;
  }
  auto it = texts_.find(text);
  if (it == texts_.end()) {
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.prepare(QTransform(), font);
    it = texts_.insert(text, t);
  }
  return *it;
}

// --- TableHeaderView ---------------------------------------------------------------------

TableHeaderView::TableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
  setSectionResizeMode(QHeaderView::Fixed);
  setHighlightSections(false);
  setMinimumSectionSize(1);
  setSectionsMovable(false);
  if (orientation == Qt::Horizontal) {
    connect(this, &QHeaderView::sectionResized, this, [this] { forgetTitles(); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { forgetTitles(); });
  }
}

void TableHeaderView::setModel(QAbstractItemModel* model) {
  for (const QMetaObject::Connection& c : modelLinks_) disconnect(c);
  modelLinks_.clear();
  QHeaderView::setModel(model);
  forgetTitles();
  if (!model || orientation() != Qt::Horizontal) return;
  modelLinks_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetTitles(); }));
  modelLinks_.push_back(
      connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
        if (o == Qt::Horizontal) forgetTitles();
      }));
}

void TableHeaderView::forgetTitles() const {
  fontKnown_ = false;
  titles_.clear();
}

void TableHeaderView::resizeEvent(QResizeEvent* e) {
  // The titles are laid out in their sections' widths and the header's height: a window
  // resized sideways leaves them as they are.
  if (e->size().height() != e->oldSize().height()) forgetTitles();
  QHeaderView::resizeEvent(e);
}

// The titles are laid out by the header itself in sections of fixed sizes: what the style
// would measure of a title (the whole text on one line) is never asked for.
QSize TableHeaderView::sectionSizeFromContents(int logicalIndex) const {
  if (orientation() != Qt::Horizontal) return QHeaderView::sectionSizeFromContents(logicalIndex);
  return QSize(sectionSize(logicalIndex), minimumHeight());
}

std::string_view TableHeaderView::titleOfCp(int logicalIndex, std::string& kept) const {
  if (const auto* m = qobject_cast<const TableModel*>(model())) return m->titleOfCp(logicalIndex);
  kept = model() ? toCp(model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString())
                 : std::string();
  return kept;
}

void TableHeaderView::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) forgetTitles();
  QHeaderView::changeEvent(e);
}

int TableHeaderView::titleWidth(int logicalIndex) const { return sectionSize(logicalIndex) - 4; }

QFont TableHeaderView::titleFont() const {
  if (fontKnown_) return titleFont_;
  std::vector<tables::TitleColumn> columns;
  const int sections = model() ? count() : 0;
  std::vector<std::string> kept(static_cast<std::size_t>(sections));
  for (int i = 0; i < sections; ++i)
    columns.push_back({titleOfCp(i, kept[static_cast<std::size_t>(i)]), static_cast<double>(titleWidth(i))});
  auto at = [this](int points) {
    QFont f = font();
    f.setPointSize(points);
    return f;
  };
  const int points =
      tables::FitTitleSize(
          columns, titleRoom(), std::max(kSmallestTitlePoints, font().pointSize()), kSmallestTitlePoints,
          [&](int p) { return measureIn(at(p)); }, [&](int p) { return QFontMetricsF(at(p)).lineSpacing(); })
          .points;
  titleFont_ = at(points);
  lineHeight_ = QFontMetricsF(titleFont_).lineSpacing();
  fontKnown_ = true;
  return titleFont_;
}

double TableHeaderView::titleRoom() const { return height() - 2; }

const TableHeaderView::TitleLayout& TableHeaderView::titleLayout(int logicalIndex) const {
  const QFont f = titleFont();
  auto it = titles_.find(logicalIndex);
  if (it != titles_.end()) return *it;
  TitleLayout t;
  std::string kept;
  const std::vector<std::string> lines =
      tables::TitleLinesInRoom(titleOfCp(logicalIndex, kept), titleWidth(logicalIndex),
                               tables::TitleLineRoom(titleRoom(), lineHeight_), measureIn(f));
  const QFontMetricsF fm(f);
  for (const std::string& cp : lines) {
    const QString line = fromCp(cp);
    QStaticText part(line);
    part.setTextFormat(Qt::PlainText);
    part.prepare(QTransform(), f);
    t.lines.push_back(std::move(part));
    t.lineWidths.push_back(fm.horizontalAdvance(line));
  }
  return *titles_.insert(logicalIndex, std::move(t));
}

QStringList TableHeaderView::titleLines(int logicalIndex) const {
  QStringList out;
  for (const QStaticText& line : titleLayout(logicalIndex).lines) out << line.text();
  return out;
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid() || !model()) return;
  painter->save();
  if (orientation() == Qt::Horizontal) {
    const QColor bg =
        model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole).value<QBrush>().color();
    const QColor fg =
        model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole).value<QBrush>().color();
    painter->fillRect(rect, bg);
    painter->setPen(QColor(64, 64, 64));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    const TitleLayout& t = titleLayout(logicalIndex);
    if (!t.lines.empty()) {
      const QRect area = rect.adjusted(2, 1, -2, -1);
      painter->setClipRect(area);
      painter->setPen(fg);
      painter->setFont(titleFont_);
      const double height = lineHeight_ * static_cast<double>(t.lines.size());
      double y = area.top() + (area.height() - height) / 2;
      for (std::size_t i = 0; i < t.lines.size(); ++i, y += lineHeight_)
        painter->drawStaticText(QPointF(area.left() + (area.width() - t.lineWidths[i]) / 2, y), t.lines[i]);
    }
  } else {
    paintFrameSection(painter, rect, logicalIndex);
  }
  painter->restore();
}

// A row of the frame column: the current row in the highlight colours, the others navy
// on white; frame numbers bold, clock times plain. The text, drawn at every step of the
// frame, is laid out once per distinct text and font.
void TableHeaderView::paintFrameSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const auto* view = qobject_cast<const QTableView*>(parentWidget());
  const bool current = view && view->currentIndex().row() == logicalIndex;
  painter->fillRect(rect, current ? palette().color(QPalette::Highlight) : QColor(Qt::white));
  painter->setPen(kGridLine);
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomRight());
  const auto* m = qobject_cast<const TableModel*>(model());
  const QString text = m ? m->frameText(logicalIndex)
                         : model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
  if (text.isEmpty()) return;
  QFont f = font();
  f.setBold(m && m->framesShown());
  const QStaticText& t = frameTexts_.of(text, f);
  const QSizeF size = t.size();
  painter->setFont(f);
  painter->setPen(current ? palette().color(QPalette::HighlightedText) : kNavy);
  painter->setClipRect(rect);
  // Centred as a text drawn into the row's rectangle is.
  painter->drawStaticText(
      QPointF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2),
      t);
}

// --- CellPainter ---------------------------------------------------------------------------

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  constexpr auto kStyled = QStyle::State_Selected | QStyle::State_HasFocus;
  if ((option.state & kStyled) || !index.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QString whole = index.data(Qt::DisplayRole).toString();
  if (whole.isEmpty()) return;  // an unselected empty cell shows nothing
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The same text area and colour the style gives a cell's text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
  const QStaticText& t = texts_.of(shownPart(whole, option.font, area.width()), option.font);
  const QSizeF size = t.size();
  if (size.width() > area.width()) {
    QStyledItemDelegate::paint(painter, option, index);  // elided by the style
    return;
  }
  QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->save();
  painter->setClipRect(option.rect);
  painter->setFont(option.font);
  painter->setPen(option.palette.color(group, QPalette::Text));
  painter->drawStaticText(QPointF(area.left() + (area.width() - size.width()) / 2,
                                  area.top() + (area.height() - static_cast<int>(size.height())) / 2),
                          t);
  painter->restore();
}

// A cell the style paints (selected, focused, or wider than the cell and elided) is given
// the part of its text the cell can show.
void CellPainter::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if ((option->features & QStyleOptionViewItem::HasDisplay) && option->rect.isValid())
    option->text = shownPart(option->text, option->font, option->rect.width());
}

QString CellPainter::shownPart(const QString& text, const QFont& font, int width) const {
  if (narrowest_ < 0 || font != measuredFont_) {
    measuredFont_ = font;
    narrowest_ = narrowestLetter(font);
  }
  if (static_cast<std::size_t>(text.size()) <= text::LettersARoomCanShow(width, narrowest_)) return text;
  return roomPart(text, font, width);
}

// --- TableGrid ---------------------------------------------------------------------------

TableGrid::TableGrid(const TableId& id, QWidget* parent) : QTableView(parent) {
  setVerticalScrollBar(new HandleMoveRepaint<QScrollBar>(Qt::Vertical, this));
  setHorizontalHeader(new TableHeaderView(Qt::Horizontal, this));
  setVerticalHeader(new TableHeaderView(Qt::Vertical, this));
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab pass on to the next and previous control, as everywhere else in the
  // window; the arrow keys move between the cells. Tab walking the cells would wrap from
  // a row's end into the next row, which moves the current frame, and keep the keyboard
  // inside the grid.
  setTabKeyNavigation(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setItemDelegate(new CellPainter(this));
  // The scroll bars paint their whole area: a moved bar repaints itself alone, not the
  // panels behind it.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) bar->setAutoFillBackground(true);
  QHeaderView* v = verticalHeader();
  v->setDefaultSectionSize(kRowHeight);
  v->setFixedWidth(kFrameColumnWidth);
  v->setVisible(true);
  QHeaderView* h = horizontalHeader();
  h->setFixedHeight(kHeaderHeight);
  h->setDefaultSectionSize(tables::kColumnWidthDefault);
  QFont hf = h->font();
  hf.setPointSize(8);
  h->setFont(hf);
  h->setVisible(true);
  setObjectName(id.name("GTbl1_%1", "GTbl0%1", "GTbl_All"));
  v->setObjectName(id.name("GTblL1_%1", "GTbl0%1L", "GTblL_All"));
  h->setObjectName(id.name("STblZag1_%1", "STbl0%1Zag", "STblZag_All"));
  makeCorner(id);
  v->viewport()->installEventFilter(this);
  h->viewport()->installEventFilter(this);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (codeScrolls_) return;
    centredRow_ = -1;
    emit rowsScrolled(top);
  });
}

TableGrid::~TableGrid() {
  if (corner_ && corner_->parent() != this) delete corner_;
}

// The corner with the radio pair "кадры" (checked) and "время".
void TableGrid::makeCorner(const TableId& id) {
  corner_ = new QWidget(parentWidget() ? parentWidget() : this);
  corner_->setObjectName(id.name("PTblZagL1_%1", "PTbl0%1ZagL", "PTblZagL_All"));
  paintWindow(corner_, QColor(240, 240, 240), Qt::black);
  auto* ch = new QVBoxLayout(corner_);
  ch->setContentsMargins(4, 2, 2, 2);
  byFrame_ = new QRadioButton(QStringLiteral("кадры"), corner_);
  byFrame_->setObjectName(id.name("RBKadr1_%1", "RBKadr0%1", "RBKadr_All"));
  byFrame_->setChecked(true);
  byTime_ = new QRadioButton(QStringLiteral("время"), corner_);
  byTime_->setObjectName(id.name("RBTime1_%1", "RBTime0%1", "RBTime_All"));
  ch->addWidget(byFrame_);
  ch->addWidget(byTime_);
  updateGeometries();
}

// Over the frame column's head, in the grid's parent as the grid stands there; shown
// while the grid is not hidden itself.
void TableGrid::placeCorner() {
  if (!corner_) return;
  const QSize size(verticalHeader()->width(), horizontalHeader()->height());
  if (corner_->parentWidget() == this) {
    corner_->setGeometry(QRect(QPoint(frameWidth(), frameWidth()), size));
  } else {
    corner_->setGeometry(QRect(pos() + QPoint(frameWidth(), frameWidth()), size));
    if (corner_->isHidden() != isHidden()) corner_->setVisible(!isHidden());
  }
  corner_->raise();
}

bool TableGrid::event(QEvent* e) {
  const bool done = QTableView::event(e);
  switch (e->type()) {
    case QEvent::ParentChange:
      if (corner_ && parentWidget() && corner_->parentWidget() != parentWidget()) {
        corner_->setParent(parentWidget());
        placeCorner();
      }
      break;
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      placeCorner();
      break;
    default:
      break;
  }
  return done;
}

void TableGrid::setBoldValues(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  QFont hf = horizontalHeader()->font();
  hf.setBold(false);
  horizontalHeader()->setFont(hf);
}

void TableGrid::setColumnWidths(int width, int parameterCount) {
  if (parameterCount == 0) return;
  horizontalHeader()->setDefaultSectionSize(tables::ClampColumnWidth(width));
  horizontalHeader()->resizeSection(parameterCount, tables::kSpacerColumnWidth);
  horizontalScrollBar()->setValue(0);
}

int TableGrid::visibleRowCount() const {
  return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

int TableGrid::centringRowCount() const {
  const int height = this->height() - 2 * frameWidth() - horizontalHeader()->height();
  return std::max(1, height / std::max(1, verticalHeader()->defaultSectionSize()));
}

int TableGrid::topRow() const { return verticalScrollBar()->value(); }

// Centred by the grid's whole height, and at the end of the log no further than that
// height allows, so tables side by side stand alike; the row itself always in view.
int TableGrid::centredTop(int row) const {
  const int rows = model() ? model()->rowCount() : 0;
  const int n = centringRowCount();
  const int top = std::min(tables::CentredTopRow(row, n, rows), std::max(0, rows - n));
  return std::max(top, row - visibleRowCount() + 1);
}

void TableGrid::centreOn(int row) {
  const int rows = model() ? model()->rowCount() : 0;
  if (row < 0 || row >= rows) return;
  centredRow_ = row;
  const ScopedFlag quiet(codeScrolls_, true);
  verticalScrollBar()->setValue(centredTop(row));
}

void TableGrid::scrollToTop(int top) {
  centredRow_ = -1;
  const ScopedFlag quiet(codeScrolls_, true);
  verticalScrollBar()->setValue(top);
}

int TableGrid::notchesOf(QWheelEvent* e, int& rest) {
  rest += e->angleDelta().y();
  const int notches = rest / 120;
  rest -= notches * 120;
  return notches;
}

void TableGrid::wheelEvent(QWheelEvent* e) {
  // One row per notch; the selected cell stays where it is.
  const int notches = notchesOf(e, wheelRest_);
  if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
  e->accept();
}

// The current row moves by `notches` and the table scrolls with it, so the row stays
// under the pointer; it is selected as the user selects.
void TableGrid::stepRows(int notches) {
  const int rows = model() ? model()->rowCount() : 0;
  const int columns = model() ? model()->columnCount() : 0;
  const int row = currentIndex().row();
  if (rows == 0 || columns < 2) return;
  const int next = tables::BoundedRow(row < 0 ? 0 : row + notches, rows);
  if (next == row) return;
  int top = std::clamp(topRow() + (next - std::max(row, 0)), 0, rows - 1);
  if (next < top || next >= top + visibleRowCount())
    top = tables::CentredTopRow(next, visibleRowCount(), rows);
  scrollToTop(top);
  const int column = std::clamp(currentIndex().column(), 0, columns - 2);
  selectionModel()->setCurrentIndex(model()->index(next, column), QItemSelectionModel::ClearAndSelect);
}

// The row of a frame clicked in the frame column is selected as a click on one of its
// cells selects it, in the current column while it is wholly in view, else in the first
// column that is: the table scrolls neither way for a row that was in view. The grid
// takes the focus, so the keys go on from that row.
void TableGrid::chooseRow(int row) {
  const int rows = model() ? model()->rowCount() : 0;
  const int parameters = model() ? model()->columnCount() - 1 : 0;
  if (row < 0 || row >= rows || parameters < 1) return;
  auto wholeInView = [this](int c) {
    const int x = columnViewportPosition(c);
    return x >= 0 && x + columnWidth(c) <= viewport()->width();
  };
  int column = currentIndex().column();
  if (column < 0 || column >= parameters || !wholeInView(column)) {
    column = std::max(0, columnAt(0));
    if (!wholeInView(column) && column + 1 < parameters) ++column;
    column = std::min(column, parameters - 1);
  }
  setFocus(Qt::MouseFocusReason);
  selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::ClearAndSelect);
}

bool TableGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == verticalHeader()->viewport()) {
    switch (event->type()) {
      case QEvent::Wheel: {
        const int notches = notchesOf(static_cast<QWheelEvent*>(event), frameWheelRest_);
        if (notches != 0) stepRows(-notches);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton)
          chooseRow(verticalHeader()->logicalIndexAt(me->position().toPoint()));
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        // The frame column selects on the press alone; a drag selects nothing more.
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton ||
               event->type() == QEvent::MouseButtonRelease;
      default:
        break;
    }
  }
  if (watched == horizontalHeader()->viewport()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) return true;
    if (type == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton)
        emit titleClicked(horizontalHeader()->logicalIndexAt(me->position().toPoint()));
      return true;
    }
  }
  return QTableView::eventFilter(watched, event);
}

void TableGrid::updateGeometries() {
  const int before = shownRows_;
  const int top = topRow();
  {
    // The bar's range follows the new size; that is no scroll of the user's.
    const ScopedFlag quiet(codeScrolls_, true);
    QTableView::updateGeometries();
  }
  placeCorner();
  keepCurrentRowShown(top, before);
  shownRows_ = visibleRowCount();
}

// A row the frame centred stays in the middle at the grid's new size (the first layout
// of a page shown for the first time included); a current row that was in view stays in
// view when the grid shrinks.
void TableGrid::keepCurrentRowShown(int oldTop, int oldVisible) {
  const int rows = model() ? model()->rowCount() : 0;
  const int row = currentIndex().row();
  if (rows == 0 || row < 0) return;
  const ScopedFlag quiet(codeScrolls_, true);
  if (row == centredRow_) {
    verticalScrollBar()->setValue(centredTop(row));
    return;
  }
  const int visible = visibleRowCount();
  if (row < oldTop || row >= oldTop + oldVisible) return;  // scrolled away by the user
  if (row < topRow()) {
    verticalScrollBar()->setValue(row);
  } else if (row >= topRow() + visible) {
    verticalScrollBar()->setValue(row - visible + 1);
  }
}

}  // namespace korvanta::ui
