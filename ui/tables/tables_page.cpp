#include "ui/tables/tables_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/common/colours.h"
#include "ui/common/widgets.h"
#include "ui/settings/settings_binding.h"
#include "ui/tables/table_block_view.h"

namespace korvanta::ui {

TablesPage::TablesPage(int row, LogSession& session, SettingsBinding& settings, QWidget* parent) : QWidget(parent) {
  const QString tb = row == 0 ? "Top" : "Bot";
  setObjectName("TabTbl" + tb);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  const char* sides[3] = {"_L", "_C", "_R"};
  for (int c = 0; c < 3; ++c) {
    const QString s = QString::number(row * 3 + c + 1);
    QWidget* col = panel(this, "PanTbl" + tb + sides[c]);
    columns_[c] = col;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    QWidget* headBox = panel(col, "PScrTbl1_" + s + "Box");
    paint(headBox, colours::gray, Qt::white);
    headBox->setFixedHeight(37);
    auto* hl = new QHBoxLayout(headBox);
    hl->setContentsMargins(0, 2, 2, 2);
    QLabel* header = label(headBox, "PScrTbl1_" + s, emptySectorCaption());
    paint(header, colours::gray, Qt::white);
    QFont hf = header->font();
    hf.setBold(true);
    header->setFont(hf);
    header->setWordWrap(true);
    header->setMinimumWidth(10);
    headers_[c] = header;
    QLabel *frames = nullptr, *time = nullptr;
    stale_[c] = ui::staleMark(headBox, "PNoIzmTbl1_" + s, &frames, &time, "LKadrTbl1_" + s, "LTimTbl1_" + s);
    hl->addWidget(header, 1);
    hl->addWidget(stale_[c]);
    v->addWidget(headBox);

    TableNames names;
    names.panel = "PTbl1_" + s;
    names.values = "GTbl1_" + s;
    names.frames = "GTblL1_" + s;
    names.headerStrip = "STblZag1_" + s;
    names.leftHeader = "PTblZagL1_" + s;
    names.radioSuffix = "1_" + s;
    names.sync = "CBoxTbl1_" + s;
    names.widthLabel = "LTbl1_" + s;
    names.widthBar = "TrackTbl1_" + s;
    names.verticalSync = "CVertTbl1_" + s;
    auto* table = new TableBlockView(names, col, session, settings, col);
    tables_[c] = table;
    // On a narrow window the captions are cut rather than pushing the columns apart.
    for (QCheckBox* box : {table->sync(), table->verticalSync()})
      box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    table->widthBar()->setMinimumWidth(30);
    auto* wh = new QHBoxLayout;
    wh->addWidget(table->widthLabel());
    wh->addWidget(table->widthBar(), 1);
    v->addWidget(table->sync());
    v->addWidget(table->verticalSync());
    v->addLayout(wh);
    v->addWidget(table, 1);
    v->addStretch(0);
    h->addWidget(col, c == 1 ? 1 : 0);
  }
  settings.onChange(app::SettingId::StaleFrameCount, this, [this](int n) { applyStaleHint(n); });
}

void TablesPage::setSideColumnWidth(int width) {
  columns_[0]->setFixedWidth(width);
  columns_[2]->setFixedWidth(width);
}

void TablesPage::resetControls() {
  for (TableBlockView* t : tables_) t->resetControls();
}

void TablesPage::applyStaleHint(int staleFrames) {
  const QString hint = hintForDisplay(utf8("Для таблицы (не для графиков).\r\n") + staleHintText(staleFrames));
  for (QWidget* m : stale_) m->setToolTip(hint);
}

void TablesPage::applyHints() {
  const QString choose = hintForDisplay(
      utf8("Выбор набора отображаемых параметров. Надпись подсвечивается голубым,\r\nесли просматриваемый кадр "
           "соответствует выбранной группе параметров."));
  for (int c = 0; c < 3; ++c) {
    headers_[c]->setToolTip(choose);
    tables_[c]->verticalSync()->setToolTip(hintForDisplay(
        utf8("Синхронизация вертикальной прокрутки таблиц на этой\r\nвкладке, у которых выбрана эта настройка.")));
  }
}

}  // namespace korvanta::ui
