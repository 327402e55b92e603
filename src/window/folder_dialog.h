#pragma once

#include <QString>

class QWidget;

#include <functional>

namespace qv {

// Asks for a folder in the platform's folder chooser, with `title` as its title. The chooser
// belongs to `owner` and stands centred on it; without an owner it stands alone. Returns the
// chosen folder with native separators, or the empty text when the user cancels. Goes through
// the handler below when one is set.
QString BrowseForFolder(const QString& title, QWidget* owner = nullptr);

// Replaces the folder chooser (tests answer it so that none waits on a modal dialog).
// Returns the handler it replaced; an empty handler restores the real chooser.
using FolderDialogHandler = std::function<QString(const QString& title)>;
FolderDialogHandler setFolderDialogHandler(FolderDialogHandler handler);

} // namespace qv
