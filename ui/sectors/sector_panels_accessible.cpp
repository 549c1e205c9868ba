#include "ui/sectors/sector_panels_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>

#include <array>

#include "ui/common/shown_text_accessible.h"
#include "ui/common/text_room.h"
#include "ui/sectors/sector_panels_view.h"

namespace korvanta::ui {

namespace {

// One painted part of the sector view as an accessible child: a static text whose
// shown text is readable through the text interface, placed where it is painted.
class PaintedPartAccessible : public ChildPartAccessible, public ShownTextInterface {
 public:
  explicit PaintedPartAccessible(SectorPanelsView* view) : ChildPartAccessible(view), view_(view) {}
  bool isValid() const override { return view_ != nullptr; }
  QRect rect() const override {
    const QRect r = localRect();
    return QRect(view_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
  }

  // The part's area in the view.
  virtual QRect localRect() const = 0;

 protected:
  SectorPanelsView* view_;
};

// One panel: its short name as the name, its full name as the description; the
// value text it shows through the text interface (and as the value text), and the
// gauge's place and range through the value interface.
class PanelSlotAccessible : public PaintedPartAccessible, public QAccessibleValueInterface {
 public:
  PanelSlotAccessible(SectorPanelsView* view, int slot) : PaintedPartAccessible(view), slot_(slot) {}
  QString text(QAccessible::Text t) const override {
    if (!view_->slotVisible(slot_)) return {};
    switch (t) {
      case QAccessible::Name:
        return boundedWhole(view_->slotNameText(slot_));
      case QAccessible::Value:
        return boundedWhole(view_->slotValueText(slot_));
      case QAccessible::Description:
        return boundedWhole(view_->slotFullName(slot_));
      default:
        return {};
    }
  }
  QString shownText() const override {
    return view_->slotVisible(slot_) ? view_->slotValueText(slot_) : QString();
  }
  QRect localRect() const override { return view_->slotRect(slot_); }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !view_->isVisible() || !view_->slotVisible(slot_);
    s.selected = view_->slotHighlighted(slot_);
    s.readOnly = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return PaintedPartAccessible::interface_cast(t);
  }

  QVariant currentValue() const override { return view_->slotGaugeValue(slot_); }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return view_->slotGaugeRange(slot_).maximum; }
  QVariant minimumValue() const override { return view_->slotGaugeRange(slot_).minimum; }
  QVariant minimumStepSize() const override { return 0.0; }

 private:
  int slot_;
};

// A text of the header: the caption, or the stale mark's frame count or age. Read
// as a label is: the shown text is also its name; the hint over it describes it.
class HeaderTextAccessible : public PaintedPartAccessible {
 public:
  HeaderTextAccessible(SectorPanelsView* view, int child) : PaintedPartAccessible(view), child_(child) {}
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return readText();
      case QAccessible::Description:
        return boundedWhole(child_ == SectorPanelsView::kCaptionChild ? view_->chooseHint()
                                                                      : view_->staleHint());
      default:
        return {};
    }
  }
  QString shownText() const override {
    switch (child_) {
      case SectorPanelsView::kCaptionChild:
        return view_->captionText();
      case SectorPanelsView::kStaleFramesChild:
        return view_->staleFramesText();
      default:
        return view_->staleTimeText();
    }
  }
  QRect localRect() const override {
    switch (child_) {
      case SectorPanelsView::kCaptionChild:
        return view_->captionRect();
      case SectorPanelsView::kStaleFramesChild:
        return view_->staleFramesRect();
      default:
        return view_->staleTimeRect();
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !view_->isVisible() || shownText().isEmpty();
    s.readOnly = true;
    return s;
  }

 private:
  int child_;
};

// The sector view's interface: the twelve panels, the three header texts, then its
// child widgets. The parts are made with it, when a reader first asks for the view.
class SectorPanelsAccessible : public QAccessibleWidget {
 public:
  explicit SectorPanelsAccessible(SectorPanelsView* view) : QAccessibleWidget(view, QAccessible::Grouping) {
    for (int k = 0; k < selection::kSlotsPerSector; ++k)
      ids_[k] = QAccessible::registerAccessibleInterface(new PanelSlotAccessible(view, k));
    for (int c = SectorPanelsView::kCaptionChild; c < SectorPanelsView::kPaintedChildren; ++c)
      ids_[c] = QAccessible::registerAccessibleInterface(new HeaderTextAccessible(view, c));
  }
  ~SectorPanelsAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return kParts + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index < kParts) return QAccessible::accessibleInterface(ids_[index]);
    return QAccessibleWidget::child(index - kParts);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int k = 0; k < kParts; ++k)
      if (QAccessible::accessibleInterface(ids_[k]) == child) return k;
    const int i = QAccessibleWidget::indexOfChild(child);
    return i < 0 ? -1 : i + kParts;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    auto* view = static_cast<SectorPanelsView*>(widget());
    const QPoint p = view->mapFromGlobal(QPoint(x, y));
    if (!view->chooseButton()->geometry().contains(p)) {
      for (int k = 0; k < kParts; ++k) {
        QAccessibleInterface* part = child(k);
        if (!part->state().invisible && static_cast<PaintedPartAccessible*>(part)->localRect().contains(p))
          return part;
      }
    }
    return QAccessibleWidget::childAt(x, y);
  }

 private:
  static constexpr int kParts = SectorPanelsView::kPaintedChildren;
  std::array<QAccessible::Id, kParts> ids_{};
};

QAccessibleInterface* sectorPanelsFactory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<SectorPanelsView*>(object)) return new SectorPanelsAccessible(view);
  return nullptr;
}

}  // namespace

void readPaintedPartsAccessibly() {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(sectorPanelsFactory);
    return true;
  }();
  (void)factoryInstalled;
}

}  // namespace korvanta::ui
