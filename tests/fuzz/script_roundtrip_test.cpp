// The fuzz target's round trip over its seed corpus and a few chosen inputs, in every test run.
#include "scratch_dir.h"
#include "script_roundtrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ScriptRoundTrip, EverySeedOfTheFuzzCorpusHolds) {
    qvtest::ScratchDir dir;
    int seeds = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(QV_FUZZ_CORPUS)) {
        ++seeds;
        EXPECT_EQ(qvtest::script_roundtrip_problem(qvtest::read_file(e.path()), dir.path()), "") << e.path().filename();
    }
    EXPECT_GT(seeds, 0);
}

TEST(ScriptRoundTrip, StoreOfMoreThanTenThousandLinesIsRefused) {
    qvtest::ScratchDir dir;
    EXPECT_EQ(qvtest::script_roundtrip_problem(std::string(10001, '\r'), dir.path()), "");
}

} // namespace
