#pragma once
// The grid of a frame table: one QTableView whose row header is the frame or time
// column (so it scrolls with the values as one at any row height and font) and whose
// column header holds the parameter titles, painted with their colours by group age,
// the user's highlight and texts wrapped at words. The grid keeps the current row where
// the table put it: a row centred by the frame stays centred when the grid is first laid
// out or resized, and any current row stays in view when the grid shrinks.
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>

#include <string>
#include <string_view>
#include <vector>

#include "ui/tables/table_id.h"

class QRadioButton;

namespace korvanta::ui {

// Texts laid out once each in the font they are drawn in, for texts that repeat from
// paint to paint. A font change lays every text out again; the store is bounded by
// starting over when it grows past a few pages of distinct texts.
class LaidOutTexts {
 public:
  const QStaticText& of(const QString& text, const QFont& font);

 private:
  QHash<QString, QStaticText> texts_;
  QFont font_;
};

// Column titles and the frame column.
class TableHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  TableHeaderView(Qt::Orientation orientation, QWidget* parent);
  void setModel(QAbstractItemModel* model) override;
  // Paints one section again (a header colour or the current row changed).
  void repaintSection(int logicalIndex) { updateSection(logicalIndex); }
  // The one font every title is drawn in: the largest, from the header's own down to 6
  // points, at which each title, broken at its blanks (a word wider than its column
  // between letters), fits its column in as many lines as the header's height holds.
  // At 6 points a title that still does not fit ends in an ellipsis.
  QFont titleFont() const;
  // The lines a title is drawn in (for a title of the current model and widths).
  QStringList titleLines(int logicalIndex) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  struct TitleLayout {
    std::vector<QStaticText> lines;
    std::vector<double> lineWidths;
  };
  void forgetTitles() const;
  // A title whole, in Windows-1251: the table model's own text, else (another model) the
  // header data converted into `kept`.
  std::string_view titleOfCp(int logicalIndex, std::string& kept) const;
  int titleWidth(int logicalIndex) const;
  double titleRoom() const;  // the height the lines of a title are drawn in
  const TitleLayout& titleLayout(int logicalIndex) const;
  void paintFrameSection(QPainter* painter, const QRect& rect, int logicalIndex) const;
  mutable bool fontKnown_ = false;
  mutable QFont titleFont_;
  mutable double lineHeight_ = 0;
  mutable QHash<int, TitleLayout> titles_;
  // The frame column's texts (frames or times, in the header's font).
  mutable LaidOutTexts frameTexts_;
  std::vector<QMetaObject::Connection> modelLinks_;
};

// Paints the value cells. A plain cell (not selected, not the focused cell, its text
// fitting the cell) is drawn from a laid-out text kept per distinct text and font, since
// the values of a column repeat from frame to frame; every other cell is painted by the
// style as usual.
class CellPainter : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  // The part of a value a cell `width` wide can show: a value from a file may be of any
  // length. The narrowest letter of the cells' font is kept, so that a value is only
  // counted, not measured.
  QString shownPart(const QString& text, const QFont& font, int width) const;
  // The values (in bold or plain).
  mutable LaidOutTexts texts_;
  mutable QFont measuredFont_;
  mutable qreal narrowest_ = -1;
};

// The view: the wheel over the values scrolls one row per notch and leaves the
// selection; the wheel over the frame column moves the current row one per notch, the
// table scrolling with it; a left click on a frame in the frame column selects its row
// as a click on a value cell does; a left click on a title selects nothing and is
// reported. Tab and Shift+Tab leave the grid for the next and previous control; the
// arrow keys move inside it. The corner above the frame column holds the frames/time
// radio pair.
class TableGrid : public QTableView {
  Q_OBJECT
 public:
  // Named, with its frame column, titles and corner, after the table `id`.
  explicit TableGrid(const TableId& id, QWidget* parent = nullptr);
  ~TableGrid() override;
  TableHeaderView* titles() const { return static_cast<TableHeaderView*>(horizontalHeader()); }
  TableHeaderView* frameColumn() const { return static_cast<TableHeaderView*>(verticalHeader()); }
  QRadioButton* framesRadio() const { return byFrame_; }
  QRadioButton* timeRadio() const { return byTime_; }
  QWidget* corner() const { return corner_; }
  // Values in bold or plain; the titles keep their own plain font.
  void setBoldValues(bool bold);
  // Every parameter column `width` wide, the spacer after them 17; back at the first column.
  void setColumnWidths(int width, int parameterCount);
  int visibleRowCount() const;
  int topRow() const;

  // Rows by which a centred row is placed: those of the grid's whole height, its
  // horizontal scroll bar included, so that tables side by side place a row alike
  // whether or not they scroll sideways.
  int centringRowCount() const;
  // Makes `row` the middle row; it stays the middle row through later layouts until
  // the table is scrolled otherwise.
  void centreOn(int row);
  // Makes `top` the first visible row, from code.
  void scrollToTop(int top);

 signals:
  // The user scrolled the rows (wheel, scroll bar, keys).
  void rowsScrolled(int topRow);
  // A left click on the title of `column` (the spacer's included).
  void titleClicked(int column);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void updateGeometries() override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makeCorner(const TableId& id);
  void placeCorner();
  void keepCurrentRowShown(int oldTop, int oldVisible);
  int centredTop(int row) const;
  void stepRows(int notches);
  void chooseRow(int row);
  static int notchesOf(QWheelEvent* e, int& rest);

  QPointer<QWidget> corner_;  // a child of the grid's parent (of the grid while it has none)
  QRadioButton* byFrame_ = nullptr;
  QRadioButton* byTime_ = nullptr;
  int wheelRest_ = 0;
  int frameWheelRest_ = 0;
  int centredRow_ = -1;       // the row kept in the middle, -1 none
  int shownRows_ = 0;         // whole rows the viewport held at the last layout
  bool codeScrolls_ = false;  // the rows are scrolled by code: nobody is told
};

}  // namespace korvanta::ui
