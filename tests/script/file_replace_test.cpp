#include "script/file_replace.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using fs::perms;

class FileReplace : public ::testing::Test {
protected:
    qvtest::ScratchDir dir;
    fs::path file = dir / "Slot1.n";

    // Names in the folder, so a test sees that no temporary file was left behind.
    std::set<std::string> names() const { return qvtest::names_in(dir.path()); }

#ifndef _WIN32
    static unsigned mode(const fs::path& p) { struct stat st { };
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
#endif
};

// A folder below `base` whose absolute path, as the system sees it, is exactly `length`
// characters long (or `base` itself when that is longer): folders of 50 characters as deep as
// it takes. Created, with all the folders above it.
fs::path folder_of_length(const fs::path& base, std::size_t length) {
    fs::path folder = fs::absolute(base);
    while (folder.native().size() < length) {
        const std::size_t left = length - folder.native().size() - 1; // one for the separator
        folder /= std::string(left > 60 ? 50 : left, 'd');
    }
    fs::create_directories(folder);
    return folder;
}

// Makes `folder` the process's current folder until it goes out of scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(before_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path before_;
};

#ifdef _WIN32
// A handle on `file` such as another program keeps, shared with others only for `share`.
class HeldOpen {
public:
    HeldOpen(const fs::path& file, DWORD share)
        : handle_(::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() { release(); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// How other programs hold a script open, and the step of a save that each one blocks.
const struct {
    const char* how;
    DWORD share;
    qv::FileStage blocked;
} holds[] = {
    {"shared with no one (as a game writing its own save)", 0, qv::FileStage::probe},
    {"shared for reading and writing, never deleting (as many editors)", FILE_SHARE_READ | FILE_SHARE_WRITE,
     qv::FileStage::place},
};
#endif

TEST_F(FileReplace, CreatesAMissingFile) {
    ASSERT_TRUE(qv::replace_file(file, "new\r\n"));
    EXPECT_EQ(qvtest::read_file(file), "new\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(FileReplace, ReplacesTheContentWhole) {
    qvtest::write_file(file, "old content that is longer");
    ASSERT_TRUE(qv::replace_file(file, "new"));
    EXPECT_EQ(qvtest::read_file(file), "new");
    ASSERT_TRUE(qv::replace_file(file, std::string(100000, 'x')));
    EXPECT_EQ(qvtest::read_file(file), std::string(100000, 'x'));
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(FileReplace, ReplacesContentAndKeepsThePermissionBits) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permission bits";
#else
    for (const unsigned bits : {0600u, 0640u, 0664u}) {
        qvtest::write_file(file, "old content that is longer");
        ASSERT_EQ(::chmod(file.c_str(), bits), 0);
        ASSERT_TRUE(qv::replace_file(file, "new"));
        EXPECT_EQ(qvtest::read_file(file), "new");
        EXPECT_EQ(mode(file), bits);
    }
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
#endif
}

// Read-only is the file's mode 0444 on POSIX (refused even for root, who could write it), and
// its read-only attribute on Windows.
TEST_F(FileReplace, ReadOnlyTargetIsRefusedEvenForRoot) {
    qvtest::write_file(file, "old");
    fs::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    const auto result = qv::replace_file(file, "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::probe) << result.reason;
    EXPECT_NE(result.reason.find("read-only"), std::string::npos) << result.reason;
    EXPECT_EQ(qvtest::read_file(file), "old");
    EXPECT_EQ(fs::status(file).permissions() & perms::all, perms::owner_read | perms::group_read | perms::others_read);
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(FileReplace, FolderOrMissingFolderIsAFailure) {
    fs::create_directory(dir / "sub");
    EXPECT_FALSE(qv::replace_file(dir / "sub", "x"));
    const auto result = qv::replace_file(dir / "missing" / "Slot1.n", "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::temp) << result.reason;
    EXPECT_EQ(result.error, std::errc::no_such_file_or_directory) << result.reason;
    EXPECT_EQ(names(), std::set<std::string>{"sub"});
}

TEST_F(FileReplace, WritesThroughASymbolicLink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege or developer mode on Windows, and Wine shows them as plain files";
#else
    fs::create_directory(dir / "real");
    qvtest::write_file(dir / "real" / "Slot1.n", "old");
    ::chmod((dir / "real" / "Slot1.n").c_str(), 0640);
    fs::create_symlink("real/Slot1.n", file);

    ASSERT_TRUE(qv::replace_file(file, "new"));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "real/Slot1.n");
    EXPECT_EQ(qvtest::read_file(dir / "real" / "Slot1.n"), "new");
    EXPECT_EQ(mode(dir / "real" / "Slot1.n"), 0640u);
    EXPECT_EQ(names(), (std::set<std::string>{"Slot1.n", "real"}));
#endif
}

TEST_F(FileReplace, UnwritableFolderLeavesTheFileAsItWas) {
#ifdef _WIN32
    GTEST_SKIP() << "needs fork and POSIX user ids to write as an unprivileged user";
#else
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the write as another user";
    // The file itself may be written by anyone; only the folder refuses a new file.
    fs::permissions(dir.path(),
                    perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
    qvtest::write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        if (::access(file.c_str(), W_OK) != 0)
            ::_exit(3); // a folder above is closed to that user: nothing to learn here
        ::_exit(qv::replace_file(file, "new") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "the scratch folder cannot be reached by an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(qvtest::read_file(file), "old");
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
#endif
}

TEST_F(FileReplace, CopyFileOverReplacesTheTargetWhole) {
    qvtest::write_file(dir / "Slot1.bak", "older backup, longer than the script");
    qvtest::write_file(file, std::string_view("script\r\n\0\xff", 10));
    ASSERT_TRUE(qv::copy_file_over(file, dir / "Slot1.bak"));
    EXPECT_EQ(qvtest::read_file(dir / "Slot1.bak"), qvtest::read_file(file));
}

TEST_F(FileReplace, CopyFromAMissingSourceLeavesTheTarget) {
    qvtest::write_file(dir / "Slot1.bak", "backup");
    const auto result = qv::copy_file_over(dir / "missing.n", dir / "Slot1.bak");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::read) << result.reason;
    EXPECT_EQ(result.error, std::errc::no_such_file_or_directory) << result.reason;
    EXPECT_EQ(qvtest::read_file(dir / "Slot1.bak"), "backup");
    EXPECT_FALSE(qv::copy_file_over(dir.path(), dir / "Slot1.bak"));
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.bak"});
}

// What saves killed half-way left beside Slot1.n goes at the next save, in folders of any length;
// nothing else goes, neither in that folder nor outside it: not in the folder above, nor in the
// process's current folder (which a listing that lost its way would read instead).
TEST_F(FileReplace, StaleTemporaryFilesGoInFoldersOfAnyLengthAndNothingElseDoes) {
    const char* stale[] = {".Slot1.n.qvtmp-17-0", ".Slot1.n.qvtmp-4242-9"};
    const std::set<std::string> kept = {".Slot10.n.qvtmp-17-2", "Slot1.n.qvtmp-17-3", ".Slot1.notes", "Slot1.bmp",
                                        ".Slot1.n.qvtmp-folder"};
    const std::string decoy = ".Slot1.n.qvtmp-17-0";
    const CurrentFolder here(dir.path());
    qvtest::write_file(dir / decoy, "not in the saved folder");

    int n = 0;
    for (const std::size_t length : {0u, 250u, 259u, 260u, 300u, 400u}) {
        SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
        const fs::path above = dir / ("case" + std::to_string(n++));
        const fs::path folder = folder_of_length(above / "save", length);
        qvtest::write_file(folder.parent_path() / decoy, "not in the saved folder");
        for (const char* name : stale)
            qvtest::write_file(folder / name, "half a sav");
        for (const std::string& name : kept)
            if (name.ends_with("folder"))
                fs::create_directory(folder / name);
            else
                qvtest::write_file(folder / name, "keep");

        ASSERT_TRUE(qv::replace_file(folder / "Slot1.n", "new"));

        std::set<std::string> after = kept;
        after.insert("Slot1.n");
        EXPECT_EQ(qvtest::names_in(folder), after);
        EXPECT_EQ(qvtest::read_file(folder / "Slot1.n"), "new");
        EXPECT_EQ(qvtest::read_file(folder.parent_path() / decoy), "not in the saved folder");
    }
    EXPECT_EQ(qvtest::read_file(dir / decoy), "not in the saved folder");
}

// Replacing, copying and reading a file, in the ways a save does: a new file, then an existing one,
// then its backup, all of which must come back as written with nothing else left in the folder.
void save_and_read_back(const fs::path& folder) {
    const fs::path script = folder / "Slot1.n";
    const fs::path backup = folder / "Slot1.bak";
    ASSERT_TRUE(qv::replace_file(script, "first\r\n"));
    const qv::FileResult replaced = qv::replace_file(script, "second\r\n");
    ASSERT_TRUE(replaced) << replaced.reason;
    const qv::FileResult copied = qv::copy_file_over(script, backup);
    ASSERT_TRUE(copied) << copied.reason;
    std::string bytes;
    EXPECT_TRUE(qv::read_whole_file(backup, bytes));
    EXPECT_EQ(bytes, "second\r\n");
    EXPECT_TRUE(qv::can_read_file(script));
    EXPECT_FALSE(qv::can_read_file(folder));
    EXPECT_EQ(qvtest::names_in(folder), (std::set<std::string>{"Slot1.bak", "Slot1.n"}));
}

// Folder names that Windows-1252 cannot hold: a path narrowed to the system's 8-bit code page on
// the way would name another folder, or none.
TEST_F(FileReplace, SavesInFoldersNamedInGreekAndJapanese) {
    const std::u8string folders[] = {u8"Αποθηκευμένα παιχνίδια", u8"セーブデータ", u8"Ωμέγα・終わり"};
    for (const std::u8string& name : folders) {
        const std::string utf8(name.begin(), name.end());
        SCOPED_TRACE(utf8);
        const fs::path folder = dir.path() / fs::path(name);
        fs::create_directory(folder);
        save_and_read_back(folder);
        EXPECT_EQ(names().count(utf8), 1u);
    }
    EXPECT_EQ(names().size(), std::size(folders));
}

// Paths up to the classic limit of 260 characters and past it. The temporary file's name is some
// 30 characters longer than the file's, so a file just under the limit has a temporary file past it.
TEST_F(FileReplace, SavesAtEveryPathLengthAroundTheClassicLimit) {
    int n = 0;
    for (const std::size_t length : {200u, 230u, 247u, 248u, 259u, 260u, 261u, 300u, 1000u}) {
        SCOPED_TRACE("a file path of " + std::to_string(length) + " characters");
        const fs::path folder = folder_of_length(dir / ("case" + std::to_string(n++)), length - 8);
        ASSERT_EQ((folder / "Slot1.n").native().size(), length);
        save_and_read_back(folder);
    }
}

TEST(WindowsPath, LongPathsTakeTheExtendedFormAndShortOnesStayAsTheyAre) {
#ifndef _WIN32
    GTEST_SKIP() << "the extended path form is Windows's own";
#else
    const std::wstring x240(240, L'x');
    const struct {
        std::wstring given;
        std::wstring handed;
    } cases[] = {
        {LR"(C:\Run\save\Slot1.n)", LR"(C:\Run\save\Slot1.n)"},
        {LR"(C:/Run/./save/../save/Slot1.n)", LR"(C:\Run\save\Slot1.n)"},
        {LR"(C:\)" + x240 + LR"(\ab)", LR"(C:\)" + x240 + LR"(\ab)"},         // 246 characters
        {LR"(C:\)" + x240 + LR"(\abcd)", LR"(\\?\C:\)" + x240 + LR"(\abcd)"}, // 248: too long for a folder
        {LR"(C:\)" + x240 + LR"(\Slot1.n)", LR"(\\?\C:\)" + x240 + LR"(\Slot1.n)"},
        {LR"(C:\)" + x240 + LR"(\..\)" + x240 + LR"(\Slot1.n)", LR"(\\?\C:\)" + x240 + LR"(\Slot1.n)"},
        {LR"(C:/)" + x240 + L"/" + x240, LR"(\\?\C:\)" + x240 + L"\\" + x240},
        {LR"(\\server\share\)" + x240, LR"(\\?\UNC\server\share\)" + x240},
        {LR"(\\?\C:\Run\save\Slot1.n)", LR"(\\?\C:\Run\save\Slot1.n)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::windows_path(c.given), c.handed) << fs::path(c.given).string();
    qvtest::ScratchDir dir;
    const CurrentFolder here(dir.path());
    EXPECT_EQ(qv::windows_path(L"Slot1.n"), (fs::current_path() / L"Slot1.n").native());
#endif
}

// The save waits a little for another program that holds the file open: one that lets go soon
// after sees the save go through; one that holds on is named as the reason, and the file and
// its folder stay as they were.
TEST_F(FileReplace, FileHeldOpenByAnotherProgramIsWaitedForThenNamedAndLeftAsItWas) {
#ifndef _WIN32
    GTEST_SKIP() << "an open file never keeps a rename from replacing it on POSIX: sharing modes are Windows's";
#else
    for (const auto& hold : holds) {
        for (const bool lets_go : {true, false}) {
            SCOPED_TRACE(std::string(hold.how) + (lets_go ? ", let go soon" : ", held on"));
            qvtest::write_file(file, "old");
            HeldOpen held(file, hold.share);
            ASSERT_TRUE(held.holds());
            std::thread other_program([&held, lets_go] {
                if (lets_go) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    held.release();
                }
            });

            const qv::FileResult result = qv::replace_file(file, "new");
            other_program.join();
            held.release();
            EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
            if (lets_go) {
                EXPECT_TRUE(result) << result.reason;
                EXPECT_EQ(qvtest::read_file(file), "new");
                continue;
            }
            EXPECT_FALSE(result);
            EXPECT_EQ(result.stage, hold.blocked) << result.reason;
            EXPECT_EQ(result.error, std::error_code(ERROR_SHARING_VIOLATION, std::system_category())) << result.reason;
            EXPECT_TRUE(result.reason.starts_with("Another program holds the file open")) << result.reason;
            EXPECT_TRUE(result.reason.ends_with("Slot1.n")) << result.reason;
            EXPECT_EQ(qvtest::read_file(file), "old");
        }
    }
#endif
}

// A script or backup that the user hid stays hidden after a save, and so does a system file.
TEST_F(FileReplace, ReplacedFileKeepsItsHiddenAndSystemAttributes) {
#ifndef _WIN32
    GTEST_SKIP() << "file attributes are Windows's; on POSIX a file is hidden by its name, which a save keeps";
#else
    const fs::path backup = dir / "Slot1.bak";
    for (const DWORD kept : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                             DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        SCOPED_TRACE("attributes " + std::to_string(kept));
        qvtest::write_file(file, "old script");
        qvtest::write_file(backup, "old backup");
        for (const fs::path& p : {file, backup})
            ASSERT_TRUE(::SetFileAttributesW(p.c_str(), kept));

        const qv::FileResult copied = qv::copy_file_over(file, backup);
        EXPECT_TRUE(copied) << copied.reason;
        const qv::FileResult saved = qv::replace_file(file, "new script");
        EXPECT_TRUE(saved) << saved.reason;

        EXPECT_EQ(qvtest::read_file(backup), "old script");
        EXPECT_EQ(qvtest::read_file(file), "new script");
        for (const fs::path& p : {file, backup})
            EXPECT_EQ(::GetFileAttributesW(p.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), kept)
                << p.filename().string();
        EXPECT_EQ(names(), (std::set<std::string>{"Slot1.bak", "Slot1.n"}));
        for (const fs::path& p : {file, backup})
            ::SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
#endif
}

// A new file is made plain: nothing of another file's attributes comes with it.
TEST_F(FileReplace, NewFileIsNeitherHiddenNorSystem) {
#ifndef _WIN32
    GTEST_SKIP() << "file attributes are Windows's";
#else
    qvtest::write_file(file, "hidden script");
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(qv::copy_file_over(file, dir / "Slot1.bak"));
    ASSERT_TRUE(qv::replace_file(dir / "Slot2.n", "new"));
    for (const char* name : {"Slot1.bak", "Slot2.n"})
        EXPECT_EQ(::GetFileAttributesW((dir / name).c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u)
            << name;
#endif
}

} // namespace
