// pflabel: it takes its label's size, passes its label's events on by reference, and restores and stores
// its seven keys.
#include "control_test_util.h"
#include "controls/pflabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using qv::pflabel;
using qv::PropertyBag;

// A label as the window has them: caption and Enabled stored, placed at a size of its own.
void load(pflabel& l, const QString& caption, QSizeF size = {870, 195}) {
    // The stored bag holds only Caption and Enabled; the host places the control at left 120, top
    // 240 twips with the given size.
    const PropertyBag stored{{QStringLiteral("Caption"), caption}, {QStringLiteral("Enabled"), true}};
    qv::loadInstance(l, &stored, {120, 240, static_cast<float>(size.width()), static_cast<float>(size.height())});
}

// The control's width and height must both equal those of its inner label.
void expectLabelSize(const pflabel& l) {
    EXPECT_EQ(l.Width(), l.lbl().Width());
    EXPECT_EQ(l.Height(), l.lbl().Height());
}

TEST(pflabel, TakesItsLabelsSizeWhateverSizeTheHostGives) {
    pflabel l;
    // The host offers 5000 × 5000 twips, but the control takes its label's smaller size while
    // keeping the given position.
    load(l, QStringLiteral("Time of day:"), {5000, 5000});
    EXPECT_GT(l.Width(), 0.0f);
    EXPECT_LT(l.Width(), 5000.0f);
    expectLabelSize(l);
    EXPECT_EQ(l.Left(), 120.0f);
    EXPECT_EQ(l.Top(), 240.0f);

    // Writing a width runs the resize, which sizes the control to its label again.
    l.Width(3000); // the host's resize gives it the label's size again
    expectLabelSize(l);
}

TEST(pflabel, CaptionWriteReportsThenResizes) {
    pflabel l;
    load(l, QStringLiteral("X:"));
    const float narrow = l.Width();
    QStringList sizeAtReport;
    // The handler records the width at the moment of each report, which shows whether the report
    // comes before the resize.
    QObject::connect(&l, &qv::UserControl::PropertyChanged,
                     [&](const QString& name) { sizeAtReport << name + QString::number(l.Width()); });
    l.Caption(QStringLiteral("Max artefacts(1-12):"));
    EXPECT_GT(l.Width(), narrow);
    expectLabelSize(l);
    // The single report carries the old narrow width: the caption is reported first, and only then
    // does the control grow.
    EXPECT_EQ(sizeAtReport, QStringList{QStringLiteral("Caption") + QString::number(narrow)});

    qvtest::Changes changes(l);
    const float wide = l.Width();
    // Writing the same caption again still reports once, and the width stays as it was.
    l.Caption(l.Caption());
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("Caption")});
    EXPECT_EQ(l.Width(), wide);

    // An empty caption still leaves a label of positive height, and the control matches it.
    l.Caption(QString());
    expectLabelSize(l);
    EXPECT_GT(l.Height(), 0.0f);
}

TEST(pflabel, FontWriteResizesTheLabelButNotTheControl) {
    pflabel l;
    load(l, QStringLiteral("Energy:"));
    const QSizeF before(l.Width(), l.Height());
    qv::Font big;
    big.Size = 20;
    qvtest::Changes changes(l);
    l.Font(qv::makeFont(big));
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("Font")});
    EXPECT_GT(l.lbl().Height(), before.height());
    // The font write reports Font and grows the inner label, but the control keeps its old size
    // until the next resize.
    EXPECT_EQ(QSizeF(l.Width(), l.Height()), before);
    l.UserControl_Resize();
    expectLabelSize(l);
    const QSizeF after(l.Width(), l.Height());
    // A second resize with nothing changed keeps the size, so resizing settles at the label's
    // size.
    l.UserControl_Resize();
    EXPECT_EQ(QSizeF(l.Width(), l.Height()), after);
}

TEST(pflabel, RefusedBorderStyleReportsNothing) {
    pflabel l;
    qvtest::Changes changes(l);
    // A refused style throws before any report; an accepted one is reported once and kept.
    EXPECT_THROW(l.BorderStyle(2), qv::HostError);
    l.BorderStyle(1);
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("BorderStyle")});
    EXPECT_EQ(l.BorderStyle(), 1);
}

TEST(pflabel, MouseEventArgumentsPassByReference) {
    pflabel l;
    load(l, QStringLiteral("Position:"));
    float seen = 0;
    // The control's handler sets X to 999 through its reference, and both the emitter's variable
    // and the label handler connected afterwards see that value.
    QObject::connect(&l, &pflabel::MouseDown, [](std::int16_t&, std::int16_t&, float& X, float&) { X = 999; });
    QObject::connect(&l.lbl(), &qv::Label::MouseDown,
                     [&](std::int16_t&, std::int16_t&, float& X, float&) { seen = X; });
    std::int16_t button = 1, shift = 0;
    float x = 10, y = 20;
    emit l.lbl().MouseDown(button, shift, x, y);
    EXPECT_EQ(x, 999.0f);
    EXPECT_EQ(seen, 999.0f) << "a later handler of the label sees the changed value";
}

TEST(pflabel, PassesTheLabelsMouseEventsOnInTwips) {
    pflabel l;
    load(l, QStringLiteral("Position:"));
    QStringList events;
    std::int16_t button = 0, shift = 0;
    float x = 0, y = 0;
    const auto record = [&](const char* name) {
        return [&, name](std::int16_t& b, std::int16_t& s, float& X, float& Y) {
            events << QString::fromLatin1(name);
            button = b, shift = s, x = X, y = Y;
        };
    };
    QObject::connect(&l, &pflabel::MouseDown, record("MouseDown"));
    QObject::connect(&l, &pflabel::MouseUp, record("MouseUp"));
    QObject::connect(&l, &pflabel::Click, [&] { events << QStringLiteral("Click"); });
    QObject::connect(&l, &pflabel::DblClick, [&] { events << QStringLiteral("DblClick"); });

    // A press at pixel (2, 3) is expected as (30, 45) twips, 15 per pixel; the left button maps to
    // 1 and Shift to 1.
    const QPointF at(2, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, l.lbl().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(&l.lbl(), &press);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 45.0f);
    QMouseEvent release(QEvent::MouseButtonRelease, at, l.lbl().mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&l.lbl(), &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, l.lbl().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&l.lbl(), &dbl);
    // The double-click gives DblClick, but the release after it gives MouseUp with no second
    // Click.
    QApplication::sendEvent(&l.lbl(), &release);
    EXPECT_EQ(events, QStringList({"MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"}));
}

TEST(pflabel, RestoreOfAnEmptySetGivesTheDefaultsAndADisabledLabel) {
    QWidget holder;
    const qv::FontPtr ambientFont = qv::makeFont({});
    qv::setAmbient(holder, {ambientFont, true});
    pflabel l(&holder);
    qvtest::Changes changes(l);
    const PropertyBag empty;
    qv::loadInstance(l, &empty, {0, 0, 1000, 1000});
    // Restoring from an empty bag reports only Picture and leaves the defaults: caption Label, the
    // holder's ambient font, the button colours, BorderStyle 0, no picture, and Enabled false.
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("Picture")});
    EXPECT_EQ(l.Caption(), QStringLiteral("Label"));
    EXPECT_EQ(l.Font(), ambientFont);
    EXPECT_EQ(l.ForeColor(), qv::kButtonText);
    EXPECT_EQ(l.BackColor(), qv::kButtonFace);
    EXPECT_FALSE(l.Enabled());
    EXPECT_EQ(l.BorderStyle(), 0);
    EXPECT_EQ(l.Picture(), nullptr);
    expectLabelSize(l);

    // Enabled is found under the lower-case key "enabled", so key lookup ignores case.
    const PropertyBag enabled{{QStringLiteral("enabled"), true}};
    l.UserControl_ReadProperties(enabled);
    EXPECT_TRUE(l.Enabled());
}

TEST(pflabel, RestoreStopsAtTheFirstKeyThatDoesNotConvert) {
    pflabel l;
    const PropertyBag stored{{QStringLiteral("ForeColor"), std::int32_t{0xFF}},
                             {QStringLiteral("BorderStyle"), std::int32_t{70000}},
                             {QStringLiteral("Caption"), QStringLiteral("Never")}};
    // ForeColor is applied, then 70000 for BorderStyle does not convert and throws, so Caption is
    // never reached and keeps its default, Label.
    EXPECT_THROW(l.UserControl_ReadProperties(stored), qv::HostError);
    EXPECT_EQ(l.ForeColor(), 0xFFu);
    EXPECT_EQ(l.Caption(), QStringLiteral("Label"));
}

TEST(pflabel, WritesItsKeysInOrderLeavingDefaultsOut) {
    pflabel l;
    load(l, QStringLiteral("Energy:"));
    l.ForeColor(0x00FF0000);
    PropertyBag written;
    l.UserControl_WriteProperties(written);
    QStringList keys;
    for (const auto& [key, value] : written.entries()) {
        keys << key;
    }
    // Only keys whose values differ from the defaults are written, in this order; a fresh control
    // that reads them back gets the same values.
    EXPECT_EQ(keys, QStringList({"ForeColor", "Enabled", "Caption"}));

    pflabel m;
    m.UserControl_ReadProperties(written);
    EXPECT_EQ(m.ForeColor(), 0x00FF0000u);
    EXPECT_TRUE(m.Enabled());
    EXPECT_EQ(m.Caption(), QStringLiteral("Energy:"));
}

} // namespace
