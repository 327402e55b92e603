// The portable part of the file unit. What each platform does with its own system calls is in
// file_replace_posix.cpp or file_replace_windows.cpp, behind file_replace_platform.h.

#include "script/file_replace.h"

#include "script/file_replace_platform.h"

#include <atomic>
#include <random>
#include <system_error>

namespace qv {

namespace detail {

FileResult failure(FileStage stage, std::string_view what, std::error_code ec) {
    return FileResult::failure(std::string(what) + ": " + ec.message(), ec, stage);
}

fs::path temp_prefix(const fs::path& file) {
    fs::path name = ".";
    name += file.filename();
    name += ".qvtmp-";
    return name;
}

fs::path temp_name_beside(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    fs::path name = temp_prefix(file);
    name += std::to_string(seed) + "-" + std::to_string(counter++);
    return file.parent_path() / name;
}

fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

} // namespace detail

namespace {

namespace fs = std::filesystem;

// The file that `target` finally names. A symbolic link is followed (also when what it names
// does not exist yet), so the new content goes to that file and the link stays a link.
std::error_code follow_links(fs::path& file) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
            return {};
        fs::path next = fs::read_symlink(file, ec);
        if (ec)
            return ec;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

} // namespace

FileResult read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    if (const auto ec = detail::read_whole(path, bytes))
        return detail::failure(FileStage::read, "Could not read the file", ec);
    return FileResult::success();
}

bool can_read_file(const std::filesystem::path& path) { return detail::can_read(path); }

bool is_absent(const std::filesystem::path& path) { return detail::absent(path); }

FileResult remove_file(const std::filesystem::path& path) {
    if (const auto ec = detail::remove_one(path))
        return detail::failure(FileStage::remove, "Could not remove the file", ec);
    return FileResult::success();
}

namespace {

// A target that does not exist yet is created with `new_file_perms`, less the process's umask.
FileResult replace_target(const fs::path& target, std::string_view bytes, fs::perms new_file_perms) {
    fs::path file = target;
    if (const auto ec = follow_links(file))
        return detail::failure(FileStage::link, "Could not follow the symbolic link", ec);
    FileResult result = detail::replace_resolved(file, bytes, new_file_perms);
    if (result)
        detail::remove_stale_temps(file);
    return result;
}

} // namespace

FileResult replace_file(const std::filesystem::path& target, std::string_view bytes) {
    using fs::perms;
    return replace_target(target, bytes,
                          perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                              perms::others_read | perms::others_write);
}

FileResult copy_file_over(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::string bytes;
    if (const auto ec = detail::read_whole(source, bytes))
        return detail::failure(FileStage::read, "Could not read the file to copy", ec);
    fs::perms new_copy_perms{};
    if (const auto ec = detail::copy_perms(source, new_copy_perms))
        return detail::failure(FileStage::read, "Could not read the file to copy", ec);
    return replace_target(target, bytes, new_copy_perms);
}

} // namespace qv
