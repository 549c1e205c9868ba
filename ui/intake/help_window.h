#pragma once
// FHelp: the small "Что это?" window that explains a control; its openers set the
// caption and the text, then show it modally. Esc closes it.
#include <QDialog>

class QLabel;

namespace korvanta::ui {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Caption and text, then shown modally (tests may replace the showing).
  void showHelp(const QString& caption, const QString& text);

 private:
  QLabel* label_ = nullptr;  // LabelHelp
};

}  // namespace korvanta::ui
