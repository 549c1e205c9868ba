/*
 * Builds a fixed 702×265 dialog in which a sunken frame fills the window and holds a word-wrapped
 * label aligned top-left. showHelp sets the title and the label's text, then calls exec(), which
 * blocks until the dialog closes.
 */
#include "ui/intake/help_window.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace korvanta::ui {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("FHelp");
  setWindowTitle(QStringLiteral("Что это?"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  setFixedSize(702, 265);
  auto* panel = new QFrame(this);
  panel->setObjectName("PanelHelp");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(15, 15, 11, 14);
  label_ = new QLabel(panel);
  label_->setObjectName("LabelHelp");
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  inner->addWidget(label_);
}

void HelpWindow::showHelp(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  label_->setText(text);
  exec();
}

}  // namespace korvanta::ui
