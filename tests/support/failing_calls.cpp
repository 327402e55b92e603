/*
 * Defines fsync, close, rename and read in the test program, so each one first asks whether it is
 * the armed call and then passes on to the next definition that dlsym(RTLD_NEXT) finds. arm stores
 * the call's name with either a path substring or a Picks function, and disarm clears only the
 * call's name. Calls that take a descriptor find its path through /proc/self/fd and then use the
 * same path test as rename.
 */
#include "failing_calls.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace qvtest::failing {
namespace {

// Plain pointers, since close is called before and after any object of the program lives.
const char* armed_call = nullptr;
const char* armed_name = nullptr;
Picks armed_picks = nullptr;

bool armed(const char* call) { return armed_call && std::strcmp(armed_call, call) == 0; }

} // namespace

void arm(const char* call, const char* name) {
    armed_name = name;
    armed_picks = nullptr;
    // The call is set after its name or picks, which are what path_fails reads once armed()
    // matches.
    armed_call = call;
}

void arm(const char* call, Picks picks) {
    armed_name = nullptr;
    armed_picks = picks;
    armed_call = call;
}

void disarm() { armed_call = nullptr; }

namespace {

bool path_fails(const char* call, const char* path) {
    if (!armed(call))
        return false;
    // A Picks function takes precedence; otherwise the path fails when it contains armed_name,
    // e.g. the name "Slot7" matches "/tmp/qv-1-0/Slot7.n".
    return armed_picks ? armed_picks(path) : std::strstr(path, armed_name) != nullptr;
}

bool fd_fails(const char* call, int fd) {
    if (!armed(call))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink does not end its result with a NUL, so one byte is kept back for the terminator set
    // below; a descriptor whose link cannot be read (n <= 0) never fails.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return path_fails(call, target);
}

// RTLD_NEXT skips this program's own definition and finds the next one, normally the C library's,
// so a call that is not failed still reaches the system.
template <typename F> F next_definition(const char* name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }

} // namespace
} // namespace qvtest::failing

using qvtest::failing::fd_fails;
using qvtest::failing::next_definition;
using qvtest::failing::path_fails;

extern "C" int fsync(int fd) {
    // Looked up once, on the first call, and kept in a function-local static.
    static const auto next = next_definition<int (*)(int)>("fsync");
    if (fd_fails("fsync", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

extern "C" int close(int fd) {
    static const auto next = next_definition<int (*)(int)>("close");
    const bool fails = fd_fails("close", fd);
    const int rc = next(fd); // the descriptor is gone either way, as on Linux
    if (fails) {
        errno = EIO;
        return -1;
    }
    return rc;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto next = next_definition<int (*)(const char*, const char*)>("rename");
    // Only the source path is tested; the target path never decides the failure.
    if (path_fails("rename", from)) {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}

extern "C" ssize_t read(int fd, void* buf, size_t count) {
    static const auto next = next_definition<ssize_t (*)(int, void*, size_t)>("read");
    if (fd_fails("read", fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buf, count);
}
