#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace qv {

// The step of replacing, copying or reading a file at which it failed.
enum class FileStage {
    none,   // nothing failed
    link,   // following a symbolic link to the file it names
    look,   // looking at what the path names
    probe,  // checking that an existing file may be written
    temp,   // creating the temporary file beside the target
    write,  // writing the temporary file
    flush,  // flushing it to disk
    place,  // putting it in the target's place
    read,   // reading a file
    remove, // removing a file
};

// The outcome of an operation on a file that the user must hear about when it fails.
// `reason` is a sentence a user understands, ending with the system's own error text (or, when
// another program holds the file open, naming the file). `error` and `stage` say the same for
// code that acts on a failure: the system's error code and the step that failed.
struct [[nodiscard]] FileResult {
    bool ok = true;
    std::string reason;
    std::error_code error;
    FileStage stage = FileStage::none;

    FileResult() = default;
    FileResult(bool ok_, std::string why, std::error_code ec = {}, FileStage at = FileStage::none)
        : ok(ok_), reason(std::move(why)), error(ec), stage(at) {}

    explicit operator bool() const { return ok; }
    static FileResult success() { return {}; }
    static FileResult failure(std::string why) { return {false, std::move(why)}; }
    static FileResult failure(std::string why, std::error_code ec, FileStage at) {
        return {false, std::move(why), ec, at};
    }
};

// Replaces `target` whole or not at all: the bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the target, then the folder is flushed too.
// The target's permission bits are kept (never widened); a symbolic link is written through
// to the file it names. A target that exists but could not be opened for writing (read-only)
// is refused. On any failure the target is left exactly as it was and no temporary file stays.
FileResult replace_file(const std::filesystem::path& target, std::string_view bytes);

// Reads the whole file at `path` into `bytes`. A folder, a missing or unreadable file, or a
// read that fails part-way is a failure, and `bytes` is then left empty.
FileResult read_whole_file(const std::filesystem::path& path, std::string& bytes);

// True when `path` names an ordinary file that opens for reading. A folder is none; nor is a
// pipe or a device, which is never read from.
bool can_read_file(const std::filesystem::path& path);

// True only when the system says that nothing at all stands at `path` (no file, no folder), so
// that "gone" is told apart from "cannot tell".
bool is_absent(const std::filesystem::path& path);

// Removes the file at `path`; a file that is not there counts as removed.
FileResult remove_file(const std::filesystem::path& path);

#ifdef _WIN32
// The form in which this unit hands `path` to Windows: absolute, and from the classic length
// limit on in the extended form (\\?\C:\... or \\?\UNC\server\...), which Windows takes at any
// length. Wine takes paths of any length in any form, so its tests check this form as text.
std::wstring windows_path(const std::filesystem::path& path);
#endif

// Copies `source` over `target` the same whole-or-nothing way (for the backup of a script):
// an existing target is never truncated first, so a failure leaves the old copy intact.
FileResult copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace qv
