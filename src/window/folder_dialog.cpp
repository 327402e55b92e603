/*
 * Keeps one process-wide handler in a function-local static. BrowseForFolder calls it when it is
 * set and Qt's directory chooser otherwise; setFolderDialogHandler swaps it in and returns the old
 * one.
 */
#include "window/folder_dialog.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace qv {
namespace {

FolderDialogHandler& handler() {
    static FolderDialogHandler h;
    return h;
}

} // namespace

QString BrowseForFolder(const QString& title, QWidget* owner) {
    if (handler())
        return handler()(title);
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(owner, title));
}

FolderDialogHandler setFolderDialogHandler(FolderDialogHandler h) { return std::exchange(handler(), std::move(h)); }

} // namespace qv
