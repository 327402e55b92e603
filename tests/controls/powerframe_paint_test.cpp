// The frame painter: the exact lines of every style, when it paints and what it reports.
#include "control_test_util.h"
#include "controls/powerframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::Powerframe;
using qv::Segment;

// The four colours the expected lines are drawn in; every style table below is built only from
// these, and single() takes one of them per edge.
constexpr qv::OleColor G = 0x00808080, Wh = 0x00FFFFFF, B = 0x00000000, L = 0x00C0C0C0;

// A frame W wide whose body starts at its top and is H high.
void layOut(Powerframe& f, float w, float h) {
    // A stored Specialheight of 0 puts the body's top at 0, so the body covers the whole height
    // given to loadInstance and the expected coordinates need no offset.
    const qv::PropertyBag stored{{QStringLiteral("Specialheight"), 0.0f}};
    qv::loadInstance(f, &stored, {0, 0, w, h});
}

// The four lines of the single-line styles at W 7695, H 3615, in the colours of left, top, right, bottom.
std::vector<Segment> single(qv::OleColor left, qv::OleColor top, qv::OleColor right, qv::OleColor bottom,
                            std::int16_t drawStyle = 0) {
    // With W 7695 and H 3615 the ends are W-20 = 7675 and H-20 = 3595, and the right and bottom
    // lines sit at W-30 = 7665 and H-30 = 3585; every line starts at y 100 whatever the height,
    // and the last field carries the DrawStyle pattern.
    return {{0, 100, 0, 3595, left, drawStyle},
            {0, 100, 7675, 100, top, drawStyle},
            {7665, 110, 7665, 3595, right, drawStyle},
            {0, 3585, 7665, 3585, bottom, drawStyle}};
}

// One row of the style table: the value given to setstyle and the exact segments, in paint order,
// that must follow it.
struct StyleCase {
    std::int32_t style;
    std::vector<Segment> lines;
};

class PainterStyle : public testing::TestWithParam<StyleCase> {};

// The Changes recorder is attached after the layout, so only the reports of the style write are
// seen; the value must read back unchanged even when it paints nothing, and exactly one "setstyle"
// is reported.
TEST_P(PainterStyle, DrawsTheStyleLinesInOrder) {
    Powerframe f;
    layOut(f, 7695, 3615);
    qvtest::Changes changes(f);
    f.setstyle(GetParam().style);
    EXPECT_EQ(f.pct().segments(), GetParam().lines);
    EXPECT_EQ(f.setstyle(), GetParam().style);
    EXPECT_EQ(changes.take(), QStringList{QStringLiteral("setstyle")});
}

// Etched is eight lines, a grey line and a white one offset by 10 for each edge; the other four
// named styles are four lines each; -1, 5, 32767 and 40000 clear the body and paint nothing.
INSTANTIATE_TEST_SUITE_P(Table, PainterStyle,
                         testing::Values(StyleCase{qv::etched,
                                                   {{0, 100, 0, 3595, G, 0},
                                                    {10, 110, 10, 3595, Wh, 0},
                                                    {0, 100, 7675, 100, G, 0},
                                                    {10, 120, 7675, 120, Wh, 0},
                                                    {7655, 100, 7655, 3575, G, 0},
                                                    {7665, 110, 7665, 3595, Wh, 0},
                                                    {0, 3575, 7665, 3575, G, 0},
                                                    {0, 3585, 7665, 3585, Wh, 0}}},
                                         StyleCase{qv::sunken, single(G, G, Wh, Wh)},
                                         StyleCase{qv::raised, single(Wh, Wh, G, G)},
                                         StyleCase{qv::black, single(B, B, B, B)},
                                         StyleCase{qv::lightgrey, single(L, L, L, L)}, StyleCase{-1, {}},
                                         StyleCase{5, {}}, StyleCase{32767, {}}, StyleCase{40000, {}}),
                         [](const testing::TestParamInfo<StyleCase>& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // negative style is spelled with "minus" before its magnitude.
                             const std::int32_t s = info.param.style;
                             return (s < 0 ? "minus" : "") + std::to_string(s < 0 ? -s : s);
                         });

TEST(Painter, LowBodyDrawsTheComputedCoordinatesUnclamped) {
    Powerframe f;
    layOut(f, 1000, 100);
    f.setstyle(qv::etched);
    // At H 100 the computed ends fall above the starts: the left line runs from y 100 up to H-20 =
    // 80, and the grey bottom line sits at H-40 = 60 and ends at W-30 = 970.
    ASSERT_EQ(f.pct().segments().size(), 8u);
    EXPECT_EQ(f.pct().segments()[0], (Segment{0, 100, 0, 80, G, 0}));
    EXPECT_EQ(f.pct().segments()[6], (Segment{0, 60, 970, 60, G, 0}));
}

// The lightgrey paint sets ForeColor to 0x00FF0000, and painting sunken afterwards leaves it
// there; each style write is reported on its own.
TEST(Painter, LightgreySetsTheCaptionBlueAndItStaysBlue) {
    Powerframe f;
    layOut(f, 7695, 3615);
    qvtest::Changes changes(f);
    f.setstyle(qv::lightgrey);
    f.setstyle(qv::sunken);
    EXPECT_EQ(f.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(f.pct().segments(), single(G, G, Wh, Wh));
    EXPECT_EQ(changes.take(), QStringList({QStringLiteral("setstyle"), QStringLiteral("setstyle")}));
}

// The DrawStyle write repaints the style last painted, reporting "DrawStyle" and then "setstyle";
// the new pattern 2 becomes the last field of every segment.
TEST(Painter, DrawStyleWriteRepaintsTheLastStyleInTheNewPattern) {
    Powerframe f;
    layOut(f, 7695, 3615);
    f.setstyle(qv::raised);
    qvtest::Changes changes(f);
    f.DrawStyle(2);
    EXPECT_EQ(f.DrawStyle(), 2);
    EXPECT_EQ(f.setstyle(), qv::raised);
    EXPECT_EQ(f.pct().segments(), single(Wh, Wh, G, G, 2));
    EXPECT_EQ(changes.take(), QStringList({QStringLiteral("DrawStyle"), QStringLiteral("setstyle")}));
}

TEST(Painter, DrawStyleWriteBeforeAnyCompletedPaintDrawsEtched) {
    Powerframe f;
    // The restore stops at "BackColor", after "setstyle" but before the paint of "Picture".
    const qv::PropertyBag stored{{QStringLiteral("setstyle"), std::int32_t{3}},
                                 {QStringLiteral("BackColor"), QStringLiteral("grey")}};
    // The text "grey" does not convert to a colour, so loadInstance throws after setstyle 3 is
    // stored but before any paint.
    EXPECT_THROW(qv::loadInstance(f, &stored, {0, 0, 7695, 3615}), qv::HostError);
    // The stored value reads back as black even though it was never painted.
    ASSERT_EQ(f.setstyle(), qv::black);
    // With no completed paint, the DrawStyle write repaints etched and setstyle reads back etched.
    f.DrawStyle(0);
    EXPECT_EQ(f.setstyle(), qv::etched);
    EXPECT_EQ(f.pct().segments().size(), 8u);
}

TEST(Painter, RefusedDrawStyleChangesNothing) {
    Powerframe f;
    layOut(f, 7695, 3615);
    f.setstyle(qv::black);
    const std::vector<Segment> before = f.pct().segments();
    qvtest::Changes changes(f);
    // 40000 and -40000 lie beyond 16 bits; 7 and -1 are refused as well, and none of them may
    // leave a trace.
    for (const std::int32_t value : {40000, -40000, 7, -1}) {
        EXPECT_THROW(f.DrawStyle(value), qv::HostError) << value;
    }
    // Only the kind of the 40000 refusal is checked here; the loop above already fails the test if
    // no error is thrown.
    try {
        f.DrawStyle(40000);
    } catch (const qv::HostError& e) {
        EXPECT_EQ(e.kind(), qv::HostError::Kind::Overflow);
    }
    // The pattern, both style fields, the painted lines and the change reports all stay as they
    // were before the refused writes.
    EXPECT_EQ(f.DrawStyle(), 0);
    EXPECT_EQ(f.setstyle(), qv::black);
    EXPECT_EQ(f.laststyle(), qv::black);
    EXPECT_EQ(f.pct().segments(), before);
    EXPECT_TRUE(changes.take().isEmpty());
}

TEST(Painter, StyleBeyondSixteenBitsKeepsAStyleThatDrawsNothing) {
    Powerframe f;
    layOut(f, 7695, 3615);
    // 70000 is beyond 16 bits yet setstyle keeps it without an error, and the repaint that the
    // DrawStyle write triggers draws nothing.
    f.setstyle(70000);
    f.DrawStyle(1);
    EXPECT_TRUE(f.pct().segments().empty());
}

TEST(Painter, SameStyleTwiceReportsAndPaintsTwice) {
    Powerframe f;
    layOut(f, 7695, 3615);
    qvtest::Changes changes(f);
    f.setstyle(qv::sunken);
    // The segment count would show this line if the second write skipped its repaint.
    f.pct().Line(1, 2, 3, 4, 0); // a stray line that a repaint clears
    f.setstyle(qv::sunken);
    EXPECT_EQ(f.pct().segments(), single(G, G, Wh, Wh));
    EXPECT_EQ(changes.take(), QStringList({QStringLiteral("setstyle"), QStringLiteral("setstyle")}));
}

} // namespace
