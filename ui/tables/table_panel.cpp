#include "ui/tables/table_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

#include "core/app/settings.h"
#include "core/intake/log_tables.h"
#include "core/text/cp1251.h"
#include "ui/common/widgets.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"

namespace korvanta::ui {

namespace {

constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 65;
constexpr int kFrameColumnWidth = 82;
const QColor kNavy(0, 0, 128);
const QColor kGridLine(160, 160, 160);

QColor toQt(tables::Rgb c) { return QColor(c.r, c.g, c.b); }

// Windows-1251 bytes to a QString through one table of the 256 characters: the cells
// of a table are converted on every paint.
QString fromCp(std::string_view bytes) {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString s = QString::fromStdString(text::cp1251ToUtf8(std::string_view(&c, 1)));
      t[static_cast<std::size_t>(b)] = s.isEmpty() ? u'?' : s.at(0).unicode();
    }
    return t;
  }();
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) d[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
  return out;
}

}  // namespace

// --- TableModel ------------------------------------------------------------------------

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableModel::setColumns(const intake::LoadedLog* log, std::vector<tables::TableColumn> columns) {
  beginResetModel();
  log_ = log;
  rows_ = (log && !columns.empty()) ? log->rowCount() : 0;
  columns_ = rows_ > 0 ? std::move(columns) : std::vector<tables::TableColumn>{};
  colours_.assign(columns_.size(), tables::HeaderColours{});
  highlighted_.assign(columns_.size(), 0);
  endResetModel();
}

void TableModel::setFramesShown(bool frames) {
  if (frames == frames_) return;
  frames_ = frames;
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

std::vector<int> TableModel::recolour(int row, int staleFrames) {
  std::vector<int> changed;
  if (!log_ || rows_ == 0) return changed;
  std::array<std::int32_t, intake::kGroupCount> age{};
  for (int g = 0; g < intake::kGroupCount; ++g)
    age[static_cast<std::size_t>(g)] = tables::GroupAgeAt(*log_, row, g);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const int g = columns_[c].group;
    const std::int32_t a = (g >= 0 && g < intake::kGroupCount) ? age[static_cast<std::size_t>(g)] : 0;
    const auto next = tables::HeaderColoursByAge(a, staleFrames, highlighted_[c] != 0);
    if (next != colours_[c]) {
      colours_[c] = next;
      changed.push_back(static_cast<int>(c));
    }
  }
  return changed;
}

bool TableModel::toggleHighlight(int column, int row, int staleFrames) {
  if (column < 0 || column >= parameterCount()) return false;
  const auto c = static_cast<std::size_t>(column);
  const std::int32_t age = log_ ? tables::GroupAgeAt(*log_, row, columns_[c].group) : 0;
  colours_[c] = tables::ToggleHeaderHighlight(colours_[c], age, staleFrames);
  highlighted_[c] = colours_[c].background == tables::kHeaderBlack;
  return highlighted_[c] != 0;
}

void TableModel::setHighlighted(int column, bool on, int row, int staleFrames) {
  if (column < 0 || column >= parameterCount()) return;
  if ((highlighted_[static_cast<std::size_t>(column)] != 0) != on) toggleHighlight(column, row, staleFrames);
}

bool TableModel::highlighted(int column) const {
  return column >= 0 && column < parameterCount() && highlighted_[static_cast<std::size_t>(column)] != 0;
}

tables::HeaderColours TableModel::headerColours(int column) const {
  if (column < 0 || column >= parameterCount()) return {};
  return colours_[static_cast<std::size_t>(column)];
}

QString TableModel::frameText(int row) const {
  if (!log_ || row < 0 || row >= rows_) return {};
  if (frames_) return QString::number(row);
  return fromCp(tables::FrameColumnText(*log_, row, false, sep_));
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || rows_ == 0 || columns_.empty()) return 0;
  return parameterCount() + 1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!log_ || !index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (isSpacer(index.column())) return {};
      return fromCp(
          tables::TableCellText(*log_, columns_[static_cast<std::size_t>(index.column())], index.row()));
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
      if (!hints_) return {};
      return QStringLiteral("Колёсико мышки - прокрутка таблицы.");
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= rows_) return {};
    switch (role) {
      case Qt::DisplayRole:
        return frameText(section);
      case Qt::ToolTipRole:
        if (!hints_) return {};
        return QStringLiteral("Колёсико мышки - выбор кадра.");
      default:
        return {};
    }
  }
  if (section < 0 || section > parameterCount() || rows_ == 0) return {};
  const bool spacer = isSpacer(section);
  const auto c = static_cast<std::size_t>(section);
  switch (role) {
    case Qt::DisplayRole:
      return spacer ? QString() : fromCp(columns_[c].header);
    case Qt::ToolTipRole:
      if (spacer || !hints_) return {};
      return fromCp(columns_[c].header) + QStringLiteral("\r\nЛевый клик для подсветки/снятия.");
    case Qt::BackgroundRole:
      return QBrush(toQt(spacer ? tables::kHeaderGray : colours_[c].background));
    case Qt::ForegroundRole:
      return QBrush(toQt(spacer ? tables::kFontWhite : colours_[c].font));
    default:
      return {};
  }
}

// --- TableHeaderView ---------------------------------------------------------------------

TableHeaderView::TableHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
  setSectionResizeMode(QHeaderView::Fixed);
  setHighlightSections(false);
  setMinimumSectionSize(1);
  setSectionsMovable(false);
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid() || !model()) return;
  painter->save();
  const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
  if (orientation() == Qt::Horizontal) {
    const QColor bg =
        model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole).value<QBrush>().color();
    const QColor fg =
        model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole).value<QBrush>().color();
    painter->fillRect(rect, bg);
    painter->setPen(QColor(64, 64, 64));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    if (!text.isEmpty()) {
      const QRect area = rect.adjusted(2, 1, -2, -1);
      const TitleLayout& t = titleLayout(logicalIndex, text, area.width());
      painter->setPen(fg);
      painter->setFont(t.font);
      const double height = t.lineHeight * static_cast<double>(t.lines.size());
      double y = area.top() + (area.height() - height) / 2;
      for (std::size_t i = 0; i < t.lines.size(); ++i, y += t.lineHeight)
        painter->drawStaticText(QPointF(area.left() + (area.width() - t.lineWidths[i]) / 2, y), t.lines[i]);
    }
  } else {
    const auto* view = qobject_cast<const QTableView*>(parentWidget());
    const bool current = view && view->currentIndex().row() == logicalIndex;
    painter->fillRect(rect, current ? palette().color(QPalette::Highlight) : QColor(Qt::white));
    painter->setPen(kGridLine);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    const auto* m = qobject_cast<const TableModel*>(model());
    QFont f = font();
    f.setBold(m && m->framesShown());
    painter->setFont(f);
    painter->setPen(current ? palette().color(QPalette::HighlightedText) : kNavy);
    painter->drawText(rect, Qt::AlignCenter, text);
  }
  painter->restore();
}

const TableHeaderView::TitleLayout& TableHeaderView::titleLayout(int logicalIndex, const QString& text,
                                                                 int width) const {
  if (logicalIndex >= static_cast<int>(titles_.size()))
    titles_.resize(static_cast<std::size_t>(logicalIndex) + 1);
  TitleLayout& t = titles_[static_cast<std::size_t>(logicalIndex)];
  if (t.width == width && t.text == text && t.base == font()) return t;
  t.text = text;
  t.width = width;
  t.base = font();
  const int room = height() - 2;
  QFont f = font();
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // From the header's font down to 6 points, the first in which every line fits.
  for (int size = std::max(6, font().pointSize());; --size) {
    f.setPointSize(size);
    QTextLayout layout(text, f);
    layout.setTextOption(option);
    layout.beginLayout();
    t.lines.clear();
    t.lineWidths.clear();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      QStaticText part(text.mid(line.textStart(), line.textLength()).trimmed());
      part.setTextFormat(Qt::PlainText);
      part.prepare(QTransform(), f);
      t.lineWidths.push_back(line.naturalTextWidth());
      t.lines.push_back(std::move(part));
    }
    layout.endLayout();
    t.lineHeight = QFontMetricsF(f).lineSpacing();
    if (t.lineHeight * static_cast<double>(t.lines.size()) <= room || size <= 6) break;
  }
  t.font = f;
  return t;
}

// --- CellPainter ---------------------------------------------------------------------------

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  constexpr auto kStyled = QStyle::State_Selected | QStyle::State_HasFocus;
  if ((option.state & kStyled) || !index.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return;  // an unselected empty cell shows nothing
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The same text area and colour the style gives a cell's text.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
  const QStaticText& t = laidOut(text, option.font);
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

const QStaticText& CellPainter::laidOut(const QString& text, const QFont& font) const {
  // A font change (the bold values setting) lays every text out again; the store is
  // bounded by starting over when it grows past a few pages of distinct values.
  if (font != textFont_ || texts_.size() > 8192) {
    texts_.clear();
    textFont_ = font;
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

// --- TableGrid ---------------------------------------------------------------------------

namespace {
// A scroll bar over tens of thousands of rows: a step of one row rarely moves its handle
// by a pixel, and then nothing of it is painted again.
class RowScrollBar : public QScrollBar {
 public:
  explicit RowScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

 protected:
  void sliderChange(SliderChange change) override {
    if (change == SliderValueChange) {
      const QRect handle = handleRect();
      if (handle == shownHandle_ && handle.isValid()) return;
      shownHandle_ = handle;
    }
    QScrollBar::sliderChange(change);
  }
  void paintEvent(QPaintEvent* e) override {
    shownHandle_ = handleRect();
    QScrollBar::paintEvent(e);
  }

 private:
  QRect handleRect() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
  }
  QRect shownHandle_;
};
}  // namespace

TableGrid::TableGrid(QWidget* parent) : QTableView(parent) {
  setVerticalScrollBar(new RowScrollBar(this));
  setHorizontalHeader(new TableHeaderView(Qt::Horizontal, this));
  setVerticalHeader(new TableHeaderView(Qt::Vertical, this));
  setCornerButtonEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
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
}

void TableGrid::setCornerWidget(QWidget* w) {
  corner_ = w;
  if (corner_) {
    corner_->setParent(this);
    updateGeometries();
  }
}

int TableGrid::visibleRowCount() const {
  return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

int TableGrid::topRow() const { return verticalScrollBar()->value(); }

void TableGrid::wheelEvent(QWheelEvent* e) {
  // One row per notch; the selected cell stays where it is.
  wheelRest_ += e->angleDelta().y();
  const int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  if (notches != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
  e->accept();
}

void TableGrid::updateGeometries() {
  QTableView::updateGeometries();
  if (corner_) {
    corner_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
  }
}

// --- TablePanel --------------------------------------------------------------------------

TablePanel::TablePanel(TableKind kind, int index, LogSession& session, SettingsBinding& settings,
                       QWidget* parent)
    : QWidget(parent), kind_(kind), index_(index), session_(session), settings_(settings) {
  buildWidgets();
  connect(&session_, &LogSession::cleared, this, [this] { onCleared(); });
  connect(&session_, &LogSession::loaded, this, [this] { onLoaded(); });
  connect(&session_, &LogSession::frameChanged, this,
          [this](int frame, FrameOrigin) { onFrameChanged(frame); });
  connect(&settings_, &SettingsBinding::changed, this,
          [this](app::SettingId id, int) { onSetting(static_cast<int>(id)); });
  onSetting(static_cast<int>(app::SettingId::BoldTableValues));
  onSetting(static_cast<int>(app::SettingId::TablePageHints));
  if (session_.hasFrames()) onLoaded();
}

TablePanel::~TablePanel() = default;

void TablePanel::buildWidgets() {
  // Object names of the table's controls: sector s "GTbl1_s", chart-tab t "GTbl0t",
  // the general table "GTbl_All", and so on for every role.
  const QString n = QString::number(index_);
  auto name = [&](const char* sector, const char* chart, const char* general) {
    switch (kind_) {
      case TableKind::Sector:
        return QString::fromLatin1(sector).arg(n);
      case TableKind::ChartTab:
        return QString::fromLatin1(chart).arg(n);
      case TableKind::General:
        break;
    }
    return QString::fromLatin1(general);
  };
  setObjectName(name("PanTbl1_%1", "PanTbl0%1", "PanTbl_All"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);

  sync_ = new QCheckBox(QStringLiteral("Синхронизация кадра таблица <-> графики"), this);
  sync_->setObjectName(name("CBoxTbl1_%1", "CBox27_%1", "CBoxTbl_All"));
  sync_->setChecked(true);
  auto* widthLabel = new QLabel(QStringLiteral("ширина колонок: "), this);
  widthLabel->setObjectName(name("LTbl1_%1", "LPar28_%1", "LTbl_All"));
  widthBar_ = new QSlider(Qt::Horizontal, this);
  widthBar_->setObjectName(name("TrackTbl1_%1", "TrackPar28_%1", "TrackTbl_All"));
  widthBar_->setRange(tables::kColumnWidthMin, tables::kColumnWidthMax);
  widthBar_->setPageStep(tables::kColumnWidthPage);
  widthBar_->setValue(tables::kColumnWidthDefault);
  widthBar_->setMinimumWidth(30);

  if (kind_ == TableKind::Sector) {
    auto* titleBox = new QWidget(this);
    titleBox->setObjectName(QStringLiteral("PScrTbl1_%1Box").arg(n));
    paintWindow(titleBox, toQt(tables::kHeaderGray), Qt::white);
    titleBox->setFixedHeight(37);
    auto* th = new QHBoxLayout(titleBox);
    th->setContentsMargins(2, 2, 2, 2);
    title_ = new QLabel(emptySectorCaption(), titleBox);
    title_->setObjectName(QStringLiteral("PScrTbl1_%1").arg(n));
    QFont tf = title_->font();
    tf.setBold(true);
    title_->setFont(tf);
    title_->setWordWrap(true);
    title_->setMinimumWidth(10);
    title_->setCursor(Qt::PointingHandCursor);
    paintWindow(title_, toQt(tables::kHeaderGray), Qt::white);
    title_->installEventFilter(this);
    agePanel_ = new QWidget(titleBox);
    agePanel_->setObjectName(QStringLiteral("PNoIzmTbl1_%1").arg(n));
    agePanel_->setFixedWidth(78);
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
    th->addWidget(title_, 1);
    th->addWidget(agePanel_);
    v->addWidget(titleBox);
    verticalSync_ = new QCheckBox(QStringLiteral("Синхронизация вертикальной прокрутки"), this);
    verticalSync_->setObjectName(QStringLiteral("CVertTbl1_%1").arg(n));
    verticalSync_->setChecked(true);
    // On a narrow window the captions are cut rather than pushing the columns apart.
    for (QWidget* c : {static_cast<QWidget*>(sync_), static_cast<QWidget*>(verticalSync_)})
      c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    v->addWidget(sync_);
    v->addWidget(verticalSync_);
    auto* wh = new QHBoxLayout;
    wh->addWidget(widthLabel);
    wh->addWidget(widthBar_, 1);
    v->addLayout(wh);
  } else if (kind_ == TableKind::ChartTab) {
    auto* mh = new QHBoxLayout;
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("ComboTbl0%1").arg(n));
    mode_->addItems(
        {QStringLiteral("Параметры - как на графиках"), QStringLiteral("Произвольный набор параметров")});
    change_ = new QPushButton(QStringLiteral("Изменить"), this);
    change_->setObjectName(QStringLiteral("BTbl0%1").arg(n));
    mh->addWidget(mode_, 1);
    mh->addWidget(change_);
    v->addLayout(mh);
    v->addWidget(sync_);
    auto* wh = new QHBoxLayout;
    wh->addWidget(widthLabel);
    wh->addWidget(widthBar_, 1);
    v->addLayout(wh);
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] {
      if (!modeQuiet_) rebuild();
    });
    connect(change_, &QPushButton::clicked, this, [this] { changeButton(); });
  } else {
    auto* row = new QHBoxLayout;
    row->addWidget(sync_);
    row->addSpacing(20);
    row->addWidget(widthLabel);
    widthBar_->setFixedWidth(150);
    row->addWidget(widthBar_);
    row->addStretch(1);
    v->addLayout(row);
  }

  table_ = new QWidget(this);
  table_->setObjectName(name("PTbl1_%1", "PTbl0%1", "PTbl_All"));
  auto* tl = new QVBoxLayout(table_);
  tl->setContentsMargins(0, 0, 0, 0);
  grid_ = new TableGrid(table_);
  grid_->setObjectName(name("GTbl1_%1", "GTbl0%1", "GTbl_All"));
  grid_->verticalHeader()->setObjectName(name("GTblL1_%1", "GTbl0%1L", "GTblL_All"));
  grid_->horizontalHeader()->setObjectName(name("STblZag1_%1", "STbl0%1Zag", "STblZag_All"));
  grid_->setModel(&model_);
  auto* corner = new QWidget;
  corner->setObjectName(name("PTblZagL1_%1", "PTbl0%1ZagL", "PTblZagL_All"));
  paintWindow(corner, QColor(240, 240, 240), Qt::black);
  auto* ch = new QVBoxLayout(corner);
  ch->setContentsMargins(4, 2, 2, 2);
  byFrame_ = new QRadioButton(QStringLiteral("кадры"), corner);
  byFrame_->setObjectName(name("RBKadr1_%1", "RBKadr0%1", "RBKadr_All"));
  byFrame_->setChecked(true);
  byTime_ = new QRadioButton(QStringLiteral("время"), corner);
  byTime_->setObjectName(name("RBTime1_%1", "RBTime0%1", "RBTime_All"));
  ch->addWidget(byFrame_);
  ch->addWidget(byTime_);
  grid_->setCornerWidget(corner);
  tl->addWidget(grid_);
  v->addWidget(table_, 1);
  v->addStretch(0);
  table_->hide();

  grid_->verticalHeader()->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->viewport()->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TablePanel::onCurrentChanged);
  connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (mode_ && mode() == 0 && i.isValid()) emit chartColumnClicked(i.column());
  });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) {
    if (!moving_) emit topRowScrolled(top);
  });
  // Every position the bar passes is applied, so the widths end where the drag ends.
  connect(widthBar_, &QSlider::valueChanged, this, [this] { applyWidths(); });
  connect(byFrame_, &QRadioButton::toggled, this, [this](bool on) { model_.setFramesShown(on); });
  // A sync box switched on or off: the current frame is shown again everywhere, so the
  // table takes its row (or lets it go) at once.
  for (QCheckBox* box : {sync_, verticalSync_})
    if (box) connect(box, &QCheckBox::toggled, this, [this] { session_.redrawFrame(); });
}

bool TablePanel::syncOn() const { return sync_->isEnabled() && sync_->isChecked(); }

int TablePanel::currentRow() const { return grid_->currentIndex().row(); }

int TablePanel::mode() const { return mode_ ? mode_->currentIndex() : 0; }

void TablePanel::setModeQuietly(int mode) {
  if (!mode_) return;
  modeQuiet_ = true;
  mode_->setCurrentIndex(mode);
  modeQuiet_ = false;
}

void TablePanel::setTitle(const QString& caption) {
  if (title_) title_->setText(caption.isEmpty() ? emptySectorCaption() : caption);
}

void TablePanel::setColumns(std::vector<tables::ColumnRef> columns) {
  sectorColumns_ = std::move(columns);
  showColumns(tables::SectorTableColumns(session_.log(), sectorColumns_));
}

void TablePanel::setChartSource(int tab, std::vector<int> listIndices, std::vector<bool> highlighted) {
  chartTab_ = tab;
  chartIndices_ = std::move(listIndices);
  chartHighlights_ = std::move(highlighted);
  if (mode() == 0 && !rebuilding_) rebuild();
}

void TablePanel::setFreeSet(int tab, std::vector<int> listIndices) {
  freeTab_ = tab;
  freeIndices_ = std::move(listIndices);
  if (mode() == 1 && !rebuilding_) rebuild();
}

void TablePanel::warn(const QString& text) {
  if (warn_) {
    warn_(text);
    return;
  }
  QApplication::beep();
  QMessageBox::warning(window(), QApplication::applicationName(), text);
}

void TablePanel::rebuild() {
  if (kind_ != TableKind::ChartTab) return;
  rebuilding_ = true;
  int m = mode();
  if (m == 1) {
    if (session_.profileCode().empty() || !session_.hasFrames()) {
      setModeQuietly(0);
      rebuilding_ = false;
      warn(QStringLiteral("Выберите профиль и загрузите лог."));
      showColumns({});
      return;
    }
    if (freeIndices_.empty()) emit freeSetRequested(false);
    // The first choice cancelled or empty: the table follows the charts again.
    if (freeIndices_.empty()) {
      setModeQuietly(0);
      m = 0;
    }
  }
  const auto& tabs = session_.tabs();
  auto columns = m == 0 ? tables::ChartTabColumns(tabs, chartTab_, chartIndices_)
                        : tables::ChartTabColumns(tabs, freeTab_, freeIndices_);
  const std::size_t count = columns.size();
  showColumns(std::move(columns));
  if (m == 0 && count > 0 && chartHighlights_.size() == count) {
    const int stale = settings_.value(app::SettingId::StaleFrameCount);
    const int row = std::max(0, currentRow());
    for (std::size_t k = 0; k < count; ++k)
      model_.setHighlighted(static_cast<int>(k), chartHighlights_[k], row, stale);
    refreshAt(row);
    grid_->horizontalHeader()->viewport()->update();
  }
  rebuilding_ = false;
}

void TablePanel::changeButton() {
  setModeQuietly(1);
  if (hasFreeSet()) {
    rebuilding_ = true;
    emit freeSetRequested(true);
    rebuilding_ = false;
  }
  rebuild();
}

void TablePanel::showColumns(std::vector<tables::TableColumn> columns) {
  const int kept = currentRow() >= 0 ? currentRow() : keptRow_;
  moving_ = true;
  model_.setColumns(&session_.log(), std::move(columns));
  moving_ = false;
  const bool filled = model_.parameterCount() > 0;
  table_->setVisible(filled);
  shownTitle_ = {};
  if (!filled) {
    if (ageLabel_) ageLabel_->clear();
    if (timeLabel_) timeLabel_->clear();
    return;
  }
  applyWidths();
  const int rows = model_.rowCount();
  int row = 0;
  if (syncOn()) {
    row = tables::BoundedRow(session_.currentFrame(), rows);
  } else if (kept >= 0 && kept < rows) {
    row = kept;
  }
  selectRow(row, true);
  refreshAt(row);
}

void TablePanel::applyWidths() {
  if (model_.parameterCount() == 0) return;
  const int w = tables::ClampColumnWidth(widthBar_->value());
  QHeaderView* h = grid_->horizontalHeader();
  h->setDefaultSectionSize(w);
  h->resizeSection(model_.parameterCount(), tables::kSpacerColumnWidth);
  grid_->horizontalScrollBar()->setValue(0);
}

void TablePanel::selectRow(int row, bool centre) {
  const int rows = model_.rowCount();
  row = tables::BoundedRow(row, rows);
  if (row < 0) return;
  moving_ = true;
  // Scrolled first, then selected: the view moves its painted rows and paints only the
  // rows that scroll in and the two cells whose selection changed.
  if (centre)
    grid_->verticalScrollBar()->setValue(tables::CentredTopRow(row, grid_->visibleRowCount(), rows));
  const int column = std::clamp(grid_->currentIndex().column(), 0, model_.parameterCount() - 1);
  const QModelIndex idx = model_.index(row, column);
  if (grid_->currentIndex() != idx)
    grid_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
  moving_ = false;
}

void TablePanel::alignTo(int row, int top) {
  if (model_.parameterCount() == 0) return;
  selectRow(row, false);
  alignTop(top);
  refreshAt(tables::BoundedRow(row, model_.rowCount()));
}

void TablePanel::alignTop(int top) {
  if (model_.parameterCount() == 0) return;
  moving_ = true;
  grid_->verticalScrollBar()->setValue(top);
  moving_ = false;
}

void TablePanel::refreshAt(int row) {
  if (row < 0 || model_.parameterCount() == 0) return;
  const int stale = settings_.value(app::SettingId::StaleFrameCount);
  // Only the header cells whose colour changed are painted again.
  for (int c : model_.recolour(row, stale)) grid_->titles()->repaintSection(c);
  if (kind_ != TableKind::Sector) return;
  const int group = model_.columns().front().group;
  const auto t = tables::SectorTitleAt(session_.log(), row, group, stale, session_.decimalSeparator());
  if (t == shownTitle_) return;
  const bool recoloured =
      t.font != shownTitle_.font || t.panel != shownTitle_.panel || shownTitle_.ageText.empty();
  shownTitle_ = t;
  ageLabel_->setText(fromCp(t.ageText));
  timeLabel_->setText(fromCp(t.timeText));
  if (!recoloured) return;
  const QColor font = toQt(t.font);
  for (QWidget* w :
       {static_cast<QWidget*>(title_), static_cast<QWidget*>(ageLabel_), static_cast<QWidget*>(timeLabel_)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, font);
    w->setPalette(p);
  }
  paintWindow(agePanel_, toQt(t.panel), font);
}

void TablePanel::onCleared() {
  keptRow_ = -1;
  model_.setColumns(nullptr, {});
  table_->hide();
  shownTitle_ = {};
  if (ageLabel_) ageLabel_->clear();
  if (timeLabel_) timeLabel_->clear();
}

void TablePanel::onLoaded() {
  model_.setDecimalSeparator(session_.decimalSeparator());
  const bool sameProfile = session_.profileUnchanged();
  switch (kind_) {
    case TableKind::General:
      showColumns(tables::GeneralTableColumnList(session_.log()));
      break;
    case TableKind::Sector:
      if (!sameProfile) sectorColumns_.clear();
      showColumns(tables::SectorTableColumns(session_.log(), sectorColumns_));
      break;
    case TableKind::ChartTab:
      // A log of another profile: the free set is gone and the table follows the charts.
      if (!sameProfile) {
        setModeQuietly(0);
        freeIndices_.clear();
        chartIndices_.clear();
        chartHighlights_.clear();
      }
      rebuild();
      break;
  }
  // A new load starts at the first column.
  grid_->horizontalScrollBar()->setValue(0);
}

void TablePanel::onFrameChanged(int frame) {
  if (model_.parameterCount() == 0 || !syncOn()) return;
  const int row = tables::BoundedRow(frame, model_.rowCount());
  // The table that moved the frame keeps its own scroll position.
  if (!choosing_) selectRow(row, true);
  refreshAt(row);
}

void TablePanel::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TableHeaderView* frames = grid_->frameColumn();
  if (previous.isValid()) frames->repaintSection(previous.row());
  if (current.isValid()) frames->repaintSection(current.row());
  if (current.isValid()) keptRow_ = current.row();
  if (moving_ || !current.isValid() || current.row() == previous.row()) return;
  const int row = current.row();
  if (syncOn() && model_.rowCount() > 1) {
    choosing_ = true;
    session_.setCurrentFrame(row);
    choosing_ = false;
  }
  refreshAt(row);
  emit rowChosen(row, topRow());
}

void TablePanel::stepByWheel(int notches) {
  const int rows = model_.rowCount();
  const int row = currentRow();
  if (rows == 0) return;
  const int next = tables::BoundedRow(row < 0 ? 0 : row + notches, rows);
  if (next == row) return;
  // The row moves and the table scrolls with it, so the row stays under the pointer.
  int top = std::clamp(topRow() + (next - std::max(row, 0)), 0, rows - 1);
  if (next < top || next >= top + grid_->visibleRowCount())
    top = tables::CentredTopRow(next, grid_->visibleRowCount(), rows);
  moving_ = true;
  grid_->verticalScrollBar()->setValue(top);
  moving_ = false;
  // Selected as the user selects: the frame moves when the table is synced.
  const int column = std::clamp(grid_->currentIndex().column(), 0, model_.parameterCount() - 1);
  grid_->selectionModel()->setCurrentIndex(model_.index(next, column), QItemSelectionModel::ClearAndSelect);
}

void TablePanel::headerClicked(int column) {
  if (column < 0 || column >= model_.parameterCount()) return;  // the spacer has no highlight
  const int row = std::max(0, currentRow());
  const bool on = model_.toggleHighlight(column, row, settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
  if (on) {
    moving_ = true;
    grid_->selectionModel()->setCurrentIndex(model_.index(row, column), QItemSelectionModel::ClearAndSelect);
    moving_ = false;
  }
  emit headerToggled(column, on);
}

void TablePanel::setHighlighted(int column, bool on) {
  if (column < 0 || column >= model_.parameterCount()) return;
  model_.setHighlighted(column, on, std::max(0, currentRow()),
                        settings_.value(app::SettingId::StaleFrameCount));
  grid_->titles()->repaintSection(column);
}

void TablePanel::onSetting(int id) {
  switch (static_cast<app::SettingId>(id)) {
    case app::SettingId::BoldTableValues: {
      QFont f = grid_->font();
      f.setBold(settings_.flag(app::SettingId::BoldTableValues));
      grid_->setFont(f);
      // The header keeps its own small font.
      QFont hf = grid_->horizontalHeader()->font();
      hf.setBold(false);
      grid_->horizontalHeader()->setFont(hf);
      break;
    }
    case app::SettingId::TablePageHints:
      model_.setHintsShown(settings_.flag(app::SettingId::TablePageHints));
      break;
    case app::SettingId::StaleFrameCount:
      if (currentRow() >= 0) refreshAt(currentRow());
      break;
    default:
      break;
  }
}

bool TablePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->verticalHeader()->viewport() && event->type() == QEvent::Wheel) {
    // The wheel over the frame column steps the frames, one per notch.
    wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) stepByWheel(-notches);
    return true;
  }
  if (watched == grid_->horizontalHeader()->viewport()) {
    // A left click on a header cell toggles its highlight; it selects no column.
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) return true;
    if (type == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton)
        headerClicked(grid_->horizontalHeader()->logicalIndexAt(me->position().toPoint()));
      return true;
    }
  }
  if (watched == title_ && event->type() == QEvent::MouseButtonRelease) {
    emit chooseRequested();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvanta::ui
