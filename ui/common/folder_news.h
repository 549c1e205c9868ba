#pragma once
// The window hears here when a folder that was judged beside it (core's FolderNames worker)
// is ready, on the window's own thread: whatever showed a name of that folder raw while it
// was not judged shows it again.
#include <QObject>
#include <QString>

namespace korvanta::ui {

class FolderNews : public QObject {
  Q_OBJECT
 public:
  // The one instance, made on first use on the window's thread; it stops listening when
  // the application object goes.
  static FolderNews* instance();

  // The program's end (the application's aboutToQuit; tests call it themselves): the store
  // stops reading and judging, every wait for it is answered at once, and from then on
  // programEnding() answers true, on any thread, so that a listing or a lookup beside the
  // window gives up and hands nothing back. Nothing beside the window holds the end.
  static void programEnds();
  static bool programEnding();

 signals:
  // A folder (its path letters, pathLetters of its bytes) has been judged.
  void judged(const QString& folder);

 private:
  explicit FolderNews(QObject* parent);
  ~FolderNews() override;
  int listener_ = -1;
};

}  // namespace korvanta::ui
