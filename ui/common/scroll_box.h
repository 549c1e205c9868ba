#pragma once
// A scroll box whose children are placed by code (left, top, width, height),
// as the window's panel families are. The content is as wide as the view, or as its
// widest visible child, and as high as its lowest visible child, so a bar appears only
// when the children run past the right edge or the bottom. A child whose rows come or go
// (its size hint changes) is placed anew at once, as on a width change, whether that
// happened while the box was shown or while its page was hidden.
#include <QScrollArea>

#include <functional>

namespace korvanta::ui {

class ScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollBox(QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  // Runs on every width change of the view, before the content is fitted.
  void setRelayout(std::function<void(int width)> f) { relayout_ = std::move(f); }
  // Re-runs the relayout and fits the content to its visible children.
  void fitContent();
  int contentWidth() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* content_;
  std::function<void(int)> relayout_;
};

}  // namespace korvanta::ui
