// The file unit's primitives for Windows, through the Windows API itself.

#include "script/file_replace_platform.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <windows.h>

namespace qv {
namespace detail {
namespace {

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

} // namespace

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

std::error_code copy_perms(const fs::path&, fs::perms& perms) {
    // A new copy takes the access rights that its folder gives new files, as any new file does.
    perms = fs::perms::unknown;
    return {};
}

} // namespace detail

std::wstring windows_path(const std::filesystem::path& path) { return detail::win_path(path); }

} // namespace qv
