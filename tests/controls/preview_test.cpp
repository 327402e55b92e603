// Renders one frame of each style with a few labels and a field inside, as the window builds them, to a
// PNG in the build folder for a person to look at; checks the border pixels on the way.
#include "controls/pflabel.h"
#include "controls/powerframe.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

qv::PropertyBag frameSet(const QString& caption, std::int32_t style) {
    return {{QStringLiteral("Caption"), caption},    {QStringLiteral("ForeColor"), std::int32_t{0xFF0000}},
            {QStringLiteral("setstyle"), style},     {QStringLiteral("Specialheight"), 0.0f},
            {QStringLiteral("SCaption"), QString()}, {QStringLiteral("Enabled"), true}};
}

qv::pflabel* addLabel(QWidget& frame, const QString& caption, float left, float top) {
    auto* l = new qv::pflabel(&frame);
    const qv::PropertyBag stored{{QStringLiteral("Caption"), caption}, {QStringLiteral("Enabled"), true}};
    qv::loadInstance(*l, &stored, {left, top, 900, 195});
    return l;
}

TEST(Preview, RendersEveryFrameStyle) {
    QWidget window;
    qv::setAmbient(window, {qv::defaultFont(), true});
    qv::setTwipsGeometry(window, {0, 0, 7920, 4800});

    const char* const names[] = {"etched", "sunken", "raised", "black", "lightgrey"};
    std::vector<qv::Powerframe*> frames;
    for (int style = 0; style <= 4; ++style) {
        auto* f = new qv::Powerframe(&window);
        const qv::PropertyBag stored = frameSet(QString::fromLatin1(names[style]), style);
        qv::loadInstance(*f, &stored,
                         {120.0f + 2600.0f * static_cast<float>(style % 3),
                          120.0f + 1500.0f * static_cast<float>(style / 3), 2475, 1335});
        addLabel(*f, QStringLiteral("Time of day:"), 120, 360);
        auto* field = new QLineEdit(QStringLiteral("000"), f);
        qv::setTwipsGeometry(*field, {1080, 360, 1215, 285});
        addLabel(*f, QStringLiteral("X:"), 120, 840);
        frames.push_back(f);
    }
    // A frame inside a frame, as the editor frame holds its groups.
    auto* outer = new qv::Powerframe(&window);
    const qv::PropertyBag outerSet = frameSet(QStringLiteral("Savegame - Nothing"), qv::sunken);
    qv::loadInstance(*outer, &outerSet, {5320, 1620, 2475, 1335});
    auto* inner = new qv::Powerframe(outer);
    const qv::PropertyBag innerSet = frameSet(QStringLiteral("Main"), qv::sunken);
    qv::loadInstance(*inner, &innerSet, {120, 240, 2235, 975});
    addLabel(*inner, QStringLiteral("Objective:"), 120, 360);

    window.show();
    const QImage image = window.grab().toImage();
    ASSERT_TRUE(image.save(QStringLiteral(QV_PREVIEW_PNG)));

    // The sunken frame: its left line grey, its right line white, below the caption.
    const QPoint origin = frames[1]->geometry().topLeft();
    const int right = qv::twipsToPixels(2475 - 30);
    EXPECT_EQ(image.pixelColor(origin + QPoint(0, 40)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(origin + QPoint(right, 40)), QColor(0xFF, 0xFF, 0xFF));
    // The black frame's bottom line.
    const QPoint black = frames[3]->geometry().topLeft();
    EXPECT_EQ(image.pixelColor(black + QPoint(40, qv::twipsToPixels(1335 - 30))), QColor(0, 0, 0));
}

} // namespace
