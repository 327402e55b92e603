#include "script/file_replace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <chrono>
#include <thread>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {
namespace {

namespace fs = std::filesystem;

FileResult failure(FileStage stage, std::string_view what, std::error_code ec) {
    return FileResult::failure(std::string(what) + ": " + ec.message(), ec, stage);
}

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

// What every temporary name for `file` begins with.
fs::path temp_prefix(const fs::path& file) {
    fs::path name = ".";
    name += file.filename();
    name += ".qvtmp-";
    return name;
}

// A name beside `file` that no other writer picks: hidden, with a random part.
fs::path temp_name_beside(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    fs::path name = temp_prefix(file);
    name += std::to_string(seed) + "-" + std::to_string(counter++);
    return file.parent_path() / name;
}

// The folder that holds `file`.
fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

constexpr std::string_view not_writable = "The file is read-only or may not be written";
constexpr std::string_view no_file = "The path does not name an ordinary file";
constexpr std::string_view no_look = "Could not look at the file";
constexpr std::string_view no_temp = "Could not create a temporary file in the file's folder";
constexpr std::string_view no_write = "Could not write the new content (nothing was changed)";
constexpr std::string_view no_flush = "Could not flush the new content to disk (nothing was changed)";
constexpr std::string_view no_rename = "Could not put the new content in place (nothing was changed)";

#ifdef _WIN32

std::error_code win_error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

std::error_code last_error() { return win_error(::GetLastError()); }

// `p` as every Windows call here is given it: absolute, and from the classic length limit on in
// the extended form (\\?\), which reaches to some 32,000 characters. That form is taken
// literally, so it is made from the full path, in which "." and ".." are resolved and "/" is
// "\\" already. Folders are limited 12 characters below files, so the form starts there.
std::wstring win_path(const fs::path& p) {
    const std::wstring& given = p.native();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return given; // the call that is given it tells what is wrong with it
        const bool fits = length < full.size();
        full.resize(length);
        if (fits)
            break;
    }
    constexpr std::wstring_view extended = LR"(\\?\)", device = LR"(\\.\)", unc = LR"(\\)";
    if (full.size() < MAX_PATH - 12 || full.starts_with(extended) || full.starts_with(device))
        return full;
    if (full.starts_with(unc))
        return std::wstring(extended) + L"UNC\\" + full.substr(unc.size());
    return std::wstring(extended) + full;
}

// A handle that closes when it goes out of scope.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};

// Opens `path` for reading when it is an ordinary file. A folder is no file to read; nor is a
// pipe or a device, which is closed again unread. Whatever else keeps the file from being read
// (it is missing, or may not be read) is for the opening to tell.
std::error_code open_for_reading(const fs::path& path, Handle& file) {
    const std::wstring name = win_path(path);
    const DWORD attrs = ::GetFileAttributesW(name.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    file.h = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.h == INVALID_HANDLE_VALUE)
        return last_error();
    if (::GetFileType(file.h) != FILE_TYPE_DISK)
        return std::make_error_code(std::errc::invalid_argument);
    return {};
}

std::error_code read_whole(const fs::path& path, std::string& bytes) {
    bytes.clear();
    Handle file;
    if (const auto ec = open_for_reading(path, file))
        return ec;
    // The size is only a hint; whatever follows it is read on until the end.
    if (LARGE_INTEGER size{}; ::GetFileSizeEx(file.h, &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.h, chunk, sizeof chunk, &got, nullptr)) {
            bytes.clear();
            return last_error();
        }
        if (got == 0)
            return {};
        bytes.append(chunk, got);
    }
}

bool can_read(const fs::path& path) {
    Handle file;
    return !open_for_reading(path, file);
}

bool absent(const fs::path& path) {
    if (::GetFileAttributesW(win_path(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

std::error_code remove_one(const fs::path& path) {
    if (::DeleteFileW(win_path(path).c_str()))
        return {};
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? std::error_code() : win_error(err);
}

// Temporary files for `file` that an earlier save left behind when it was killed or the power
// went: the file now holds newer content, so they are of no use. (A second instance saving the
// same file at this very moment would lose its temporary file and report its save failed.)
// The folder is listed through Windows itself: the standard library of mingw-w64 lists some
// other folder when the path reaches the classic length limit.
void remove_stale_temps(const fs::path& file) {
    const std::wstring prefix = temp_prefix(file).native();
    const fs::path folder = folder_of(file);
    WIN32_FIND_DATAW found;
    const HANDLE find =
        ::FindFirstFileExW(win_path(folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        constexpr DWORD not_a_file = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if (std::wstring_view(found.cFileName).starts_with(prefix) && !(found.dwFileAttributes & not_a_file))
            ::DeleteFileW(win_path(folder / found.cFileName).c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// Closes the temporary file and, unless it was put in place, removes it.
struct TempFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring path; // as win_path gives it
    bool placed = false;
    ~TempFile() {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        if (!placed && !path.empty())
            ::DeleteFileW(path.c_str());
    }
};

// Another program that holds the file open (the game, a virus scanner, an indexer, an editor)
// is waited for this long at each step that it blocks, then named as the reason.
constexpr auto hold_wait = std::chrono::milliseconds(1500);
constexpr auto hold_poll = std::chrono::milliseconds(50);

// The file is open in another program that does not share it for what is asked.
bool held_open(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

// Runs `attempt`, which returns ERROR_SUCCESS or the error that kept it from working, again while
// it fails with an error that `passes` says may go away, until hold_wait has gone by.
template <class Attempt, class Passes> DWORD retried(Attempt attempt, Passes passes) {
    const auto until = std::chrono::steady_clock::now() + hold_wait;
    for (;;) {
        const DWORD err = attempt();
        if (err == ERROR_SUCCESS || !passes(err) || std::chrono::steady_clock::now() >= until)
            return err;
        std::this_thread::sleep_for(hold_poll);
    }
}

// ERROR_SUCCESS when `name` opens for `access` beside whoever else has it open, else why not.
DWORD try_open(const std::wstring& name, DWORD access) {
    Handle file;
    file.h = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file.h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
}

FileResult held_failure(FileStage stage, const fs::path& file, DWORD err) {
    const std::u8string name = file.u8string();
    return FileResult::failure("Another program holds the file open, so it was not replaced (nothing was changed): " +
                                   std::string(name.begin(), name.end()),
                               win_error(err), stage);
}

FileResult replace_resolved(const fs::path& file, std::string_view bytes, fs::perms) {
    const std::wstring name = win_path(file);
    // A file in a folder that does not exist is as absent as one missing from its folder: either
    // way the temporary file's creation tells why nothing can be written.
    const DWORD attrs = ::GetFileAttributesW(name.c_str());
    if (const DWORD err = ::GetLastError();
        attrs == INVALID_FILE_ATTRIBUTES && err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND)
        return failure(FileStage::look, no_look, win_error(err));
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    if (exists) {
        if (attrs & FILE_ATTRIBUTE_DIRECTORY)
            return failure(FileStage::look, no_file, std::make_error_code(std::errc::is_a_directory));
        if (attrs & FILE_ATTRIBUTE_READONLY)
            return failure(FileStage::probe, not_writable, win_error(ERROR_ACCESS_DENIED));
        if (const DWORD err = retried([&] { return try_open(name, GENERIC_WRITE); }, held_open))
            return held_open(err) ? held_failure(FileStage::probe, file, err)
                                  : failure(FileStage::probe, not_writable, win_error(err));
    }
    TempFile temp;
    for (int attempt = 0; attempt < 100 && temp.handle == INVALID_HANDLE_VALUE; ++attempt) {
        temp.path = win_path(temp_name_beside(file));
        temp.handle =
            ::CreateFileW(temp.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temp.handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            const auto ec = last_error();
            temp.path.clear();
            return failure(FileStage::temp, no_temp, ec);
        }
    }
    if (temp.handle == INVALID_HANDLE_VALUE) {
        temp.path.clear();
        return failure(FileStage::temp, no_temp, win_error(ERROR_FILE_EXISTS));
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(temp.handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return failure(FileStage::write, no_write, last_error());
        bytes.remove_prefix(written);
    }
    if (!::FlushFileBuffers(temp.handle))
        return failure(FileStage::flush, no_flush, last_error());
    const HANDLE h = temp.handle;
    temp.handle = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h))
        return failure(FileStage::write, no_write, last_error());
    // An existing file keeps what it had: ReplaceFileW carries its attributes, access rights and
    // creation time over to the new content. Wine's carries no attributes, so the ones a user
    // sets (hidden, system, not indexed) go onto the temporary file first as well, exactly: Wine
    // shows a file whose name begins with a dot as hidden, which must not come along.
    constexpr DWORD user_attrs = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (exists && (attrs & user_attrs)) {
        const DWORD temp_attrs = ::GetFileAttributesW(temp.path.c_str());
        if (temp_attrs == INVALID_FILE_ATTRIBUTES ||
            !::SetFileAttributesW(temp.path.c_str(), (temp_attrs & ~user_attrs) | (attrs & user_attrs)))
            return failure(FileStage::write, no_write, last_error());
    }
    // A program that holds the target open without letting others delete it (which replacing it
    // does) is waited for before each try. A scanner that looks at the new temporary file makes
    // the replacement fail with "access denied" for a moment.
    const auto passes = [](DWORD e) {
        return held_open(e) || e == ERROR_ACCESS_DENIED || e == ERROR_UNABLE_TO_REMOVE_REPLACED;
    };
    const auto rename_into_place = [&] {
        return retried(
            [&] {
                const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
                return ::MoveFileExW(temp.path.c_str(), name.c_str(), flags) ? ERROR_SUCCESS : ::GetLastError();
            },
            passes);
    };
    const auto replace_existing = [&] {
        return retried(
            [&] {
                if (const DWORD held = try_open(name, DELETE); held_open(held))
                    return held;
                const BOOL done = ::ReplaceFileW(name.c_str(), temp.path.c_str(), nullptr, 0, nullptr, nullptr);
                return done ? ERROR_SUCCESS : ::GetLastError();
            },
            passes);
    };
    DWORD err = exists ? replace_existing() : rename_into_place();
    if ((err == ERROR_UNABLE_TO_MOVE_REPLACEMENT || err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) &&
        ::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // ReplaceFileW moved the old file away but could not put the new one in its place. The new
        // content is whole and flushed: it takes the place by a plain rename, and is never removed
        // while no file stands there.
        err = rename_into_place();
        if (err != ERROR_SUCCESS) {
            temp.placed = true;
            const std::u8string kept = fs::path(temp.path).u8string();
            return FileResult::failure("The old file is gone and the new content could not take its place; it is in " +
                                           std::string(kept.begin(), kept.end()) + ": " + win_error(err).message(),
                                       win_error(err), FileStage::place);
        }
    }
    if (err != ERROR_SUCCESS)
        return held_open(err) ? held_failure(FileStage::place, file, err)
                              : failure(FileStage::place, no_rename, win_error(err));
    temp.placed = true;
    return FileResult::success();
}

#else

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

// True when `path` is an ordinary file that opens for reading.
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

// Temporary files for `file` that an earlier save left behind when it was killed or the power
// went: the file now holds newer content, so they are of no use. (A second instance saving the
// same file at this very moment would lose its temporary file and report its save failed.)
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

#endif

} // namespace

FileResult read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    if (const auto ec = read_whole(path, bytes))
        return failure(FileStage::read, "Could not read the file", ec);
    return FileResult::success();
}

bool can_read_file(const std::filesystem::path& path) { return can_read(path); }

bool is_absent(const std::filesystem::path& path) { return absent(path); }

FileResult remove_file(const std::filesystem::path& path) {
    if (const auto ec = remove_one(path))
        return failure(FileStage::remove, "Could not remove the file", ec);
    return FileResult::success();
}

#ifdef _WIN32
std::wstring windows_path(const std::filesystem::path& path) { return win_path(path); }
#endif

namespace {

// A target that does not exist yet is created with `new_file_perms`, less the process's umask.
FileResult replace_target(const fs::path& target, std::string_view bytes, fs::perms new_file_perms) {
    fs::path file = target;
    if (const auto ec = follow_links(file))
        return failure(FileStage::link, "Could not follow the symbolic link", ec);
    FileResult result = replace_resolved(file, bytes, new_file_perms);
    if (result)
        remove_stale_temps(file);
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
    if (const auto ec = read_whole(source, bytes))
        return failure(FileStage::read, "Could not read the file to copy", ec);
#ifdef _WIN32
    // A new copy takes the access rights that its folder gives new files, as any new file does.
    return replace_target(target, bytes, fs::perms::unknown);
#else
    // A new copy is no more open to others than the file it copies.
    std::error_code ec;
    const fs::perms source_perms = fs::status(source, ec).permissions();
    if (ec)
        return failure(FileStage::read, "Could not read the file to copy", ec);
    return replace_target(target, bytes, source_perms & fs::perms::all);
#endif
}

} // namespace qv
