// A save killed at a random moment must never leave the script or its backup torn.
// QV_KILLS sets how many kills a run makes (300 by default; `make soak` makes more),
// QV_KILL_SEED replays the random moments of an earlier run.
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

#ifndef _WIN32

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The bytes `values` give when saved over the script `original`.
std::string saved_bytes(const qvtest::ScratchDir& dir, const std::string& original, const qv::SaveValues& values) {
    const fs::path p = dir / "expected.n";
    qvtest::write_file(p, original);
    qv::SaveScript store;
    qv::SaveValues read;
    EXPECT_TRUE(store.open_save(p, read));
    EXPECT_TRUE(store.Save_save(p, values));
    return qvtest::read_file(p);
}

// One run of save_child, its progress read from a pipe.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& stderr_file) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        std::vector<char*> argv;
        std::string exe = QV_SAVE_CHILD;
        argv.push_back(exe.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        progress_ = fds[0];
        if (rc != 0)
            throw std::runtime_error("posix_spawn: " + std::to_string(rc));
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(progress_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the next finished save; false when the child ended instead.
    bool wait_saved() {
        char c;
        return ::read(progress_, &c, 1) == 1;
    }

    // Kills the child; true when it was still running, false when it had ended on its own.
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int progress_ = -1;
};

struct KillTally {
    int kills = 0;
    int script_torn = 0;
    int backup_torn = 0;
    int saves_failed = 0;
    int temp_files_left = 0; // kills that fell while a temporary file was being written
    std::string first_problem;
};

class KillHarness {
public:
    static constexpr const char* script_name = "Slot3.n";
    static constexpr const char* backup_name = "Slot3.bak";

    KillHarness() : rng_(static_cast<unsigned>(env_int("QV_KILL_SEED", static_cast<int>(std::random_device{}())))) {
        original_ = qvtest::realistic_script();
        for (int i = 0; i < 2; ++i)
            edited_[i] = saved_bytes(dir_, original_, qvtest::edited_values(i));
        fs::remove(dir_ / "expected.n");
        fs::create_directory(folder());
        qvtest::write_file(script(), original_);
    }

    fs::path folder() const { return dir_ / "save"; }
    fs::path script() const { return folder() / script_name; }
    fs::path backup() const { return folder() / backup_name; }
    fs::path child_errors() const { return dir_ / "child-errors.txt"; }
    const std::string& edited(int i) const { return edited_[i]; }

    // Runs save_child with `args` `kills` times, each killed at a random moment, and checks the
    // files after every kill. Stops at the first torn file when `stop_when_torn`.
    KillTally run(const std::vector<std::string>& args, int kills, bool stop_when_torn) {
        KillTally t;
        double save_us = 5000; // a running estimate of how long one save takes
        for (int k = 0; k < kills; ++k) {
            const std::size_t strays_before = strays().size();
            {
                Child child(args, child_errors());
                const int saves_first = static_cast<int>(rng_() % 3);
                bool alive = true;
                auto last = Clock::now();
                for (int i = 0; i < saves_first && alive; ++i) {
                    alive = child.wait_saved();
                    const auto now = Clock::now();
                    if (i > 0) // the first save also holds the start of the process
                        save_us = 0.8 * save_us + 0.2 * std::chrono::duration<double, std::micro>(now - last).count();
                    last = now;
                }
                if (alive)
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        std::uniform_int_distribution<long>(0, static_cast<long>(1.5 * save_us))(rng_)));
                if (!child.kill() || !alive) {
                    ++t.saves_failed;
                    note(t, "a save failed on its own: " + qvtest::read_file(child_errors()));
                    return t;
                }
            }
            ++t.kills;
            const std::string now = qvtest::read_file(script());
            if (!is_whole(now)) {
                ++t.script_torn;
                note(t,
                     "script torn after kill " + std::to_string(k + 1) + ": " + std::to_string(now.size()) + " bytes");
            }
            if (fs::exists(backup()) && !is_whole(qvtest::read_file(backup()))) {
                ++t.backup_torn;
                note(t, "backup torn after kill " + std::to_string(k + 1));
            }
            if (const std::size_t n = strays().size(); n > strays_before)
                ++t.temp_files_left;
            if (stop_when_torn && (t.script_torn || t.backup_torn))
                break;
        }
        return t;
    }

    // Files in the save folder other than the script and its backup.
    std::vector<std::string> strays() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder())) {
            const std::string name = e.path().filename().string();
            if (name != script_name && name != backup_name)
                names.push_back(name);
        }
        return names;
    }

private:
    // The script as it was before any save, or as one of the two edits saves it.
    bool is_whole(const std::string& bytes) const {
        return bytes == original_ || bytes == edited_[0] || bytes == edited_[1];
    }
    static void note(KillTally& t, const std::string& what) {
        if (t.first_problem.empty())
            t.first_problem = what;
    }

    qvtest::ScratchDir dir_;
    std::mt19937 rng_;
    std::string original_;
    std::string edited_[2];
};

void print(const char* what, const KillTally& t) {
    std::printf("%s: %d kills; script torn %d, backup torn %d; kills that fell while a temporary file "
                "was written %d\n",
                what, t.kills, t.script_torn, t.backup_torn, t.temp_files_left);
}
#endif

constexpr const char* no_kill = "spawns the saving program with posix_spawn and kills it with SIGKILL, both POSIX";

TEST(KillDuringSave, ScriptAndBackupAreAlwaysWholeAndTheNextSaveWorks) {
#ifdef _WIN32
    GTEST_SKIP() << no_kill;
#else
    KillHarness h;
    const KillTally t = h.run({"save", h.script().string(), h.backup().string()}, env_int("QV_KILLS", 300), false);
    print("save", t);
    EXPECT_EQ(t.saves_failed, 0) << t.first_problem;
    EXPECT_EQ(t.script_torn, 0) << t.first_problem;
    EXPECT_EQ(t.backup_torn, 0) << t.first_problem;
    // The kills must have fallen inside saves, not only between them.
    EXPECT_GT(t.temp_files_left, 0);

    // After all those kills a save made in this process still works, and it clears away the
    // temporary files that the killed saves left.
    qv::SaveScript store;
    qv::SaveValues values;
    ASSERT_TRUE(store.open_save(h.script(), values));
    const std::string before = qvtest::read_file(h.script());
    ASSERT_TRUE(qv::save_slot(store, qvtest::edited_values(0), h.script(), h.backup(), true));
    EXPECT_EQ(qvtest::read_file(h.backup()), before);
    EXPECT_EQ(qvtest::read_file(h.script()), h.edited(0));
    EXPECT_TRUE(h.strays().empty()) << h.strays().size() << " left, the first " << h.strays().front();
#endif
}

TEST(KillDuringSave, HarnessCatchesAWriterThatEmptiesTheFileFirst) {
#ifdef _WIN32
    GTEST_SKIP() << no_kill;
#else
    KillHarness h;
    const fs::path a = h.folder().parent_path() / "a.bytes";
    const fs::path b = h.folder().parent_path() / "b.bytes";
    qvtest::write_file(a, h.edited(0));
    qvtest::write_file(b, h.edited(1));
    const KillTally t = h.run({"naive", h.script().string(), a.string(), b.string()}, 300, true);
    print("naive", t);
    EXPECT_EQ(t.saves_failed, 0) << t.first_problem;
    EXPECT_GT(t.script_torn, 0) << "300 kills of a truncate-and-write save never found the script torn";
#endif
}

} // namespace
