/*
 * Checks the values a default-constructed SaveValues holds: empty texts, "0" for both energies,
 * "000" for every position and direction text, canfly false and backpack -1.
 */
#include "script/savevalues.h"

#include <gtest/gtest.h>

TEST(SaveValues, StartValuesAreWhatTheFieldsShowBeforeAnyRead) {
    const qv::SaveValues v;
    EXPECT_EQ(v.timeofday, "");
    EXPECT_EQ(v.objective, "");
    EXPECT_EQ(v.energy, "0");
    EXPECT_EQ(v.maxenergy, "0");
    EXPECT_EQ(v.charpos.x, "000");
    EXPECT_EQ(v.charpos.y, "000");
    EXPECT_EQ(v.charpos.z, "000");
    EXPECT_EQ(v.maxartefacts, "");
    EXPECT_EQ(v.chardir, "000");
    EXPECT_FALSE(v.canfly);
    EXPECT_EQ(v.backpack, -1);
    EXPECT_EQ(v.islandpos.x, "000");
    EXPECT_EQ(v.islanddir, "000");
}
