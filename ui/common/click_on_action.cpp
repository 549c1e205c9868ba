/*
 * Gives marked buttons an accessible interface whose Press and Toggle actions call click() at
 * once. The first call installs a factory process-wide, then tags the button with a property.
 * Whenever Qt asks for an interface, the factory builds the clicking one only for tagged buttons.
 * If a screen reader is already active, any stock interface made earlier is dropped so that the
 * next query reaches the factory.
 */
#include "ui/common/click_on_action.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/common/as_written.h"

namespace korvanta::ui {

namespace {

constexpr const char* kClickOnAction = "clickOnAccessibleAction";

// The radio and check tests come first; any other button falls back to the plain Button role.
QAccessible::Role roleOf(QAbstractButton* b) {
  if (qobject_cast<QRadioButton*>(b)) return QAccessible::RadioButton;
  if (qobject_cast<QCheckBox*>(b)) return QAccessible::CheckBox;
  return QAccessible::Button;
}

// A button's accessible face as the stock one (name, states, actions), except that
// Press and Toggle click the button.
class ClickingButtonAccessible : public QAccessibleWidget {
 public:
  explicit ClickingButtonAccessible(QAbstractButton* b) : QAccessibleWidget(b, roleOf(b)) {}

  // Only Name and Accelerator are answered here; an empty result falls back to the stock text.
  QString text(QAccessible::Text t) const override {
    QString s;
    if (t == QAccessible::Name) {
      s = widget()->accessibleName();
      if (s.isEmpty()) s = shownCaption(button()->text());
    } else if (t == QAccessible::Accelerator) {
      s = button()->shortcut().toString(QKeySequence::NativeText);
    }
    return s.isEmpty() ? QAccessibleWidget::text(t) : s;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    QAbstractButton* b = button();
    s.checkable = b->isCheckable();
    s.checked = b->isChecked();
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
      s.checkStateMixed = true;
    s.pressed = b->isDown();
    if (auto* push = qobject_cast<QPushButton*>(b)) s.defaultButton = push->isDefault();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    // A disabled button offers no click action. A checkable one offers Toggle, any other Press,
    // ahead of the stock actions.
    if (widget()->isEnabled()) names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction() || name == toggleAction()) {
      // The name is still consumed when disabled, so the stock action never runs for it.
      if (widget()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if ((name == pressAction() || name == toggleAction()) && !button()->shortcut().isEmpty())
      return {button()->shortcut().toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* clickingButtonFactory(const QString&, QObject* object) {
  auto* b = qobject_cast<QAbstractButton*>(object);
  // Returning nullptr for untagged buttons leaves them to Qt's stock interfaces.
  if (b && b->property(kClickOnAction).toBool()) return new ClickingButtonAccessible(b);
  return nullptr;
}

}  // namespace

void clickOnAccessibleAction(QAbstractButton* button) {
  // The static initialiser makes the install happen on the first call only.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(clickingButtonFactory);
    return true;
  }();
  (void)factoryInstalled;
  button->setProperty(kClickOnAction, true);
  // While a screen reader listens, the stock face may already have been made (a
  // caption set sends an event); it gives way to the clicking one.
  if (QAccessible::isActive()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    // A cached interface that is already the clicking one is kept.
    if (iface && !dynamic_cast<ClickingButtonAccessible*>(iface))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
}

}  // namespace korvanta::ui
