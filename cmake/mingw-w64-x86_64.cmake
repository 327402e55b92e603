# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix)
# and runs what it builds under Wine (package wine64). The posix thread model is the one whose
# standard library has std::thread and std::mutex; the win32 model of GCC 12 lacks them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, a test program needs none of the compiler's DLLs beside it to start.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian keeps Wine's 64-bit loader in Wine's own folder, not on PATH.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(QV_WINE64 NAMES wine64 HINTS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
    if(QV_WINE64)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_WINE64})
    endif()
endif()
