// The parameters page over the sample log: a selection applied to a sector shows
// the current frame's values, stale groups are coloured after the configured
// count, a double-clicked panel stays highlighted through re-applies and a
// reload of the same profile, and every painted text and gauge is read through
// the accessibility interfaces.
#include <QAccessible>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

#include "core/app/settings.h"
#include "core/intake/log_tables.h"
#include "core/selection/sector_texts.h"
#include "core/text/cp1251.h"
#include "core/text/numbers.h"
#include "tests/ui/common/sample_session.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/sectors/full_name_readout.h"
#include "ui/sectors/parameters_page.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

using namespace korvanta;
using namespace korvanta::ui;

namespace {

std::vector<bool> ticksFor(std::size_t listSize, const std::vector<int>& items) {
  std::vector<bool> t(listSize, false);
  for (int i : items) t[i] = true;
  return t;
}

const QColor kTeal{0, 128, 128}, kYellow{255, 255, 0}, kSilver{192, 192, 192}, kBlack{0, 0, 0};
const QColor kPurple{128, 0, 128}, kGray{128, 128, 128}, kAqua{0, 255, 255}, kWhite{255, 255, 255};

}  // namespace

class SectorPanelsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<LogSession> session;
  std::unique_ptr<SettingsBinding> settings;
  std::unique_ptr<SectorAssignment> assignment;
  std::unique_ptr<ParametersPage> page;

  const profiles::TabDescriptors& tabs() const { return session->tabs(); }
  SectorPanelsView* view(int s) const { return page->findChild<SectorPanelsView*>(QString("P1_%1").arg(s)); }
  void apply(int s, int tab, const std::vector<int>& order) {
    assignment->apply(s, tab, 0, ticksFor(tabs()[tab].size(), order), order);
  }
  // A measured (kind '0') item of `tab` with a column that changes between frames.
  int changingItem(int tab, int skip = 0) const {
    const auto& log = session->log();
    const int g = selection::tabGroupIndex(tab);
    for (int i = 0; i < static_cast<int>(tabs()[tab].size()); ++i) {
      const auto& row = tabs()[tab][i];
      if (row.descriptor.empty() || row.descriptor[0] != '0') continue;
      if (row.descriptor.find("(hex)") != std::string::npos) continue;
      const int column = std::stoi(std::string(row.descriptor.substr(row.descriptor.view().find('$') + 1)));
      if (log.FrameValueTable[g].cell(0, column) != log.FrameValueTable[g].cell(1500, column) && skip-- == 0)
        return i;
    }
    return -1;
  }

 private slots:
  void init() {
    session = std::make_unique<LogSession>();
    settings = std::make_unique<SettingsBinding>(nullptr);
    assignment = std::make_unique<SectorAssignment>(*session);
    page = std::make_unique<ParametersPage>(ViewServices{*session, *settings, *assignment, Dialogs{}});
    page->resize(1200, 780);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(testing::loadSample(*session));
  }
  void cleanup() {
    page.reset();
    assignment.reset();
    settings.reset();
    session.reset();
  }

  void appliedSelectionShowsTheValuesOfTheCurrentFrame() {
    const int a = changingItem(0), b = changingItem(0, 1);
    QVERIFY(a >= 0 && b >= 0);
    int flag = -1;  // a two-state item of the flags tab
    for (int i = 0; i < static_cast<int>(tabs()[1].size()) && flag < 0; ++i)
      if (tabs()[1][i].descriptor[0] == '1') flag = i;
    QVERIFY(flag >= 0);
    apply(1, 0, {b, a});
    apply(3, 1, {flag});
    SectorPanelsView* v = view(1);
    QCOMPARE(v->captionText(), fromCp(session->tabCaptions()[0]).trimmed());
    const auto& sel = assignment->sector(1);
    QCOMPARE(sel.parameters.size(), std::size_t{2});
    QVERIFY(v->slotVisible(0) && v->slotVisible(1) && !v->slotVisible(2));

    const auto& log = session->log();
    for (int frame : {1500, 7, session->frameCount() - 1}) {
      session->setCurrentFrame(frame);
      for (int k = 0; k < 2; ++k) {
        const auto& p = sel.parameters[k];
        QCOMPARE(v->slotNameText(k), fromCp(p.shortName));
        QCOMPARE(v->slotValueText(k), fromCp(text::trim1251(log.FrameValueTable[0].cell(frame, p.column))));
        // The bar stands where the value lies between the column's extremes over the log.
        const double lo = log.ParamMinTable[p.group][p.column], hi = log.ParamMaxTable[p.group][p.column];
        const auto value = text::parseReal(text::trim1251(log.FrameValueTable[p.group].cell(frame, p.column)),
                                           session->decimalSeparator());
        QVERIFY(value && hi > lo);
        const double expected = (static_cast<double>(*value) - lo) / (hi - lo);
        QVERIFY2(qAbs(v->slotGaugeFraction(k) - expected) < 1e-3,
                 qPrintable(QString("%1 against %2").arg(v->slotGaugeFraction(k)).arg(expected)));
      }
      // The flag shows its column's text for the frame's state.
      const auto& f = assignment->sector(3).parameters[0];
      const bool on = text::trim1251(log.FrameValueTable[0].cell(frame, f.column)) == "1";
      QCOMPARE(view(3)->slotValueText(0),
               fromCp(text::trim1251(log.FlagTextTable[0].rows[on ? 1 : 0][f.column])));
    }
    // The painted panels are reachable through accessibility: name and value per slot.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(v);
    QVERIFY(iface);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), v->slotNameText(1));
    QCOMPARE(iface->child(1)->text(QAccessible::Value), v->slotValueText(1));
    QVERIFY(iface->child(2)->state().invisible);

    // A redraw of the same frame repaints nothing; empty sectors stay untouched.
    session->setCurrentFrame(session->currentFrame(), FrameOrigin::Local, LogSession::Announce::Always);
    QCOMPARE(v->lastRefreshRepaints(), 0);
    QCOMPARE(view(2)->captionText(), QString::fromUtf8("Выбор набора отображаемых параметров"));
    QVERIFY(!view(2)->slotVisible(0));

    // A click on a panel gives its full name and extremes in the read-out.
    QTest::mouseClick(v, Qt::LeftButton, {}, v->slotRect(1).center());
    QVERIFY(page->readout()->text().startsWith("   " + fromCp(sel.parameters[1].fullName)));
    QVERIFY(page->readout()->text().contains(QString::fromUtf8("<в загруженном логе: min...max = ")));
  }

  void staleGroupIsColouredPastTheConfiguredCount() {
    // The ADC group's age over the log; the count is set one below its largest age.
    const auto& ages = session->log().GroupAgeTable;
    int oldest = 0, oldestFrame = -1, freshFrame = -1;
    for (int f = 0; f < static_cast<int>(ages.size()); ++f) {
      if (ages[f][2] > oldest) oldest = ages[f][2], oldestFrame = f;
      if (ages[f][2] == 0 && freshFrame < 0) freshFrame = f;
    }
    QVERIFY(oldest >= 2 && freshFrame >= 0);
    int atCountFrame = -1;
    for (int f = 0; f < static_cast<int>(ages.size()) && atCountFrame < 0; ++f)
      if (ages[f][2] == oldest - 1) atCountFrame = f;
    QVERIFY(atCountFrame >= 0);
    settings->set(app::SettingId::StaleFrameCount, oldest - 1, false);
    apply(4, 3, {0, 1});
    SectorPanelsView* v = view(4);

    struct Step {
      int frame;
      QColor mark, caption;
    } steps[] = {{freshFrame, kGray, kAqua}, {atCountFrame, kGray, kWhite}, {oldestFrame, kPurple, kWhite}};
    for (const Step& s : steps) {
      session->setCurrentFrame(s.frame);
      QCOMPARE(v->staleMarkColour(), s.mark);
      QCOMPARE(v->captionColour(), s.caption);
      QCOMPARE(v->staleFramesText(), QString::number(ages[s.frame][2]) + QString::fromUtf8(" кадр"));
    }
    // A larger count takes effect at once.
    settings->set(app::SettingId::StaleFrameCount, oldest, false);
    QCOMPARE(v->staleMarkColour(), kGray);
  }

  void highlightSurvivesReapplyAndReloadOfTheSameProfile() {
    const int a = changingItem(0), b = changingItem(0, 1), c = changingItem(0, 2);
    QVERIFY(a >= 0 && b >= 0 && c >= 0);
    // The selection window has been shown once: its applies record highlights from then on.
    QVERIFY(assignment->beginChoice(2, selection::ChoiceOrigin::ChooseControl));
    assignment->endChoice();
    apply(2, 0, {a, b, c});
    SectorPanelsView* v = view(2);
    QTest::mouseDClick(v, Qt::LeftButton, {}, v->slotRect(1).center());
    QVERIFY(v->slotHighlighted(1));
    QCOMPARE(v->slotBarColour(1), kTeal);
    QCOMPARE(v->slotValueBackground(1), kTeal);
    QCOMPARE(v->slotValueColour(1), kYellow);
    QCOMPARE(v->slotNameColour(1), kYellow);
    QVERIFY(v->slotNameBold(1));
    QCOMPARE(v->slotValueBackground(0), kSilver);
    QCOMPARE(v->slotNameColour(0), kBlack);

    // Re-applied in another order: the highlight follows parameter b to slot 0.
    apply(2, 0, {b, c});
    QVERIFY(v->slotHighlighted(0));
    QVERIFY(!v->slotHighlighted(1));

    // A reload of the same profile keeps the selection and the highlight.
    QVERIFY(testing::loadSample(*session, {.profileUnchanged = true}));
    QCOMPARE(assignment->sector(2).order, (std::vector<int>{b, c}));
    QVERIFY(v->slotVisible(0) && v->slotVisible(1));
    QVERIFY(v->slotHighlighted(0));
    QCOMPARE(v->slotValueText(0), fromCp(text::trim1251(session->log().FrameValueTable[0].cell(
                                      0, assignment->sector(2).parameters[0].column))));
    QVERIFY(page->readout()->text().isEmpty());

    // A second double click switches it off.
    QTest::mouseDClick(v, Qt::LeftButton, {}, v->slotRect(0).center());
    QVERIFY(!v->slotHighlighted(0));
    QCOMPARE(v->slotBarColour(0), QColor(255, 255, 225));

    // Another profile empties every sector.
    QVERIFY(testing::loadSample(*session));
    QVERIFY(assignment->sector(2).empty());
    QVERIFY(!v->slotVisible(0));
    QCOMPARE(v->staleMarkColour(), kGray);
  }

  // Six sectors filled with up to twelve parameters of each tab, read as a screen
  // reader reads them: each panel's value text through the text interface and its
  // gauge through the value interface, the header's caption, frame count and age as
  // texts; after a step, the new ones.
  void everyPaintedTextAndGaugeIsReadThroughAccessibility() {
    for (int s = 1; s <= 6; ++s) {
      // Hexadecimal parameters first, so that every kind of text is met.
      const auto& list = tabs()[s - 1];
      std::vector<int> order(list.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_partition(order.begin(), order.end(),
                            [&](int i) { return list[i].descriptor.find("(hex)") != std::string::npos; });
      order.resize(std::min<std::size_t>(12, order.size()));
      apply(s, s - 1, order);
    }
    QVERIFY(view(1)->slotVisible(11));
    const auto& log = session->log();
    const char sep = session->decimalSeparator();
    QSet<QString> kinds;  // the kinds of text met: flag, hex, clock, missing
    QStringList firstFrame, lastFrame;
    for (int frame : {0, 1500, 1501}) {
      session->setCurrentFrame(frame);
      QStringList shown;
      for (int s = 1; s <= 6; ++s) {
        SectorPanelsView* v = view(s);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(v);
        QVERIFY(iface);
        const auto& sel = assignment->sector(s);
        for (int k = 0; k < static_cast<int>(sel.parameters.size()); ++k) {
          const selection::SectorParameter& p = sel.parameters[k];
          const selection::PanelValue expected = selection::panelValue(log, p, frame, sep);
          QAccessibleInterface* panel = iface->child(k);
          QCOMPARE(panel->text(QAccessible::Name), fromCp(p.shortName));
          QCOMPARE(panel->text(QAccessible::Description), fromCp(p.fullName));
          QAccessibleTextInterface* text = panel->textInterface();
          QVERIFY(text);
          QCOMPARE(text->text(0, text->characterCount()), fromCp(expected.text));
          QCOMPARE(text->text(0, text->characterCount()), v->slotValueText(k));
          QAccessibleValueInterface* gauge = panel->valueInterface();
          QVERIFY(gauge);
          const selection::GaugeRange range = selection::gaugeRange(log, p);
          QCOMPARE(gauge->minimumValue().toDouble(), range.minimum);
          QCOMPARE(gauge->maximumValue().toDouble(), range.maximum);
          QCOMPARE(gauge->currentValue().toDouble(), selection::gaugePosition(range, expected.gaugeValue));
          // The value stands where the painted bar ends.
          const double barEnd = range.minimum + v->slotGaugeFraction(k) * (range.maximum - range.minimum);
          QVERIFY(std::abs(gauge->currentValue().toDouble() - barEnd) <=
                  1e-9 * std::max(1.0, std::abs(range.maximum)));
          shown << text->text(0, -1);
          if (p.twoState) kinds << "flag";
          if (p.hex && expected.text != "---") kinds << "hex";
          if (p.clockTime) kinds << "clock";
          if (expected.text == "---") kinds << "missing";
        }
        for (int k = static_cast<int>(sel.parameters.size()); k < 12; ++k)
          QVERIFY(iface->child(k)->state().invisible);

        const int group = selection::tabGroupIndex(sel.tab);
        const auto textOf = [&](int child) {
          QAccessibleTextInterface* t = iface->child(child)->textInterface();
          return t ? t->text(0, t->characterCount()) : QString("no text interface");
        };
        QCOMPARE(textOf(SectorPanelsView::kCaptionChild), v->captionText());
        QCOMPARE(textOf(SectorPanelsView::kStaleFramesChild),
                 QString::number(log.GroupAgeTable[frame][group]) + QString::fromUtf8(" кадр"));
        QCOMPARE(textOf(SectorPanelsView::kStaleTimeChild), v->staleTimeText());
        QVERIFY(!v->staleTimeText().isEmpty());
        // A reader pointing at a panel's value finds that panel.
        const QPoint valueAt = v->mapToGlobal(v->slotRect(0).topLeft() + QPoint(10, 5));
        QCOMPARE(iface->childAt(valueAt.x(), valueAt.y()), iface->child(0));
      }
      if (frame == 0) firstFrame = shown;
      lastFrame = shown;
    }
    QVERIFY(firstFrame != lastFrame);
    QVERIFY2(kinds.contains("flag") && kinds.contains("hex"),
             qPrintable(QStringList(kinds.values()).join(',')));
  }

  // A click on a shown panel is the parameter's; anywhere else on the sector's box,
  // an empty sector's or the free area under a filled sector's panels, it opens the
  // sector's choice, as the header does.
  void aClickOnTheBoxBesideThePanelsOpensTheChoice() {
    apply(2, 0, {changingItem(0), changingItem(0, 1)});
    struct Case {
      const char* name;
      int sector;
      std::function<QPoint(SectorPanelsView*)> at;
      bool choice;
    } cases[] = {
        {"an empty sector's body", 4, [](SectorPanelsView* v) { return v->slotRect(3).center(); }, true},
        {"an empty sector's bottom", 4, [](SectorPanelsView* v) { return QPoint(20, v->height() - 5); },
         true},
        {"a filled sector's header", 2, [](SectorPanelsView* v) { return QPoint(v->width() / 2, 10); }, true},
        {"under a filled sector's panels", 2, [](SectorPanelsView* v) { return v->slotRect(2).center(); },
         true},
        {"a filled sector's bottom", 2, [](SectorPanelsView* v) { return QPoint(20, v->height() - 5); },
         true},
        {"a filled sector's shown panel", 2, [](SectorPanelsView* v) { return v->slotRect(1).center(); },
         false},
    };
    for (const Case& c : cases) {
      SectorPanelsView* v = view(c.sector);
      int asked = 0, clicked = -1;
      const auto choose =
          connect(assignment.get(), &SectorAssignment::choiceRequested, this, [&](int s) { asked = s; });
      const auto panel =
          connect(v, &SectorPanelsView::parameterClicked, this, [&](int, int slot) { clicked = slot; });
      QTest::mouseClick(v, Qt::LeftButton, {}, c.at(v));
      disconnect(choose);
      disconnect(panel);
      QVERIFY2(asked == (c.choice ? c.sector : 0), c.name);
      QVERIFY2(clicked == (c.choice ? -1 : 1), c.name);
    }
  }

  void chooseButtonAsksForTheSectorsChoiceOnlyWithAProfile() {
    SectorPanelsView* v = view(5);
    QString caption;
    int asked = 0;
    // The routes' part: the window runs between the owner's begin and end of the choice.
    connect(assignment.get(), &SectorAssignment::choiceRequested, this, [&](int s) {
      asked = s;
      QVERIFY(assignment->beginChoice(s, selection::ChoiceOrigin::ChooseControl));
      caption = v->captionText();
      assignment->endChoice();
    });
    v->chooseButton()->click();
    QCOMPARE(asked, 5);
    QCOMPARE(caption, QString::fromUtf8("Ожидание выбора пользователя"));
    QCOMPARE(v->captionText(), QString::fromUtf8("Выбор набора отображаемых параметров"));

    LogSession empty;
    SectorAssignment none(empty);
    QString warned;
    int beeps = 0;
    Dialogs answers;
    answers.warn = [&](QWidget*, const QString& t) { warned = t; };
    answers.beep = [&] { ++beeps; };
    SectorPanelsView bare(1, ViewServices{empty, *settings, none, answers});
    int bareAsked = 0;
    connect(&none, &SectorAssignment::choiceRequested, this, [&] { ++bareAsked; });
    bare.chooseButton()->click();
    QCOMPARE(warned, QString::fromUtf8("Выберите профиль и загрузите лог."));
    QCOMPARE(beeps, 1);
    QCOMPARE(bareAsked, 0);
  }
};

QTEST_MAIN(SectorPanelsTest)
#include "test_sector_panels.moc"
