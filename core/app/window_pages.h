#pragma once
// The main window's pages in the order of their tabs. Every place that shows a page
// or reasons about one names it here, so the order is kept in one place.
namespace korvanta::app {

enum class WindowPage : int {
  LoadLog = 0,   // "Выбор профиля, лога"
  Parameters,    // "Параметры"
  UpperCharts,   // "Графики (верх)"
  LowerCharts,   // "Графики (низ)"
  MultiChart,    // "Мульти - график"
  UpperTables,   // "Таблицы (верх)"
  LowerTables,   // "Таблицы (низ)"
  GeneralTable,  // "Общая таблица"
  Settings,      // "Настройки"
  About,         // "О программе"
};

inline constexpr int kWindowPageCount = 10;

// The page's place among the window's tabs.
constexpr int pageIndex(WindowPage page) { return static_cast<int>(page); }

// The charts page of chart row 0 (upper) or 1 (lower).
constexpr WindowPage chartsPageOfRow(int row) {
  return row == 0 ? WindowPage::UpperCharts : WindowPage::LowerCharts;
}

// The page a load shows for the "tab after load" item: 0 "Параметры" .. 6 the general
// table, in tab order; any other item shows "Параметры".
constexpr WindowPage pageAfterLoad(int item) {
  return item >= 0 && item <= 6 ? static_cast<WindowPage>(item + 1) : WindowPage::Parameters;
}

}  // namespace korvanta::app
