#include "script/save_slot.h"

#include "script/file_replace.h"

#include <system_error>
#include <utility>

namespace qv {
namespace {

namespace fs = std::filesystem;

// What a backup held before a save, so that a save that fails after the copy can put it back.
struct BackupBefore {
    bool existed = false;
    std::optional<std::string> bytes; // nothing when it could not be read
};

BackupBefore keep(const fs::path& backup) {
    BackupBefore before;
    before.existed = !is_absent(backup);
    std::string bytes;
    if (before.existed && read_whole_file(backup, bytes))
        before.bytes = std::move(bytes);
    return before;
}

FileResult put_back(const fs::path& backup, const BackupBefore& before) {
    if (before.bytes)
        return replace_file(backup, *before.bytes);
    if (before.existed)
        return FileResult::failure("It could not be read before the save");
    return remove_file(backup);
}

SaveOutcome stopped(SaveStep step, FileResult why = {}) {
    SaveOutcome outcome;
    outcome.failed = step;
    outcome.reason = std::move(why.reason);
    outcome.error = why.error;
    return outcome;
}

} // namespace

SaveOutcome save_slot(SaveScript& store, const SaveValues& values, const fs::path& script, const fs::path& backup,
                      bool with_backup) {
    if (!store.filled())
        return stopped(SaveStep::nothing_read);
    if (store.linecount() > maxstoredlines)
        return stopped(SaveStep::too_many_lines);
    for (const TextField f : text_fields) {
        // Lines end at a CR, so a CR in a field would split its command line in two. (A lone LF
        // belongs to a line and is written back as read.)
        if (text_of(values, f).find('\r') != std::string::npos) {
            SaveOutcome outcome = stopped(SaveStep::unwritable_field);
            outcome.field = f;
            return outcome;
        }
    }
    if (is_absent(script))
        return stopped(SaveStep::script_missing);

    SaveOutcome outcome;
    BackupBefore before;
    if (with_backup) {
        before = keep(backup);
        if (FileResult copied = copy_file_over(script, backup); !copied)
            return stopped(SaveStep::backup_copy, std::move(copied));
        outcome.backup = BackupState::copied;
    }
    if (FileResult written = store.Save_save(script, values); !written) {
        outcome.failed = SaveStep::script_write;
        outcome.reason = std::move(written.reason);
        outcome.error = written.error;
        if (with_backup) {
            if (FileResult restored = put_back(backup, before); restored) {
                outcome.backup = BackupState::put_back;
            } else {
                outcome.backup = BackupState::not_put_back;
                outcome.backup_reason = std::move(restored.reason);
                outcome.backup_error = restored.error;
            }
        }
    }
    return outcome;
}

} // namespace qv
