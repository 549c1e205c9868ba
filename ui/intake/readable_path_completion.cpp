#include "ui/intake/readable_path_completion.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

#include <memory>
#include <string>

#include "core/intake/file_names.h"

namespace korvanta::ui {

void completeReadablePaths(QLineEdit* field) {
  auto* names = new QStringListModel(field);
  auto* completer = new QCompleter(names, field);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  field->setCompleter(completer);
  // The folder whose names the list holds; refilled when the text reaches another one.
  auto folder = std::make_shared<QString>();
  QObject::connect(field, &QLineEdit::textEdited, field, [names, folder](const QString& text) {
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return;
    const QString now = text.left(slash + 1);
    if (now == *folder) return;
    *folder = now;
    QStringList paths;
    for (const std::string& name : intake::readableNamesIn(now.toStdString()))
      paths << now + QString::fromStdString(name);
    names->setStringList(paths);
  });
}

}  // namespace korvanta::ui
