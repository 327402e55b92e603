#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qvtest {

#ifdef _WIN32

// `p` in the form that Windows takes at any length (\\?\C:\...). The standard library of mingw-w64
// loses its way in folders of 260 characters or more, so the helpers here go to Windows directly.
inline std::wstring long_form(const std::filesystem::path& p) {
    std::wstring full = std::filesystem::absolute(p).make_preferred().native();
    if (full.starts_with(LR"(\\?\)"))
        return full;
    return full.starts_with(LR"(\\)") ? LR"(\\?\UNC\)" + full.substr(2) : LR"(\\?\)" + full;
}

// Calls `each` with the name and attributes of every entry of `folder` but "." and "..".
template <class Each> void for_each_entry(const std::wstring& folder, Each each) {
    WIN32_FIND_DATAW found;
    const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            each(name, found.dwFileAttributes);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// Removes `path` and all below it. A read-only attribute would keep a file or folder from going,
// so it is cleared first.
inline void remove_tree(const std::wstring& path) {
    const DWORD attrs = ::GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return;
    if (attrs & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attrs & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(path.c_str());
        return;
    }
    if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) // a link to a folder goes, never what it links to
        for_each_entry(path, [&path](const std::wstring& name, DWORD) { remove_tree(path + L"\\" + name); });
    ::RemoveDirectoryW(path.c_str());
}

inline unsigned process_id() { return static_cast<unsigned>(::GetCurrentProcessId()); }

#else

inline unsigned process_id() { return static_cast<unsigned>(::getpid()); }

#endif

// A folder of its own for one test, removed again when the test ends. It lies below
// $QV_TEST_TMP (set by CTest to a folder in the build tree) or the system's temp folder.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<unsigned> counter{0};
        const char* base = std::getenv("QV_TEST_TMP");
        std::filesystem::path root =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        for (;;) {
            path_ = root / ("qv-" + std::to_string(process_id()) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~ScratchDir() {
#ifdef _WIN32
        remove_tree(long_form(path_));
#else
        std::error_code ec;
        // A test may have taken the write bit away from a folder: give it back so it can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
#endif
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The names in `folder` (UTF-8), at any length of its path.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
#ifdef _WIN32
    for_each_entry(long_form(folder), [&names](const std::wstring& name, DWORD) {
        const std::u8string utf8 = std::filesystem::path(name).u8string();
        names.emplace(utf8.begin(), utf8.end());
    });
#else
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
#endif
    return names;
}

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace qvtest
