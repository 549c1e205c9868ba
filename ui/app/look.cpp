/*
 * Gives the application its style, font and, when Qt's translation files are present, Qt's Russian
 * texts; the style wraps the platform style and changes only the tooltip delay.
 */
#include "ui/app/look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>

namespace korvanta::ui {

namespace {

class HintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) return 100;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

void applyLook(QApplication& app) {
  // QApplication takes ownership of the style object.
  app.setStyle(new HintStyle);
  QFont font("Liberation Sans");
  // A pixel size keeps the text height the same whatever the screen's DPI.
  font.setPixelSize(12);
  app.setFont(font);
}

bool installRussianTranslations(QApplication& app) {
  auto* qt = new QTranslator(&app);
  // Searches Qt's translations folder for a name like qtbase_ru. On failure the translator is
  // deleted at once, so it does not stay as an unused child of the application.
  if (!qt->load(QLocale(QLocale::Russian), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  app.installTranslator(qt);
  return true;
}

}  // namespace korvanta::ui
