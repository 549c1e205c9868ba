/*
 * Turns a tab's list, ticks and order into a sector's parameters, and holds the ten sectors with
 * the panel highlights of sectors 1..6. Highlights survive refills through HighlightMemory.
 * recordHighlights saves (group code, column) marks for a sector's lit panels. A later apply
 * lights each new panel whose group code and column match a mark. The order of calls matters:
 * apply clears the sector's highlights and rebuilds them only from the memory, so a caller that
 * wants them kept records before applying. reset drops the memory together with every sector.
 */
#include "core/selection/sector_model.h"

#include <algorithm>

#include "core/intake/log_tables.h"
#include "core/profiles/catalog.h"
#include "core/profiles/profile_codes.h"
#include "core/text/cp1251.h"

namespace korvanta::selection {

namespace {

bool holds(std::string_view text, std::string_view marker) {
  return text.find(marker) != std::string_view::npos;
}

const std::string& hourMeterMarker() {
  // Converted once and kept, so that the find compares it with names stored in Windows-1251.
  static const std::string m = text::utf8ToCp1251("(ч:м:с)");
  return m;
}

const SectorSelection& emptySelection() {
  // Returned by reference for out-of-range sectors; being static, the reference stays valid.
  static const SectorSelection e;
  return e;
}

}  // namespace

bool profileShowsHourMeters(std::string_view profileCode) {
  return profiles::DecoderForProfileCode(profileCode) == profiles::DecoderId::Gaz10;
}

std::optional<SectorParameter> describeParameter(const profiles::TabRow& row, int listIndex, int tab,
                                                 bool hourMeters) {
  const int group = tabGroupIndex(tab);
  // A tab that belongs to no request group gives no parameter.
  if (group < 0) return std::nullopt;
  const profiles::ParamDescriptorParts f = profiles::ParamDescriptorPartsOf(text::trim1251(row.descriptor));
  if (!f.column || *f.column < 0) return std::nullopt;
  SectorParameter p;
  p.listIndex = listIndex;
  p.group = group;
  p.column = *f.column;
  p.twoState = f.kind == '1';
  // Both names are taken through piece() of the row's own texts; the full name is its trimmed
  // form.
  p.shortName = row.descriptor.piece(f.shortName);
  p.fullName = row.fullName.piece(text::trim1251(row.fullName));
  p.hex = holds(p.shortName, "(hex)") || holds(p.fullName, "(hex)");
  // Only request group 1 can hold clock times, only when the profile shows hour meters, and the
  // marker in either name is enough.
  p.clockTime = hourMeters && group == 1 &&
                (holds(p.shortName, hourMeterMarker()) || holds(p.fullName, hourMeterMarker()));
  return p;
}

SectorSelection planApply(const ApplyRequest& request, const profiles::TabDescriptors& tabs,
                          const std::array<std::string, profiles::kTabCount>& captions,
                          std::string_view profileCode) {
  SectorSelection sel;
  const int s = request.sector;
  // A bad sector or group-less tab returns the default selection: empty, with tab -1 and no set.
  if (s < 1 || s > kSectorCount || tabGroupIndex(request.tab) < 0) return sel;
  sel.tab = request.tab;
  // A set outside 1..9 becomes 0, meaning no button is down.
  sel.set = request.set >= 1 && request.set <= 9 ? request.set : 0;
  const auto& list = tabs[request.tab];
  if (list.empty()) return sel;  // an empty tab: nothing to show, tab and set kept

  sel.groupCode = std::string(tabGroupCode(request.tab));
  // Sectors 8..10 keep an empty caption.
  if (s < kFirstTableSector) sel.caption = std::string(text::trim1251(captions[request.tab]));
  sel.ticks.assign(list.size(), false);
  // Ticks are bounded by both sizes: with a list of 5 and 7 request ticks, only the first 5 are
  // copied; with 3 request ticks, items 3 and 4 stay unticked.
  for (std::size_t i = 0; i < list.size() && i < request.ticks.size(); ++i) sel.ticks[i] = request.ticks[i];

  const bool hourMeters = profileShowsHourMeters(profileCode);
  for (const int entry : request.order) {
    // Twelve parameters fill the sector; later order entries are ignored.
    if (static_cast<int>(sel.parameters.size()) == kSlotsPerSector) break;
    if (entry < 0 || entry >= static_cast<int>(list.size())) continue;
    // A ticked entry is its own item, so two items of one name (a CSV file may
    // repeat a column name) each show their own column. An entry whose item is not
    // ticked stands for its name: the first ticked item of that name.
    int item = sel.ticks[static_cast<std::size_t>(entry)] ? entry : -1;
    const std::string_view name = text::trim1251(list[entry].fullName);
    // Example: items 2 and 6 both carry the full name "X" and only 6 is ticked, so an order entry
    // of 2 resolves to item 6. If both are ticked, entry 2 stays item 2.
    for (std::size_t i = 0; item < 0 && i < list.size(); ++i)
      if (sel.ticks[i] && text::trim1251(list[i].fullName) == name) item = static_cast<int>(i);
    if (item < 0) continue;
    auto p = describeParameter(list[item], item, request.tab, hourMeters);
    // Order and parameters are pushed together, so they always keep the same length and index the
    // same slots.
    if (!p) continue;
    sel.order.push_back(item);
    sel.parameters.push_back(std::move(*p));
  }
  return sel;
}

void HighlightMemory::record(const SectorSelection& sector,
                             const std::array<bool, kSlotsPerSector>& highlighted) {
  marks_.clear();
  // Only slots that show a parameter are read, so a sector with 3 parameters records at most 3
  // marks.
  const int n = std::min<int>(kSlotsPerSector, static_cast<int>(sector.parameters.size()));
  for (int k = 0; k < n; ++k)
    if (highlighted[k]) marks_.push_back({sector.groupCode, sector.parameters[k].column});
}

bool HighlightMemory::marks(std::string_view groupCode, int column) const {
  // Both codes are trimmed before the comparison, so padding on either side still matches; the
  // columns must be equal.
  const std::string_view code = text::trim1251(groupCode);
  return std::any_of(marks_.begin(), marks_.end(), [&](const HighlightMark& m) {
    return m.column == column && text::trim1251(m.groupCode) == code;
  });
}

int choiceSectorForPage(app::WindowPage page) {
  using app::WindowPage;
  switch (page) {
    case WindowPage::Parameters:
    case WindowPage::UpperCharts:
    case WindowPage::UpperTables:
      return 1;
    case WindowPage::LowerCharts:
    case WindowPage::LowerTables:
      return 4;
    case WindowPage::MultiChart:
      return kMultiChartSector;
    default:
      return 0;
  }
}

SectorModel::SectorModel() = default;

const SectorSelection& SectorModel::sector(int s) const {
  return s >= 1 && s <= kSectorCount ? sectors_[s - 1] : emptySelection();
}

void SectorModel::recordHighlights(int s) {
  if (isPanelSector(s)) memory_.record(sectors_[s - 1], highlights_[s - 1]);
}

void SectorModel::releaseSet(int s) {
  if (s >= 1 && s <= kSectorCount) sectors_[s - 1].set = 0;
}

void SectorModel::apply(int s, SectorSelection plan) {
  if (s < 1 || s > kSectorCount) return;
  if (isPanelSector(s)) {
    auto& marks = highlights_[s - 1];
    // All twelve panels start unlit; with an empty plan or an empty memory they stay that way.
    marks.fill(false);
    if (!plan.empty() && !memory_.empty()) {
      const int n = std::min<int>(kSlotsPerSector, static_cast<int>(plan.parameters.size()));
      // Example: the memory holds ("2101", 7) and the plan's slot 2 shows column 7 of a 2101 tab,
      // so slot 2 comes up lit wherever that parameter stood before.
      for (int k = 0; k < n; ++k) marks[k] = memory_.marks(plan.groupCode, plan.parameters[k].column);
    }
  }
  // A plan with no tab (-1) leaves the last applied tab unchanged.
  if (plan.tab >= 0) lastTab_ = plan.tab;
  sectors_[s - 1] = std::move(plan);
}

void SectorModel::clear(int s, NextChoice keeps) {
  if (s < 1 || s > kSectorCount) return;
  SectorSelection& sel = sectors_[s - 1];
  // kept starts as a default selection, so the group code, caption and parameters are dropped and
  // the sector reads as empty.
  SectorSelection kept;
  kept.tab = sel.tab;
  if (keeps == NextChoice::TicksAndOrder) {
    kept.ticks = std::move(sel.ticks);
    kept.order = std::move(sel.order);
  } else {
    // TabAndSet keeps the set but drops the ticks and order; the other branch leaves the set at 0.
    kept.set = sel.set;
  }
  sel = std::move(kept);
  // Only this sector's highlights go; the memory is untouched, so a later apply can still relight
  // them.
  if (isPanelSector(s)) highlights_[s - 1].fill(false);
  // Any clear sets this to 0, even a clear of a sector other than the one applied last.
  lastTab_ = 0;
}

void SectorModel::reset() {
  sectors_.fill(SectorSelection{});
  // No mark of the former profile may light a parameter of the next one.
  memory_ = HighlightMemory{};
  for (auto& h : highlights_) h.fill(false);
  lastTab_ = 0;
}

bool SectorModel::highlighted(int s, int slot) const {
  if (!isPanelSector(s) || slot < 0 || slot >= kSlotsPerSector) return false;
  return highlights_[s - 1][slot];
}

bool SectorModel::toggleHighlight(int s, int slot) {
  if (!isPanelSector(s) || slot < 0 || slot >= kSlotsPerSector) return false;
  // A slot beyond the sector's parameters cannot be lit.
  if (slot >= static_cast<int>(sectors_[s - 1].parameters.size())) return false;
  highlights_[s - 1][slot] = !highlights_[s - 1][slot];
  return true;
}

bool SectorModel::pageHasNothingToShow(app::WindowPage page) const {
  using app::WindowPage;
  // True when every sector in first..last has no parameters. A sector with a group code but no
  // showable parameter also counts as showing nothing.
  auto noPanels = [&](int first, int last) {
    for (int s = first; s <= last; ++s)
      if (!sector(s).parameters.empty()) return false;
    return true;
  };
  switch (page) {
    case WindowPage::Parameters:
      // "Параметры" checks all six panel sectors.
      return noPanels(1, kPanelSectorCount);
    case WindowPage::UpperCharts:
    case WindowPage::UpperTables:
      return noPanels(1, 3);
    case WindowPage::LowerCharts:
    case WindowPage::LowerTables:
      return noPanels(4, 6);
    case WindowPage::MultiChart:
      return sector(kMultiChartSector).parameters.empty();
    default:
      return false;
  }
}

}  // namespace korvanta::selection
