// QVsaveedit: the editor for the savegames of Quorvath. Its settings files, Path.dat and
// Language.dat, lie beside the executable.
#include "window/frmmain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The message box's title; a display name would also be added to the window's caption.
    QApplication::setApplicationName(QStringLiteral("QVsaveedit"));
    qv::frmmain window(QCoreApplication::applicationDirPath());
    if (!window.Form_Load())
        return 0;
    QObject::connect(&window, &qv::frmmain::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
