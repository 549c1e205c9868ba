#include "ui/sectors/full_name_readout.h"

#include <QPainter>

#include "core/selection/sector_model.h"
#include "core/selection/sector_texts.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/fitted_text.h"
#include "ui/common/text_room.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

namespace korvanta::ui {

FullNameReadout::FullNameReadout(LogSession& session, SectorAssignment& assignment, QWidget* parent)
    : QLabel(parent), session_(session), assignment_(assignment) {
  setObjectName("LFullNameParam");
  // A parameter's name from a file is shown as written, never read as markup.
  setTextFormat(Qt::PlainText);
  setToolTip(
      QString::fromUtf8("Полное наименование, клик на нужном\r\nпараметре или графике (не для таблиц)."));
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  connect(&session_, &LogSession::loaded, this, &QLabel::clear);
  // A refill empties it, except a chart group's own edit: the parameter just ticked
  // there stays named.
  connect(&assignment_, &SectorAssignment::sectorChanged, this, [this](int, selection::ChangeOrigin how) {
    if (how != selection::ChangeOrigin::ChartGroup) clear();
  });
}

void FullNameReadout::showPanel(int s, int slot) {
  const auto& params = assignment_.sector(s).parameters;
  if (!selection::isPanelSector(s) || slot < 0 || slot >= static_cast<int>(params.size())) return;
  showParameter(params[slot]);
  emit panelShown(s, slot);
}

void FullNameReadout::showMultiChartItem(int listIndex) {
  const selection::SectorSelection& sel = assignment_.sector(selection::kMultiChartSector);
  if (sel.tab < 0 || sel.tab >= static_cast<int>(profiles::kTabCount)) return;
  const auto& rows = session_.tabs()[static_cast<std::size_t>(sel.tab)];
  if (listIndex < 0 || listIndex >= static_cast<int>(rows.size())) return;
  const auto p = selection::describeParameter(rows[static_cast<std::size_t>(listIndex)], listIndex, sel.tab,
                                              selection::profileShowsHourMeters(session_.profileCode()));
  if (p) showParameter(*p);
}

void FullNameReadout::showParameter(const selection::SectorParameter& p) {
  const auto extremes = selection::extremeTexts(session_.log(), p, session_.decimalSeparator());
  // A name of any length: the label is given what a hint or a reader takes whole.
  setText(boundedWholeOfCp(selection::fullNameReadout(p.fullName, extremes)));
}

bool FullNameReadout::fits() const {
  const int room = contentsRect().width();
  // Only what the room can show is measured: a longer text does not fit.
  const QString shown = roomPart(text(), font(), room);
  return shown.size() == text().size() && drawnWidth(font(), shown) <= room;
}

QString FullNameReadout::cutText() const { return fits() ? QString() : text(); }

void FullNameReadout::paintEvent(QPaintEvent* e) {
  const QRect room = contentsRect();
  if (fits()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  drawFittedText(painter, room, alignment(), text());
}

}  // namespace korvanta::ui
