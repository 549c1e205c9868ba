#pragma once
// Completion of the log field from the folder its text names, with every file listed
// as the window shows it (core's judgement of the folder: a name that reads like another
// of its folder raw, a name that is no UTF-8 as its Windows-1251 reading), and matched by
// the letters a user types for it, so that typing a name's letters offers each file that
// reads so, twins by their raw rows. A row keeps the bytes of the name it showed: the
// file picked is the file listed, whatever the folder holds by the time it is picked.
//
// The folder's names come from core's store of judgements (names::FolderNames), never
// read again while the folder stands unchanged; a large folder is listed beside the window
// and the list opens once its rows are ready.
#include <functional>

class QLineEdit;
class QString;

namespace korvanta::ui {

// `picked` is called with the path (letters, pathLetters of its bytes) of the row the
// user activated, once the field has taken the row's shown text.
void completeReadablePaths(QLineEdit* field, std::function<void(const QString& pathLetters)> picked = {});

}  // namespace korvanta::ui
