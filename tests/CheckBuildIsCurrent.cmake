# Run by ctest before every other test (cmake -P, with BINARY_DIR, GENERATOR and MAKE_PROGRAM):
# fails when the test programs are not built from the sources as they stand. A tree configured
# with BUILD_TESTING=OFF keeps the test programs and test lists of an earlier build, and ctest
# would run those; a source changed since the last build would not be tested either.
file(STRINGS "${BINARY_DIR}/CMakeCache.txt" testing REGEX "^BUILD_TESTING:BOOL=")
if(NOT testing MATCHES "=(ON|TRUE|YES|1)$")
    message(FATAL_ERROR "${BINARY_DIR} is configured with ${testing}: it builds no test "
        "programs, and any found here are left from an earlier build. Configure it with "
        "-DBUILD_TESTING=ON and build it, or test in a tree of its own.")
endif()
if(GENERATOR STREQUAL "Ninja")
    execute_process(COMMAND "${MAKE_PROGRAM}" -C "${BINARY_DIR}" -n
        OUTPUT_VARIABLE plan ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(failed OR NOT plan MATCHES "ninja: no work to do")
        string(REGEX MATCHALL "[^\n]*\n" steps "${plan}")
        list(SUBLIST steps 0 5 first)
        string(JOIN "" first ${first})
        message("Building ${BINARY_DIR} would still do this:\n${first}...${errors}")
        message(FATAL_ERROR "The test programs are not built from the current sources: run "
            "`cmake --build ${BINARY_DIR}` first.")
    endif()
else()
    message(STATUS "Only BUILD_TESTING is checked: whether the build is current is checked with "
        "Ninja only, not with ${GENERATOR}.")
endif()
