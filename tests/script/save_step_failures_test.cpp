// Each step of replacing a file (flush, close, rename) made to fail in turn, for the backup copy
// and for the script write. This program defines fsync, close and rename itself, so the calls
// of the library linked into it come here first; a call on a temporary file that is armed to
// fail returns EIO, every other call goes on to the system. On Windows the library calls
// kernel32, which a program cannot stand in for this way, so the tests skip there.
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The call that fails and the name part of the temporary files it fails for; none when null.
// Plain pointers, since close is called before and after any object of this program lives.
const char* failing_call = nullptr;
const char* failing_temp = nullptr;

template <typename F> F next_definition(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

bool armed(const char* call) { return failing_call && failing_temp && std::strcmp(failing_call, call) == 0; }

// Also fail the renames of the backup's temporary files after the first one: the copy goes
// through, putting the earlier backup back does not.
bool failing_after_backup_copy = false;
int backup_renames = 0;

bool path_fails(const char* call, const char* path) {
    if (!armed(call))
        return false;
    if (failing_after_backup_copy && std::strstr(path, ".Slot5.bak.qvtmp-") != nullptr)
        return backup_renames++ > 0;
    return std::strstr(path, failing_temp) != nullptr;
}

bool fd_fails(const char* call, int fd) {
    if (!armed(call))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return path_fails(call, target);
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto next = next_definition<int (*)(int)>("fsync");
    if (fd_fails("fsync", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

extern "C" int close(int fd) {
    static const auto next = next_definition<int (*)(int)>("close");
    const bool fails = fd_fails("close", fd);
    const int rc = next(fd); // the descriptor is gone either way, as on Linux
    if (fails) {
        errno = EIO;
        return -1;
    }
    return rc;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = next_definition<int (*)(const char*, const char*)>("rename");
    if (path_fails("rename", from)) {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}
#endif

namespace {

constexpr const char* no_stand_in = "makes fsync, close and rename fail by defining them in the test program (dlsym "
                                    "RTLD_NEXT); the Windows calls of the library cannot be stood in for so";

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
        store.open_save(script, values);
    }
#ifndef _WIN32
    void TearDown() override { failing_temp = nullptr; }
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
    failing_call = c.call;
    failing_temp = c.in_backup ? ".Slot5.bak.qvtmp-" : ".Slot5.n.qvtmp-";
    const qv::SaveOutcome o = save();
    failing_temp = nullptr;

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
    failing_call = "rename";
    failing_temp = ".Slot5.n.qvtmp-";
    failing_after_backup_copy = true;
    backup_renames = 0;
    const qv::SaveOutcome o = save();
    failing_temp = nullptr;
    failing_after_backup_copy = false;

    EXPECT_EQ(o.failed, SaveStep::script_write);
    EXPECT_EQ(o.backup, BackupState::not_put_back);
    EXPECT_EQ(o.backup_error, std::errc::io_error) << o.backup_reason;
    EXPECT_EQ(qvtest::read_file(script), original);
    EXPECT_EQ(qvtest::read_file(backup), original);
    expect_no_strays();
#endif
}

} // namespace
