// Start-up to the first painted window: the editor's window with the demo game folder next to
// a minimal Qt Widgets window of the same size with the same menu. Each iteration starts both
// programs on the offscreen platform, one after the other, so drift hits both alike.
// Counters: ratio (editor time / minimal time; the goal is at most 1.25), minimal_ms, editor_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs `argv` to its end and returns how long it took, in seconds.
double run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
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
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
