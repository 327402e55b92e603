#include "script/file_replace.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fs::perms;

class ReplaceFile : public ::testing::Test {
protected:
    qvtest::ScratchDir dir;
    fs::path file = dir / "Slot1.n";

    // Names in the folder, so a test sees that no temporary file was left behind.
    std::set<std::string> names() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir.path()))
            n.insert(e.path().filename().string());
        return n;
    }

    static unsigned mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(ReplaceFile, CreatesAMissingFile) {
    ASSERT_TRUE(qv::replace_file(file, "new\r\n"));
    EXPECT_EQ(qvtest::read_file(file), "new\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(ReplaceFile, ReplacesContentAndKeepsThePermissionBits) {
    for (const unsigned bits : {0600u, 0640u, 0664u}) {
        qvtest::write_file(file, "old content that is longer");
        ASSERT_EQ(::chmod(file.c_str(), bits), 0);
        ASSERT_TRUE(qv::replace_file(file, "new"));
        EXPECT_EQ(qvtest::read_file(file), "new");
        EXPECT_EQ(mode(file), bits);
    }
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(ReplaceFile, ReadOnlyTargetIsRefusedEvenForRoot) {
    qvtest::write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const auto result = qv::replace_file(file, "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::probe) << result.reason;
    EXPECT_NE(result.reason.find("read-only"), std::string::npos) << result.reason;
    EXPECT_EQ(qvtest::read_file(file), "old");
    EXPECT_EQ(mode(file), 0444u);
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.n"});
}

TEST_F(ReplaceFile, FolderOrMissingFolderIsAFailure) {
    fs::create_directory(dir / "sub");
    EXPECT_FALSE(qv::replace_file(dir / "sub", "x"));
    const auto result = qv::replace_file(dir / "missing" / "Slot1.n", "x");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::temp) << result.reason;
    EXPECT_EQ(result.error, std::errc::no_such_file_or_directory) << result.reason;
    EXPECT_EQ(names(), std::set<std::string>{"sub"});
}

TEST_F(ReplaceFile, WritesThroughASymbolicLink) {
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
}

TEST_F(ReplaceFile, UnwritableFolderLeavesTheFileAsItWas) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the write as another user";
    // The file itself may be written by anyone; only the folder refuses a new file.
    fs::permissions(dir.path(), perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                    perms::others_exec);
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
}

TEST_F(ReplaceFile, CopyFileOverReplacesTheTargetWhole) {
    qvtest::write_file(dir / "Slot1.bak", "older backup, longer than the script");
    qvtest::write_file(file, std::string_view("script\r\n\0\xff", 10));
    ASSERT_TRUE(qv::copy_file_over(file, dir / "Slot1.bak"));
    EXPECT_EQ(qvtest::read_file(dir / "Slot1.bak"), qvtest::read_file(file));
}

TEST_F(ReplaceFile, CopyFromAMissingSourceLeavesTheTarget) {
    qvtest::write_file(dir / "Slot1.bak", "backup");
    const auto result = qv::copy_file_over(dir / "missing.n", dir / "Slot1.bak");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, qv::FileStage::read) << result.reason;
    EXPECT_EQ(result.error, std::errc::no_such_file_or_directory) << result.reason;
    EXPECT_EQ(qvtest::read_file(dir / "Slot1.bak"), "backup");
    EXPECT_FALSE(qv::copy_file_over(dir.path(), dir / "Slot1.bak"));
    EXPECT_EQ(names(), std::set<std::string>{"Slot1.bak"});
}

} // namespace
