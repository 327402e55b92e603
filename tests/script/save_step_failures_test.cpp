// Each step of replacing a file (flush, close, rename) made to fail in turn, for the backup copy
// and for the script write; and the read of a script that the probe found readable. The calls fail
// through the program's own stand-ins (failing_calls.h), which Windows does not allow, so the
// tests skip there.
#include "failing_calls.h"
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace {

constexpr const char* no_stand_in = "makes fsync, close, rename and read fail by defining them in the test program "
                                    "(dlsym RTLD_NEXT); the Windows calls of the library cannot be stood in for so";

namespace fs = std::filesystem;

using qv::BackupState;
using qv::SaveStep;

struct StepCase {
    const char* call;
    bool in_backup; // the backup copy fails, else the script write
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.call << (c.in_backup ? " of the backup" : " of the script");
}

// A slot whose script was read into `store`, with an older backup.
class StepFailsBase : public testing::Test {
protected:
    void SetUp() override {
        qvtest::write_file(script, original);
        qvtest::write_file(backup, "an older backup\r\n");
        qv::SaveValues values;
        ASSERT_TRUE(store.open_save(script, values));
    }
#ifndef _WIN32
    void TearDown() override { qvtest::failing::disarm(); }
#endif

    qv::SaveOutcome save() { return qv::save_slot(store, qvtest::edited_values(0), script, backup, true); }
    void expect_no_strays() const {
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            EXPECT_TRUE(e.path() == script || e.path() == backup) << "left behind: " << e.path().filename();
    }

    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot5.n";
    const fs::path backup = dir / "Slot5.bak";
    const std::string original = qvtest::realistic_script(200);
    qv::SaveScript store;
};

class StepFails : public StepFailsBase, public testing::WithParamInterface<StepCase> {};

TEST_P(StepFails, SaveReportsTheSystemErrorAndChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << no_stand_in;
#else
    const StepCase& c = GetParam();
    qvtest::failing::arm(c.call, c.in_backup ? ".Slot5.bak.qvtmp-" : ".Slot5.n.qvtmp-");
    const qv::SaveOutcome o = save();
    qvtest::failing::disarm();

    EXPECT_EQ(o.failed, c.in_backup ? SaveStep::backup_copy : SaveStep::script_write);
    EXPECT_EQ(o.error, std::errc::io_error) << o.reason;
    EXPECT_EQ(o.backup, c.in_backup ? BackupState::untouched : BackupState::put_back) << o.backup_reason;
    EXPECT_EQ(qvtest::read_file(script), original);
    EXPECT_EQ(qvtest::read_file(backup), "an older backup\r\n");
    expect_no_strays();

    // With the fault gone, the same store saves.
    ASSERT_TRUE(save());
    EXPECT_EQ(qvtest::read_file(backup), original);
    EXPECT_NE(qvtest::read_file(script), original);
#endif
}

INSTANTIATE_TEST_SUITE_P(Save, StepFails,
                         testing::Values(StepCase{"fsync", true}, StepCase{"close", true}, StepCase{"rename", true},
                                         StepCase{"fsync", false}, StepCase{"close", false}, StepCase{"rename", false}),
                         [](const testing::TestParamInfo<StepCase>& i) {
                             return std::string(i.param.call) + (i.param.in_backup ? "OfTheBackup" : "OfTheScript");
                         });

// The script write fails, and so does putting the earlier backup back: the save says so, and the
// backup holds the script as it is on disk, which is still whole.
TEST_F(StepFailsBase, ABackupThatCannotBePutBackIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << no_stand_in;
#else
    // The renames of the script's temporary files fail, and those of the backup's after the first:
    // the copy goes through, putting the earlier backup back does not.
    static int backup_renames;
    backup_renames = 0;
    qvtest::failing::arm("rename", [](const char* path) {
        if (std::strstr(path, ".Slot5.bak.qvtmp-") != nullptr)
            return backup_renames++ > 0;
        return std::strstr(path, ".Slot5.n.qvtmp-") != nullptr;
    });
    const qv::SaveOutcome o = save();
    qvtest::failing::disarm();

    EXPECT_EQ(o.failed, SaveStep::script_write);
    EXPECT_EQ(o.backup, BackupState::not_put_back);
    EXPECT_EQ(o.backup_error, std::errc::io_error) << o.backup_reason;
    EXPECT_EQ(qvtest::read_file(script), original);
    EXPECT_EQ(qvtest::read_file(backup), original);
    expect_no_strays();
#endif
}

// A slot's script that the probe finds readable, but whose read then fails (an I/O error, or the
// file swapped in between): the read says so and changes neither the store nor the values, and a
// store that no read has filled is refused by the save without touching a file.
struct ReadCase {
    const char* name;
    bool after_another_slot; // another slot was read into the store before
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFails : public StepFailsBase, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFails, AFailedReadChangesNothingAndNothingUnreadIsSaved) {
#ifdef _WIN32
    GTEST_SKIP() << no_stand_in;
#else
    const ReadCase& c = GetParam();
    qv::SaveScript fresh;
    qv::SaveValues values = qvtest::edited_values(1);
    if (c.after_another_slot) {
        const fs::path other = dir / "Slot2.n";
        qvtest::write_file(other, ".settimeofday 1.000000\r\nother\r\nslot\r\n");
        ASSERT_TRUE(fresh.open_save(other, values));
    }
    const qv::SaveValues before = values;
    const std::int16_t count_before = fresh.linecount();

    ASSERT_TRUE(qv::Fileexist(script));
    qvtest::failing::arm("read", "/Slot5.n");
    const qv::FileResult r = fresh.open_save(script, values);
    qvtest::failing::disarm();

    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, std::errc::io_error) << r.reason;
    EXPECT_EQ(r.stage, qv::FileStage::read);
    EXPECT_EQ(values.timeofday, before.timeofday);
    EXPECT_EQ(values.objective, before.objective);
    EXPECT_EQ(fresh.linecount(), count_before);
    if (c.after_another_slot) {
        // The store still holds the other slot; the window, which knows that this read failed,
        // keeps Save from writing it here.
        EXPECT_EQ(fresh.line(2), "other");
        return;
    }
    const qv::SaveOutcome o = qv::save_slot(fresh, values, script, backup, true);
    EXPECT_EQ(o.failed, SaveStep::nothing_read);
    EXPECT_EQ(o.backup, BackupState::untouched);
    EXPECT_EQ(qvtest::read_file(script), original);
    EXPECT_EQ(qvtest::read_file(backup), "an older backup\r\n");
    expect_no_strays();
#endif
}

INSTANTIATE_TEST_SUITE_P(Read, ReadFails,
                         testing::Values(ReadCase{"FirstRead", false}, ReadCase{"AfterAnotherSlot", true}),
                         [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

} // namespace
