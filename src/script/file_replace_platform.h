#pragma once

// What the file unit's portable part and its one file per platform (file_replace_posix.cpp,
// file_replace_windows.cpp) share. Nothing outside the unit includes this.

#include "script/file_replace.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace qv::detail {

namespace fs = std::filesystem;

// Shared by the portable part and the platform files.

FileResult failure(FileStage stage, std::string_view what, std::error_code ec);

// What every temporary name for `file` begins with.
fs::path temp_prefix(const fs::path& file);

// A name beside `file` that no other writer picks: hidden, with a random part.
fs::path temp_name_beside(const fs::path& file);

// The folder that holds `file`.
fs::path folder_of(const fs::path& file);

inline constexpr std::string_view not_writable = "The file is read-only or may not be written";
inline constexpr std::string_view no_file = "The path does not name an ordinary file";
inline constexpr std::string_view no_look = "Could not look at the file";
inline constexpr std::string_view no_temp = "Could not create a temporary file in the file's folder";
inline constexpr std::string_view no_write = "Could not write the new content (nothing was changed)";
inline constexpr std::string_view no_flush = "Could not flush the new content to disk (nothing was changed)";
inline constexpr std::string_view no_rename = "Could not put the new content in place (nothing was changed)";

// What each platform's file gives, with its own system calls.

// Reads the whole file at `path` into `bytes`. A folder is no file to read, nor is a pipe or a
// device; a missing or unreadable file, or a read that fails part-way, gives the system's error,
// and `bytes` is then left empty.
std::error_code read_whole(const fs::path& path, std::string& bytes);

// True when `path` is an ordinary file that opens for reading.
bool can_read(const fs::path& path);

// True only when the system says that nothing at all stands at `path` (no file, no folder), so
// that "gone" is told apart from "cannot tell".
bool absent(const fs::path& path);

// Removes the file at `path`; a file that is not there counts as removed.
std::error_code remove_one(const fs::path& path);

// Temporary files for `file` that an earlier save left behind when it was killed or the power
// went: the file now holds newer content, so they are of no use. (A second instance saving the
// same file at this very moment would lose its temporary file and report its save failed.)
void remove_stale_temps(const fs::path& file);

// Replaces `file`, whose symbolic links are already followed, with `bytes` whole or not at all,
// as replace_file promises: an existing file must be an ordinary one that may be written, and
// keeps its permissions; a new one is created with `new_file_perms`, where the system has such
// bits. On any failure `file` is left as it was and no temporary file stays.
FileResult replace_resolved(const fs::path& file, std::string_view bytes, fs::perms new_file_perms);

// The permissions a new copy of `source` is created with, or why they could not be told.
std::error_code copy_perms(const fs::path& source, fs::perms& perms);

} // namespace qv::detail
