#pragma once
// Makes system calls of the program fail on chosen files, for the tests of what the program does
// when the disk or the system refuses it. A test program that compiles failing_calls.cpp defines
// fsync, close, rename and read itself, so the calls of the libraries linked into it come there
// first: a call that is armed fails with EIO for a file whose path it picks, every other call goes
// on to the system. POSIX only: on Windows the libraries call kernel32, which a program cannot
// stand in for this way.

namespace qvtest::failing {

// Decides whether the armed call fails for the file at `path` (as the system names it).
using Picks = bool (*)(const char* path);

// From now on `call` ("fsync", "close", "rename" or "read") fails for every file whose path holds
// `name`, which must outlive the arming (a literal). One call is armed at a time.
void arm(const char* call, const char* name);
// The same, for the files that `picks` picks.
void arm(const char* call, Picks picks);
// Every call goes on to the system again.
void disarm();

// Arms a call for as long as it lives.
struct Armed {
    Armed(const char* call, const char* name) { arm(call, name); }
    Armed(const char* call, Picks picks) { arm(call, picks); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    ~Armed() { disarm(); }
};

} // namespace qvtest::failing
