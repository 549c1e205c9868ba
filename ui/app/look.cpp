#include "ui/app/look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>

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
    app.setStyle(new HintStyle);
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    app.setFont(font);
}

}  // namespace korvanta::ui
