#pragma once
// FVibNab: a small window with the six panel-and-chart sectors (two rows of
// three) in which the user points at one. In edit mode "Изменить" (or a click on
// the picture) asks for the parameter choice of the pointed sector and "Убрать"
// asks to remove it from its row; both are offered only over a sector that shows
// parameters while another of its row does too. In send mode a click sends the
// multi-chart's parameters to the pointed sector. Esc and the close box change
// nothing. The owner acts on the signals; the window closes after each.
#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPushButton;

namespace korvanta::ui {

class SectorPicture;
struct Dialogs;

class SectorChooser : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Edit, Send };

  explicit SectorChooser(const Dialogs& dialogs, QWidget* parent = nullptr);

  // What the six sectors show before a showing: each sector header's caption
  // (Windows-1251) and whether its first panel is visible.
  void setSectors(const std::array<std::string, 6>& headers, const std::array<bool, 6>& showsParameters);
  // Caption, picture and mode as the opener sets them, then the modal run.
  int open(Mode mode);

  Mode mode() const { return mode_; }
  int hoverSector() const { return hover_; }
  // The pointer at (x, y) of the client area: the hovered sector and the buttons.
  void pointerAt(int x, int y);
  // "Изменить" or a click on the picture or a label; "Убрать".
  void changeClicked();
  void removeClicked();

 signals:
  void changeSectorRequested(int sector);
  void removeSectorRequested(int sector);
  void sendMultiChartRequested(int sector);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  const Dialogs& dialogs_;
  Mode mode_ = Mode::Edit;
  int hover_ = 0;
  std::array<std::string, 6> headers_;
  std::array<bool, 6> shows_{};
  SectorPicture* picture_ = nullptr;
  std::array<QLabel*, 6> labels_{};
  QPushButton* change_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace korvanta::ui
