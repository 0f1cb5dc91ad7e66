# Run by ctest (cmake -P, with CHECK, NINJA and WORK_DIR): the check that the test programs are
# current, run on a small Ninja tree of its own, must pass once the tree is built and fail when a
# source has changed since or the tree is configured without tests.
set(source "${WORK_DIR}/source")
set(tree "${WORK_DIR}/tree")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${source}")
file(WRITE "${source}/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.22)
project(stale LANGUAGES NONE)
add_custom_command(OUTPUT program.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/program.in program.txt
    DEPENDS program.in)
add_custom_target(program ALL DEPENDS program.txt)
]])
file(WRITE "${source}/program.in" "first\n")

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "${what} failed:\n${out}")
    endif()
endfunction()

function(configure testing)
    run("configuring the small tree" "${CMAKE_COMMAND}" -S "${source}" -B "${tree}" -G Ninja
        "-DCMAKE_MAKE_PROGRAM=${NINJA}" "-DBUILD_TESTING:BOOL=${testing}")
    run("building the small tree" "${CMAKE_COMMAND}" --build "${tree}")
endfunction()

# expect_check(PASS|FAIL why): runs the check on the small tree as ctest runs it.
function(expect_check expected why)
    execute_process(COMMAND "${CMAKE_COMMAND}" -D "BINARY_DIR=${tree}" -D GENERATOR=Ninja
        -D "MAKE_PROGRAM=${NINJA}" -P "${CHECK}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expected STREQUAL "PASS" AND failed)
        message(FATAL_ERROR "The check failed on ${why}:\n${out}")
    elseif(expected STREQUAL "FAIL" AND NOT failed)
        message(FATAL_ERROR "The check passed on ${why}:\n${out}")
    endif()
endfunction()

configure(ON)
expect_check(PASS "a tree just built")
file(WRITE "${source}/program.in" "second\n")
expect_check(FAIL "a tree whose source changed after its build")
run("building the small tree again" "${CMAKE_COMMAND}" --build "${tree}")
expect_check(PASS "a tree built again after the change")
configure(OFF)
expect_check(FAIL "a tree configured without tests")
file(REMOVE_RECURSE "${WORK_DIR}")
