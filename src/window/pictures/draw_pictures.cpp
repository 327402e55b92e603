// Draws the window's two built-in pictures and writes them as PNG files into the folder given
// on the command line. The program embeds the files; run this only to change a drawing:
//   cmake --build build --target draw_pictures && build/bin/draw_pictures src/window/pictures
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

const QColor gold(214, 176, 74);
const QColor light_gold(238, 212, 140);

// Drawn with strokes rather than a font, so the picture is the same on every machine.
void draw_question_mark(QPainter& p, QPointF offset, const QColor& colour) {
    QPainterPath hook;
    hook.arcMoveTo(QRectF(42, 14, 44, 40).translated(offset), 160);
    hook.arcTo(QRectF(42, 14, 44, 40).translated(offset), 160, -230);
    hook.quadTo(QPointF(64, 58) + offset, QPointF(64, 70) + offset);
    p.setPen(QPen(colour, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(64, 84) + offset, 6.5, 6.5);
}

QImage draw_placeholder() {
    QImage image(128, 128, QImage::Format_RGB888);
    image.fill(QColor(81, 41, 31));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(light_gold, 2));
    p.drawRect(QRectF(4, 4, 120, 120));
    p.fillRect(QRectF(5, 95, 118, 3), gold);
    draw_question_mark(p, QPointF(3, 3), QColor(28, 12, 8));
    draw_question_mark(p, QPointF(0, 0), gold);
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRectF(25 + i * 14, 109, 8, 3), gold);
    return image;
}

QImage draw_icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF sheet({{2, 19}, {17, 10}, {30, 16}, {14, 27}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(sheet.translated(0, 2.5));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(222, 212, 242));
    p.drawPolygon(sheet);

    const QPolygonF ball({{16, 6}, {21, 8}, {23, 13}, {21, 18}, {16, 20}, {11, 18}, {9, 13}, {11, 8}});
    p.setBrush(QColor(68, 68, 72));
    p.setPen(QPen(QColor(30, 30, 34), 1));
    p.drawPolygon(ball);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 110, 226));
    p.drawPolygon(QPolygonF({{16, 7}, {11, 9}, {10, 13}, {14, 11}}));
    p.setBrush(QColor(126, 84, 176));
    p.drawPolygon(QPolygonF({{16, 7}, {20, 9}, {17, 11}, {14, 11}}));
    p.setPen(QPen(QColor(96, 96, 104), 1));
    p.drawLine(QPointF(10, 13), QPointF(22, 13));
    p.drawLine(QPointF(16, 11), QPointF(16, 19));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool ok = draw_placeholder().save(folder.filePath(QStringLiteral("placeholder.png"))) &&
                    draw_icon().save(folder.filePath(QStringLiteral("icon.png")));
    return ok ? 0 : 1;
}
