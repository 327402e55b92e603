// QVsaveedit: the editor for the savegames of Quorvath. It keeps the game folder in Path.dat
// beside the executable.
#include "controls/host.h"
#include "window/editor.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The message box's title; a display name would also be added to the window's caption.
    QApplication::setApplicationName(QStringLiteral("QVsaveedit"));
    // The window's font is the program's font, so that nothing (the menu, a message) is laid out
    // in a second font, which would cost a font load at start-up.
    QApplication::setFont(qv::defaultFont()->toQFont());
    return qv::run_editor(QCoreApplication::applicationDirPath());
}
