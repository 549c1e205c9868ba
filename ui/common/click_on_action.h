#pragma once
// Buttons whose handlers hang on clicked(). The mouse and the keyboard's Space
// emit it; the stock accessibility Toggle action of a checkable button only flips
// its check (no clicked()), and its Press action clicks a moment later. A button
// handed to clickOnAccessibleAction answers both actions with one click() at once,
// so every way of pressing it runs its handler exactly once, with the check state
// a mouse click leaves.
class QAbstractButton;

namespace korvanta::ui {

// Call it once, right after the button is made.
void clickOnAccessibleAction(QAbstractButton* button);

}  // namespace korvanta::ui
