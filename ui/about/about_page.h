#pragma once
// TabOProg ("О программе"): the program's description on the left and notes on
// files and the trace on the right, each a header over a scroll box.
#include <QWidget>

class QLabel;
class QScrollArea;

namespace korvanta::ui {

class FocusWheel;

class AboutPage : public QWidget {
  Q_OBJECT
 public:
  explicit AboutPage(QWidget* parent = nullptr);

  // The window's rule: the left column's width and the description's height.
  void fitToWindow(int leftWidth, int upperHeight);
  // The header with the program's title and version.
  void showVersion();

  QScrollArea* descriptionBox() const { return descriptionBox_; }
  QScrollArea* notesBox() const { return notesBox_; }
  QLabel* descriptionHeader() const { return descriptionHeader_; }
  QLabel* notesHeader() const { return notesHeader_; }
  QLabel* description() const { return descriptionText_; }
  FocusWheel* focusFamily() const { return focus_; }

 private:
  FocusWheel* focus_ = nullptr;
  QWidget* section(QWidget* parent, int n, const QString& title, const QString& text, QLabel** header,
                   QLabel** memo, QScrollArea** box);

  QWidget* left_ = nullptr;                // POProg_L
  QWidget* descriptionSection_ = nullptr;  // POProg1
  QScrollArea* descriptionBox_ = nullptr;  // SOProg1
  QScrollArea* notesBox_ = nullptr;        // SOProg4
  QLabel* descriptionHeader_ = nullptr;    // POProg1_zag
  QLabel* notesHeader_ = nullptr;          // POProg4_zag
  QLabel* descriptionText_ = nullptr;      // LMemo1
  QLabel* notesText_ = nullptr;            // LMemo4
};

}  // namespace korvanta::ui
