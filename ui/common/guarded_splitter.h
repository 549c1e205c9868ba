#pragma once
// A splitter whose handle refuses a drag its owner does not accept: the handle stays
// where it last stood, as if the pointer had not moved, rather than going there and
// being put back. The owner judges the position the drag proposes for the handle, which
// is the size of the first side (the splitter has no frame).
#include <QSplitter>

#include <functional>

namespace korvanta::ui {

class GuardedSplitter : public QSplitter {
  Q_OBJECT
 public:
  explicit GuardedSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Without a judge every position is accepted.
  void setAccepts(std::function<bool(int position)> accepts) { accepts_ = std::move(accepts); }
  bool accepts(int position) const { return !accepts_ || accepts_(position); }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  std::function<bool(int)> accepts_;
};

}  // namespace korvanta::ui
