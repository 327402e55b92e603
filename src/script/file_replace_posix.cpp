// The file unit's primitives for POSIX systems, through the system calls themselves.

#include "script/file_replace_platform.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::detail {
namespace {

std::error_code errno_code() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

// Why what `st` describes is no file to read: a folder, though the system lets one open it, or
// a pipe or a device, whose opening or reading can wait forever or do something.
std::error_code not_ordinary(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return {};
    return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
}

// Opens `path` for reading if it is an ordinary file: looked at before it is opened, and once
// more after, in case it was swapped in between (opened without waiting, so a pipe cannot hold it).
// `st` then describes the file opened.
std::error_code open_ordinary(const fs::path& path, int& fd, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0)
        return errno_code();
    if (const auto ec = not_ordinary(st))
        return ec;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno_code();
    std::error_code ec = ::fstat(fd, &st) != 0 ? errno_code() : not_ordinary(st);
    if (ec) {
        ::close(fd);
        fd = -1;
    }
    return ec;
}

// Closes the temporary file and, unless it was put in place, removes it.
struct TempFile {
    int fd = -1;
    fs::path path;
    bool placed = false;
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        if (!placed && !path.empty())
            ::unlink(path.c_str());
    }
};

} // namespace

// Reads the file whole, with the same system calls that write files.
std::error_code read_whole(const fs::path& path, std::string& bytes) {
    bytes.clear();
    int fd = -1;
    struct stat st {};
    if (const auto ec = open_ordinary(path, fd, st))
        return ec;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The size is only a hint: one byte more lets the first read find the end, and whatever
    // follows the size is read on until the end.
    bytes.resize(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const auto ec = errno_code();
            bytes.clear();
            return ec;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return {};
}

bool can_read(const fs::path& path) {
    int fd = -1;
    struct stat st {};
    return !open_ordinary(path, fd, st) && ::close(fd) == 0;
}

bool absent(const fs::path& path) {
    std::error_code ec;
    return !fs::exists(path, ec) && !ec;
}

std::error_code remove_one(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return ec;
}

void remove_stale_temps(const fs::path& file) {
    const auto prefix = temp_prefix(file).native();
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder_of(file), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        if (it->path().filename().native().starts_with(prefix) && it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}

FileResult replace_resolved(const fs::path& file, std::string_view bytes, fs::perms new_file_perms) {
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return failure(FileStage::look, no_look, errno_code());
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return failure(
                FileStage::look, no_file,
                std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument));
        // Only probed, never written in place. Root may open anything, so a file without any
        // write bit is taken as read-only on purpose.
        const int probe = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            return failure(FileStage::probe, not_writable, errno_code());
        ::close(probe);
        if ((st.st_mode & 0222) == 0)
            return failure(FileStage::probe, not_writable, std::make_error_code(std::errc::permission_denied));
    }
    TempFile temp;
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.path = temp_name_beside(file);
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         exists ? 0600 : static_cast<mode_t>(new_file_perms & fs::perms::all));
        if (temp.fd < 0 && errno != EEXIST) {
            const auto ec = errno_code();
            temp.path.clear();
            return failure(FileStage::temp, no_temp, ec);
        }
    }
    if (temp.fd < 0) {
        temp.path.clear();
        return failure(FileStage::temp, no_temp, std::make_error_code(std::errc::file_exists));
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(temp.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failure(FileStage::write, no_write,
                           n == 0 ? std::make_error_code(std::errc::io_error) : errno_code());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (exists) {
        // Keep the owner where we may, then the permission bits exactly. Only root may give a file
        // away; for anyone else the file becomes theirs, as any new file would, so the change of
        // owner is a best effort and its failure no reason to fail the save.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            [[maybe_unused]] const bool owner_kept = ::fchown(temp.fd, st.st_uid, st.st_gid) == 0;
        }
        if (::fchmod(temp.fd, st.st_mode & 0777) != 0)
            return failure(FileStage::write, no_write, errno_code());
    }
    if (::fsync(temp.fd) != 0)
        return failure(FileStage::flush, no_flush, errno_code());
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        return failure(FileStage::write, no_write, errno_code());
    if (::rename(temp.path.c_str(), file.c_str()) != 0)
        return failure(FileStage::place, no_rename, errno_code());
    temp.placed = true;
    // The new content is in place; flushing the folder makes the rename itself survive a power
    // loss. Some file systems cannot do it, which is no reason to call the save failed.
    if (const int dir = ::open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return FileResult::success();
}

std::error_code copy_perms(const fs::path& source, fs::perms& perms) {
    // A new copy is no more open to others than the file it copies.
    std::error_code ec;
    perms = fs::status(source, ec).permissions() & fs::perms::all;
    return ec;
}

} // namespace qv::detail
