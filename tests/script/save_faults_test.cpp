// "Save" when the disk, the permissions or the files themselves stand in its way: the save fails
// with a reason, and the script and its backup stay whole, as they were.
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using qv::BackupState;
using qv::SaveStep;

qv::SaveOutcome save(qv::SaveScript& store, const fs::path& script, const fs::path& backup) {
    return qv::save_slot(store, qvtest::edited_values(0), script, backup, true);
}

#ifndef _WIN32
constexpr uid_t nobody = 65534;

// Runs `step` in a child process that first calls `restrict` (drops to another user, lowers a
// limit) and hands back what `step` returned.
qv::SaveOutcome in_child(const std::function<void()>& restrict, const std::function<qv::SaveOutcome()>& step) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        restrict();
        const qv::SaveOutcome o = step();
        // Four fields, each ended by NUL: the failed step, its reason, the backup's state, its reason.
        std::string msg;
        msg += std::to_string(static_cast<int>(o.failed)) + '\0' + o.reason + '\0';
        msg += std::to_string(static_cast<int>(o.backup)) + '\0' + o.backup_reason + '\0';
        const bool sent = ::write(fds[1], msg.data(), msg.size()) == static_cast<ssize_t>(msg.size());
        _exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string msg;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        msg.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child process failed");
    std::vector<std::string> f;
    for (std::size_t at = 0; at < msg.size();) {
        const std::size_t end = msg.find('\0', at);
        f.push_back(msg.substr(at, end - at));
        at = end + 1;
    }
    qv::SaveOutcome o;
    o.failed = static_cast<SaveStep>(std::stoi(f.at(0)));
    o.reason = f.at(1);
    o.backup = static_cast<BackupState>(std::stoi(f.at(2)));
    o.backup_reason = f.at(3);
    return o;
}

void become_nobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        _exit(2);
}
#endif

// A save folder with a script of realistic size, read into the store, and an older backup.
class SaveFolder {
public:
    explicit SaveFolder(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        qvtest::write_file(script(), qvtest::realistic_script());
        qvtest::write_file(backup(), "an older backup\r\n");
        qv::SaveValues values;
        EXPECT_TRUE(store.open_save(script(), values));
        remember();
    }
    fs::path script() const { return folder_ / "Slot7.n"; }
    fs::path backup() const { return folder_ / "Slot7.bak"; }
    const fs::path& folder() const { return folder_; }
    void remember() {
        script_before_ = qvtest::read_file(script());
        backup_before_ = qvtest::read_file(backup());
    }
#ifndef _WIN32
    // Hands the folder and its files to the user `nobody`.
    void give_to_nobody() const {
        for (const fs::path& p : {folder_, script(), backup()})
            if (::chown(p.c_str(), nobody, nobody) != 0)
                throw std::runtime_error("chown");
    }
#endif

    // The save stopped at `step` with a reason, and left everything as it was: both files, and
    // no temporary file beside them. A script write that fails after the copy puts the earlier
    // backup back.
    void expect_failure_changed_nothing(const qv::SaveOutcome& o, SaveStep step, bool with_backup = true) const {
        EXPECT_EQ(o.failed, step);
        EXPECT_FALSE(o.reason.empty());
        EXPECT_EQ(o.backup,
                  step == SaveStep::script_write && with_backup ? BackupState::put_back : BackupState::untouched)
            << o.backup_reason;
        EXPECT_EQ(qvtest::read_file(script()), script_before_);
        EXPECT_EQ(qvtest::read_file(backup()), backup_before_);
        expect_no_strays();
    }
    void expect_no_strays() const {
        for (const fs::directory_entry& e : fs::directory_iterator(folder_))
            EXPECT_TRUE(e.path() == script() || e.path() == backup() || e.path().filename() == "filler")
                << "left behind: " << e.path().filename();
    }

    qv::SaveScript store;

private:
    fs::path folder_;
    std::string script_before_;
    std::string backup_before_;
};

// ---- A full disk: a small tmpfs of our own, filled up to a chosen free space ------------------

class FullDisk : public testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "fills a small tmpfs that it mounts as root; Windows has no such disk to make";
#else
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        mount_point_ = dir_ / "disk";
        fs::create_directory(mount_point_);
        if (::mount("qvtest", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted_ = true;
        folder_.emplace(mount_point_ / "save");
#endif
    }
#ifndef _WIN32
    void TearDown() override {
        folder_.reset();
        if (mounted_)
            ::umount2(mount_point_.c_str(), MNT_DETACH);
    }
    // Fills the disk so that `free_bytes` stay free (to the page).
    void leave_free(std::uintmax_t free_bytes) { struct statvfs st { };
        ASSERT_EQ(::statvfs(mount_point_.c_str(), &st), 0);
        const std::uintmax_t now = static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
        ASSERT_GT(now, free_bytes);
        qvtest::write_file(folder_->folder() / "filler", std::string(now - free_bytes, 'f'));
        ASSERT_EQ(::statvfs(mount_point_.c_str(), &st), 0);
        ASSERT_LE(static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize, free_bytes + st.f_frsize);
    }
#else
    void leave_free(std::uintmax_t) {}
#endif
    std::uintmax_t script_size() const { return fs::file_size(folder_->script()); }

    qvtest::ScratchDir dir_;
    fs::path mount_point_;
    bool mounted_ = false;
    std::optional<SaveFolder> folder_;
};

TEST_F(FullDisk, BackupCopyFailsAndTheScriptIsNotWritten) {
    leave_free(script_size() / 2);
    const qv::SaveOutcome o = save(folder_->store, folder_->script(), folder_->backup());
    folder_->expect_failure_changed_nothing(o, SaveStep::backup_copy);
    EXPECT_EQ(o.error, std::errc::no_space_on_device) << o.reason;
}

TEST_F(FullDisk, ScriptWriteFailsAfterTheBackupWasMade) {
    // Room for the backup's copy, then too little for the script's new content beside the old.
    leave_free(script_size() + script_size() / 2);
    const qv::SaveOutcome o = save(folder_->store, folder_->script(), folder_->backup());
    folder_->expect_failure_changed_nothing(o, SaveStep::script_write);
    EXPECT_EQ(o.error, std::errc::no_space_on_device) << o.reason;

    // Once there is room again, the same store saves.
    fs::remove(folder_->folder() / "filler");
    const std::string before = qvtest::read_file(folder_->script());
    EXPECT_TRUE(save(folder_->store, folder_->script(), folder_->backup()));
    EXPECT_EQ(qvtest::read_file(folder_->backup()), before);
    EXPECT_NE(qvtest::read_file(folder_->script()), before);
}

// ---- A file larger than the process may write (no root needed) -------------------------------

TEST(FileSizeLimit, ScriptWriteFailsAndNothingIsCut) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit (setrlimit) set in a forked child";
#else
    qvtest::ScratchDir dir;
    SaveFolder f(dir / "save");
    const auto limit = static_cast<rlim_t>(fs::file_size(f.script()) / 2);
    const qv::SaveOutcome o = in_child(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        },
        // A copy of the script would go over the limit as well, so the save is made without one.
        [&f] { return qv::save_slot(f.store, qvtest::edited_values(0), f.script(), f.backup(), false); });
    f.expect_failure_changed_nothing(o, SaveStep::script_write, false);
#endif
}

// ---- Permissions: run as the user nobody where the test runs as root --------------------------

struct PermissionCase {
    const char* name;
    std::function<void(const SaveFolder&)> deny; // takes a permission away
    SaveStep fails_at;
    const char* not_on_windows = nullptr; // why Windows cannot take this permission away
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class Permissions : public testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, SaveFailsWithAReasonAndChangesNothing) {
    qvtest::ScratchDir dir;
    SaveFolder f(dir / "save");
#ifdef _WIN32
    // A read-only attribute refuses every user alike, so the save runs right here.
    if (GetParam().not_on_windows)
        GTEST_SKIP() << GetParam().not_on_windows;
    GetParam().deny(f);
    f.remember();
    const qv::SaveOutcome o = save(f.store, f.script(), f.backup());
#else
    std::function<void()> restrict = [] {};
    if (::geteuid() == 0) {
        f.give_to_nobody();
        restrict = become_nobody;
    }
    GetParam().deny(f);
    f.remember();
    const qv::SaveOutcome o = in_child(restrict, [&f] { return save(f.store, f.script(), f.backup()); });
#endif
    fs::permissions(f.folder(), fs::perms::owner_all, fs::perm_options::add);
    f.expect_failure_changed_nothing(o, GetParam().fails_at);
}

const PermissionCase permission_cases[] = {
    {"ReadOnlyScript", [](const SaveFolder& f) { fs::permissions(f.script(), fs::perms::owner_read); },
     SaveStep::script_write},
    {"ReadOnlyBackup", [](const SaveFolder& f) { fs::permissions(f.backup(), fs::perms::owner_read); },
     SaveStep::backup_copy},
    {"FolderNotWritable",
     [](const SaveFolder& f) {
         fs::permissions(f.folder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     },
     SaveStep::backup_copy,
     "a folder's read-only attribute does not keep new files out on Windows; only an access list would"},
};

INSTANTIATE_TEST_SUITE_P(Save, Permissions, testing::ValuesIn(permission_cases),
                         [](const testing::TestParamInfo<PermissionCase>& i) { return i.param.name; });

// ---- The script taken away between the read and the save --------------------------------------

TEST(ScriptGoneBeforeSave, RemovedScriptIsNeitherCopiedNorCreated) {
    for (const bool with_backup : {true, false}) {
        SCOPED_TRACE(with_backup ? "with backup" : "without backup");
        qvtest::ScratchDir dir;
        SaveFolder f(dir / "save");
        fs::remove(f.script());
        const qv::SaveOutcome o = qv::save_slot(f.store, qvtest::edited_values(0), f.script(), f.backup(), with_backup);
        EXPECT_EQ(o.failed, SaveStep::script_missing);
        EXPECT_EQ(o.backup, BackupState::untouched);
        EXPECT_FALSE(fs::exists(f.script()));
        EXPECT_EQ(qvtest::read_file(f.backup()), "an older backup\r\n");
        f.expect_no_strays();
    }
}

TEST(ScriptGoneBeforeSave, ScriptReplacedByAFolderStaysAFolder) {
    qvtest::ScratchDir dir;
    SaveFolder f(dir / "save");
    fs::remove(f.script());
    fs::create_directory(f.script());
    qvtest::write_file(f.script() / "inside", "kept");

    const qv::SaveOutcome o = save(f.store, f.script(), f.backup());
    EXPECT_EQ(o.failed, SaveStep::backup_copy);
    EXPECT_FALSE(o.reason.empty());
    // Without the copy before it, the write is refused too.
    const qv::SaveOutcome unticked = qv::save_slot(f.store, qvtest::edited_values(0), f.script(), f.backup(), false);
    EXPECT_EQ(unticked.failed, SaveStep::script_write);
    EXPECT_FALSE(unticked.reason.empty());

    EXPECT_TRUE(fs::is_directory(f.script()));
    EXPECT_EQ(qvtest::read_file(f.script() / "inside"), "kept");
    EXPECT_EQ(qvtest::read_file(f.backup()), "an older backup\r\n");
    f.expect_no_strays();
}

} // namespace
