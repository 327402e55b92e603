#pragma once
// Shared by the two start-up programs that bench_startup times: show a window, and end the
// process as soon as it has been painted for the first time.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class QuitOnFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QCoreApplication::exit(0);
        return false;
    }
};

// Shows `window`, runs the event loop until its first paint and returns the loop's result.
inline int show_until_painted(QWidget& window) {
    QuitOnFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QCoreApplication::exec();
}
