#include "window/editor.h"

#include "window/frmmain.h"

#include <QApplication>

namespace qv {

int run_editor(const QString& programdir) {
    // The window is a tool window, so that it has no taskbar button, and Qt's rule of quitting when
    // the last window closes does not count a tool window: closing a message or the folder chooser
    // would end the program. The program ends when the window ends, and then only.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    frmmain window(programdir);
    if (!window.Form_Load())
        return 0;
    QObject::connect(&window, &frmmain::ended, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}

} // namespace qv
