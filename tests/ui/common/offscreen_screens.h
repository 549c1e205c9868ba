#pragma once
// Screens of given places and sizes for a test program run on the offscreen platform,
// which otherwise shows one screen of 800 x 800: a window that fits itself to its screen
// then meets the screens the test means. Made before the application object, kept
// until the program ends.
#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <initializer_list>

namespace korvanta::ui::testing {

class OffscreenScreens {
 public:
  // Writes the screens into a configuration file and points the offscreen platform at
  // it; on any other platform nothing changes.
  explicit OffscreenScreens(std::initializer_list<QRect> screens) {
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen") || !dir_.isValid()) return;
    QStringList entries;
    int n = 0;
    for (const QRect& r : screens)
      entries << QString(R"({"name":"screen%1","x":%2,"y":%3,"width":%4,"height":%5,)"
                         R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1})")
                     .arg(n++)
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
    const QString path = dir_.filePath(QStringLiteral("screens.json"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QString(R"({"screens":[%1]})").arg(entries.join(QLatin1Char(','))).toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace korvanta::ui::testing
