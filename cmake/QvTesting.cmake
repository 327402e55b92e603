if(CMAKE_CROSSCOMPILING)
    # No GoogleTest is installed for the target: build it from the sources that Debian's
    # googletest package ships, with this project's compiler.
    set(QV_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when cross-compiling")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QV_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
    # Every run of a test program under Wine, its listing included, uses a Wine prefix of this
    # build folder (make test-windows starts and stops it there), never the user's ~/.wine, and
    # without Wine's debug chatter or the offer to install Mono and Gecko.
    set(QV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${QV_WINEPREFIX} WINEDEBUG=-all
                                      WINEDLLOVERRIDES=mscoree,mshtml= ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# qv_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# GUI tests get a main that starts a QApplication on the offscreen platform.
function(qv_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE qv_options ${ARG_LIBS} GTest::gmock)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE qv_gui_test_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
