/*
 * Gives a CheckListView an accessible face whose rows tick through the view's own toggleRow.
 * tickRowsOnAccessibleAction installs a factory once and marks the view with a property, and the
 * factory builds a CheckListAccessible only for marked views. The list makes CheckRowAccessible
 * objects when asked for them, registers them and caches their ids by row; follow() ties that
 * cache to the current model and drops it on a reset, a layout change and rows inserted, removed
 * or moved. A dataChanged that may touch ticks makes announceTicks send a checked state change for
 * each cached row whose tick differs from the one it last reported.
 */
#include "ui/views/check_list_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QWindow>

#include <vector>

#include "ui/common/shown_text_accessible.h"
#include "ui/views/item_lists.h"

namespace korvanta::ui {

namespace {

// The dynamic property that marks a view for checkListFactory; only tickRowsOnAccessibleAction
// sets it.
constexpr const char* kTicksOnAction = "tickRowsOnAccessibleAction";

// One row of the list: a checkable item named by its text. Its tick is the model's
// check state; it is changed only through the view's row handler.
class CheckRowAccessible : public ChildPartAccessible, public QAccessibleActionInterface {
 public:
  // Members initialise in declaration order, so ticked() already sees view_ and row_; starting
  // reportedTick_ at the current tick means a row is announced only for a tick that changes after
  // it was handed out.
  CheckRowAccessible(CheckListView* view, int row)
      : ChildPartAccessible(view), view_(view), row_(row), reportedTick_(ticked()) {}

  // view_ is a QPointer, so a deleted view reads as null; a row number at or past the model's
  // count is invalid too, and every other member checks this before touching the model.
  bool isValid() const override { return view_ && view_->model() && row_ < view_->model()->rowCount(); }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return index().data(Qt::DisplayRole).toString();
  }

  QRect rect() const override {
    if (!isValid() || !view_->isVisible()) return {};
    const QRect r = view_->visualRect(index());
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const QModelIndex i = index();
    s.checkable = true;
    s.checked = ticked();
    s.selectable = true;
    s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(i);
    s.focusable = true;
    s.focused = view_->hasFocus() && view_->currentIndex() == i;
    s.disabled = !view_->isEnabled();
    s.invisible = !view_->isVisible();
    // A row scrolled out of the viewport is offscreen while the view itself may still be visible.
    s.offscreen = !view_->viewport()->rect().intersects(view_->visualRect(i));
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || !view_->isEnabled()) return {};
    return {toggleAction(), pressAction(), setFocusAction()};
  }

  void doAction(const QString& name) override {
    if (!isValid() || !view_->isEnabled()) return;
    // Toggle and Press both run toggleRow, which makes the row current and emits rowToggled;
    // SetFocus moves the current index and focus without any tick.
    if (name == toggleAction() || name == pressAction()) {
      view_->toggleRow(row_);
    } else if (name == setFocusAction()) {
      view_->setCurrentIndex(index());
      view_->setFocus(Qt::OtherFocusReason);
    }
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == toggleAction()) return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
    return {};
  }

  int row() const { return row_; }
  const CheckListView* view() const { return view_; }
  bool ticked() const { return isValid() && index().data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  // Whether the tick differs from the one last reported; it is the reported one from now.
  bool tickChanged() {
    const bool now = ticked();
    if (now == reportedTick_) return false;
    reportedTick_ = now;
    return true;
  }

 private:
  QModelIndex index() const { return view_->model()->index(row_, 0); }

  QPointer<CheckListView> view_;
  int row_;
  bool reportedTick_;
};

// The list: its rows are its only children. Row objects are made when asked for and
// kept until the rows change; a tick that changes on a row already handed out is
// announced on that row.
class CheckListAccessible : public QAccessibleWidget {
 public:
  explicit CheckListAccessible(CheckListView* view) : QAccessibleWidget(view, QAccessible::List) {}
  // The model's connections go first, so no model signal reaches this object while its row
  // interfaces are being deleted.
  ~CheckListAccessible() override {
    unlink();
    forgetRows();
  }

  int childCount() const override {
    const QAbstractItemModel* m = list()->model();
    return m ? m->rowCount() : 0;
  }

  QAccessibleInterface* child(int index) const override {
    // A model swapped since the last call drops the old model's rows here, before any cached row
    // is returned.
    follow();
    if (index < 0 || index >= childCount()) return nullptr;
    if (auto it = rows_.constFind(index); it != rows_.constEnd())
      return QAccessible::accessibleInterface(*it);
    auto* row = new CheckRowAccessible(list(), index);
    // The registered id is cached; later calls for this row return the same interface through
    // QAccessible until the rows are forgotten.
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* row = dynamic_cast<const CheckRowAccessible*>(child);
    // Only rows of this same view count; a row whose number is now past the model's end gives -1.
    return row && row->view() == list() && row->isValid() ? row->row() : -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // x and y are screen coordinates, mapped into the viewport before the hit test.
    const QModelIndex i = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return i.isValid() ? child(i.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex i = list()->currentIndex();
    return list()->hasFocus() && i.isValid() ? child(i.row()) : nullptr;
  }

 private:
  CheckListView* list() const { return static_cast<CheckListView*>(widget()); }

  // Row objects stand for the rows of the model they were made over.
  void follow() const {
    QAbstractItemModel* m = list()->model();
    // The same model keeps its links and its cached rows.
    if (m == model_) return;
    unlink();
    forgetRows();
    model_ = m;
    if (!m) return;
    // Each connection has list() as its context object, so it ends when the view is destroyed.
    auto forget = [this] { forgetRows(); };
    links_ = {
        QObject::connect(m, &QAbstractItemModel::modelReset, list(), forget),
        QObject::connect(m, &QAbstractItemModel::layoutChanged, list(), forget),
        QObject::connect(m, &QAbstractItemModel::rowsInserted, list(), forget),
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, list(), forget),
        QObject::connect(m, &QAbstractItemModel::rowsMoved, list(), forget),
        QObject::connect(m, &QAbstractItemModel::dataChanged, list(),
                         [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                           // An empty roles list means any data may have changed, ticks included.
                           if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                             announceTicks(first.row(), last.row());
                         }),
    };
  }

  void unlink() const {
    for (const QMetaObject::Connection& c : links_) QObject::disconnect(c);
    links_.clear();
  }

  void forgetRows() const {
    // The ids are copied and the hash cleared before any interface is deleted, so rows_ never
    // holds the id of a deleted interface.
    const auto ids = rows_.values();
    rows_.clear();
    for (QAccessible::Id id : ids) QAccessible::deleteAccessibleInterface(id);
  }

  void announceTicks(int first, int last) const {
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it) {
      if (it.key() < first || it.key() > last) continue;
      auto* row = static_cast<CheckRowAccessible*>(QAccessible::accessibleInterface(*it));
      // tickChanged runs before the isActive test, so the reported tick follows the model even
      // while no assistive technology listens, and a later activation does not announce stale
      // changes.
      if (!row || !row->tickChanged() || !QAccessible::isActive()) continue;
      QAccessible::State changed;
      changed.checked = true;
      QAccessibleStateChangeEvent e(row, changed);
      QAccessible::updateAccessibility(&e);
    }
  }

  // Mutable because the const child() fills the cache and follow() changes the links; as a
  // QPointer, model_ reads as null once the model is deleted.
  mutable QPointer<QAbstractItemModel> model_;
  mutable std::vector<QMetaObject::Connection> links_;
  mutable QHash<int, QAccessible::Id> rows_;
};

QAccessibleInterface* checkListFactory(const QString&, QObject* object) {
  auto* view = qobject_cast<CheckListView*>(object);
  // Any other object, or an unmarked view, gets nullptr, leaving it to the other factories and the
  // stock interfaces.
  if (view && view->property(kTicksOnAction).toBool()) return new CheckListAccessible(view);
  return nullptr;
}

}  // namespace

void tickRowsOnAccessibleAction(CheckListView* view) {
  // The static initializer runs once per process, so the factory is installed once however many
  // views call this.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(checkListFactory);
    return true;
  }();
  (void)factoryInstalled;
  view->setProperty(kTicksOnAction, true);
  // A stock face made before this call (while a screen reader listens) gives way.
  if (QAccessible::isActive()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    // Deleting the stock interface makes the next query go through the factory and get a
    // CheckListAccessible; an interface that is already one is kept.
    if (iface && !dynamic_cast<CheckListAccessible*>(iface))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
}

}  // namespace korvanta::ui
