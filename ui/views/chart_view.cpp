/*
 * Lays out and paints a chart widget: a left label strip and a bottom label strip around a plot
 * rectangle, a background with dotted grid rows and columns, the series, the bottom labels and the
 * two axis lines. paintChart keeps the slow parts in a ChartPicture, handing it a content key, the
 * grid positions, a painter for the Ground and KeptSeries layers, and a function that finds where
 * cut lines differ. It then draws vertical-line series (the cursors) fresh on every paint. Label
 * strips and grid stamps are cached images, rebuilt in updateStamps only when their keys change.
 * Series report changes through contentChanged and seriesChanged, which bump version counters.
 * paintPlain draws everything directly with no caching.
 */
#include "ui/views/chart_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/tables/axis_ticks.h"
#include "core/tables/chart_readout.h"
#include "core/text/numbers.h"
#include "ui/common/cp1251_text.h"
#include "ui/views/chart_picture.h"

namespace korvanta::ui {

namespace {

// Pixels kept free above the highest and below the lowest value.
int valueInset(int plotHeight) { return plotHeight > 16 ? 3 : 0; }

// How the user's locale writes the labels' numbers; taken again only when the
// application's locale changes.
const text::NumberLook& localNumberLook() {
  // The locale last read and the look built from it are function-local statics, so the look is
  // rebuilt only when the default QLocale differs from the one last read.
  static std::optional<QLocale> lookOf;
  static text::NumberLook look;
  const QLocale locale;
  if (!lookOf || !(*lookOf == locale)) {
    lookOf = locale;
    // A sign or mark with no Windows-1251 letter is written in its plain form.
    auto piece = [](const QString& s, const char* plain) {
      // A conversion that comes back empty or holds any '?' counts as failed, and the plain form
      // is used instead.
      const std::string cp = toCp(s);
      return cp.empty() || cp.find('?') != std::string::npos ? std::string(plain) : cp;
    };
    const QString point = locale.decimalPoint();
    // Only a one-character ASCII decimal point is kept. A longer or non-ASCII one falls back to
    // ','.
    look.decimal = point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : ',';
    // The group separator is left empty when the locale omits group separators, so labels then
    // carry no grouping.
    look.group = locale.numberOptions() & QLocale::OmitGroupSeparator
                     ? std::string()
                     : piece(locale.groupSeparator(), "\xA0");
    look.minus = piece(locale.negativeSign(), "-");
    look.plus = piece(locale.positiveSign(), "+");
    look.exponent = piece(locale.exponential(), "E");
  }
  return look;
}

// The ticks of the left axis over a value area `valueHeight` pixels high, labels or grid
// rows about `spacing` pixels apart.
tables::AxisTicks leftAxisTicks(const ChartAxis& l, int valueHeight, int spacing) {
  // The spacing is a pixel target between ticks over valueHeight pixels; the caller chooses it
  // (25, or font height + 4 for labels).
  return tables::AxisTicksOf(l.minimum(), l.maximum(), valueHeight, spacing);
}

// The row of a left-axis tick in the value area `vr`.
int leftTickRow(const ChartAxis& l, const QRect& vr, double v) {
  // Counts the value area's height - 1 pixels up from its bottom row; chartPixel rounds and clamps
  // the result into int range.
  return chartPixel(vr.bottom() - tables::AxisOffset(v, l.minimum(), l.maximum(), vr.height() - 1));
}

// The ticks of the bottom axis of a plot that wide: labels and grid columns about 50
// pixels apart over the axis's tick width (the plot's width when it has none).
tables::AxisTicks bottomAxisTicks(const ChartAxis& b, int plotWidth) {
  // Uses the axis's own tick width when it has one, so tick density can follow a width other than
  // the plot's.
  return tables::AxisTicksOf(b.minimum(), b.maximum(), b.tickWidth() > 0 ? b.tickWidth() : plotWidth, 50);
}

// The label texts of an axis's ticks, as core writes them.
QStringList labelTexts(const tables::AxisTicks& ticks, int digits) {
  QStringList texts;
  // Core writes labels as Windows-1251 bytes in the locale's look; fromCp turns each into a
  // QString, one per tick, in tick order.
  for (const std::string& t : tables::AxisLabelsOf(ticks, digits, localNumberLook())) texts << fromCp(t);
  return texts;
}

// The scale of a bottom-axis window of that many columns, as a series takes it (see
// ChartSeries::Mapping): 0 for a window of one value.
double bottomScale(double lo, double hi, int columns) { return hi > lo ? (columns - 1) / (hi - lo) : 0.0; }

}  // namespace

// One axis per AxisSide value 0..3, indexed by the enum's integer value. The opaque attribute
// holds because every paint path starts by filling the whole widget or painting the kept picture.
ChartView::ChartView(QWidget* parent) : QWidget(parent), picture_(std::make_unique<ChartPicture>()) {
  for (int i = 0; i < 4; ++i) axes_[i].reset(new ChartAxis(this, static_cast<AxisSide>(i)));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking lets mouseMoved fire with no button held, which a mouse line needs.
  setMouseTracking(true);
}

ChartView::~ChartView() = default;

// version_ goes into the picture key, so any bump forces the kept picture to be drawn again.
void ChartView::contentChanged() { ++version_; }
void ChartView::seriesChanged() { ++seriesVersion_; }

// A new series may change both the series list and the kept picture, so both counters are bumped
// before the repaint.
ChartSeries& ChartView::addSeries() {
  series_.emplace_back(new ChartSeries(this));
  seriesChanged();
  contentChanged();
  update();
  return *series_.back();
}

void ChartView::setBackColour(const QColor& c) {
  // The early return keeps an unchanged colour from invalidating the kept picture.
  if (c == back_) return;
  back_ = c;
  contentChanged();
  update();
}

// An explicit labels size wins; otherwise the strip is one font line plus 2 pixels. Hidden labels
// take no room.
int ChartView::bottomStripHeight() const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.labelsVisible()) return 0;
  return b.labelsSize() > 0 ? b.labelsSize() : fontMetrics().height() + 2;
}

QRect ChartView::plotRect() const {
  const int bottomStrip = bottomStripHeight();
  const ChartAxis& l = axis(AxisSide::Left);
  // The left strip is the wider of the axis's labels size and the widest label measured for the
  // plot's height, so labels never clip.
  const int left =
      l.labelsVisible() ? std::max(l.labelsSize(), leftLabelsWidthAt(height() - bottomStrip)) : 0;
  // Inclusive corners: the plot reaches the widget's last column and stops just above the bottom
  // strip.
  return QRect(QPoint(left, 0), QPoint(width() - 1, height() - 1 - bottomStrip));
}

QRect ChartView::valueRect() const {
  const QRect plot = plotRect();
  // Plots taller than 16 pixels keep 3 pixels free at top and bottom, so extreme values and thick
  // lines stay clear of the edges.
  const int m = valueInset(plot.height());
  return plot.adjusted(0, m, 0, -m);
}

int ChartView::leftLabelsWidth() const { return leftLabelsWidthAt(height() - bottomStripHeight()); }

// Every label of the value range in full ("3 000", not "000"); measured again only
// when the range, the height or the font changes.
int ChartView::leftLabelsWidthAt(int plotHeight) const {
  const ChartAxis& l = axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  // A mutable cache keyed by range and height; changeEvent resets the key when the font changes.
  LabelWidth& c = labelWidth_;
  const LabelWidth::Key key{lo, hi, plotHeight};
  if (c.key != key) {
    const QFontMetrics fm = fontMetrics();
    c.key = key;
    c.width = 0;
    const int valueHeight = plotHeight - 2 * valueInset(plotHeight);
    // This spacing matches axisLabelsIn's left labels, so the measured texts are exactly the ones
    // drawn.
    const tables::AxisTicks ticks = leftAxisTicks(l, valueHeight, std::max(25, fm.height() + 4));
    for (const QString& text : labelTexts(ticks, tables::kLeftAxisLabelDigits))
      c.width = std::max(c.width, fm.horizontalAdvance(text));
    // Six pixels of padding are added only when some label exists; with no ticks the width stays
    // 0.
    if (c.width > 0) c.width += 6;
  }
  return c.width;
}

double ChartView::bottomValueAt(int x) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  const double mn = b.minimum(), mx = b.maximum();
  const ChartAxis& l = axis(AxisSide::Left);
  // With left labels shown, x is mapped over the plot's columns only, and anything left of the
  // plot reads as the minimum. For example, L = 40 and width 441 give d = 400, so x = 240 reads
  // halfway between minimum and maximum.
  if (l.labelsVisible()) {
    const int L = plotRect().left();
    if (x < L) return mn;
    const int d = width() - 1 - L;
    return d > 0 ? mn + (mx - mn) * (x - L) / d : mn;
  }
  // Without left labels the whole widget width is the axis span; a one-pixel widget gives the
  // minimum.
  const int d = width() - 1;
  return d > 0 ? mn + (mx - mn) * x / d : mn;
}

int ChartView::frameAt(int x, int frameCount) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  // The strip width is passed as 0 when left labels are hidden, matching bottomValueAt's two
  // cases.
  const int strip = axis(AxisSide::Left).labelsVisible() ? plotRect().left() : 0;
  return tables::FrameAtChartX(b.minimum(), b.maximum(), x, width(), strip, frameCount);
}

// The rows of the horizontal grid: one at every tick of the left axis.
template <typename F>
void ChartView::forEachGridRow(const QRect& plot, F f) const {
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.gridVisible()) return;
  const int m = valueInset(plot.height());
  const QRect vr = plot.adjusted(0, m, 0, -m);
  // Grid rows use a fixed 25-pixel spacing rather than the font-based spacing the labels use.
  for (double v : leftAxisTicks(l, vr.height(), 25).values) f(leftTickRow(l, vr, v));
}

// The columns of the vertical grid: one at every tick of the bottom axis, placed as the
// points of a kept series are, so that they move with them.
double ChartView::bottomTickStep() const {
  // Picks the same width as bottomAxisTicks (tick width, or the plot's width), so the step matches
  // the drawn tick columns.
  const ChartAxis& b = axis(AxisSide::Bottom);
  return tables::AxisTickStep(b.minimum(), b.maximum(),
                              b.tickWidth() > 0 ? b.tickWidth() : plotRect().width(), 50);
}

template <typename F>
void ChartView::forEachGridColumn(const QRect& plot, F f) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.gridVisible()) return;
  const double lo = b.minimum(), hi = b.maximum();
  const double sx = bottomScale(lo, hi, plot.width());
  // Same whole-pixel placement as a kept series: round(v·sx) − round(lo·sx). For example, sx = 2.5
  // and lo = 10 give origin 25; a tick at 20 lands at round(50) − 25 = 25 columns from the left
  // edge. Moving the window shifts every tick by one whole number of pixels.
  const double origin = std::round(lo * sx);
  for (double v : bottomAxisTicks(b, plot.width()).values)
    f(chartPixel(plot.left() + (std::round(v * sx) - origin)));
}

// Row and column lists feed pictureGrid, the grid positions handed to the kept picture.
std::vector<int> ChartView::gridRows(const QRect& plot) const {
  std::vector<int> rows;
  forEachGridRow(plot, [&](int y) { rows.push_back(y); });
  return rows;
}

std::vector<int> ChartView::gridColumns(const QRect& plot) const {
  std::vector<int> columns;
  forEachGridColumn(plot, [&](int x) { columns.push_back(x); });
  return columns;
}

QImage ChartView::leftLabelStrip(const QRect& plot) const {
  // Same visibility and width test as paintLeftLabels. A null image means no strip, and
  // paintGround then skips it.
  if (!axis(AxisSide::Left).labelsVisible() || plot.left() <= 2) return QImage();
  // The strip is as wide as the space left of the plot and as tall as the widget, filled with the
  // background so it can be blitted over the ground.
  QImage strip(plot.left(), height(), QImage::Format_ARGB32_Premultiplied);
  strip.fill(back_);
  QPainter ip(&strip);
  ip.setFont(font());
  paintLeftLabels(ip, plot);
  return strip;
}

QImage ChartView::gridRowStamp(const QRect& plot) const {
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.gridVisible()) return QImage();
  // One plot-wide row of grid pen, drawn once and then blitted at every grid row, instead of
  // stroking a dotted line per row.
  QImage row(plot.width(), 1, QImage::Format_ARGB32_Premultiplied);
  row.fill(back_);
  QPainter ip(&row);
  ip.setPen(l.gridPen());
  ip.drawLine(0, 0, plot.width() - 1, 0);
  return row;
}

QImage ChartView::gridColumnStamp(const QRect& plot) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  if (!b.gridVisible()) return QImage();
  // The height is at least one pixel, so a flat plot still gets a valid image.
  QImage column(1, std::max(1, plot.height()), QImage::Format_ARGB32_Premultiplied);
  column.fill(back_);
  QPainter ip(&column);
  ip.setPen(b.gridPen());
  ip.drawLine(0, 0, 0, plot.height() - 1);
  return column;
}

void ChartView::paintGround(QPainter& p, const QRect& plot, const QImage& labels,
                            const QImage& gridRow) const {
  // The whole widget is filled first; the label strip and grid rows are then blitted over it.
  p.fillRect(rect(), back_);
  if (!labels.isNull()) p.drawImage(0, 0, labels);
  if (!gridRow.isNull()) forEachGridRow(plot, [&](int y) { p.drawImage(plot.left(), y, gridRow); });
}

// One dotted column blitted at every tick: the ticks move with every frame step, the
// column does not change.
void ChartView::paintGridColumns(QPainter& p, const QRect& plot, const QImage& gridColumn) const {
  if (gridColumn.isNull()) return;
  forEachGridColumn(plot, [&](int x) { p.drawImage(x, plot.top(), gridColumn); });
}

void ChartView::paintSeries(QPainter& p, int fromX, int toX, int upTo, SeriesKinds kinds) const {
  // upTo is an inclusive series index, clamped to the last series. Series are painted in list
  // order, so later series lie on top.
  for (int i = 0; i <= std::min(upTo, seriesCount() - 1); ++i) {
    const ChartSeries& s = *series_[i];
    // Each series gets its own mapping with placed rows, because paint needs pixel rows and each
    // series may follow other axes.
    if (kinds == SeriesKinds::All || !s.verticalLine())
      s.paint(p, s.mapping(*this, ChartSeries::Rows::Placed), fromX, toX);
  }
}

void ChartView::paintLeftLabels(QPainter& p, const QRect& plot) const {
  const ChartAxis& l = axis(AxisSide::Left);
  if (!l.labelsVisible() || plot.left() <= 2) return;
  p.setPen(Qt::black);
  const int fh = fontMetrics().height();
  // Labels are centred on their tick row but clamped to stay between the top and the plot's bottom
  // row. The rectangle stops 2 pixels short of the axis line.
  const int lowest = std::max(0, plot.bottom() + 1 - fh);
  for (const AxisLabel& a : axisLabelsIn(plot, AxisSide::Left)) {
    const QRect r(0, std::clamp(a.at - fh / 2, 0, lowest), plot.left() - 2, fh);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, a.text);
  }
}

std::vector<ChartView::AxisLabel> ChartView::axisLabels(AxisSide side) const {
  // Only the left and bottom axes carry labels; the other sides give an empty list.
  if (side != AxisSide::Left && side != AxisSide::Bottom) return {};
  return axis(side).labelsVisible() ? axisLabelsIn(plotRect(), side) : std::vector<AxisLabel>{};
}

std::vector<ChartView::AxisLabel> ChartView::axisLabelsIn(const QRect& plot, AxisSide side) const {
  std::vector<AxisLabel> labels;
  const ChartAxis& a = axis(side);
  const double lo = a.minimum(), hi = a.maximum();
  if (side == AxisSide::Left) {
    const int m = valueInset(plot.height());
    const QRect vr = plot.adjusted(0, m, 0, -m);
    // Ticks and digits match leftLabelsWidthAt, so each label fits the measured strip.
    const tables::AxisTicks ticks = leftAxisTicks(a, vr.height(), std::max(25, fontMetrics().height() + 4));
    const QStringList texts = labelTexts(ticks, tables::kLeftAxisLabelDigits);
    for (std::size_t i = 0; i < ticks.values.size(); ++i)
      labels.push_back({leftTickRow(a, vr, ticks.values[i]), texts[static_cast<qsizetype>(i)]});
  } else {
    // Bottom labels sit on the same columns as the grid columns and the kept series' points.
    const double sx = bottomScale(lo, hi, plot.width());
    const double origin = std::round(lo * sx);
    const tables::AxisTicks ticks = bottomAxisTicks(a, plot.width());
    const QStringList texts = labelTexts(ticks, tables::kBottomAxisLabelDigits);
    for (std::size_t i = 0; i < ticks.values.size(); ++i)
      labels.push_back({chartPixel(plot.left() + (std::round(ticks.values[i] * sx) - origin)),
                        texts[static_cast<qsizetype>(i)]});
  }
  return labels;
}

void ChartView::paintBottomLabels(QPainter& p, const QRect& plot) const {
  const ChartAxis& b = axis(AxisSide::Bottom);
  // The call is skipped when the strip below the plot is under 2 pixels tall.
  if (!b.labelsVisible() || plot.bottom() >= height() - 2) return;
  p.setPen(Qt::black);
  const QFontMetrics fm = fontMetrics();
  struct Label {
    QRect rect;
    QString text;
    bool moved;
  };
  std::vector<Label> labels;
  for (const AxisLabel& a : axisLabelsIn(plot, AxisSide::Bottom)) {
    const int w = fm.horizontalAdvance(a.text) + 2;
    const int from = a.at - w / 2;
    // Each label is centred on its tick, 2 pixels wider than its text, then pushed inside the
    // widget. moved records whether that push happened.
    const int placed = std::clamp(from, 0, std::max(0, width() - w));
    labels.push_back(
        {QRect(placed, plot.bottom() + 1, w, height() - plot.bottom() - 1), a.text, placed != from});
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Label& a = labels[i];
    auto clashes = [&](std::size_t k) {
      return k < labels.size() && a.rect.adjusted(-2, 0, 2, 0).intersects(labels[k].rect);
    };
    // Only pushed labels give way: one within 2 pixels of a neighbour is dropped, while unpushed
    // labels always draw. At i = 0, i − 1 wraps to the largest size_t and fails the k < size test,
    // so the first label has no left neighbour.
    if (a.moved && (clashes(i - 1) || clashes(i + 1))) continue;
    p.drawText(a.rect, Qt::AlignHCenter | Qt::AlignTop, a.text);
  }
}

void ChartView::paintAxisLines(QPainter& p, const QRect& plot) const {
  // The axis lines are drawn last in both paint paths, so they lie over series and grid at the
  // plot's left and bottom edges.
  p.setPen(QColor(64, 64, 64));
  p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
  p.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
}

int ChartView::lastKeptSeries() const {
  // Gives −1 when every series is a vertical line (or none exist), making paintChart draw them all
  // on top.
  int last = -1;
  for (int i = 0; i < seriesCount(); ++i)
    if (!series_[i]->verticalLine()) last = i;
  return last;
}

bool ChartView::drawable(const QRect& plot) const {
  // A plot under 2 pixels either way, or a widget over 8192 pixels either way, is not drawn;
  // callers then only fill the background.
  return plot.width() > 1 && plot.height() > 1 && width() <= 8192 && height() <= 8192;
}

// Paints in the same layer order as paintChart, but rebuilds the label strip and stamps on every
// call and draws every series directly.
void ChartView::paintPlain(QPainter& p) const {
  const QRect plot = plotRect();
  if (!drawable(plot)) {
    p.fillRect(rect(), back_);
    return;
  }
  paintGround(p, plot, leftLabelStrip(plot), gridRowStamp(plot));
  paintGridColumns(p, plot, gridColumnStamp(plot));
  p.save();
  p.setClipRect(plot);
  paintSeries(p, plot.left(), plot.right(), seriesCount() - 1, SeriesKinds::All);
  p.restore();
  paintBottomLabels(p, plot);
  paintAxisLines(p, plot);
}

void ChartView::updateStamps(const QRect& plot) const {
  Stamps& s = stamps_;
  const ChartAxis& l = axis(AxisSide::Left);
  const double lo = l.minimum(), hi = l.maximum();
  const QRgb back = back_.rgba();
  // The row key holds everything the label strip and row stamp depend on: widget size, plot, left
  // range, background, visibility and grid pen.
  const Stamps::RowKey rowKey{size(), plot, lo, hi, back, l.gridVisible(), l.labelsVisible(), l.gridPen()};
  if (s.rowKey != rowKey) {
    s.rowKey = rowKey;
    s.labels = leftLabelStrip(plot);
    s.gridRow = gridRowStamp(plot);
  }
  const ChartAxis& b = axis(AxisSide::Bottom);
  // The column stamp depends only on height, visibility, background and pen. Tick positions are
  // applied at blit time, so panning the bottom axis never rebuilds it.
  const Stamps::ColumnKey columnKey{plot.height(), b.gridVisible(), back, b.gridPen()};
  if (s.columnKey != columnKey) {
    s.columnKey = columnKey;
    s.gridColumn = gridColumnStamp(plot);
  }
}

ChartPictureKey ChartView::pictureKey(const QRect& plot) const {
  ChartPictureKey key;
  ChartPictureKey::Content& c = key.content;
  c.size = size();
  c.plot = plot;
  c.version = version_;
  auto window = [this](AxisSide side) { return AxisWindow{axis(side).minimum(), axis(side).maximum()}; };
  c.left = window(AxisSide::Left);
  c.right = window(AxisSide::Right);
  c.shiftable = true;
  for (const auto& sp : series_) {
    const ChartSeries& s = *sp;
    if (s.verticalLine()) continue;
    // Thinning, colours and underlays are recorded for every kept series, hidden or empty ones
    // included. Colour runs are forced opaque so alpha differences do not split the key.
    c.thinned.push_back(s.thinned(s.mapping(*this)));
    c.colours.push_back(s.colour_.rgb());
    if (s.underlay_.isValid()) c.colours.push_back(s.underlay_.rgb());
    for (const auto& run : s.colourRuns_)
      if (qAlpha(run.second) != 0) c.colours.push_back(run.second | 0xff000000u);
    if (!s.visible_ || s.empty()) continue;
    // The top window joins the key only when some visible series follows the top axis.
    c.usesTop = c.usesTop || s.hAxis_ == AxisSide::Top;
    // Dashes start anew with every line: only solid lines over a growing x are drawn
    // the same when shifted. A wide line (a highlighted one) is an outline round its
    // points with bevelled corners: the same at the same place for the same points.
    if (!(s.hasSource_ || s.sortedX_) || s.penStyle_ != Qt::SolidLine) c.shiftable = false;
  }
  // The bottom window sits outside content, apart from the other windows; that separation is tied
  // to c.shiftable.
  key.windows.bottom = window(AxisSide::Bottom);
  if (c.usesTop) key.windows.top = window(AxisSide::Top);
  return key;
}

ChartPictureGrid ChartView::pictureGrid(const QRect& plot) const {
  return {gridRows(plot), stamps_.gridRow, gridColumns(plot)};
}

// Starts from the last column entered at the left and the first at the right. Each drawn kept
// series then widens these spans past the next corner plus its jointReach. For example, L = 40 and
// enteredLeft = 5 give a base of 44; if the point after the first one at column ≥ 45 lies at 47,
// and a width-1 pen gives reach 2, leftEnd becomes 49.
std::pair<int, int> ChartView::cutLineEdges(const QRect& plot, int enteredLeft, int enteredRight) const {
  const int L = plot.left(), R = plot.right();
  int leftEnd = L + enteredLeft - 1, rightStart = R - enteredRight + 1;
  for (const auto& sp : series_) {
    const ChartSeries& s = *sp;
    if (s.verticalLine() || !s.visible_ || s.empty()) continue;
    const ChartSeries::Mapping m = s.mapping(*this);
    if (!m.valid) continue;
    // A line cut at the picture's edge is drawn a little otherwise up to the
    // corner after the cut and next to that corner.
    const int reach = s.jointReach();
    const int first = s.firstIndexFrom(m, L + enteredLeft) + 1;
    // When no point follows, the whole plot up to its right edge counts; the right side likewise
    // falls back to the left edge.
    leftEnd = std::max(leftEnd, first < s.count() ? m.px(s.xValue(first)) + reach : R);
    const int end = s.endIndexUpTo(m, R - enteredRight) - 1;
    rightStart = std::min(rightStart, end > 0 ? m.px(s.xValue(end - 1)) - reach : L);
  }
  return {leftEnd, rightStart};
}

void ChartView::paintPictureLayer(QPainter& p, const QRect& plot, int fromX, int toX,
                                  PictureLayer layer) const {
  // The kept-series layer skips vertical lines; these are drawn fresh in paintChart.
  if (layer == PictureLayer::KeptSeries) {
    paintSeries(p, fromX, toX, seriesCount() - 1, SeriesKinds::KeptOnly);
    return;
  }
  // The ground comes from the cached stamps, so updateStamps must run before the picture asks for
  // this layer.
  paintGround(p, plot, stamps_.labels, stamps_.gridRow);
  paintGridColumns(p, plot, stamps_.gridColumn);
}

void ChartView::paintLinesUnderKeptSeries(QPainter& p, const QRect& plot) const {
  // Only vertical lines listed before the last kept series need this, since kept series should
  // cover them.
  const int lastKept = lastKeptSeries();
  for (int i = 0; i < lastKept; ++i) {
    const ChartSeries& s = *series_[i];
    if (!s.verticalLine() || !s.visible_ || s.empty()) continue;
    const ChartSeries::Mapping m = s.mapping(*this);
    if (!m.valid) continue;
    int a = std::numeric_limits<int>::max(), b = std::numeric_limits<int>::min();
    for (int k = 0; k < s.count(); ++k) {
      a = std::min(a, m.px(s.xValue(k)));
      b = std::max(b, m.px(s.xValue(k)));
    }
    // The line's span is widened by its pen width plus 2 to hold its whole stroke, then clipped to
    // the widget.
    a = std::max(0, a - s.penWidth_ - 2);
    b = std::min(width() - 1, b + s.penWidth_ + 2);
    if (a > b) continue;
    // Over those columns the ground is painted again, then every series up to the last kept one,
    // clipped to the plot. Kept series listed after the line thus stay above it.
    picture_->paintColumnsOver(p, a, b, [&](QPainter& ip) {
      const QRect r(a, 0, b - a + 1, height());
      ip.setClipRect(r);
      paintPictureLayer(ip, plot, a, b, PictureLayer::Ground);
      ip.setClipRect(r & plot);
      paintSeries(ip, a, b, lastKept, SeriesKinds::All);
    });
  }
}

void ChartView::paintChart(QPainter& p) const {
  const QRect plot = plotRect();
  if (!drawable(plot)) {
    p.fillRect(rect(), back_);
    return;
  }
  // Stamps are refreshed before the picture update, since its Ground layer blits them.
  updateStamps(plot);
  picture_->update(
      pictureKey(plot), pictureGrid(plot),
      [&](QPainter& ip, int fromX, int toX, PictureLayer layer) {
        paintPictureLayer(ip, plot, fromX, toX, layer);
      },
      [&](int enteredLeft, int enteredRight) { return cutLineEdges(plot, enteredLeft, enteredRight); });
  picture_->paint(p);
  // Lines under kept series come before the bottom labels and the top lines, keeping the list's
  // stacking order.
  paintLinesUnderKeptSeries(p, plot);
  paintBottomLabels(p, plot);
  const int lastKept = lastKeptSeries();
  p.save();
  p.setClipRect(plot);
  // Series after the last kept one are all vertical lines and are drawn over the picture across
  // the whole plot.
  for (int i = std::max(0, lastKept + 1); i < seriesCount(); ++i)
    series_[i]->paint(p, series_[i]->mapping(*this, ChartSeries::Rows::Placed), plot.left(), plot.right());
  p.restore();
  paintAxisLines(p, plot);
}

void ChartView::changeEvent(QEvent* e) {
  // Labels in another font are measured and drawn again.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange) {
    // A new font changes label widths and glyphs: the width cache, picture and stamps are all
    // discarded, and the version bump invalidates any key built before.
    labelWidth_.key.reset();
    picture_->drop();
    stamps_ = {};
    contentChanged();
  }
  QWidget::changeEvent(e);
}

void ChartView::hideEvent(QHideEvent* e) {
  // A chart out of sight keeps no picture; it draws a whole one when it shows again.
  picture_->drop();
  // Clearing the stamps' keys makes updateStamps rebuild them on the next paint.
  stamps_ = {};
  QWidget::hideEvent(e);
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Widget paints always take the kept-picture path.
  paintChart(p);
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // Coordinates are widget pixels; callers map them through bottomValueAt or frameAt.
  emit mousePressed(pos.x(), pos.y(), e->button());
  // The chart answers its own presses; they do not fall through to what holds it.
  e->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit mouseMoved(pos.x(), pos.y());
  // Moves go on to QWidget after the signal, unlike presses, which stop here.
  QWidget::mouseMoveEvent(e);
}

}  // namespace korvanta::ui
