// Scripts that no game wrote: huge, binary, empty, with odd line ends, or no file at all. Each
// reads without harm, and a save writes exactly the lines read or refuses with a reason.
#include "scratch_dir.h"
#include "script/savescript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

std::string high_bytes() {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b)
        s += static_cast<char>(b);
    return s;
}

const std::string nul_text("1\0\0002", 4);

// What tells one file from another on its volume: a file written anew has another, even
// under the same name.
std::uint64_t file_id(const fs::path& p) {
#ifdef _WIN32
    const HANDLE h =
        ::CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    return known ? (std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) : 0;
#else
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
#endif
}

struct BadInput {
    const char* name;
    std::string bytes;
    std::optional<std::string> after_read; // the file once read; none: as it was
    int linecount;
    std::string timeofday;            // "untouched" when the script has no such line
    std::optional<std::string> saved; // the file after a save; none: the save is refused
};

const BadInput bad_inputs[] = {
    {"FortyThousandLines", ".settimeofday 9\r\n" + repeat("x\r\n", 39999), std::nullopt, 32767, "9", std::nullopt},
    {"OneMegabyteLine", std::string(1 << 20, 'q'), std::string(1 << 20, 'q') + "\r\n", 1, "untouched",
     std::string(1 << 20, 'q') + "\r\n"},
    {"NulBytes", ".settimeofday " + nul_text + "\r\n" + std::string("a\0b\r\n\0\r\n", 8), std::nullopt, 3, nul_text,
     ".settimeofday " + nul_text + "\r\n" + std::string("a\0b\r\n\0\r\n", 8)},
    {"EveryByteAbove7F",
     ".settimeofday " + high_bytes() + "\r\n.addcookie \"__objective\" \"" + high_bytes() + "\"\r\n" + high_bytes() +
         "\r\n",
     std::nullopt, 3, high_bytes(),
     ".settimeofday " + high_bytes() + "\r\n.addcookie \"__objective\" \"" + high_bytes() + "\"\r\n" + high_bytes() +
         "\r\n"},
    {"Empty", "", "\r\n", 1, "untouched", "\r\n"},
    {"ThreeLinesTheLastUnended", ".settimeofday 5\r\nsecond\r\nthird", std::nullopt, 3, "5",
     ".settimeofday 5\r\nsecond\r\nthird\r\n"},
    {"LineFeedsOnly", ".settimeofday 5\nsecond\nthird\n", ".settimeofday 5\r\nsecond\r\nthird\r\n", 3, "5",
     ".settimeofday 5\r\nsecond\r\nthird\r\n"},
    {"CarriageReturnsOnly", ".settimeofday 5\rsecond\rthird\r", std::nullopt, 3, "5",
     ".settimeofday 5\r\nsecond\r\nthird\r\n"},
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputs : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, ReadWithoutHarmAndSaveWholeOrRefuse) {
    const BadInput& c = GetParam();
    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot4.n";
    qvtest::write_file(script, c.bytes);
    // An old time stamp, so that any write at the read shows even within the same second.
    const fs::file_time_type old_time = fs::last_write_time(script) - std::chrono::hours(24 * 365 * 20);
    fs::last_write_time(script, old_time);
    const std::uint64_t id_before = file_id(script);
    ASSERT_NE(id_before, 0u);

    qv::SaveScript store;
    qv::SaveValues values;
    values.timeofday = "untouched";
    EXPECT_TRUE(store.open_save(script, values));

    EXPECT_EQ(store.linecount(), c.linecount);
    EXPECT_EQ(values.timeofday, c.timeofday);
    EXPECT_EQ(qvtest::read_file(script), c.after_read.value_or(c.bytes));
    if (!c.after_read) {
        // A script of three lines or more is only read: not even its time stamp changes.
        EXPECT_EQ(file_id(script), id_before);
        EXPECT_EQ(fs::last_write_time(script), old_time);
    }

    const std::string on_disk = qvtest::read_file(script);
    const qv::FileResult r = store.Save_save(script, values);
    if (c.saved) {
        EXPECT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(qvtest::read_file(script), *c.saved);
    } else {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(qvtest::read_file(script), on_disk);
    }
}

INSTANTIATE_TEST_SUITE_P(Script, BadInputs, testing::ValuesIn(bad_inputs),
                         [](const testing::TestParamInfo<BadInput>& i) { return i.param.name; });

TEST(BadInputFolder, AFolderNamedLikeAScriptIsNeitherReadNorWritten) {
    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot4.n";
    qvtest::write_file(script, ".settimeofday 8\r\nb\r\nc\r\n");
    qv::SaveScript store;
    qv::SaveValues values;
    ASSERT_TRUE(store.open_save(script, values));
    fs::remove(script);
    fs::create_directory(script);

    EXPECT_FALSE(qv::Fileexist(script));
    EXPECT_FALSE(qv::isformated(script).has_value());
    values.timeofday = "typed";
    EXPECT_FALSE(store.open_save(script, values));
    EXPECT_EQ(values.timeofday, "typed");
    EXPECT_EQ(store.linecount(), 3);
    EXPECT_EQ(store.line(1), ".settimeofday 8");
    EXPECT_FALSE(store.Save_save(script, values).ok);
    EXPECT_TRUE(fs::is_directory(script));
    EXPECT_TRUE(fs::is_empty(script));
}

TEST(BadInputPipe, APipeNamedLikeAScriptOrBackupIsRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a named pipe in a folder (mkfifo) and fork; Windows has neither";
#else
    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot4.n";
    const fs::path pipe = dir / "Slot5.n";
    qvtest::write_file(script, ".settimeofday 8\r\nb\r\nc\r\n");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    // Opening a pipe for reading waits for a writer that never comes: the checks run in a child
    // that a watchdog ends, so that such a wait fails the test instead of hanging it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        qv::SaveScript store;
        qv::SaveValues values;
        int failed = store.open_save(script, values) ? 0 : 64;
        failed |= qv::Fileexist(pipe) ? 1 : 0;
        failed |= qv::isformated(pipe).has_value() ? 2 : 0;
        failed |= store.open_save(pipe, values) ? 128 : 0;
        failed |= values.timeofday != "8" || store.linecount() != 3 ? 4 : 0;
        failed |= qv::copy_file_over(pipe, script).ok ? 8 : 0;  // the pipe as the script to back up
        failed |= qv::copy_file_over(script, pipe).ok ? 16 : 0; // the pipe as the backup
        failed |= store.Save_save(pipe, values).ok ? 32 : 0;
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child waited on the pipe until its watchdog ended it";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed, as bits: " << WEXITSTATUS(status);
    EXPECT_EQ(qvtest::read_file(script), ".settimeofday 8\r\nb\r\nc\r\n");
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
#endif
}

} // namespace
