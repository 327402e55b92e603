// The floor for the editor's start-up: a plain Qt Widgets window of the same size with the
// same menu, and nothing in it.
#include "startup_window.h"

#include <QApplication>
#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvath - Savegame editor 0.1"));
    auto* menubar = new QMenuBar(&window);
    QMenu* file = menubar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Select Quorvath path"));
    file->addAction(QString::fromUtf8("Sprache wählen"))->setEnabled(false);
    file->addSeparator();
    file->addAction(QStringLiteral("Close"));
    auto* client = new QWidget(&window);
    client->setFixedSize(528, 534);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setMenuBar(menubar);
    box->addWidget(client);
    box->setSizeConstraint(QLayout::SetFixedSize);
    return show_until_painted(window);
}
