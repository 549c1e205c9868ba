#pragma once
// The main window: the page control PageAll with its ten pages, the frame
// row, the settings tab bound to the settings file, the layout rules and the
// start-up and close sequences. Controls carry the names the rest of the
// program (and the tests) find them by.
#include <QColor>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QAbstractScrollArea;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

#include "core/app/settings.h"
#include "ui/intake/user_dialogs.h"
#include "core/app/trace.h"

namespace korvanta::intake {
struct LoadedLog;
}

namespace korvanta::ui {

class ChartView;
class FrameNavigation;
class Gauge;
class GeneralTable;
class LoadCommand;
class ScrollBox;

// Colours of the views, as the chart and panel code names them.
namespace colours {
inline const QColor silver{192, 192, 192};
inline const QColor gray{128, 128, 128};
inline const QColor navy{0, 0, 128};
inline const QColor teal{0, 128, 128};
inline const QColor purple{128, 0, 128};
inline const QColor aqua{0, 255, 255};
inline const QColor yellow{255, 255, 0};
inline const QColor infoBk{255, 255, 225};
}  // namespace colours

// Where the run's settings live and how it talks to the user; tests replace
// the message boxes and point the settings at a folder of their own.
struct StartUpOptions {
    std::string settingsPath;   // the settings file; empty: no file at all
    std::string programFolder;  // shown in the warning when the file cannot be made
    std::vector<std::string> arguments;  // command line after the program name
    // Yes/No question; returns the button pressed (or NoButton when dismissed).
    std::function<QMessageBox::StandardButton(QWidget*, const QString&)> ask;
    std::function<void(QWidget*, const QString&)> warn;
    // Screens' available areas for placing the window; empty: the real ones.
    std::vector<QRect> screens;
    // The log tab's error boxes, beep and file dialog; empty: the real ones.
    UserDialogs logTabDialogs;
};

// A widget whose property of this name is false shows no hint (its tool tip
// is kept for when hints are switched on again).
inline constexpr const char* kShowHint = "showHint";

// The hint of the stale-group marks, with its line breaks as "\r\n".
QString staleHintText(int staleFrames);

// One parameter panel of a sector (tab "Параметры"), with its hidden holders as fields.
struct ParamSlot {
    QWidget* panel = nullptr;   // P1_s_nn
    QLabel* value = nullptr;    // LZ1_s_nn
    Gauge* gauge = nullptr;     // G1_s_nn
    QLabel* name = nullptr;     // LN1_s_nn
    QString column;             // LC1_s_nn
    QString kind = "0";         // LF1_s_nn
};

// One chart panel of a sector's chart column.
struct ChartSlot {
    QWidget* panel = nullptr;     // PG1_s_nn
    QLabel* caption = nullptr;    // SG1_s_nn
    QLabel* valueBox = nullptr;   // ST1_s_nn
    ChartView* chart = nullptr;   // Crt1_s_nn: series 0 values, 1 frame cursor, 2 mouse cursor
    QLabel* readout = nullptr;    // LG1_s_nn
};

// One of the ten tables: a left (frame) grid, a value grid and their controls.
struct TableBlock {
    QWidget* panel = nullptr;        // PTbl.. (hidden while the table is empty)
    QTableView* values = nullptr;    // GTbl..
    QTableView* frames = nullptr;    // GTblL.. / GTbl0tL
    QScrollArea* headerStrip = nullptr;  // STblZag..
    QWidget* leftHeader = nullptr;   // PTblZagL..
    QRadioButton* byFrame = nullptr;     // RBKadr..
    QRadioButton* byTime = nullptr;      // RBTime..
    QSlider* widthBar = nullptr;     // TrackTbl.. / TrackPar28_t
    QLabel* widthLabel = nullptr;    // LTbl.. / LPar28_t
    QCheckBox* sync = nullptr;       // CBoxTbl.. / CBox27_t
    QCheckBox* verticalSync = nullptr;  // CVertTbl1_s (sector tables only)
};

// Display sectors 1..6: the panel column, the chart column and the sector table.
struct Sector {
    QWidget* box = nullptr;           // P1_s
    ScrollBox* scroll = nullptr;      // Scroll1_s
    QLabel* header = nullptr;         // PScroll1_s
    QToolButton* choose = nullptr;    // ButScroll1_s
    QWidget* stale = nullptr;         // PNoIzm1_s
    QLabel* staleFrames = nullptr;    // LKadr1_s
    QLabel* staleTime = nullptr;      // LTim1_s
    std::array<ParamSlot, 12> params;
    std::array<ChartSlot, 12> charts;
    ScrollBox* chartColumn = nullptr;  // PanGr1Top_L/_C/_R, PanGr1Bot_L/_C/_R
    QLabel* tableHeader = nullptr;     // PScrTbl1_s
    QWidget* tableStale = nullptr;     // PNoIzmTbl1_s
    QLabel* tableStaleFrames = nullptr;  // LKadrTbl1_s
    QLabel* tableStaleTime = nullptr;    // LTimTbl1_s
    TableBlock table;
    // Hidden holders LP1_s, LT1_s, LK1_s, LD1_s.
    QString groupCode, tab, groupIndex, setNumber;
};

// One chart tab (upper: sectors 1..3, lower: sectors 4..6) and its chart group.
struct ChartRow {
    QWidget* page = nullptr;            // TabGraf1Top / TabGraf1Bot
    QLabel* picture = nullptr;          // ImgGraf1Top
    QLabel* caption = nullptr;          // LGraf1Top
    QWidget* sizePanel = nullptr;       // PGr1TopWH
    QSlider* heightBar = nullptr;       // TrackGr1TopH
    QSlider* widthBar = nullptr;        // TrackGr1TopW
    QSplitter* split = nullptr;         // SplitGr1Top
    QWidget* chooser = nullptr;         // PanGr1Top_Par
    QLabel* chooserHeader = nullptr;    // PanImgGr1Top
    QWidget* stale = nullptr;           // PNoIzm1_8 / PNoIzm1_9
    QTabWidget* pages = nullptr;        // PageParGr1Top
    QListWidget* checks = nullptr;      // ChParGr1Top
    QTreeWidget* order = nullptr;       // TrListGr1Top
    QWidget* orderPanel = nullptr;      // PTrButListGr1Top
    ScrollBox* setBox = nullptr;        // ScrollNabGr1Top
    std::array<QAbstractButton*, 9> setButtons{};  // BNabGr1Top_1..9
    QComboBox* tableMode = nullptr;     // ComboTbl01 / ComboTbl02
    TableBlock table;                   // GTbl01 / GTbl02
    QString boundSector = "0";          // LBSGr1Top
    QString boundTab = "0";             // LTGr1Top
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(StartUpOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTabWidget* pageAll() const { return pageAll_; }

    // The log tab, frame navigation and general table (built by buildLogTab).
    LoadCommand* loadCommand() const { return loadCommand_; }
    FrameNavigation* frameNavigation() const { return frameNavigation_; }
    GeneralTable* generalTableView() const { return generalTableView_; }
    const intake::LoadedLog& loadedLog() const { return *loadedLog_; }

    // Start-up runs once, on the first show; tests may run it earlier.
    void startUp();
    bool started() const { return started_; }

    bool settingsOpen() const { return settings_.hasFile(); }
    int redrawInterval() const { return redrawInterval_; }
    int frameWindowWidth() const { return frameWindowWidth_; }
    int frameWindowStart() const { return frameWindowStart_; }
    int frameWindowEnd() const { return frameWindowEnd_; }
    int currentFrame() const { return currentFrame_; }
    const QColor& chartPalette(int i) const { return palette_.at(i); }
    QColor chartLineColour() const { return chartLineColour_; }
    QColor cursorLineColour() const { return cursorLineColour_; }
    QString staleHint() const { return staleHint_; }

    Sector& sector(int s) { return sectors_.at(s - 1); }
    ChartRow& chartRow(int row) { return rows_.at(row); }  // 0 upper, 1 lower
    ChartView* multiChart() const { return multiChart_; }

    // Layout (window resize, parameter panels, chart rows and heights).
    void formResize();
    void resizeParAll();
    void fitMultiChartSplit();
    void resizeGrafAll();
    void resizeGrafHeight(int row);
    void izmScaleGr1();
    // Every visible chart to the frame window around the current frame.
    void izmSerSAll();

    // Services of later parts of the program that start-up calls; they do
    // nothing until those parts exist.
    virtual void clearSector(int sector);
    virtual void clearGeneralTable();
    virtual void clearSetState();
    virtual void releaseChartGroupSetButtons(int group);  // 0 upper, 1 lower, 2 multi-chart
    virtual void placeSelectionWindow(const QRect& rect);
    virtual void layOutChartRowGroup(int row);             // the selection window's row layout

    // Settings apply routines (one per affected family).
    void updParam20(bool v);
    void updParam21(bool v);
    void updParam23(bool v);
    void updParam24(bool v);
    void updParam25(bool v);
    void updParam26(bool v);
    void updParam23_26();
    void updParam30(bool v);
    void updParam32(bool v);
    void updParam33(bool v);

    int targetSector = 0;
    bool chartResizePending = true;
    bool multiChartRedrawPending = false;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Construction of the pages.
    void buildFrameRow(QWidget* parent);
    QWidget* buildProfilePage();
    QWidget* buildParamsPage();
    void buildSectorPanels(int s, QWidget* parent);
    QWidget* buildChartPage(int row);
    void buildChartColumn(int s, ScrollBox* column);
    QWidget* buildChooser(int row);
    QWidget* buildMultiChartPage();
    QWidget* buildTablesPage(int row);
    QWidget* buildGeneralTablePage();
    TableBlock buildTable(QWidget* parent, const QString& suffixValues, const QString& suffixFrames,
                          const QString& panelName, const QString& strip, const QString& leftHeader,
                          const QString& radioSuffix);
    QWidget* buildSettingsPage();
    QWidget* buildAboutPage();
    std::array<QAbstractButton*, 9> buildSetButtons(ScrollBox* box, const QString& prefix);
    QWidget* buildSetsPage(const QString& chooser, ScrollBox*& box, std::array<QAbstractButton*, 9>& buttons);
    QVBoxLayout* fillChartTablePage(QWidget* page, const QString& n, QComboBox*& mode, TableBlock& table);
    void installFocusAndWheel();

    // Settings file and tab.
    void openSettingsFile();
    void applyStoredSettings();
    void connectSettingsHandlers();
    app::SettingContext settingContext() const;
    void storeBool(app::SettingId key, bool v);
    void storeInt(app::SettingId key, int v);
    void cbox10Changed();
    void cbox18Changed();
    void trackPar06Changed(int p);
    void trackPar07Changed(int p);
    void trackPar09Changed(int p);
    void trackPar22Changed(int p);
    void combo08Changed(int index);
    void spin31Changed(int v);
    void applyStaleHints();
    void applyHints();

    // Geometry.
    void applyWindowGeometry();
    void storeWindowGeometry();
    QRect screenArea() const;

    // Chart sizes.
    void widthBarChanged(QSlider* source);
    void heightBarChanged(int row);
    void setBarBounds(QSlider* bar, int lower, int upper);

    void warnUser(const QString& text);

    // Focus on mouse-over and wheel scrolling of the scroll boxes.
    struct FocusMember {
        QWidget* box = nullptr;             // the member; its focus gates the wheel
        QAbstractScrollArea* scroller = nullptr;  // none: the wheel is left alone
        QWidget* target = nullptr;          // takes the focus on mouse-over
        QWidget* fallback = nullptr;        // takes it when the target cannot
        std::function<bool()> skip;         // leaves the focus where it is
        std::function<void()> before;       // runs before the focus moves
        std::function<bool()> wheelBlocked; // a control of the box keeps the wheel
    };
    void addFocusMember(FocusMember m, const std::vector<QWidget*>& alsoOn);
    bool focusEvent(const FocusMember& m, QEvent* e);
    bool focusInside(const QStringList& names) const;
    void hideChartReadouts(int row);  // 0 upper, 1 lower, 2 multi-chart
    std::vector<FocusMember> focusMembers_;
    std::vector<std::pair<QObject*, int>> focusWatch_;
    std::vector<QSlider*> settingsBars_;

    // Log tab wiring (ui/intake/main_window_log_tab.cpp).
    void buildLogTab(UserDialogs dialogs);
    void logTabStarted();
    std::shared_ptr<intake::LoadedLog> loadedLog_;
    FrameNavigation* frameNavigation_ = nullptr;
    GeneralTable* generalTableView_ = nullptr;
    LoadCommand* loadCommand_ = nullptr;

    StartUpOptions options_;
    std::unique_ptr<app::IniFile> settingsFile_;
    app::SettingsStore settings_;
    app::TraceFile trace_;
    bool started_ = false;

    // Re-entry guards.
    bool layoutReady_ = false;
    bool settingsUpdating_ = false;
    bool chartSizeReady_ = false;
    bool gridSyncGuard_ = true;
    bool gridWheelGuard_ = true;
    bool chartListPending_ = true;
    bool chartGroupSaveMode_ = false;
    bool multiChartSyncGuard_ = false;
    bool sectorClearGuard_ = false;
    bool frameViewActive_ = false;
    bool profileChangePending_ = false;

    int redrawInterval_ = 40;
    int frameWindowWidth_ = 200;
    int frameWindowStart_ = 1;
    int frameWindowEnd_ = 1;
    int currentFrame_ = 0;
    double lastRefreshTime_ = 0;
    QString staleHint_;
    std::array<QColor, 13> palette_{};
    QColor chartLineColour_;
    QColor cursorLineColour_;

    QTabWidget* pageAll_ = nullptr;
    // Frame row.
    QWidget* pTrack_ = nullptr;
    QSlider* track_ = nullptr;
    QLabel* frameLabel_ = nullptr;    // LKadrTrack
    QLabel* timeLabel_ = nullptr;     // LTimTrack
    QLineEdit* rawLine_ = nullptr;    // EStrLog
    QLabel* fullName_ = nullptr;      // LFullNameParam
    QToolButton* syncButton_ = nullptr;  // ButExpImp
    QRadioButton* rawHex_ = nullptr;
    QRadioButton* rawChar_ = nullptr;

    // Profile tab halves.
    QScrollArea* profileBox_ = nullptr;  // ScrollProfil
    ScrollBox* logPanel_ = nullptr;      // PanelLog

    // Parameters tab.
    std::array<QWidget*, 3> paramColumns_{};  // P1_L, P1_C, P1_R
    std::array<Sector, 6> sectors_;

    // Chart tabs.
    std::array<ChartRow, 2> rows_;

    // Multi-chart tab.
    QSplitter* multiSplit_ = nullptr;    // SplitGr2
    int multiSplitStart_ = -1;           // PanGr2_L's width at start, until applied
    QWidget* multiLeft_ = nullptr;       // PanGr2_L
    ChartView* multiChart_ = nullptr;    // Crt2
    QLabel* multiFrameReadout_ = nullptr;  // LG2_kadr
    std::array<QLabel*, 12> multiReadouts_{};  // LG2_00..11
    QLabel* multiCaption_ = nullptr;     // LGr2
    QSlider* multiWidthBar_ = nullptr;   // TrackGr2W
    QWidget* multiStale_ = nullptr;      // PNoIzm1_7
    QTreeWidget* multiParams_ = nullptr;  // LVParGr2
    QTreeWidget* multiList_ = nullptr;    // LVListGr2
    ScrollBox* multiSetBox_ = nullptr;    // ScrollNabGr2
    std::array<QAbstractButton*, 9> multiSetButtons_{};
    QComboBox* multiTableMode_ = nullptr;  // ComboTbl03
    TableBlock multiTable_;                // GTbl03

    // Tables tabs.
    std::array<std::array<QWidget*, 3>, 2> tableColumns_{};  // PanTblTop_L/_C/_R, PanTblBot_...
    TableBlock generalTable_;

    // Settings tab.
    QWidget* settingsPanel_ = nullptr;  // PNastrR
    QTabWidget* settingsPages_ = nullptr;  // PageNastr
    std::array<ScrollBox*, 3> settingsBoxes_{};  // SNastr0..2
    QCheckBox *cbox02_{}, *cbox04_{}, *cbox05_{}, *cbox10_{}, *cbox12_{}, *cbox13_{}, *cbox18_{}, *cbox19_{},
        *cbox20_{}, *cbox21_{}, *cbox23_{}, *cbox24_{}, *cbox25_{}, *cbox26_{}, *cbox30_{}, *cbox32_{},
        *cbox33_{};
    QLabel* lparam19_ = nullptr;
    QSlider *trackPar06_{}, *trackPar07_{}, *trackPar09_{}, *trackPar22_{};
    QLabel *lpar062_{}, *lpar072_{}, *lpar092_{}, *lpar222_{};
    QComboBox* combo08_ = nullptr;
    QSpinBox* spin31_ = nullptr;

    // About tab.
    QWidget* aboutLeft_ = nullptr;      // POProg_L
    QWidget* aboutSection1_ = nullptr;  // POProg1
    QLabel* aboutText1_ = nullptr;      // LMemo1
    QLabel* aboutText4_ = nullptr;      // LMemo4
    QLabel* aboutHeader1_ = nullptr;    // POProg1_zag
};

}  // namespace korvanta::ui
