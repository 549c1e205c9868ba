// A CSV column named by one word of 100,000 letters in the painted views that show a
// parameter's name (the chart column's caption, the sector's panels, the full-name line):
// what each draws is the beginning its room shows and "…", and what it gives a reader is
// bounded, while the session keeps the name whole.
#include <QAccessible>
#include <QHBoxLayout>
#include <QtTest>

#include <string>

#include "core/text/text_room.h"
#include "tests/ui/charts/chart_fixture.h"
#include "tests/ui/common/long_word.h"
#include "ui/charts/chart_column.h"
#include "ui/charts/painted_text.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/text_room.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::ChartFixture;
using korvanta::ui::testing::longWord;

namespace {

constexpr std::size_t kNameLetters = 100'000;
const QString kMark = QString::fromUtf8("…");
constexpr qsizetype kMost = static_cast<qsizetype>(text::kLongestWholeText) + 1;

// `text` is a bounded beginning of `whole`: whole where it is short, else its beginning
// and "…" within kMost letters.
bool boundedBeginning(const QString& text, const QString& whole) {
  if (text == whole) return whole.size() <= kMost;
  return text.size() <= kMost && text.endsWith(kMark) && whole.startsWith(text.chopped(1));
}

}  // namespace

class ChartLongNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void aNameOfAnyLengthIsDrawnAndReadByItsBeginning() {
    ChartFixture f;
    const std::string name = longWord(kNameLetters);
    std::string csv = name + ";b\n";
    for (int r = 0; r < 6; ++r) csv += std::to_string(r) + ";" + std::to_string(10 * r) + "\n";
    QVERIFY(f.importCsv(csv));
    const QString whole = fromCp(name);

    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    auto* panels = new ParametersPage(f.services());
    auto* row = new ChartRowPage(0, f.services());
    auto* fullName = new FullNameReadout(f.session, f.sectors);
    h->addWidget(panels);
    h->addWidget(row);
    h->addWidget(fullName);
    QVERIFY(korvanta::ui::testing::showPage(f, box));
    f.fill(1, 0, f.measured(0, 2));
    QCOMPARE(f.sectors.sector(1).parameters[0].fullName.str(), name);
    for (int frame : {1, 2}) {
      f.session.setCurrentFrame(frame);
      QApplication::processEvents();

      // The chart caption: its value and the name's beginning the strip shows, then "…".
      PaintedText* caption = row->column(0)->panel(0)->caption();
      const QString drawn = caption->drawnText();
      QVERIFY2(drawn.endsWith(kMark), qPrintable(drawn));
      QVERIFY2(static_cast<std::size_t>(drawn.size()) <=
                   lettersARoomCanShow(caption->font(), caption->width()) + 1,
               qPrintable(QString::number(drawn.size())));
      QVERIFY(caption->text().contains(drawn.chopped(1)));
      // Measured no further than the widest room: a pixel past it, and the frame.
      QVERIFY(caption->sizeHint().width() <= 8192 + 1 + 8);
      QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(caption);
      QVERIFY(strip && strip->textInterface());
      QVERIFY(boundedBeginning(strip->text(QAccessible::Name), caption->text()));
      QVERIFY(boundedBeginning(strip->textInterface()->text(0, -1), caption->text()));
      QVERIFY(strip->textInterface()->characterCount() <= kMost);

      // The sector's first panel and its caption.
      SectorPanelsView* view = panels->findChild<SectorPanelsView*>("P1_1");
      QVERIFY(view);
      QAccessibleInterface* sector = QAccessible::queryAccessibleInterface(view);
      QAccessibleInterface* panel = sector->child(0);
      QVERIFY(boundedBeginning(panel->text(QAccessible::Name), whole));
      QVERIFY(boundedBeginning(panel->text(QAccessible::Description), whole));
      for (int child = SectorPanelsView::kCaptionChild; child < SectorPanelsView::kPaintedChildren; ++child)
        QVERIFY(sector->child(child)->text(QAccessible::Name).size() <= kMost);
    }

    // The full-name line names the parameter by a bounded beginning.
    fullName->showPanel(1, 0);
    QVERIFY2(fullName->text().size() <= kMost && fullName->text().endsWith(kMark),
             qPrintable(QString::number(fullName->text().size())));
    QVERIFY(fullName->text().contains(whole.left(2000)));
    QVERIFY(!fullName->grab().isNull());
  }
};

QTEST_MAIN(ChartLongNamesTest)
#include "test_chart_long_names.moc"
