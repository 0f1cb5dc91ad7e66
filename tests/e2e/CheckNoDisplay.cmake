# The built program without a usable platform: one line on stderr saying what failed (the display,
# or the platform plugin), status 1, no abort (and so no core). Run with -DTRELVIX=<program>
# -DWORK_DIR=<scratch directory> -DPYTHON=<python3 with the end-to-end harness's needs>.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# `expected_line` is a regular expression for the one line.
function(check_start label expected_line)
    execute_process(COMMAND ${ARGN}
        WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        TIMEOUT 60)
    if(NOT status STREQUAL "1")
        message(FATAL_ERROR "${label}: exit status '${status}', expected 1\n${errors}")
    endif()
    if(NOT errors MATCHES "^${expected_line}\n$")
        message(FATAL_ERROR "${label}: stderr was\n${errors}\nexpected the one line\n${expected_line}")
    endif()
    file(GLOB cores "${WORK_DIR}/core*")
    if(cores)
        message(FATAL_ERROR "${label}: a core was left: ${cores}")
    endif()
endfunction()

check_start("no display set" "trelvix: cannot open a display: DISPLAY is not set"
    ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    "${TRELVIX}")
check_start("a display that does not exist" "trelvix: cannot open display \":nonexistent\""
    ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM DISPLAY=:nonexistent
    "${TRELVIX}")

# A platform plugin that is missing says so, not that the display failed, whether there is a
# display or not.
set(no_plugin "trelvix: cannot load the Qt platform plugin \"nosuchplatform\" \\(there are: [a-z, -]*xcb[a-z, -]*\\)")
check_start("a missing platform plugin" "${no_plugin}"
    ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY DISPLAY=:nonexistent QT_QPA_PLATFORM=nosuchplatform
    "${TRELVIX}")
find_program(XVFB Xvfb)
if(XVFB)
    check_start("a missing platform plugin with a working display" "${no_plugin}"
        "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/under_xvfb.py" ${CMAKE_COMMAND} -E env
        --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplatform "${TRELVIX}")
endif()
