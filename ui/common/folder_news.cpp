#include "ui/common/folder_news.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

#include "core/names/folder_names.h"
#include "ui/common/shown_path.h"

namespace korvanta::ui {

namespace {
std::atomic<bool> ending{false};
}  // namespace

void FolderNews::programEnds() {
  ending.store(true);
  names::FolderNames::shared().stop();
}

bool FolderNews::programEnding() { return ending.load(); }

FolderNews* FolderNews::instance() {
  static QPointer<FolderNews> news;
  if (!news) news = new FolderNews(QCoreApplication::instance());
  return news;
}

FolderNews::FolderNews(QObject* parent) : QObject(parent) {
  // The program ends with its window: a large folder still being read or judged beside it
  // is given up, and whatever waits for it is answered at once.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &FolderNews::programEnds);
  // Called on the worker: handed to the window's thread, where this object lives. The
  // store calls no listener once it has been removed, and a call posted to this object
  // goes with it.
  listener_ = names::FolderNames::shared().listen([this](const std::string& folderBytes) {
    const QString folder = pathLetters(folderBytes);
    QMetaObject::invokeMethod(
        this, [this, folder] { emit judged(folder); }, Qt::QueuedConnection);
  });
}

FolderNews::~FolderNews() { names::FolderNames::shared().unlisten(listener_); }

}  // namespace korvanta::ui
