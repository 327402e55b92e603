// Reading and writing a savegame script, each next to its floor in the same run:
// reading the whole file and counting its line ends, and replacing the file with the same bytes.
// Counters: ratio (subject time / floor time), floor_us, ns_per_line.
#include "script/savescript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A script of `lines` lines of about 40 bytes, with every recognised command in its section.
std::string make_script(int lines) {
    const char* head[] = {
        ".settimeofday 14.250000",
        ".addcookie \"__objective\" \"Reach the tower\"",
        ".createandselvehiclewithname \"char_hero\"",
        ".setposition 1234.000000 -56.000000 7.000000",
        ".setdirection 0.000000 -0.707107 0.000000",
        ".setmaxenergy 300.000000",
        ".setenergy 250.000000",
        ".setmaxartefacts 12",
        ".setcanfly true",
        ".setattachslottarget 0 \"backpack_j\"",
        ".createandselvehiclewithname \"first_island\"",
        ".setposition -5.000000 0.000000 77.000000",
        ".setdirection 0.000000 3.141593 0.000000",
    };
    std::string s;
    int n = 0;
    for (const char* h : head) {
        s += h;
        s += "\r\n";
        ++n;
    }
    for (; n < lines; ++n)
        s += ".setobjectvalue \"obj_" + std::to_string(100000 + n) + "\" 12.500000, 3\r\n";
    return s;
}

struct Files {
    fs::path folder = fs::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()));
    fs::path script = folder / "Slot1.n";
    fs::path floor = folder / "Floor.n";
    std::string bytes;

    explicit Files(int lines) : bytes(make_script(lines)) {
        fs::create_directories(folder);
        std::ofstream(script, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~Files() { fs::remove_all(folder); }
};

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The least a reader must do: load the file whole and find its line ends.
std::size_t read_floor(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string text(fs::file_size(p), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    std::size_t ends = 0;
    for (const char* at = text.data();
         (at = static_cast<const char*>(
              std::memchr(at, '\r', static_cast<std::size_t>(text.data() + text.size() - at)))) != nullptr;
         ++at)
        ++ends;
    return ends;
}

// The least a safe writer must do: the same bytes to a new file, flushed, renamed over the old.
void write_floor(const fs::path& target, const std::string& bytes) {
    const fs::path temp = fs::path(target) += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
        throw std::runtime_error("floor write failed");
}

void report(benchmark::State& state, double subject, double floor, int lines) {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = subject / floor;
    state.counters["floor_us"] = floor / iterations * 1e6;
    state.counters["ns_per_line"] = subject / iterations / lines * 1e9;
    state.SetComplexityN(lines);
}

void BM_open_save(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    Files files(lines);
    qv::SaveScript script;
    qv::SaveValues values;
    double subject = 0, floor = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        benchmark::DoNotOptimize(read_floor(files.script));
        floor += seconds_since(t);
        t = Clock::now();
        const auto read = script.open_save(files.script, values);
        const double s = seconds_since(t);
        if (!read) {
            state.SkipWithError("the script could not be read");
            break;
        }
        subject += s;
        state.SetIterationTime(s);
    }
    if (script.linecount() != std::min(lines, 32767))
        state.SkipWithError("wrong line count");
    report(state, subject, floor, lines);
}

void BM_Save_save(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    Files files(lines);
    qv::SaveScript script;
    qv::SaveValues values;
    if (!script.open_save(files.script, values))
        state.SkipWithError("the script could not be read");
    double subject = 0, floor = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        write_floor(files.floor, files.bytes);
        floor += seconds_since(t);
        t = Clock::now();
        const auto result = script.Save_save(files.script, values);
        const double s = seconds_since(t);
        subject += s;
        state.SetIterationTime(s);
        if (!result)
            state.SkipWithError(result.reason.c_str());
    }
    report(state, subject, floor, lines);
}

} // namespace

BENCHMARK(BM_open_save)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Complexity(benchmark::oN);
// A script of more than 10,000 lines cannot be written back whole, so the writer stops there.
BENCHMARK(BM_Save_save)->Arg(1000)->Arg(5000)->Arg(10000)->UseManualTime()->Complexity(benchmark::oN);

BENCHMARK_MAIN();
