#include "ui/sectors/parameters_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/scroll_box.h"
#include "ui/common/widgets.h"
#include "ui/sectors/sector_view.h"
#include "ui/session/log_session.h"
#include "ui/settings/settings_binding.h"

namespace korvanta::ui {

ParametersPage::ParametersPage(LogSession& session, SettingsBinding& settings, QWidget* parent) : QWidget(parent) {
  setObjectName("TabPar1");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  const char* names[3] = {"P1_L", "P1_C", "P1_R"};
  for (int c = 0; c < 3; ++c) {
    QWidget* col = panel(this, names[c]);
    columns_[c] = col;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int s : {c + 1, c + 4}) {
      sectors_[s - 1] = new SectorView(s, col);
      v->addWidget(sectors_[s - 1], s == c + 1 ? 0 : 1);
    }
    h->addWidget(col, c == 1 ? 1 : 0);
  }
  // A load changes what the sectors hold: their boxes fit again.
  connect(&session, &LogSession::loaded, this, &ParametersPage::fitSectors);
  settings.onChange(app::SettingId::StaleFrameCount, this, [this](int n) {
    const QString hint = hintForDisplay(staleHintText(n));
    for (SectorView* s : sectors_) s->setStaleHint(hint);
  });
}

void ParametersPage::fitToWindow(int sideColumnWidth, int upperSectorHeight) {
  columns_[0]->setFixedWidth(sideColumnWidth);
  columns_[2]->setFixedWidth(sideColumnWidth);
  for (int s = 1; s <= 3; ++s) sector(s).setFixedHeight(upperSectorHeight);
}

void ParametersPage::fitSectors() {
  for (SectorView* s : sectors_) s->scroll()->fitContent();
}

void ParametersPage::applyHints() {
  const QString choose = hintForDisplay(
      utf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
           "соответствует выбранной группе параметров."));
  for (SectorView* s : sectors_) s->setChooseHint(choose);
}

}  // namespace korvanta::ui
