#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The outcome of an operation on a file that the user must hear about when it fails.
// `reason` is a sentence a user understands, ending with the system's own error text.
struct FileResult {
    bool ok = true;
    std::string reason;

    explicit operator bool() const { return ok; }
    static FileResult success() { return {}; }
    static FileResult failure(std::string why) { return {false, std::move(why)}; }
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

// Copies `source` over `target` the same whole-or-nothing way (for the backup of a script):
// an existing target is never truncated first, so a failure leaves the old copy intact.
FileResult copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace qv
