#pragma once

#include <QString>

#include <functional>

namespace qv {

// Asks for a folder in the platform's folder chooser, owned by no window, with `title` as its
// title. Returns the chosen folder with native separators, or the empty text when the user
// cancels. Goes through the handler below when one is set.
QString BrowseForFolder(const QString& title);

// Replaces the folder chooser (tests answer it so that none waits on a modal dialog).
// Returns the handler it replaced; an empty handler restores the real chooser.
using FolderDialogHandler = std::function<QString(const QString& title)>;
FolderDialogHandler setFolderDialogHandler(FolderDialogHandler handler);

} // namespace qv
