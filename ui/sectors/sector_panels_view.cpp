/*
 * Paints one panel sector: a header with the "..." choose button, the caption and a stale mark
 * that shows a frame count and an age, then up to kSlotsPerSector panels, each with a value box
 * and a gauge bar with the short name over it. rebuild copies the sector's selection from the
 * assignment into slots_ (names, full names, gauge ranges) on each sectorChanged for this sector.
 * refreshFrame then reads the current frame's group age and panel values on frameChanged and on
 * StaleFrameCount changes, and invalidates only the rectangles whose content changed. paintEvent
 * repaints just the parts the invalid region touches, using cached static-text layouts.
 * Accessibility events name painted parts by their child index (panels 0..11, then the header
 * texts), and presses either emit parameterClicked or open the sector's choice.
 */
#include "ui/sectors/sector_panels_view.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/app/layout.h"
#include "core/app/settings.h"
#include "core/intake/log_tables.h"
#include "ui/common/as_written.h"
#include "ui/common/colours.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/common/shown_text_accessible.h"
#include "ui/common/text_room.h"
#include "ui/common/widgets.h"
#include "ui/sectors/sector_panels_accessible.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui {

namespace {

constexpr int kHeaderHeight = layout::kSectorHeaderHeight;
constexpr int kPitch = layout::kPanelPitch;
constexpr int kValueLeft = 2;
constexpr int kValueWidth = 72;
// x of the two-pixel bevel between the value box and the gauge; event() also uses it to choose
// between the full-name hint and the highlight hint.
constexpr int kBevelX = 78;
// The gauge starts here and ends 2 pixels before the right edge, so a 320-pixel view has a
// 235-pixel gauge and a 233-pixel bar.
constexpr int kGaugeLeft = 83;
constexpr int kMarkWidth = kStaleMarkWidth;
constexpr int kCaptionLeft = 30;  // right of the "..." button

}  // namespace

SectorPanelsView::SectorPanelsView(int sector, const ViewServices& services, QWidget* parent)
    : QWidget(parent),
      sector_(sector),
      session_(services.session),
      settings_(services.settings),
      assignment_(services.sectors),
      dialogs_(services.dialogs) {
  // Any number of views may call this: the static initialiser inside installs the factory only
  // once.
  readPaintedPartsAccessibly();
  setObjectName(QString("P1_%1").arg(sector));
  // With an opaque paint event, paintEvent must cover every pixel it is asked for, which is why it
  // fills the area below the panels itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);

  valueFont_ = QFont("Liberation Sans");
  valueFont_.setPixelSize(15);
  valueFont_.setBold(true);
  nameFont_ = font();
  nameBoldFont_ = nameFont_;
  nameBoldFont_.setBold(true);
  captionFont_ = nameBoldFont_;
  markFont_ = nameFont_;
  markFont_.setPixelSize(11);
  // Value texts are cut to the 72-pixel value box and mark texts to the mark's width before they
  // are cached.
  valueTexts_.setFont(valueFont_, kValueWidth);
  markTexts_.setFont(markFont_, kMarkWidth);

  choose_ = new QToolButton(this);
  choose_->setObjectName(QString("ButScroll1_%1").arg(sector));
  choose_->setText("...");
  // The button spans x 4..25, left of kCaptionLeft = 30 where the caption starts.
  choose_->setGeometry(4, 8, 22, 21);
  choose_->setToolTip(emptySectorPrompt());
  choose_->setAccessibleName(QString::fromUtf8("Выбор параметров, сектор %1").arg(sector));
  connect(choose_, &QToolButton::clicked, this, &SectorPanelsView::askForChoice);

  connect(&assignment_, &SectorAssignment::sectorChanged, this, [this](int s) {
    // Every view hears every sector's change; only its own sector rebuilds it.
    if (s == sector_) rebuild();
  });
  // While the sector's choice is open, whichever choose control asked, the header waits.
  connect(&assignment_, &SectorAssignment::choiceChanged, this, [this](int s) {
    if (s == sector_) setWaiting(assignment_.waitingShown(s));
  });
  connect(&assignment_, &SectorAssignment::highlightChanged, this, [this](int s, int slot) {
    // Slots outside the range are ignored. Only the changed slot is repainted, and readers learn
    // that its selected state changed.
    if (s != sector_ || slot < 0 || slot >= selection::kSlotsPerSector) return;
    update(slotRect(slot));
    QAccessible::State selected;
    selected.selected = true;
    announceStateChange(this, slot, selected);
  });
  connect(&session_, &LogSession::frameChanged, this, [this] { refreshFrame(); });
  connect(&settings_, &SettingsBinding::changed, this, [this](app::SettingId id, int) {
    if (id == app::SettingId::StaleFrameCount) refreshFrame();
  });
  // Filled at once, so a view made after a choice already shows it.
  rebuild();
}

SectorPanelsView::~SectorPanelsView() = default;

// ---- state ----

void SectorPanelsView::rebuild() {
  // Copies of the old slots, header and caption, compared after the rebuild to announce only what
  // differs.
  const std::array<Slot, selection::kSlotsPerSector> before = slots_;
  const Header headerBefore = header_;
  const QString captionBefore = captionText();
  const selection::SectorSelection& sel = assignment_.sector(sector_);
  // Names of any length: the view keeps what a room, a hint or a reader takes of them.
  caption_ = sel.empty() ? emptySectorPrompt() : boundedWholeOfCp(sel.caption);
  const intake::LoadedLog& log = session_.log();
  const int group = selection::tabGroupIndex(sel.tab);
  // Gauge ranges are computed only when the group's frame table has rows.
  const bool hasRows = !sel.empty() && group >= 0 && log.FrameValueTable[group].rowCount() > 0;
  for (int k = 0; k < selection::kSlotsPerSector; ++k) {
    Slot& slot = slots_[k];
    // Each slot is reset, so slots past the parameter count become invisible and lose their old
    // texts and layouts.
    slot = Slot{};
    if (k >= static_cast<int>(sel.parameters.size())) continue;
    const selection::SectorParameter& p = sel.parameters[k];
    slot.visible = true;
    slot.name = boundedWholeOfCp(p.shortName);
    slot.fullName = boundedWholeOfCp(p.fullName);
    // A panel filled before any frame exists keeps the empty panel's range.
    if (hasRows) slot.range = selection::gaugeRange(log, p, slot.range);
    // The gauge sits at the range minimum until refreshFrame reads a value.
    slot.gauge = slot.range.minimum;
  }
  header_ = Header{};
  // Nothing is announced here: the header was reset, and the comparison against the saved state
  // below reports the changes.
  refreshFrame(Announce::Nothing);
  // minimumSizeHint depends on the number of visible slots, so the layout must ask again.
  updateGeometry();
  update();

  if (!QAccessible::isActive()) return;
  // Every part the new choice changed, told once.
  announceHeaderText(kCaptionChild, captionBefore, captionText());
  announceHeaderText(kStaleFramesChild, headerBefore.frames, header_.frames);
  announceHeaderText(kStaleTimeChild, headerBefore.time, header_.time);
  for (int k = 0; k < selection::kSlotsPerSector; ++k) {
    const Slot& was = before[k];
    const Slot& is = slots_[k];
    if (was.visible != is.visible) {
      QAccessible::State invisible;
      invisible.invisible = true;
      announceStateChange(this, k, invisible);
    }
    if (was.name != is.name) announceNameChange(this, k);
    announceTextChange(this, k, was.visible ? was.value : QString(), is.visible ? is.value : QString());
    // A new range alone also counts as a value change for readers, even if the position is the
    // same.
    if (was.gauge != is.gauge || !(was.range == is.range)) announceValueChange(this, k, is.gauge);
  }
}

void SectorPanelsView::refreshFrame(Announce announce) {
  const bool announced = announce == Announce::Changes;
  const selection::SectorSelection& sel = assignment_.sector(sector_);
  // Counts the update() calls this refresh makes; it is reset even when the sector is empty.
  lastRepaints_ = 0;
  const int group = sel.empty() ? -1 : selection::tabGroupIndex(sel.tab);
  if (group < 0) return;  // an empty sector shows nothing of a frame
  const intake::LoadedLog& log = session_.log();
  const int frame = session_.currentFrame();
  const char sep = session_.decimalSeparator();

  Header h;
  // Without frames the header stays default (not shown), which still differs from a shown header
  // and clears the mark.
  if (session_.hasFrames()) {
    const selection::GroupAge age =
        selection::groupAge(log, group, frame, settings_.value(app::SettingId::StaleFrameCount), sep);
    h.shown = true;
    h.fresh = age.fresh;
    h.stale = age.stale;
    h.frames = fromCp(age.framesText);
    h.time = fromCp(age.timeText);
  }
  // An unchanged header invalidates nothing.
  if (!(h == header_)) {
    if (announced && QAccessible::isActive()) {
      announceHeaderText(kStaleFramesChild, header_.frames, h.frames);
      announceHeaderText(kStaleTimeChild, header_.time, h.time);
    }
    // The caption changes colour with the freshness alone; the mark shows the texts,
    // the stale colour, and its texts take the caption's colour.
    if (h.shown != header_.shown || h.fresh != header_.fresh) {
      update(captionRect());
      ++lastRepaints_;
    }
    header_ = h;
    // Any header change repaints the whole mark, which holds both texts and the stale colour.
    update(staleMarkRect());
    ++lastRepaints_;
  }
  // Without frames, panel values are not read, and the gauges keep the range minimum from rebuild.
  if (!session_.hasFrames()) return;

  const int bar = barWidth();
  const int n = std::min<int>(selection::kSlotsPerSector, static_cast<int>(sel.parameters.size()));
  for (int k = 0; k < n; ++k) {
    Slot& slot = slots_[k];
    const selection::PanelValue v = selection::panelValue(log, sel.parameters[k], frame, sep);
    // The fraction drives the bar's pixels; the position is what the value interface reports.
    const double fraction = selection::gaugeFraction(slot.range, v.gaugeValue);
    const double gauge = selection::gaugePosition(slot.range, v.gaugeValue);
    const int pixels = selection::gaugeFillWidth(fraction, bar);
    // The raw bytes are compared, so conversion through fromCp happens only when the text changed.
    const bool textChanged = v.text != slot.valueBytes;
    slot.fraction = fraction;
    if (gauge != slot.gauge) {
      slot.gauge = gauge;
      if (announced) announceValueChange(this, k, gauge);
    }
    if (textChanged) {
      slot.valueBytes = v.text;
      QString before = std::exchange(slot.value, fromCp(v.text));
      if (announced) announceTextChange(this, k, before, slot.value);
      update(valueRect(k));
      ++lastRepaints_;
    }
    if (pixels != slot.barPixels) {
      // The bar's fill changes only between its old and its new end.
      const QRect g = gaugeRect(k);
      // For example, if the fill grows from 40 to 55 pixels, only a 15-pixel strip at gauge x + 41
      // is invalidated, inset by 1 pixel inside the outline.
      const int from = std::min(pixels, slot.barPixels), to = std::max(pixels, slot.barPixels);
      update(QRect(g.x() + 1 + from, g.y() + 1, to - from, g.height() - 2));
      slot.barPixels = pixels;
      ++lastRepaints_;
    }
  }
}

void SectorPanelsView::setWaiting(bool waiting) {
  // Repeating the same state repaints and announces nothing.
  if (waiting == waiting_) return;
  const QString before = captionText();
  waiting_ = waiting;
  announceHeaderText(kCaptionChild, before, captionText());
  // The waiting text is painted at once: the selection window runs modally next.
  if (waiting)
    repaint(headerRect());
  else
    update(headerRect());
}

void SectorPanelsView::announceHeaderText(int child, const QString& before, const QString& after) {
  // A header text is read as a label: its text is its name too.
  if (!QAccessible::isActive() || before == after) return;
  announceTextChange(this, child, before, after);
  announceNameChange(this, child);
}

void SectorPanelsView::askForChoice() {
  // Without a loaded log, requireLoadedLog returns false and no choice is requested.
  if (!requireLoadedLog(session_, dialogs_, this)) return;
  assignment_.requestChoice(sector_);
}

// ---- accessors ----

QString SectorPanelsView::captionText() const { return waiting_ ? waitingCaption() : caption_; }
QColor SectorPanelsView::captionColour() const {
  // Aqua only while frames exist and the group is fresh; white otherwise, including in an empty
  // sector.
  return header_.shown && header_.fresh ? colours::aqua : colours::white;
}
QColor SectorPanelsView::staleMarkColour() const {
  return header_.shown && header_.stale ? colours::purple : colours::gray;
}
QString SectorPanelsView::staleFramesText() const { return header_.frames; }
QString SectorPanelsView::staleTimeText() const { return header_.time; }
QRect SectorPanelsView::headerRect() const { return QRect(0, 0, width(), kHeaderHeight); }

QRect SectorPanelsView::staleMarkRect() const {
  // Right-aligned with a 2-pixel margin on each side and a height of kHeaderHeight - 4.
  return QRect(width() - kMarkWidth - 2, 2, kMarkWidth, kHeaderHeight - 4);
}

QRect SectorPanelsView::staleFramesRect() const {
  const QRect mark = staleMarkRect();
  // The frame count takes the upper half of the mark, starting 1 pixel below its top; the age
  // takes the remainder below.
  return QRect(mark.x(), mark.y() + 1, mark.width(), mark.height() / 2);
}

QRect SectorPanelsView::staleTimeRect() const {
  const QRect mark = staleMarkRect();
  const QRect top = staleFramesRect();
  return QRect(mark.x(), top.bottom(), mark.width(), mark.height() - top.height() - 1);
}

QRect SectorPanelsView::captionRect() const {
  // The caption runs from x 30 to 4 pixels left of the mark, clamped to zero width in a narrow
  // view.
  return QRect(kCaptionLeft, 0, std::max(0, staleMarkRect().x() - kCaptionLeft - 4), kHeaderHeight);
}

void SectorPanelsView::setChooseHint(const QString& hint) {
  // The bounded text serves readers and the header hint in event(); the button's own tooltip gets
  // the wrapped form.
  chooseHint_ = boundedWhole(hint);
  choose_->setToolTip(wrappedHint(hint));
}

static bool validSlot(int slot) { return slot >= 0 && slot < selection::kSlotsPerSector; }

bool SectorPanelsView::slotVisible(int slot) const { return validSlot(slot) && slots_[slot].visible; }
QRect SectorPanelsView::slotRect(int slot) const {
  // The slot is clamped, so any index yields a rectangle; callers that must reject bad slots check
  // them first.
  return QRect(0, layout::panelTop(std::clamp(slot, 0, selection::kSlotsPerSector - 1)), width(), kPitch);
}
QString SectorPanelsView::slotValueText(int slot) const {
  return validSlot(slot) ? slots_[slot].value : QString();
}
QString SectorPanelsView::slotNameText(int slot) const {
  return validSlot(slot) ? slots_[slot].name : QString();
}
QString SectorPanelsView::slotFullName(int slot) const {
  return validSlot(slot) ? slots_[slot].fullName : QString();
}
bool SectorPanelsView::slotHighlighted(int slot) const { return assignment_.highlighted(sector_, slot); }
QColor SectorPanelsView::slotValueBackground(int slot) const {
  // These colour accessors give the same choices that paintSlot makes, so what readers are told
  // matches what is painted.
  return slotHighlighted(slot) ? colours::teal : colours::silver;
}
QColor SectorPanelsView::slotValueColour(int slot) const {
  return slotHighlighted(slot) ? colours::yellow : colours::black;
}
QColor SectorPanelsView::slotNameColour(int slot) const {
  return slotHighlighted(slot) ? colours::yellow : colours::black;
}
bool SectorPanelsView::slotNameBold(int slot) const { return slotHighlighted(slot); }
QColor SectorPanelsView::slotBarColour(int slot) const {
  return slotHighlighted(slot) ? colours::teal : colours::infoBk;
}
double SectorPanelsView::slotGaugeFraction(int slot) const {
  return validSlot(slot) ? slots_[slot].fraction : 0;
}
double SectorPanelsView::slotGaugeValue(int slot) const { return validSlot(slot) ? slots_[slot].gauge : 0; }
selection::GaugeRange SectorPanelsView::slotGaugeRange(int slot) const {
  return validSlot(slot) ? slots_[slot].range : selection::GaugeRange{};
}

QSize SectorPanelsView::sizeHint() const {
  // High enough for all twelve panels plus 2 pixels.
  return QSize(320, layout::panelTop(selection::kSlotsPerSector) + 2);
}

QSize SectorPanelsView::minimumSizeHint() const {
  int shown = 0;
  for (const Slot& s : slots_) shown += s.visible ? 1 : 0;
  // The minimum height grows with the visible panels; with none shown, the 2-pixel margin is
  // dropped.
  return QSize(kGaugeLeft + 80, layout::panelTop(shown) + (shown ? 2 : 0));
}

// The gauge width less its two 1-pixel outline sides.
int SectorPanelsView::barWidth() const { return std::max(0, width() - kGaugeLeft - 2 - 2); }

QRect SectorPanelsView::valueRect(int slot) const {
  const QRect r = slotRect(slot);
  return QRect(kValueLeft, r.y() + 1, kValueWidth, r.height() - 2);
}

QRect SectorPanelsView::gaugeRect(int slot) const {
  const QRect r = slotRect(slot);
  return QRect(kGaugeLeft, r.y() + 1, std::max(0, width() - kGaugeLeft - 2), r.height() - 2);
}

int SectorPanelsView::slotAt(const QPoint& p) const {
  // Only visible slots are hit; the header and free area give -1.
  for (int k = 0; k < selection::kSlotsPerSector; ++k)
    if (slots_[k].visible && slotRect(k).contains(p)) return k;
  return -1;
}

// ---- events ----

void SectorPanelsView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Bar lengths follow the width.
  const int bar = barWidth();
  // The bar lengths are recomputed from each slot's stored fraction, so a resize needs no new
  // frame read.
  for (Slot& s : slots_) s.barPixels = selection::gaugeFillWidth(s.fraction, bar);
}

void SectorPanelsView::mousePressEvent(QMouseEvent* e) {
  // Other buttons go to the base handler.
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint p = e->position().toPoint();
  // A shown panel is the parameter's; the header and the box's free area, under the
  // panels of a filled sector or all of an empty one, open the sector's choice.
  const int k = headerRect().contains(p) ? -1 : slotAt(p);
  if (k >= 0) {
    emit parameterClicked(sector_, k);
    return;
  }
  askForChoice();
}

void SectorPanelsView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
  const int k = slotAt(e->position().toPoint());
  // A double click's first press already went through mousePressEvent and emitted
  // parameterClicked; this adds the highlight toggle.
  if (k >= 0) assignment_.toggleHighlight(sector_, k);
}

bool SectorPanelsView::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // In the header, the mark shows the stale hint and the rest shows the choose hint; an empty
    // hint hides any tooltip.
    if (headerRect().contains(help->pos())) {
      const bool onMark = staleMarkRect().contains(help->pos());
      const QString& hint = onMark ? staleHint_ : chooseHint_;
      if (hint.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
      } else {
        showHint(help->globalPos(), wrappedHint(hint), this, onMark ? staleMarkRect() : headerRect());
      }
      return true;
    }
    const int k = slotAt(help->pos());
    // Off every visible panel, no hint is shown.
    if (k < 0) {
      QToolTip::hideText();
      e->ignore();
      return true;
    }
    // Left of the bevel the hint is the full name; right of it, the highlight hint.
    const bool onValue = help->pos().x() < kBevelX;
    // A name of any length is hinted in lines the screen holds.
    showHint(help->globalPos(), onValue ? wrappedHint(slots_[k].fullName) : highlightHint(), this,
             slotRect(k));
    return true;
  }
  return QWidget::event(e);
}

// ---- painting ----

void SectorPanelsView::PreparedTexts::setFont(const QFont& font, int elideWidth) {
  font_ = font;
  elideWidth_ = elideWidth;
  const QFontMetricsF m(font);
  lineHeight_ = m.ascent() + m.descent();
  entries_.clear();
}

// Placed as a centred single line is: the line's advance and its ascent and descent
// centred in the box.
void SectorPanelsView::PreparedTexts::drawCentred(QPainter& p, const QRect& box, const QString& text) {
  auto it = entries_.find(text);
  if (it == entries_.end()) {
    // The cache is keyed by the uncut text and holds the cut layout; past 4096 entries it is
    // emptied whole rather than trimmed.
    if (entries_.size() >= 4096) entries_.clear();
    const QString shown = elideWidth_ > 0 ? fittedText(font_, text, elideWidth_) : text;
    Entry e;
    e.layout.setTextFormat(Qt::PlainText);
    e.layout.setText(shown);
    e.layout.prepare(QTransform(), font_);
    e.width = drawnWidth(font_, shown);
    it = entries_.insert(text, std::move(e));
  }
  p.setFont(font_);
  // For example, a 40-pixel text in the 72-pixel value box is drawn 16 pixels from its left.
  p.drawStaticText(
      QPointF(box.x() + (box.width() - it->width) / 2, box.y() + (box.height() - lineHeight_) / 2),
      it->layout);
}

void SectorPanelsView::paintEvent(QPaintEvent* e) {
  // A frame step invalidates only the parts that changed: paint those alone.
  QPainter p(this);
  const QRegion& area = e->region();
  if (area.intersects(headerRect())) paintHeader(p, area);
  int bottom = kHeaderHeight;
  for (int k = 0; k < selection::kSlotsPerSector; ++k) {
    if (!slots_[k].visible) continue;
    const QRect r = slotRect(k);
    // bottom follows the last visible slot, so the fill below starts just under it.
    bottom = r.bottom() + 1;
    if (area.intersects(r)) paintSlot(p, k, area);
  }
  const QRect below(0, bottom, width(), height() - bottom);
  if (area.intersects(below)) {
    const QColor back = palette().color(QPalette::Window);
    // Each rectangle of the region is clipped to the area below and filled with the window colour.
    for (const QRect& r : area) p.fillRect(r.intersected(below), back);
  }
}

// One-pixel lines drawn as fills: the raster engine fills them without stroking.
static void outline(QPainter& p, const QRect& r, const QColor& c) {
  p.fillRect(r.x(), r.y(), r.width(), 1, c);
  p.fillRect(r.x(), r.bottom(), r.width(), 1, c);
  p.fillRect(r.x(), r.y(), 1, r.height(), c);
  p.fillRect(r.right(), r.y(), 1, r.height(), c);
}

void SectorPanelsView::paintHeader(QPainter& p, const QRegion& area) {
  const QRect head = headerRect();
  // The whole header is repainted gray, then the mark and caption over it.
  p.fillRect(head, colours::gray);
  const QColor fore = captionColour();
  const QRect mark = staleMarkRect();
  if (area.intersects(mark)) {
    p.fillRect(mark, staleMarkColour());
    if (header_.shown) {
      p.setPen(fore);
      markTexts_.drawCentred(p, staleFramesRect(), header_.frames);
      markTexts_.drawCentred(p, staleTimeRect(), header_.time);
    }
  }
  const QRect textArea = captionRect();
  if (!area.intersects(textArea)) return;
  const QString text = captionText();
  // The layout is redone only when the caption text or its area size changes.
  if (text != captionLaidOut_ || textArea.size() != captionAreaLaidOut_) {
    // Laid out once per caption and area: wrapped at words when that fits the
    // header, else one line cut with an ellipsis; centred upright.
    const QFontMetrics fm(captionFont_);
    const QFontMetricsF fmf(captionFont_);
    // Only what the header's lines can show is wrapped: a longer caption does not fit.
    const long long lines = std::max(1, textArea.height() / std::max(1, fm.lineSpacing()));
    const QString part = roomPart(text, captionFont_, textArea.width(), lines);
    const QRect need = fm.boundingRect(textArea, Qt::AlignVCenter | Qt::TextWordWrap, part);
    captionLayout_.setTextFormat(Qt::PlainText);
    double height = fmf.ascent() + fmf.descent();
    // Wrapping is used only if roomPart kept the whole text and the wrapped bounds fit both ways;
    // otherwise the text is cut to one line.
    if (part.size() == text.size() && need.height() <= textArea.height() &&
        need.width() <= textArea.width()) {
      captionLayout_.setText(text);
      captionLayout_.setTextWidth(textArea.width());
      const int lines = std::max(1, static_cast<int>(std::lround(need.height() / fmf.lineSpacing())));
      // The height counts leading only between lines, so the block is centred on its ink lines.
      height = lines * (fmf.ascent() + fmf.descent()) + (lines - 1) * fmf.leading();
    } else {
      captionLayout_.setText(fittedText(captionFont_, text, textArea.width()));
      captionLayout_.setTextWidth(-1);
    }
    captionLayout_.prepare(QTransform(), captionFont_);
    captionOffset_ = QPointF(0, (textArea.height() - height) / 2);
    captionLaidOut_ = text;
    captionAreaLaidOut_ = textArea.size();
  }
  p.setFont(captionFont_);
  p.setPen(fore);
  p.drawStaticText(QPointF(textArea.topLeft()) + captionOffset_, captionLayout_);
}

void SectorPanelsView::paintSlot(QPainter& p, int k, const QRegion& area) {
  Slot& s = slots_[k];
  const QRect r = slotRect(k);
  const bool lit = slotHighlighted(k);
  // The whole slot is first painted silver, so parts outside the value box and gauge stay plain.
  p.fillRect(r, colours::silver);

  const QRect value = valueRect(k);
  if (area.intersects(value)) {
    p.fillRect(value, lit ? colours::teal : colours::silver);
    p.setPen(lit ? colours::yellow : colours::black);
    valueTexts_.drawCentred(p, value, s.value);
  }

  // A two-pixel bevel, gray then white, inset 2 pixels top and bottom.
  p.fillRect(kBevelX, r.y() + 2, 1, r.height() - 4, colours::gray);
  p.fillRect(kBevelX + 1, r.y() + 2, 1, r.height() - 4, colours::white);

  const QRect gauge = gaugeRect(k);
  if (!area.intersects(gauge)) return;
  p.fillRect(gauge, colours::white);
  // The fill starts 1 pixel inside the outline, matching the strip refreshFrame invalidates.
  if (s.barPixels > 0)
    p.fillRect(QRect(gauge.x() + 1, gauge.y() + 1, s.barPixels, gauge.height() - 2),
               lit ? colours::teal : colours::infoBk);
  outline(p, gauge, colours::gray);

  const QFont& nf = lit ? nameBoldFont_ : nameFont_;
  const QRect name = gauge.adjusted(4, 0, -4, 0);
  const QFontMetrics nm(nf);
  // The name layout is cached per slot and redone when the gauge width or the highlight (bold
  // font) changes.
  if (s.nameLayoutWidth != name.width() || s.nameLayoutBold != lit) {
    // Names change only with the selection, the width or the highlight: laid out once.
    s.nameLayout.setText(fittedText(nf, s.name, name.width()));
    s.nameLayout.setTextFormat(Qt::PlainText);
    s.nameLayout.prepare(QTransform(), nf);
    s.nameLayoutWidth = name.width();
    s.nameLayoutBold = lit;
  }
  p.setFont(nf);
  // The name is centred vertically by the metrics of the font in use.
  const int nameTop = name.y() + (name.height() - nm.height()) / 2;
  if (lit) {
    // The yellow name of a highlighted slot runs over the white part of the gauge too:
    // a dark ring keeps it readable there.
    p.setPen(colours::black);
    // Drawn at the eight offsets around the name before the yellow text goes on top.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx != 0 || dy != 0) p.drawStaticText(name.x() + dx, nameTop + dy, s.nameLayout);
  }
  p.setPen(lit ? colours::yellow : colours::black);
  p.drawStaticText(name.x(), nameTop, s.nameLayout);
}

}  // namespace korvanta::ui
