// What "Save" (the script copied over its backup, then written) does to the files around it:
// permissions, symbolic links and temporary files.
#include "scratch_dir.h"
#include "script/save_slot.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using fs::perms;

// Reads the script into a fresh store, then saves edited_values(0) over it with the backup ticked;
// an ASSERT failure here returns only from this helper, and the calling test goes on to its own
// checks.
void save(const fs::path& script, const fs::path& backup) {
    qv::SaveScript store;
    qv::SaveValues values;
    ASSERT_TRUE(store.open_save(script, values));
    ASSERT_TRUE(qv::save_slot(store, qvtest::edited_values(0), script, backup, true));
}

// Permission bits as the octal text that ls and chmod use.
std::string octal(perms p) {
    char text[8];
    // Masking with perms::all keeps at most nine bits, so the text is at most three digits and
    // fits the buffer; owner read and write plus group read prints as "640".
    std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(p & perms::all));
    return text;
}

#ifndef _WIN32
// fs::status follows symbolic links, so this reports the mode of the file a link points to.
std::string mode_of(const fs::path& p) { return octal(fs::status(p).permissions()); }
#endif

struct ModeCase {
    perms script;
    std::optional<perms> backup; // none: the slot has no backup yet
    // The mode the backup must have once the save has made or overwritten it.
    perms backup_after;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "script " << octal(c.script) << ", backup " << (c.backup ? octal(*c.backup) : "none");
}

class SaveKeepsModes : public testing::TestWithParam<ModeCase> {};

TEST_P(SaveKeepsModes, NeitherFileBecomesMoreOpen) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX permission bits nor a umask";
#else
    const ModeCase& c = GetParam();
    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot1.n";
    const fs::path backup = dir / "Slot1.bak";
    qvtest::write_file(script, qvtest::realistic_script(50));
    fs::permissions(script, c.script);
    if (c.backup) {
        qvtest::write_file(backup, "old\r\n");
        fs::permissions(backup, *c.backup);
    }
    // A umask of 022 would let a newly made file be read by group and others. Fixing it here shows
    // that a new backup takes the script's mode rather than the umask's default; the old mask is
    // put back straight after the save.
    const mode_t old_mask = ::umask(022);
    save(script, backup);
    ::umask(old_mask);
    EXPECT_EQ(mode_of(script), octal(c.script));
    EXPECT_EQ(mode_of(backup), octal(c.backup_after));
#endif
}

constexpr perms rw_owner = perms::owner_read | perms::owner_write;
constexpr perms r_group = perms::group_read;
constexpr perms r_others = perms::others_read;

// The cases cover both directions: a new backup copies the script (600 stays 600, not 644), and an
// existing backup keeps its own mode whether it is stricter (600 under a 644 script) or looser
// (644 under a 600 script).
INSTANTIATE_TEST_SUITE_P(
    Save, SaveKeepsModes,
    testing::Values(ModeCase{rw_owner, std::nullopt, rw_owner},                     // a private script's new backup
                    ModeCase{rw_owner | r_group, std::nullopt, rw_owner | r_group}, //
                    ModeCase{rw_owner | r_group | r_others, rw_owner, rw_owner},    // an existing backup keeps its own
                    ModeCase{rw_owner, rw_owner | r_group | r_others, rw_owner | r_group | r_others}));

TEST(SaveThroughLinks, LinkedScriptAndBackupStayLinksAndTheirTargetsChange) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege or developer mode on Windows, and Wine shows them as plain files";
#else
    qvtest::ScratchDir dir;
    const fs::path real_script = dir / "elsewhere" / "Slot2.n";
    const fs::path real_backup = dir / "elsewhere" / "Slot2.bak";
    const std::string original = qvtest::realistic_script(50);
    qvtest::write_file(real_script, original);
    qvtest::write_file(real_backup, "old\r\n");
    fs::create_directory(dir / "save");
    // A relative link target resolves from the link's own folder, so save/../elsewhere reaches the
    // real script; the backup's link is absolute, so both kinds of link are covered.
    fs::create_symlink("../elsewhere/Slot2.n", dir / "save" / "Slot2.n");
    fs::create_symlink(real_backup, dir / "save" / "Slot2.bak");

    save(dir / "save" / "Slot2.n", dir / "save" / "Slot2.bak");

    EXPECT_TRUE(fs::is_symlink(dir / "save" / "Slot2.n"));
    EXPECT_TRUE(fs::is_symlink(dir / "save" / "Slot2.bak"));
    // The backup's target now holds the old script, and the script's target holds the edited text.
    EXPECT_EQ(qvtest::read_file(real_backup), original);
    EXPECT_NE(qvtest::read_file(real_script), original);
    EXPECT_NE(qvtest::read_file(real_script).find(".addcookie \"__objective\" \"Sail north\""), std::string::npos);
#endif
}

TEST(SaveAfterAKilledSave, TemporaryFilesOfTheSameFilesGoOthersStay) {
    qvtest::ScratchDir dir;
    const fs::path script = dir / "Slot1.n";
    const fs::path backup = dir / "Slot1.bak";
    qvtest::write_file(script, qvtest::realistic_script(50));
    // What saves killed half-way leave behind, beside files of other slots and of the game.
    const char* stale[] = {".Slot1.n.qvtmp-17-0", ".Slot1.bak.qvtmp-17-1"};
    // These must survive: a name for another slot that shares the prefix, a temporary name without
    // the leading dot, and plain files beside the slot.
    const char* others[] = {".Slot10.n.qvtmp-17-2", "Slot1.n.qvtmp-17-3", ".Slot1.notes", "Slot1.bmp"};
    for (const char* name : stale)
        qvtest::write_file(dir / name, "half a sav");
    for (const char* name : others)
        qvtest::write_file(dir / name, "keep");

    save(script, backup);

    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : others)
        EXPECT_EQ(qvtest::read_file(dir / name), "keep") << name;
}

} // namespace
