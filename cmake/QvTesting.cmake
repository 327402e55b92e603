find_package(GTest REQUIRED)
include(GoogleTest)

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
