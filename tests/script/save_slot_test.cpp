// Saving a slot: the checks that refuse a save before any file is touched, the backup copy, the
// script write, and what each leaves in the script and its backup.
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qv::BackupState;
using qv::SaveStep;
using qv::TextField;

// A slot whose script has been read into `store`, beside an older backup dated a day back, so
// that any write to the backup shows in its time.
class SlotSave : public testing::Test {
public:
    // The backup is dated back 24 hours so that any rewrite of it changes its time, even one with
    // the same bytes. backup_time is read back from the file system after the change, so the later
    // comparison uses whatever precision the file system keeps.
    void SetUp() override {
        qvtest::write_file(script, original);
        qvtest::write_file(backup, "an older backup\r\n");
        fs::last_write_time(backup, fs::last_write_time(backup) - std::chrono::hours(24));
        backup_time = fs::last_write_time(backup);
        read(script);
    }

    void read(const fs::path& file) {
        qv::SaveValues values;
        // ASSERT_TRUE inside a helper returns only from the helper, so the calling test still goes
        // on after a failed read.
        ASSERT_TRUE(store.open_save(file, values));
    }
    // Reads a script of 10,001 lines into the store, then puts the original back on disk.
    void read_too_many_lines() {
        std::string lines = original;
        // Counts the line ends the original already has and pads up to 10001. For example, an
        // original with 100 line ends gets 9901 filler lines.
        for (auto n = std::count(original.begin(), original.end(), '\n'); n < 10001; ++n)
            lines += "; filler\r\n";
        qvtest::write_file(script, lines);
        read(script);
        ASSERT_EQ(store.linecount(), 10001);
        // The store keeps its 10001 lines, but the file on disk is the original again, so a
        // refused save can be checked against `original`.
        qvtest::write_file(script, original);
    }
    qv::SaveOutcome save(const qv::SaveValues& values, bool with_backup) {
        return qv::save_slot(store, values, script, backup, with_backup);
    }
    void expect_backup_untouched() const {
        EXPECT_EQ(qvtest::read_file(backup), "an older backup\r\n");
        EXPECT_EQ(fs::last_write_time(backup), backup_time);
    }
    void expect_no_strays() const {
        // Any other entry in the scratch directory fails, such as a temporary file that a save
        // left behind.
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            EXPECT_TRUE(e.path() == script || e.path() == backup) << "left behind: " << e.path().filename();
    }
    // What `values` give when saved over the original script.
    std::string saved(const qv::SaveValues& values) {
        // The file sits beside the scratch directory, not in it, so expect_no_strays never sees
        // it. A second SaveScript reads and saves the same original, which makes save_slot's
        // result comparable to a plain Save_save.
        const fs::path other = dir.path().parent_path() / (dir.path().filename().string() + "-expected.n");
        qvtest::write_file(other, original);
        qv::SaveScript s;
        qv::SaveValues read_values;
        EXPECT_TRUE(s.open_save(other, read_values));
        EXPECT_TRUE(s.Save_save(other, values));
        std::string bytes = qvtest::read_file(other);
        fs::remove(other);
        return bytes;
    }

    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot4.n";
    const fs::path backup = dir / "Slot4.bak";
    const std::string original = qvtest::realistic_script(100);
    fs::file_time_type backup_time;
    qv::SaveScript store;
};

TEST_F(SlotSave, WithBackupCopiesTheScriptThenWritesIt) {
    const qv::SaveOutcome o = save(qvtest::edited_values(0), true);
    ASSERT_TRUE(o) << o.reason;
    EXPECT_EQ(o.backup, BackupState::copied);
    // The backup holds the script as it was before this save.
    EXPECT_EQ(qvtest::read_file(backup), original);
    EXPECT_EQ(qvtest::read_file(script), saved(qvtest::edited_values(0)));

    // The next save backs up what the first one wrote.
    ASSERT_TRUE(save(qvtest::edited_values(1), true));
    // The backup is copied from the script on disk each time, so the second save's backup is the
    // first save's output.
    EXPECT_EQ(qvtest::read_file(backup), saved(qvtest::edited_values(0)));
    expect_no_strays();
}

TEST_F(SlotSave, WithoutBackupWritesTheScriptOnly) {
    const qv::SaveOutcome o = save(qvtest::edited_values(0), false);
    ASSERT_TRUE(o) << o.reason;
    EXPECT_EQ(o.backup, BackupState::untouched);
    EXPECT_EQ(qvtest::read_file(script), saved(qvtest::edited_values(0)));
    expect_backup_untouched();

    fs::remove(backup);
    ASSERT_TRUE(save(qvtest::edited_values(1), false));
    // Without a backup, an absent backup stays absent rather than being created.
    EXPECT_FALSE(fs::exists(backup));
}

TEST_F(SlotSave, ALineFeedInAFieldIsCarriedAsPartOfItsLine) {
    // A line may hold a lone LF; what was read from it goes back the same way.
    qv::SaveValues values = qvtest::edited_values(0);
    values.objective = "first\nsecond";
    ASSERT_TRUE(save(values, true));
    // The lone LF stays inside the written line, and CR LF comes only at its end.
    EXPECT_NE(qvtest::read_file(script).find(".addcookie \"__objective\" \"first\nsecond\"\r\n"), std::string::npos);
}

struct RefusalCase {
    const char* name;
    // Runs before the save to break either the fixture (the store or the script file) or the
    // values.
    std::function<void(SlotSave&, qv::SaveValues&)> arrange;
    bool with_backup;
    SaveStep step;
    std::optional<TextField> field;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SlotSaveRefused : public SlotSave, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SlotSaveRefused, TouchesNoFile) {
    const RefusalCase& c = GetParam();
    qv::SaveValues values = qvtest::edited_values(0);
    c.arrange(*this, values);
    // Taken after arrange, because the ScriptRemoved cases delete the script and the save must not
    // bring it back.
    const bool script_there = fs::exists(script);

    const qv::SaveOutcome o = save(values, c.with_backup);
    EXPECT_EQ(o.failed, c.step);
    EXPECT_EQ(o.field, c.field);
    EXPECT_EQ(o.backup, BackupState::untouched);
    EXPECT_EQ(fs::exists(script), script_there);
    if (script_there) {
        EXPECT_EQ(qvtest::read_file(script), original);
    }
    expect_backup_untouched();
    expect_no_strays();
}

// NothingRead swaps in a SaveScript that no read has filled. A CR in a field is refused with that
// field named, while a lone LF passes, as the earlier test shows.
const RefusalCase refusal_cases[] = {
    {"NothingRead", [](SlotSave& t, qv::SaveValues&) { t.store = qv::SaveScript(); }, true, SaveStep::nothing_read,
     std::nullopt},
    {"NothingReadWithoutBackup", [](SlotSave& t, qv::SaveValues&) { t.store = qv::SaveScript(); }, false,
     SaveStep::nothing_read, std::nullopt},
    {"MoreThan10000Lines", [](SlotSave& t, qv::SaveValues&) { t.read_too_many_lines(); }, true,
     SaveStep::too_many_lines, std::nullopt},
    {"CarriageReturnInAField", [](SlotSave&, qv::SaveValues& v) { v.charpos.y = "1\r2"; }, true,
     SaveStep::unwritable_field, TextField::charpos_y},
    {"CarriageReturnInAFieldWithoutBackup", [](SlotSave&, qv::SaveValues& v) { v.islanddir = "\r"; }, false,
     SaveStep::unwritable_field, TextField::islanddir},
    {"ScriptRemoved", [](SlotSave& t, qv::SaveValues&) { fs::remove(t.script); }, true, SaveStep::script_missing,
     std::nullopt},
    {"ScriptRemovedWithoutBackup", [](SlotSave& t, qv::SaveValues&) { fs::remove(t.script); }, false,
     SaveStep::script_missing, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Save, SlotSaveRefused, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<RefusalCase>& i) { return i.param.name; });

TEST_F(SlotSave, AFailedWriteWithoutAnEarlierBackupLeavesNone) {
    fs::remove(backup);
    // The read-only script makes the write fail after the backup copy has been made.
    fs::permissions(script, fs::perms::owner_read);
    const qv::SaveOutcome o = save(qvtest::edited_values(0), true);
    // Write permission is given back before any expectation, so a failing check still leaves a
    // script that can be rewritten.
    fs::permissions(script, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(o.failed, SaveStep::script_write);
    EXPECT_FALSE(o.reason.empty());
    // With no backup before the save, putting it back means that no backup remains.
    EXPECT_EQ(o.backup, BackupState::put_back) << o.backup_reason;
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(qvtest::read_file(script), original);
    expect_no_strays();
}

} // namespace
