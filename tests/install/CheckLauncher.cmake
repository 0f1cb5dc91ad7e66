# The launcher with pwd in place of the game: it must start it in the user's data directory and
# nowhere else, whatever XDG_DATA_HOME and HOME hold, and start it still, in a private temporary
# directory and with a word on stderr, where no data directory can be made.
file(REMOVE_RECURSE "${WORK_DIR}")
set(TRELVIX_BINARY /bin/pwd)
configure_file("${LAUNCHER_TEMPLATE}" "${WORK_DIR}/launcher" @ONLY)
set(home "${WORK_DIR}/home")
set(tmp "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${home}" "${tmp}")
# Not a directory: nothing can be made below it, not even by the superuser.
file(WRITE "${WORK_DIR}/plain-file" "")
# Where a relative HOME would lead along CDPATH.
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere/relative-home/.local/share/trelvix")
set(private_directory "${tmp}/trelvix\\.[A-Za-z0-9]+")

# Runs the launcher in WORK_DIR with `ARGN` as its environment changes (HOME=${home} and
# TMPDIR=${tmp} unless changed) and checks where it started the game and what it said.
function(check_launch label expected_directory expected_words)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "HOME=${home}" "TMPDIR=${tmp}" --unset=XDG_DATA_HOME
                --unset=CDPATH ${ARGN} sh "${WORK_DIR}/launcher"
        WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE
        TIMEOUT 30)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "^${expected_directory}$" OR NOT IS_DIRECTORY "${out}")
        message(FATAL_ERROR "${label}: started in '${out}' (${rc}) ${err}, "
                            "expected '${expected_directory}'")
    endif()
    if(NOT err MATCHES "${expected_words}")
        message(FATAL_ERROR "${label}: said '${err}', expected '${expected_words}'")
    endif()
endfunction()

check_launch("XDG_DATA_HOME unset" "${home}/.local/share/trelvix" "^$")
check_launch("XDG_DATA_HOME empty" "${home}/.local/share/trelvix" "^$" "XDG_DATA_HOME=")
check_launch("XDG_DATA_HOME with a space" "${WORK_DIR}/my data/trelvix" "^$"
    "XDG_DATA_HOME=${WORK_DIR}/my data")
check_launch("XDG_DATA_HOME relative" "${home}/.local/share/trelvix" "^$"
    "XDG_DATA_HOME=relative/data")
check_launch("XDG_DATA_HOME with a command" "${WORK_DIR}/\\$\\(touch x\\)/trelvix" "^$"
    "XDG_DATA_HOME=${WORK_DIR}/$(touch x)")
if(EXISTS "${WORK_DIR}/x" OR EXISTS "${home}/.local/share/trelvix/x")
    message(FATAL_ERROR "the launcher ran a command from XDG_DATA_HOME")
endif()

set(no_base "neither XDG_DATA_HOME nor HOME names an absolute directory; the high scores of this run are kept in ${private_directory}\n$")
check_launch("HOME unset" "${private_directory}" "^trelvix: ${no_base}" --unset=HOME)
check_launch("HOME empty" "${private_directory}" "^trelvix: ${no_base}" "HOME=")
check_launch("HOME relative, along CDPATH" "${private_directory}" "^trelvix: ${no_base}"
    "HOME=relative-home" "CDPATH=${WORK_DIR}/elsewhere")
check_launch("XDG_DATA_HOME that cannot be made" "${private_directory}"
    "trelvix: cannot make or enter ${WORK_DIR}/plain-file/trelvix; the high scores of this run are kept in ${private_directory}\n$"
    "XDG_DATA_HOME=${WORK_DIR}/plain-file")
check_launch("HOME that cannot be made" "${private_directory}"
    "trelvix: cannot make or enter ${WORK_DIR}/plain-file/.local/share/trelvix;"
    "HOME=${WORK_DIR}/plain-file")
check_launch("no temporary directory either" "${WORK_DIR}"
    "trelvix: cannot make or enter ${WORK_DIR}/plain-file/trelvix; starting in ${WORK_DIR}, where"
    "XDG_DATA_HOME=${WORK_DIR}/plain-file" "TMPDIR=${WORK_DIR}/plain-file")
