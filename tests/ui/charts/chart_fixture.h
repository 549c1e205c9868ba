#pragma once
// A log session with the sample log of a Bosch ME17.9.7 unit loaded (or a part of it),
// the settings binding, the sector assignment and the dialogs that the chart pages take,
// and a frame track bar named "Track" that follows the session and takes the focus when
// asked, as the main window's does.
#include <QApplication>
#include <QHBoxLayout>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/intake/log_tables.h"
#include "core/profiles/csv_import.h"
#include "core/profiles/profile_application.h"
#include "core/text/cp1251.h"
#include "tests/ui/common/sample_session.h"
#include "ui/charts/chart_row_page.h"
#include "ui/charts/multi_chart_page.h"
#include "ui/common/dialogs.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"
#include "ui/session/settings_binding.h"
#include "ui/session/view_services.h"

namespace korvanta::ui::testing {

struct ChartFixture {
  LogSession session;
  SettingsBinding settings{nullptr};
  SectorAssignment sectors{session};
  QWidget window;
  QSlider* track = nullptr;
  // The pages' boxes answered here: warnings and beeps counted, every question a yes.
  QStringList warnings;
  int beeps = 0;
  Dialogs dialogs;

  ChartFixture() {
    dialogs.warn = [this](QWidget*, const QString& t) { warnings << t; };
    dialogs.beep = [this] { ++beeps; };
    dialogs.ask = dialogs.confirm = [](QWidget*, const QString&) { return true; };
    window.resize(1400, 900);
    track = new QSlider(Qt::Horizontal, &window);
    track->setObjectName("Track");
    track->setEnabled(false);
    QObject::connect(track, &QSlider::valueChanged, &session, [this](int v) { session.setCurrentFrame(v); });
    QObject::connect(&session, &LogSession::frameChanged, track, [this](int f) { track->setValue(f); });
    QObject::connect(&session, &LogSession::frameFocusRequested, track, [this] {
      if (track->isEnabled() && track->isVisible()) track->setFocus(Qt::OtherFocusReason);
    });
  }

  // The services a page is built over: the fixture's session, settings, sectors and
  // dialogs as they are when the page is built.
  ViewServices services() { return {session, settings, sectors, dialogs}; }

  // Loads frames `from`..`to` of the sample log (to = -1: all); false on failure.
  bool load(int from = 0, int to = -1) {
    const bool ok = loadSample(session, {.fromFrame = from, .toFrame = to >= 0 ? to : intake::kOpenEndFrame});
    track->setRange(0, std::max(0, session.frameCount() - 1));
    track->setEnabled(session.hasFrames());
    return ok;
  }

  // A load that leaves no frame: the profile's lists, empty tables.
  void loadNothing() {
    session.beginLoad(false);
    const auto applied = profiles::ApplyProfile("vaz", sampleProfileCode());
    session.finishLoad(applied.tabs, {}, sampleProfileCode());
    track->setRange(0, 0);
    track->setEnabled(false);
  }

  // Imports the CSV text `csv` as the load of a CSV file does; false when it is refused.
  bool importCsv(const std::string& csv) {
    intake::LoadedLog& log = session.beginLoad(false);
    profiles::CsvImportOptions o;
    o.decimalSeparator = session.decimalSeparator();
    const profiles::CsvImportResult r = profiles::ImportCsvText(csv, o, log);
    if (r.outcome != profiles::CsvImportOutcome::Imported) return false;
    session.finishLoad(r.tabs, r.tabCaptions, {});
    return true;
  }

  // Lays the given items of `tab` into sector s in this order, through the assignment.
  void fill(int s, int tab, const std::vector<int>& items, int set = 0) {
    std::vector<bool> ticks(session.tabs()[tab].size(), false);
    for (int i : items) ticks.at(i) = true;
    sectors.apply(s, tab, set, ticks, items);
  }

  // The first `n` measured (kind '0') items of a tab.
  std::vector<int> measured(int tab, int n) const {
    std::vector<int> out;
    const auto& rows = session.tabs()[tab];
    for (int i = 0; i < int(rows.size()) && int(out.size()) < n; ++i)
      if (!rows[i].descriptor.empty() && rows[i].descriptor[0] == '0') out.push_back(i);
    return out;
  }

  // The trimmed value text of a parameter at a frame (its group and column).
  std::string cell(int group, int column, int frame) const {
    return std::string(text::trim1251(session.log().FrameValueTable[group].cell(frame, column)));
  }
};

// Shows `page` under the fixture's track bar in the fixture's window; null when the
// window is not exposed.
template <typename Page>
Page* showPage(ChartFixture& f, Page* page) {
  auto* v = new QVBoxLayout(&f.window);
  v->addWidget(f.track);
  v->addWidget(page, 1);
  f.window.show();
  if (!QTest::qWaitForWindowExposed(&f.window)) return nullptr;
  QApplication::processEvents();
  return page;
}

// The upper chart row and the multi-chart side by side, shown as showPage does; both
// null when the window is not exposed.
struct RowBesideMultiChart {
  ChartRowPage* row = nullptr;
  MultiChartPage* multi = nullptr;
};

inline RowBesideMultiChart showRowBesideMultiChart(ChartFixture& f) {
  auto* box = new QWidget;
  auto* h = new QHBoxLayout(box);
  auto* row = new ChartRowPage(0, f.services());
  auto* multi = new MultiChartPage(f.services());
  h->addWidget(row);
  h->addWidget(multi);
  if (!showPage(f, box)) return {};
  return {row, multi};
}

}  // namespace korvanta::ui::testing
