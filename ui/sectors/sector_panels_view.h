#pragma once
// One panel sector of the "Параметры" page, painted in one widget: the header
// (caption, choose button, group age and stale mark) and twelve parameter
// panels (value, name, gauge bar). The sector's selection comes from the
// sector assignment; every frame change re-reads the current frame's values and
// repaints only the parts whose texts or colours changed: a panel's value box, the
// stretch of its gauge bar between the old and the new end, the header's stale mark,
// its caption. Value and mark texts are laid out once per distinct text.
//
// A click on a panel asks for its full-name read-out (parameterClicked); a
// double click toggles its highlight. The header, its "..." button or the free area
// beside the shown panels asks the sector assignment for the sector's choice, during which
// the caption reads
// "Ожидание выбора пользователя".
//
// What it paints reaches assistive technology as a stock widget's would: each
// panel is an accessible child (short name, full name as description) whose value
// text is read through the text interface and whose gauge through the value
// interface; the header's caption, frame count and age are texts as well. The
// children are made only when a reader asks for the view, and changes are sent
// to it only while accessibility is active. The accessors below give the same.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "core/selection/sector_selection.h"
#include "core/selection/sector_texts.h"
#include "ui/common/dialogs.h"

class QPainter;
class QToolButton;

namespace korvanta::ui {

class LogSession;
class SettingsBinding;
class SectorAssignment;
struct ViewServices;

class SectorPanelsView : public QWidget {
  Q_OBJECT
 public:
  // Sector s = 1..6. The object name is "P1_s", the button's "ButScroll1_s".
  SectorPanelsView(int sector, const ViewServices& services, QWidget* parent = nullptr);
  ~SectorPanelsView() override;

  int sector() const { return sector_; }

  // Accessible children: panels 0..11, then the header's texts, then the "..." button.
  static constexpr int kCaptionChild = selection::kSlotsPerSector;
  static constexpr int kStaleFramesChild = kCaptionChild + 1;
  static constexpr int kStaleTimeChild = kCaptionChild + 2;
  static constexpr int kPaintedChildren = kCaptionChild + 3;

  // Header.
  QString captionText() const;
  QColor captionColour() const;     // aqua while the group answered in this frame, else white
  QColor staleMarkColour() const;   // purple past the stale-frame count, else gray
  QString staleFramesText() const;  // "<n> кадр"; empty while the sector is empty
  QString staleTimeText() const;
  QToolButton* chooseButton() const { return choose_; }
  QRect headerRect() const;
  // The stale mark at the header's right end, with its frame count over its age.
  QRect staleMarkRect() const;
  QRect staleFramesRect() const;
  QRect staleTimeRect() const;
  // Where the caption is written, between the "..." button and the stale mark.
  QRect captionRect() const;

  // Hints over the header: the stale mark's (it names the configured frame count)
  // and the caption's.
  void setStaleHint(const QString& hint) { staleHint_ = hint; }
  void setChooseHint(const QString& hint);
  QString staleHint() const { return staleHint_; }
  QString chooseHint() const { return chooseHint_; }

  // Panel slots 0..11.
  bool slotVisible(int slot) const;
  QRect slotRect(int slot) const;
  QString slotValueText(int slot) const;
  QString slotNameText(int slot) const;
  QString slotFullName(int slot) const;
  QColor slotValueBackground(int slot) const;
  QColor slotValueColour(int slot) const;
  QColor slotNameColour(int slot) const;
  bool slotNameBold(int slot) const;
  QColor slotBarColour(int slot) const;
  bool slotHighlighted(int slot) const;
  double slotGaugeFraction(int slot) const;
  // Where the gauge stands, in the parameter's units (its range's minimum when the bar is empty).
  double slotGaugeValue(int slot) const;
  selection::GaugeRange slotGaugeRange(int slot) const;

  // Areas the last frame refresh asked to repaint (header parts, value boxes, bar stretches).
  int lastRefreshRepaints() const { return lastRepaints_; }

  // While the sector's choice is open, whichever choose control asked for it, the
  // caption reads "Ожидание выбора пользователя" (not while a chart group's "Снять
  // отметки" has the window open).
  void setWaiting(bool waiting);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void parameterClicked(int sector, int slot);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // Single-line texts of one font laid out once each, drawn centred in a box by the
  // width they are drawn at; a text wider than `elideWidth` (when above 0) is cut with
  // an ellipsis. Past a few thousand distinct texts the cache starts afresh.
  class PreparedTexts {
   public:
    void setFont(const QFont& font, int elideWidth);
    void drawCentred(QPainter& p, const QRect& box, const QString& text);

   private:
    struct Entry {
      QStaticText layout;
      int width = 0;  // drawn width
    };
    QFont font_;
    int elideWidth_ = 0;
    double lineHeight_ = 0;  // ascent and descent
    QHash<QString, Entry> entries_;
  };

  struct Slot {
    bool visible = false;
    QString name;
    QString fullName;
    std::string valueBytes;  // the value text as the model gives it, to spot changes cheaply
    QString value = QStringLiteral("---");
    double fraction = 0;
    double gauge = 0;  // the gauge's place in the parameter's units
    int barPixels = 0;
    selection::GaugeRange range;
    // The name as last laid out, for the width and weight it was laid out at.
    QStaticText nameLayout;
    int nameLayoutWidth = -1;
    bool nameLayoutBold = false;
  };
  struct Header {
    bool shown = false;  // the sector has a group: its age is shown
    bool fresh = false;
    bool stale = false;
    QString frames;
    QString time;
    friend bool operator==(const Header&, const Header&) = default;
  };

  void rebuild();
  // Re-reads the current frame; a listening reader hears of each change, or not (a
  // sector filled anew is announced as a whole).
  enum class Announce { Changes, Nothing };
  void refreshFrame(Announce announce = Announce::Changes);
  void announceHeaderText(int child, const QString& before, const QString& after);
  void askForChoice();
  int slotAt(const QPoint& p) const;
  int barWidth() const;
  QRect valueRect(int slot) const;
  QRect gaugeRect(int slot) const;
  void paintHeader(QPainter& p, const QRegion& area);
  void paintSlot(QPainter& p, int slot, const QRegion& area);

  int sector_;
  LogSession& session_;
  SettingsBinding& settings_;
  SectorAssignment& assignment_;
  QToolButton* choose_;
  Dialogs dialogs_;
  QString staleHint_;
  QString chooseHint_;
  std::array<Slot, selection::kSlotsPerSector> slots_;
  Header header_;
  QString caption_;
  bool waiting_ = false;
  int lastRepaints_ = 0;
  QFont valueFont_;
  QFont nameFont_;
  QFont nameBoldFont_;
  QFont captionFont_;
  QFont markFont_;
  PreparedTexts valueTexts_;
  PreparedTexts markTexts_;
  // The caption as last laid out, for its text and area.
  QStaticText captionLayout_;
  QString captionLaidOut_;
  QSize captionAreaLaidOut_;
  QPointF captionOffset_;
};

}  // namespace korvanta::ui
