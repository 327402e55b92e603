// The two built-in pictures are compiled into the program.
#include "window/builtin_pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltinPictures, PlaceholderIsADarkPanelWithGoldMarks) {
    const QImage image = qv::placeholder_picture();
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.depth(), 24);
    const QColor panel(81, 41, 31);
    int panel_pixels = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            panel_pixels += image.pixelColor(x, y) == panel;
    EXPECT_GT(panel_pixels, 128 * 128 / 2);
    EXPECT_EQ(image.pixelColor(1, 1), panel);        // outside the frame
    EXPECT_GT(image.pixelColor(64, 96).red(), 200);  // the bar at three quarters
    EXPECT_GT(image.pixelColor(28, 110).red(), 200); // the first dash
    EXPECT_EQ(image.pixelColor(36, 110), panel);     // the gap after it
}

TEST(BuiltinPictures, IconIsOpaqueOnlyWhereItDraws) {
    const QImage image = qv::icon_picture();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 14)), 255);
    EXPECT_FALSE(qv::window_icon().isNull());
}

} // namespace
