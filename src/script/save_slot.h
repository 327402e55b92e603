#pragma once

#include "script/savescript.h"
#include "script/savevalues.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace qv {

// The step at which saving a slot stopped.
enum class SaveStep {
    none,             // the script was saved
    nothing_read,     // no read has filled the store: there is nothing to write
    too_many_lines,   // the store kept only the first 10,000 lines: writing it would cut the script
    unwritable_field, // a field holds a line break, which would split its command line
    script_missing,   // the script is no longer there, and a save never creates one
    backup_copy,      // the script could not be copied over its backup
    script_write,     // the script could not be written
};

// What the save left in the slot's backup.
enum class BackupState {
    untouched,    // not copied: unticked, or the save stopped before the copy
    copied,       // holds the script as it was before the save
    put_back,     // the script write failed and the backup holds what it held before the save again
    not_put_back, // the script write failed and the backup still holds the script as it is on disk
};

struct [[nodiscard]] SaveOutcome {
    SaveStep failed = SaveStep::none;
    std::optional<TextField> field; // the first unwritable field
    std::string reason;             // for a failed copy or write: why, ending with the system's words
    std::error_code error;          // for a failed copy or write: the system's error code
    BackupState backup = BackupState::untouched;
    std::string backup_reason;    // for not_put_back: why
    std::error_code backup_error; // for not_put_back: the system's error code, when it gave one

    explicit operator bool() const { return failed == SaveStep::none; }
};

// Saves the slot whose script is `script`: the line store of `store`, its command lines rebuilt
// from `values`. With `with_backup` the script is first copied over `backup`. Checks that need no
// file come first (a store that a read has filled, of at most 10,000 lines, fields that can be
// written), so a refused save touches no file; after them the script must still exist.
// When the script write fails after the copy, the earlier backup (or its absence) is put back.
// The script and the store change only when the save succeeds.
SaveOutcome save_slot(SaveScript& store, const SaveValues& values, const std::filesystem::path& script,
                      const std::filesystem::path& backup, bool with_backup);

} // namespace qv
