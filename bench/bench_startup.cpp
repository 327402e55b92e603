// Start-up to the first painted window: the editor's window with the demo game folder next to
// a minimal Qt Widgets window of the same size with the same menu. Each iteration starts both
// programs on the offscreen platform, one after the other, so drift hits both alike.
// Counters: ratio (editor time / minimal time; the goal is at most 1.25), minimal_ms, editor_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Where the programs' own output goes: the offscreen platform warns on every window it shows,
// and the benchmark's output is its figures. It is shown when a program fails.
std::filesystem::path child_output() { return std::filesystem::temp_directory_path() / "qv-bench-startup.log"; }

// Runs `argv` to its end and returns how long it took, in seconds.
double run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const std::string output = child_output().string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(child_output());
        throw std::runtime_error(argv[0] + " failed:\n" +
                                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return took.count();
}

void BM_StartupToFirstPaint(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto program = std::filesystem::temp_directory_path() / "qv-bench-startup";
    std::filesystem::create_directories(program);
    std::ofstream(program / "Path.dat", std::ios::binary) << QV_EXAMPLES_DIR << "\r\n";
    setenv("XDG_RUNTIME_DIR", (program / "xdg").c_str(), 1);

    run({QV_STARTUP_MINIMAL}); // warm the caches for both
    run({QV_STARTUP_FRMMAIN, program.string()});
    double minimal = 0;
    double editor = 0;
    for (auto _ : state) {
        editor += run({QV_STARTUP_FRMMAIN, program.string()});
        state.PauseTiming();
        minimal += run({QV_STARTUP_MINIMAL});
        state.ResumeTiming();
    }
    state.counters["ratio"] = editor / minimal;
    state.counters["minimal_ms"] = 1000 * minimal / static_cast<double>(state.iterations());
    state.counters["editor_ms"] = 1000 * editor / static_cast<double>(state.iterations());
    std::filesystem::remove_all(program);
    std::filesystem::remove(child_output());
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
