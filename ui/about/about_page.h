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

  QScrollArea* descriptionBox() const { return box1_; }
  QScrollArea* notesBox() const { return box4_; }
  QLabel* descriptionHeader() const { return header1_; }
  QLabel* notesHeader() const { return header4_; }
  QLabel* description() const { return text1_; }
  FocusWheel* focusFamily() const { return focus_; }

 private:
  FocusWheel* focus_ = nullptr;
  QWidget* section(QWidget* parent, int n, const QString& title, const QString& text, QLabel** header,
                   QLabel** memo, QScrollArea** box);

  QWidget* left_ = nullptr;      // POProg_L
  QWidget* section1_ = nullptr;  // POProg1
  QScrollArea* box1_ = nullptr;  // SOProg1
  QScrollArea* box4_ = nullptr;  // SOProg4
  QLabel* header1_ = nullptr;    // POProg1_zag
  QLabel* header4_ = nullptr;    // POProg4_zag
  QLabel* text1_ = nullptr;      // LMemo1
  QLabel* text4_ = nullptr;      // LMemo4
};

}  // namespace korvanta::ui
