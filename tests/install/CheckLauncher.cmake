# The launcher with pwd in place of the game: it must start it in the user's data directory and
# nowhere else, whatever XDG_DATA_HOME holds.
file(REMOVE_RECURSE "${WORK_DIR}")
set(TRELVIX_BINARY /bin/pwd)
configure_file("${LAUNCHER_TEMPLATE}" "${WORK_DIR}/launcher" @ONLY)
set(home "${WORK_DIR}/home")
file(MAKE_DIRECTORY "${home}")

# XDG_DATA_HOME                   expected directory
set(cases
    "unset"                       "${home}/.local/share/trelvix"
    "empty"                       "${home}/.local/share/trelvix"
    "${WORK_DIR}/my data"         "${WORK_DIR}/my data/trelvix"
    "relative/data"               "${home}/.local/share/trelvix"
    "${WORK_DIR}/$(touch x)"      "${WORK_DIR}/$(touch x)/trelvix"
)
while(cases)
    list(POP_FRONT cases data expected)
    if(data STREQUAL "unset")
        set(env --unset=XDG_DATA_HOME)
    elseif(data STREQUAL "empty")
        set(env "XDG_DATA_HOME=")
    else()
        set(env "XDG_DATA_HOME=${data}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "HOME=${home}" ${env} sh "${WORK_DIR}/launcher"
        WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL expected OR NOT IS_DIRECTORY "${expected}")
        message(FATAL_ERROR "XDG_DATA_HOME=${data}: started in '${out}' (${rc}) ${err}, "
                            "expected '${expected}'")
    endif()
endwhile()
if(EXISTS "${WORK_DIR}/x" OR EXISTS "${home}/.local/share/trelvix/x")
    message(FATAL_ERROR "the launcher ran a command from XDG_DATA_HOME")
endif()
