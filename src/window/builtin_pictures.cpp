#include "window/builtin_pictures.h"

#include <QPixmap>

namespace qv {

// Both pictures are our own drawings (pictures/draw_pictures.cpp), compiled in as resources:
// loading them is much cheaper at start-up than drawing them.

QImage placeholder_picture() {
    static const QImage image =
        QImage(QStringLiteral(":/pictures/placeholder.png")).convertToFormat(QImage::Format_RGB888);
    return image;
}

QImage icon_picture() {
    static const QImage image = QImage(QStringLiteral(":/pictures/icon.png")).convertToFormat(QImage::Format_ARGB32);
    return image;
}

QIcon window_icon() { return QIcon(QPixmap::fromImage(icon_picture())); }

} // namespace qv
