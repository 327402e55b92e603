// QVsaveedit: the editor for the savegames of Quorvath. Its settings files, Path.dat and
// Language.dat, lie beside the executable.
#include "window/editor.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The message box's title; a display name would also be added to the window's caption.
    QApplication::setApplicationName(QStringLiteral("QVsaveedit"));
    return qv::run_editor(QCoreApplication::applicationDirPath());
}
