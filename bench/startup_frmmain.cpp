// Start-up of the editor's window, as the editor's main does it, with the program folder
// given on the command line (this program serves bench_startup only).
#include "controls/host.h"
#include "startup_window.h"
#include "window/frmmain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(qv::defaultFont()->toQFont());
    if (argc < 2)
        return 2;
    qv::frmmain window(QString::fromLocal8Bit(argv[1]));
    if (!window.Form_Load())
        return 3;
    return show_until_painted(window);
}
