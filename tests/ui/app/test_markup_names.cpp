// Names and a path that hold markup, through the real window: a CSV whose first column
// and whose folder are named by a markup text, and a saved set of the same name. Every
// view that shows the name (a table title's hint, a list row's hint, a set button's
// caption and hint, a sector panel's hint, the full-name line, the window title, the path
// field) shows the text as written: the hint the tool tip lays out reads back as the
// literal text with nothing of markup applied, a label is plain text, and the program
// goes on. An image of "/dev/zero" read as markup would read until memory runs out: the
// test runs under a memory cap, so such a fault ends the test, not the machine.
#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/window_pages.h"
#include "core/profiles/profile_codes.h"
#include "core/selection/param_sets.h"
#include "tests/ui/common/controls.h"
#include "tests/ui/common/csv_window.h"
#include "tests/ui/common/shown_hint.h"
#include "ui/app/main_window.h"
#include "ui/common/as_written.h"
#include "ui/common/cp1251_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/set_button.h"
#include "ui/sectors/sector_panels_view.h"
#include "ui/selection/selection_window.h"
#include "ui/session/log_session.h"
#include "ui/session/sector_assignment.h"

#if defined(__SANITIZE_ADDRESS__)
#define KORVANTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANTA_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef KORVANTA_ADDRESS_SANITIZER
// The sanitizer reserves more address space than any cap on it would allow: its own
// limit on the memory in use ends the program instead.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=3072"; }
#endif

using namespace korvanta;
using namespace korvanta::ui;
using korvanta::ui::testing::child;
using korvanta::ui::testing::csvWindowStartUp;
using korvanta::ui::testing::hintAt;
using korvanta::ui::testing::hintTakesMarkup;
using korvanta::ui::testing::shownHintText;

namespace {

constexpr int kFrames = 4;

// Why the hint handed for `where` is not `expected` as written; empty when it is.
QString hintFault(const QString& where, const QString& handed, const QString& expected) {
  if (handed.isEmpty()) return where + ": no hint";
  if (hintTakesMarkup(handed)) return where + ": the hint is read as markup: " + handed;
  if (shownHintText(handed) != expected)
    return where + ": the hint shows «" + shownHintText(handed) + "», not «" + expected + "»";
  return {};
}

template <typename W>
QList<W*> shown(QWidget* top) {
  QList<W*> out;
  for (W* w : top->findChildren<W*>())
    if (w->isVisible()) out << w;
  return out;
}

// A label's text as it shows it: plain, or the letters of the markup it reads.
QString labelFault(const QString& where, QLabel* l, const QString& name) {
  const bool markup =
      l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
  if (markup) return where + ": the label reads its text as markup";
  if (!l->text().contains(name)) return where + ": «" + l->text() + "» does not show «" + name + "»";
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l);
  if (!a || !a->text(QAccessible::Name).contains(name)) return where + ": the accessible name lost the name";
  return {};
}

}  // namespace

class MarkupNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyViewShowsAMarkupNameAsWritten_data() {
    QTest::addColumn<QString>("markup");
    QTest::newRow("tags") << QString("<b>x</b>");
    QTest::newRow("an image of an endless file") << QString("<img src=\"/dev/zero\">");
    QTest::newRow("an entity, an ampersand and the title's mark") << QString("a &lt; b & [*]");
  }
  void everyViewShowsAMarkupNameAsWritten() {
    QFETCH(QString, markup);
    QTemporaryDir dir;
    // The markup names the file's folder (a "/" in it makes folders within folders).
    const QString folder = dir.path() + "/" + markup;
    QVERIFY(QDir().mkpath(folder));
    const QString csvPath = folder + "/names.csv";
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Separated by tabs: a name may hold ";" and ",".
    std::string text = toCp(markup) + "\tb\tc\n";
    for (int r = 0; r < kFrames; ++r)
      text += std::to_string(r) + "\t" + std::to_string(10 * r) + "\t" + std::to_string(r % 2) + "\n";
    csv.write(text.data(), qint64(text.size()));
    csv.close();
    // A saved set of the CSV files named by the markup, holding the first column.
    QFile ini(dir.filePath("Korvanta.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray::fromStdString("[" + selection::setSectionName(profiles::kCsvProfileCode) +
                                        "]\r\nN01=" + toCp(markup) + "\r\nB01=001\r\n"));
    ini.close();

    QStringList told;
    auto window = std::make_unique<MainWindow>(csvWindowStartUp(dir, csvPath, told));
    MainWindow& w = *window;
    w.resize(1280, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QRadioButton>(&w, "RCsv")->click();
    child<QPushButton>(&w, "BZagrLogTime1")->click();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(w.session().frameCount(), kFrames);
    const auto& measured = w.session().tabs()[0];
    QVERIFY(!measured.empty());
    const QString name = fromCp(measured[0].fullName);
    QCOMPARE(name, markup);

    std::vector<bool> ticks(measured.size(), true);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(measured.size()); ++i) order.push_back(i);
    for (int s : {1, 7}) w.sectors().apply(s, 0, 0, ticks, order);
    SelectionWindow* selection = w.selectionWindow();

    QStringList faults;
    const auto note = [&faults](const QString& fault) {
      if (!fault.isEmpty()) faults << fault;
    };
    const auto onPage = [&w](app::WindowPage page) {
      w.pageAll()->setCurrentIndex(app::pageIndex(page));
      w.grab();  // laid out and painted, as shown
    };
    // Each view that shows the name, and what it must show.
    const std::vector<std::pair<QString, std::function<int()>>> views = {
        {"a table title's hint",
         [&] {
           onPage(app::WindowPage::GeneralTable);
           int seen = 0;
           for (QHeaderView* h : shown<QHeaderView>(&w))
             for (int s = 0; s < h->count(); ++s) {
               if (h->model()->headerData(s, h->orientation()).toString() != name) continue;
               const QString hint = h->model()->headerData(s, h->orientation(), Qt::ToolTipRole).toString();
               if (!hint.startsWith(name + "\n"))
                 note("title " + h->objectName() + ": its hint is «" + hint + "»");
               const QPoint at(h->sectionViewportPosition(s) + 3, h->viewport()->height() / 2);
               note(hintFault("title " + h->objectName(), hintAt(h->viewport(), at), hint));
               ++seen;
             }
           return seen;
         }},
        {"a list row's hint",
         [&] {
           onPage(app::WindowPage::MultiChart);
           selection->prepareFor(1, 0, 0, ticks, order);
           selection->show();
           if (!QTest::qWaitForWindowExposed(selection)) return 0;
           int seen = 0;
           for (QWidget* top : {static_cast<QWidget*>(&w), static_cast<QWidget*>(selection)})
             for (QAbstractItemView* v : shown<QAbstractItemView>(top)) {
               if (qobject_cast<QHeaderView*>(v) || !v->model()) continue;
               for (int r = 0; r < v->model()->rowCount(); ++r) {
                 const QModelIndex i = v->model()->index(r, 0);
                 // (A row without a hint of its own shows its list's.)
                 if (i.data().toString() != name || v->visualRect(i).isEmpty() ||
                     i.data(Qt::ToolTipRole).toString().isEmpty())
                   continue;
                 // A list whose rows may be cut names the row in front of its own hint while the
                 // row cuts it.
                 QString hint = i.data(Qt::ToolTipRole).toString();
                 if (const auto* rows = dynamic_cast<const CutRowsHint*>(v)) {
                   const QString whole = rows->cutRowText(i);
                   hint = whole.isEmpty() ? v->toolTip() : whole + "\n" + v->toolTip();
                 }
                 note(hintFault("row of " + v->objectName(), hintAt(v->viewport(), v->visualRect(i).center()),
                                hint));
                 ++seen;
               }
             }
           return seen;
         }},
        {"a set button's caption and hint",
         [&] {
           int seen = 0;
           for (SetButton* b : shown<SetButton>(selection)) {
             if (b->caption() != name) continue;
             const QString where = "set button " + b->objectName();
             b->grab();  // painted, as shown
             if (b->shownCaption() != name) note(where + ": shows «" + b->shownCaption() + "»");
             if (!QKeySequence::mnemonic(b->text()).isEmpty()) note(where + ": takes a shortcut");
             if (QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name) != name)
               note(where + ": its accessible name is not the name");
             if (!b->toolTip().split('\n').contains(name))
               note(where + ": its hint does not name the parameter");
             note(hintFault(where, hintAt(b, b->rect().center()), b->toolTip()));
             ++seen;
           }
           selection->hide();
           return seen;
         }},
        {"a sector panel's hint",
         [&] {
           onPage(app::WindowPage::Parameters);
           auto* panels = child<SectorPanelsView>(&w, "P1_1");
           const QRect slot = panels->slotRect(0);
           note(hintFault("panel", hintAt(panels, QPoint(slot.left() + 3, slot.center().y())), name));
           return 1;
         }},
        {"the full-name line",
         [&] {
           auto* panels = child<SectorPanelsView>(&w, "P1_1");
           QTest::mouseClick(panels, Qt::LeftButton, {}, panels->slotRect(0).center());
           note(labelFault("full-name line", child<QLabel>(&w, "LFullNameParam"), name));
           return 1;
         }},
        {"the window title",
         [&] {
           // What the title bar is given, after the window's own reading of "[*]".
           const QString title = w.windowHandle()->title();
           if (!title.contains("/" + markup + "/names.csv")) note("window title: «" + title + "»");
           return 1;
         }},
        {"the path field",
         [&] {
           auto* field = child<QLineEdit>(&w, "ELogTime1");
           if (!field->text().contains("/" + markup + "/")) note("path field: «" + field->text() + "»");
           return 1;
         }},
    };
    for (const auto& [what, check] : views) {
      const int seen = check();
      if (QTest::currentTestFailed()) return;
      QVERIFY2(seen > 0, qPrintable("the name is not in " + what));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // The program goes on.
    auto* track = child<QSlider>(&w, "Track");
    for (int f = 0; f < kFrames; ++f) {
      track->setValue(f);
      QVERIFY(!w.grab().isNull());
    }
    QCOMPARE(w.session().frameCount(), kFrames);
  }

  // A message box quoting a path shows the path as written and the program goes on.
  void aBoxQuotingAPathShowsItAsWritten_data() { everyViewShowsAMarkupNameAsWritten_data(); }
  void aBoxQuotingAPathShowsItAsWritten() {
    QFETCH(QString, markup);
    const QString path = "/tmp/" + markup + "/x.csv";
    // Every box is looked at as it is readied to be shown, before it lays its text out (one
    // that would read markup is made plain there, so the test goes on to tell it), and read
    // once it shows, with the text it was given last.
    struct BoxWatch : QObject {
      QString text;   // what the box is given
      QString shown;  // the letters it lays out
      bool markup = false;
      bool eventFilter(QObject* o, QEvent* e) override {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || (e->type() != QEvent::Polish && e->type() != QEvent::Show)) return false;
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
          const QString given = label->text();
          const bool rich = label->textFormat() == Qt::RichText ||
                            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(given));
          // Markup that says only the letters is no markup taken.
          if (rich && hintTakesMarkup(given)) {
            markup = true;
            label->setTextFormat(Qt::PlainText);
          }
          if (e->type() == QEvent::Show) {
            text = given;
            shown = rich ? shownHintText(given) : given;
          }
        }
        if (e->type() == QEvent::Show)
          QMetaObject::invokeMethod(
              box, [box] { box->done(0); }, Qt::QueuedConnection);
        return false;
      }
    } watch;
    qApp->installEventFilter(&watch);
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The toolkit reads a text's first line to tell markup.
    Dialogs::standard().info(&parent, QString::fromUtf8("Файл %1 сохранён.").arg(path));
    qApp->removeEventFilter(&watch);
    QVERIFY2(!watch.markup, qPrintable("the box reads its text as markup: " + watch.text));
    QVERIFY2(watch.shown.contains(path), qPrintable("the box shows «" + watch.shown + "»"));
  }
};

int main(int argc, char** argv) {
#ifndef KORVANTA_ADDRESS_SANITIZER
  // A name read as markup must not take the machine's memory: 4 GB of address space.
  const rlimit cap{rlim_t(4) << 30, rlim_t(4) << 30};
  ::setrlimit(RLIMIT_AS, &cap);
#endif
  QApplication app(argc, argv);
  MarkupNamesTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "test_markup_names.moc"
