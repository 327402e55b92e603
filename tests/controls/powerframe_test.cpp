// Powerframe: property writes and their reports, Specialheight, the Enabled read, restoring, storing,
// showing and resizing.
#include "control_test_util.h"
#include "controls/powerframe.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using qv::Powerframe;
using qv::PropertyBag;

// The caption that windowFrame restores and that the restore and round-trip checks compare
// against.
const QString kMain = QStringLiteral("Main");

// A frame as the window has them: restored from a set with its body at the top, placed and laid out.
std::unique_ptr<Powerframe> windowFrame(QWidget* parent = nullptr, float w = 3855, float h = 975) {
    auto f = std::make_unique<Powerframe>(parent);
    // ForeColor 0xFF0000 reads back as 0x00FF0000, Specialheight 0 puts the body's top at 0, and
    // Enabled is restored true.
    const PropertyBag stored{{QStringLiteral("Caption"), kMain},
                             {QStringLiteral("ForeColor"), std::int32_t{0xFF0000}},
                             {QStringLiteral("setstyle"), std::int32_t{1}},
                             {QStringLiteral("Specialheight"), 0.0f},
                             {QStringLiteral("SCaption"), QString()},
                             {QStringLiteral("Enabled"), true}};
    // The frame is placed at 120, 240 in twips; the restore paints the stored single-line style
    // once, leaving the four lines that PropertyWrite counts from.
    qv::loadInstance(*f, &stored, {120, 240, w, h});
    return f;
}

// One property write: the change names it must report, in order, and whether it repaints the body.
struct WriteCase {
    const char* name;
    std::function<void(Powerframe&)> write;
    QStringList reported;
    bool repaints;
};

class PropertyWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(PropertyWrite, ReportsItsNameThenDoesItsSideEffect) {
    auto f = windowFrame();
    // Four restored lines plus this marker make five; a repaint clears the body and redraws the
    // four, so the count tells which writes repaint.
    f->pct().Line(0, 0, 1, 1, 0); // a marker that only a repaint removes
    qvtest::Changes changes(*f);
    GetParam().write(*f);
    EXPECT_EQ(changes.take(), GetParam().reported);
    EXPECT_EQ(f->pct().segments().size(), GetParam().repaints ? 4u : 5u);
}

// Picture writes, with or without a picture, report "Picture" and then repaint and report
// "setstyle"; DrawStyle reports itself and then "setstyle"; setstyle repaints with only its own
// report; every other write reports only its own name and leaves the marker.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyWrite,
    testing::Values(WriteCase{"Caption", [](Powerframe& f) { f.Caption(QStringLiteral("x")); }, {"Caption"}, false},
                    WriteCase{"Font", [](Powerframe& f) { f.Font(qv::makeFont({})); }, {"Font"}, false},
                    WriteCase{"ForeColor", [](Powerframe& f) { f.ForeColor(0xFF); }, {"ForeColor"}, false},
                    WriteCase{"BackColor", [](Powerframe& f) { f.BackColor(0xFF); }, {"BackColor"}, false},
                    WriteCase{"Specialheight", [](Powerframe& f) { f.Specialheight(30); }, {"Specialheight"}, false},
                    WriteCase{"SCaption", [](Powerframe& f) { f.SCaption(QStringLiteral("s")); }, {"SCaption"}, false},
                    WriteCase{"SpecialWidth", [](Powerframe& f) { f.SpecialWidth(7.5f); }, {"SpecialWidth"}, false},
                    WriteCase{"Enabled", [](Powerframe& f) { f.Enabled(false); }, {"Enabled"}, false},
                    WriteCase{"Picture",
                              [](Powerframe& f) { f.Picture(std::make_shared<const qv::Picture>()); },
                              {"Picture", "setstyle"},
                              true},
                    WriteCase{"NoPicture", [](Powerframe& f) { f.Picture(nullptr); }, {"Picture", "setstyle"}, true},
                    WriteCase{"setstyle", [](Powerframe& f) { f.setstyle(2); }, {"setstyle"}, true},
                    WriteCase{"DrawStyle", [](Powerframe& f) { f.DrawStyle(1); }, {"DrawStyle", "setstyle"}, true}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// An empty caption hides the label and a single space is enough to show it; a longer caption
// widens the label while its left edge stays at 120 twips.
TEST(Powerframe, CaptionWriteShowsTheLabelExactlyForATextThatIsNotEmpty) {
    auto f = windowFrame();
    f->Caption(QString());
    EXPECT_FALSE(f->lbl().Visible());
    EXPECT_EQ(f->Caption(), QString());
    f->Caption(QStringLiteral(" "));
    EXPECT_TRUE(f->lbl().Visible());

    f->Caption(QStringLiteral("Savegame - Nothing"));
    const float before = f->lbl().Width();
    f->Caption(QStringLiteral("Savegame - Quicksave"));
    EXPECT_GT(f->lbl().Width(), before);
    EXPECT_EQ(f->lbl().Left(), 120.0f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Savegame - Quicksave"));
}

// After show, the strip's visibility follows whether SCaption is empty.
TEST(Powerframe, SCaptionWriteShowsTheStripEvenInTheFinishedProgram) {
    auto f = windowFrame();
    f->show();
    ASSERT_FALSE(f->pcts().Visible());
    f->SCaption(QStringLiteral("Special"));
    EXPECT_TRUE(f->pcts().Visible());
    f->SCaption(QString());
    EXPECT_FALSE(f->pcts().Visible());
}

// The body's top follows Specialheight but its height stays 1000; there is no repaint, since the
// marker line is still there.
TEST(Powerframe, SpecialheightWriteMovesTheBodyAndLeavesItsHeight) {
    auto f = windowFrame(nullptr, 2000, 1000);
    f->pct().Line(0, 0, 1, 1, 0);
    const auto lines = f->pct().segments();
    qvtest::Changes changes(*f);
    f->Specialheight(300);
    EXPECT_EQ(f->pct().Top(), 300.0f);
    EXPECT_EQ(f->pct().Height(), 1000.0f);
    EXPECT_EQ(f->Specialheight(), 300);
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("Specialheight")});
    EXPECT_EQ(f->pct().segments(), lines);
}

// The read rounds the body's top half to even (10.5 to 10, 11.5 to 12, -2.5 to -2) and keeps
// 32767.4 as 32767, while the top itself stays fractional.
TEST(Powerframe, SpecialheightReadRoundsHalfToEvenAndOverflows) {
    Powerframe f;
    for (const auto& [top, expected] : {std::pair{10.5f, 10}, {11.5f, 12}, {-2.5f, -2}, {32767.4f, 32767}}) {
        f.pct().Top(top);
        EXPECT_EQ(f.Specialheight(), expected) << top;
    }
    f.pct().Top(10.5f);
    EXPECT_EQ(f.pct().Top(), 10.5f);
    // 40000 lies beyond 16 bits, so the read throws Overflow, and the stored top is left as it
    // was.
    f.pct().Top(40000.0f);
    try {
        (void)f.Specialheight();
        FAIL() << "no overflow";
    } catch (const qv::HostError& e) {
        EXPECT_EQ(e.kind(), qv::HostError::Kind::Overflow);
    }
    EXPECT_EQ(f.pct().Top(), 40000.0f);
}

// A user control with no Enabled property of its own.
class NoEnabled : public qv::UserControl {
public:
    using UserControl::UserControl;
};

// The Enabled write changes only the frame's own state; the read then hands that state to each
// contained control.
TEST(Powerframe, EnabledReadGivesTheFramesStateToEachContainedControl) {
    auto outer = windowFrame();
    auto* edit = new QLineEdit(outer.get());
    auto* noEnabled = new NoEnabled(outer.get());
    auto* button = new QPushButton(outer.get());
    auto inner = windowFrame(outer.get());
    auto* innerEdit = new QLineEdit(inner.get());
    // The edit, the NoEnabled control, the button and the inner frame; innerEdit belongs to the
    // inner frame and is not counted.
    ASSERT_EQ(outer->containedControls().Count(), 4);

    qvtest::Changes outerChanges(*outer);
    qvtest::Changes innerChanges(*inner);
    outer->Enabled(false);
    EXPECT_TRUE(qv::enabledOf(*edit)) << "a write leaves the contained controls alone";
    outerChanges.take();

    EXPECT_FALSE(outer->Enabled());
    EXPECT_FALSE(qv::enabledOf(*edit));
    EXPECT_FALSE(qv::enabledOf(*button));
    // NoEnabled has no Enabled property of its own, so the read leaves it as it was.
    EXPECT_TRUE(qv::enabledOf(*noEnabled));
    EXPECT_FALSE(inner->userEnabled());
    EXPECT_TRUE(qv::enabledOf(*innerEdit)) << "the inner frame's write does not pass it on";
    EXPECT_TRUE(outerChanges.take().isEmpty());
    // The inner frame receives the state through its own Enabled write, which reports on the inner
    // frame and not on the outer one.
    EXPECT_EQ(innerChanges.take(), QStringList{QStringLiteral("Enabled")});

    outer->Enabled(true);
    EXPECT_TRUE(outer->Enabled());
    EXPECT_TRUE(qv::enabledOf(*edit));
    EXPECT_TRUE(inner->userEnabled());
}

TEST(Powerframe, EnabledReadWithoutContainedControlsReturnsTheOwnState) {
    auto f = windowFrame();
    EXPECT_TRUE(f->Enabled());
    f->Enabled(false);
    EXPECT_FALSE(f->Enabled());
}

// Every default comes from the empty bag: the restore paints during Picture and again when the
// host resizes the frame, and Enabled defaults to false.
TEST(Powerframe, RestoreOfAnEmptySetGivesTheDefaultsAndADisabledFrame) {
    Powerframe f;
    qvtest::Changes changes(f);
    const PropertyBag empty;
    qv::loadInstance(f, &empty, {0, 0, 4800, 3600});
    EXPECT_EQ(changes.take(),
              QStringList({QStringLiteral("Picture"), QStringLiteral("setstyle"), QStringLiteral("setstyle")}))
        << "once during Picture, once by the host's resize";
    EXPECT_EQ(f.Caption(), QStringLiteral("Powerframe"));
    EXPECT_EQ(f.Font(), qv::defaultFont());
    EXPECT_EQ(f.ForeColor(), qv::kButtonText);
    EXPECT_EQ(f.DrawStyle(), 0);
    EXPECT_EQ(f.setstyle(), qv::etched);
    EXPECT_EQ(f.BackColor(), qv::kButtonFace);
    EXPECT_EQ(f.pct().Top(), 0.0f);
    EXPECT_EQ(f.SCaption(), QStringLiteral("Special label"));
    EXPECT_EQ(f.SpecialWidth(), 0.0f);
    EXPECT_EQ(f.Picture(), nullptr);
    EXPECT_FALSE(f.userEnabled());
}

TEST(Powerframe, RestorePaintsOnceWithTheRestoredStyleAfterForeColor) {
    Powerframe f;
    qvtest::Changes changes(f);
    // Key names match without regard to case; setstyle 4 is lightgrey, whose paint after the
    // restored ForeColor turns 0x00FF into 0x00FF0000.
    const PropertyBag stored{{QStringLiteral("foreCOLOR"), std::int32_t{0x00FF}},
                             {QStringLiteral("setstyle"), std::int32_t{4}},
                             {QStringLiteral("specialheight"), 12.5f},
                             {QStringLiteral("Caption"), QString()},
                             {QStringLiteral("Enabled"), true}};
    f.UserControl_ReadProperties(stored);
    EXPECT_EQ(changes.take(), QStringList({QStringLiteral("Picture"), QStringLiteral("setstyle")}));
    EXPECT_EQ(f.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(f.pct().Top(), 12.5f);
    // One paint of a single-line style gives four lines; the fractional Specialheight 12.5 is kept
    // as the body's top.
    EXPECT_EQ(f.pct().segments().size(), 4u);
    EXPECT_TRUE(f.userEnabled());
    EXPECT_TRUE(f.lbl().Visible()) << "restoring the caption leaves the label's visibility to the show";
}

TEST(Powerframe, RestoreStopsAtTheFirstKeyThatDoesNotConvert) {
    Powerframe f;
    qvtest::Changes changes(f);
    // The DrawStyle value 40000 overflows, so Caption is already restored while setstyle is never
    // reached; it stays 0, nothing is painted and nothing is reported.
    const PropertyBag stored{{QStringLiteral("Caption"), kMain},
                             {QStringLiteral("DrawStyle"), std::int32_t{40000}},
                             {QStringLiteral("setstyle"), std::int32_t{3}}};
    try {
        f.UserControl_ReadProperties(stored);
        FAIL() << "no error";
    } catch (const qv::HostError& e) {
        EXPECT_EQ(e.kind(), qv::HostError::Kind::Overflow);
    }
    EXPECT_EQ(f.Caption(), kMain);
    EXPECT_EQ(f.setstyle(), 0);
    EXPECT_TRUE(f.pct().segments().empty());
    EXPECT_TRUE(changes.take().isEmpty());
}

TEST(Powerframe, RestoringEnabledLeavesContainedControlsAlone) {
    Powerframe f;
    auto* edit = new QLineEdit(&f);
    const PropertyBag stored{{QStringLiteral("Enabled"), false}};
    f.UserControl_ReadProperties(stored);
    // Restoring Enabled false sets only the frame's own state and does not pass it to the edit.
    EXPECT_TRUE(qv::enabledOf(*edit));
}

TEST(Powerframe, WritesTheKeysThatDifferFromTheirDefaultsInOrder) {
    auto f = windowFrame();
    // A new font object differs from the default, since fonts compare by object, so Font is
    // written.
    f->Font(qv::makeFont({}));
    PropertyBag written;
    f->UserControl_WriteProperties(written);
    QStringList keys;
    for (const auto& [key, value] : written.entries()) {
        keys << key;
    }
    // DrawStyle, BackColor, SpecialWidth and Picture are left out because they equal their
    // defaults; Specialheight 0 and the empty SCaption are still written because they differ from
    // theirs.
    EXPECT_EQ(keys, QStringList({"Caption", "Font", "ForeColor", "setstyle", "Specialheight", "SCaption", "Enabled"}));
    EXPECT_EQ(std::get<float>(written.ReadProperty(QStringLiteral("Specialheight"), qv::Empty)), 0.0f);
    EXPECT_EQ(std::get<QString>(written.ReadProperty(QStringLiteral("SCaption"), qv::Empty)), QString());
}

// Every property set away from its default must survive a write followed by a read into a fresh
// frame.
TEST(Powerframe, StoredSetRoundTrips) {
    auto f = windowFrame();
    f->DrawStyle(3);
    f->BackColor(0x00123456);
    f->pct().Top(10.5f);
    f->SCaption(QStringLiteral("Extra"));
    f->SpecialWidth(7.25f);
    const auto picture = std::make_shared<const qv::Picture>();
    f->Picture(picture);
    f->Enabled(false);
    PropertyBag written;
    f->UserControl_WriteProperties(written);

    Powerframe g;
    g.UserControl_ReadProperties(written);
    EXPECT_EQ(g.Caption(), kMain);
    EXPECT_EQ(g.Font(), f->Font());
    EXPECT_EQ(g.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(g.DrawStyle(), 3);
    EXPECT_EQ(g.setstyle(), qv::sunken);
    EXPECT_EQ(g.BackColor(), 0x00123456u);
    EXPECT_EQ(g.pct().Top(), 10.5f);
    EXPECT_EQ(g.SCaption(), QStringLiteral("Extra"));
    EXPECT_EQ(g.SpecialWidth(), 7.25f);
    // The same picture object comes back, not an equal copy.
    EXPECT_EQ(g.Picture(), picture);
    EXPECT_FALSE(g.userEnabled());
}

// The empty caption keeps the label hidden in both modes, and the show repaints twice.
TEST(Powerframe, ShowRepaintsTwiceAndSetsVisibility) {
    for (const bool userMode : {true, false}) {
        QWidget holder;
        qv::setAmbient(holder, {nullptr, userMode});
        Powerframe f(&holder);
        const PropertyBag stored{{QStringLiteral("Caption"), QString()}, {QStringLiteral("Specialheight"), 0.0f}};
        qv::loadInstance(f, &stored, {0, 0, 2000, 1000});
        qvtest::Changes changes(f);
        holder.show();
        EXPECT_EQ(changes.take(), QStringList({QStringLiteral("setstyle"), QStringLiteral("setstyle")}));
        EXPECT_FALSE(f.lbl().Visible());
        EXPECT_EQ(f.pcts().Visible(), !userMode) << "the designer shows the strip with its special text";
    }
}

// The body's height is the frame's height less the body's top, with no negative result: 1500 - 300
// = 1200 and 300 - 300 = 0; its width follows the frame's width of 2000.
TEST(Powerframe, ResizeFitsTheBodyBelowItsTop) {
    auto f = windowFrame(nullptr, 2000, 1000);
    f->pct().Top(300);
    f->Height(1500);
    EXPECT_EQ(f->pct().Height(), 1200.0f);
    EXPECT_EQ(f->pct().Width(), 2000.0f);
    f->Height(300);
    EXPECT_EQ(f->pct().Height(), 0.0f);
    f->Height(100); // lower than the body's top: the body keeps no height rather than a negative one
    EXPECT_EQ(f->pct().Height(), 0.0f);
}

// Initialising sets etched, the default caption and a body top of 480, but it paints nothing and
// reports nothing.
TEST(Powerframe, InitPropertiesSetsEtchedWithoutPainting) {
    Powerframe f;
    qvtest::Changes changes(f);
    f.UserControl_InitProperties();
    EXPECT_EQ(f.setstyle(), qv::etched);
    EXPECT_TRUE(f.pct().segments().empty());
    EXPECT_TRUE(changes.take().isEmpty());
    EXPECT_EQ(f.Caption(), QStringLiteral("Powerframe"));
    EXPECT_EQ(f.pct().Top(), 480.0f);
}

} // namespace
