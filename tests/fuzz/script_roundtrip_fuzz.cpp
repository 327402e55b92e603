// libFuzzer target: any bytes as a savegame script, read, saved without an edit and read again.
#include "script_roundtrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder for the script, in memory where the system has one, since every save flushes to disk.
const fs::path& work_folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path f = base / ("qv-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void remove_work_folder() {
    std::error_code ec;
    fs::remove_all(work_folder(), ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    work_folder();
    std::atexit(remove_work_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem =
        qvtest::script_roundtrip_problem({reinterpret_cast<const char*>(data), size}, work_folder());
    if (!problem.empty()) {
        std::fprintf(stderr, "round trip broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
