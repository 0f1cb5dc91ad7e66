# The launcher with a stand-in for the game: it must start the game in the user's data directory
# whatever XDG_DATA_HOME and HOME hold, else in one directory of the user's own under the temporary
# directory, the same at every start, and tell the game (TRELVIX_LAUNCHER_NOTE) why, so that the
# game can say so in a window where its scores cannot be kept.
# The note the launcher hands over may be empty: a list keeps an empty line.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${WORK_DIR}")
set(TRELVIX_BINARY "${WORK_DIR}/game")
configure_file("${LAUNCHER_TEMPLATE}" "${WORK_DIR}/launcher" @ONLY)
# Says where it was started, what the launcher told it, and how many runs that directory has seen.
file(WRITE "${WORK_DIR}/game" [=[#!/bin/sh
echo run 2>/dev/null >> runs
pwd
echo "${TRELVIX_LAUNCHER_NOTE-no note}"
cat runs 2>/dev/null | wc -l
]=])
file(CHMOD "${WORK_DIR}/game" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(home "${WORK_DIR}/home")
set(tmp "${WORK_DIR}/tmp")
file(MAKE_DIRECTORY "${home}" "${tmp}")
# Not a directory: nothing can be made below it, not even by the superuser.
file(WRITE "${WORK_DIR}/plain-file" "")
# Where a relative HOME would lead along CDPATH.
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere/relative-home/.local/share/trelvix")
set(own "${tmp}/trelvix-${uid}")

# Runs the launcher in WORK_DIR with `ARGN` as its environment changes (HOME=${home} and
# TMPDIR=${tmp} unless changed) and checks where it started the game, what it told the game and
# what it said; `runs` is how many runs the directory has seen.
function(check_launch label expected_directory expected_note expected_words)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "HOME=${home}" "TMPDIR=${tmp}" --unset=XDG_DATA_HOME
                --unset=CDPATH --unset=TRELVIX_LAUNCHER_NOTE ${ARGN} sh "${WORK_DIR}/launcher"
        WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE
        TIMEOUT 30)
    string(REPLACE "\n" ";" lines "${out}")
    list(LENGTH lines count)
    if(NOT rc EQUAL 0 OR NOT count EQUAL 3)
        message(FATAL_ERROR "${label}: the game did not start (${rc}): '${out}' ${err}")
    endif()
    list(GET lines 0 directory)
    list(GET lines 1 note)
    list(GET lines 2 runs)
    if(NOT directory MATCHES "^${expected_directory}$" OR NOT IS_DIRECTORY "${directory}")
        message(FATAL_ERROR "${label}: started in '${directory}', expected '${expected_directory}'")
    endif()
    if(NOT note MATCHES "^${expected_note}$")
        message(FATAL_ERROR "${label}: told the game '${note}', expected '${expected_note}'")
    endif()
    if(NOT err MATCHES "${expected_words}")
        message(FATAL_ERROR "${label}: said '${err}', expected '${expected_words}'")
    endif()
    string(STRIP "${runs}" runs)
    set(runs "${runs}" PARENT_SCOPE)
endfunction()

check_launch("XDG_DATA_HOME unset" "${home}/.local/share/trelvix" "" "^$")
check_launch("XDG_DATA_HOME empty" "${home}/.local/share/trelvix" "" "^$" "XDG_DATA_HOME=")
check_launch("XDG_DATA_HOME with a space" "${WORK_DIR}/my data/trelvix" "" "^$"
    "XDG_DATA_HOME=${WORK_DIR}/my data")
check_launch("XDG_DATA_HOME relative" "${home}/.local/share/trelvix" "" "^$"
    "XDG_DATA_HOME=relative/data")
check_launch("XDG_DATA_HOME with a command" "${WORK_DIR}/\\$\\(touch x\\)/trelvix" "" "^$"
    "XDG_DATA_HOME=${WORK_DIR}/$(touch x)")
if(EXISTS "${WORK_DIR}/x" OR EXISTS "${home}/.local/share/trelvix/x")
    message(FATAL_ERROR "the launcher ran a command from XDG_DATA_HOME")
endif()

# Without a data directory: one of the user's own under TMPDIR, kept from run to run.
set(no_base "neither XDG_DATA_HOME nor HOME names an absolute directory")
set(kept "; the high scores are kept in ${own}\n$")
check_launch("HOME unset" "${own}" "${no_base}" "^trelvix: ${no_base}${kept}" --unset=HOME)
if(NOT runs EQUAL 1)
    message(FATAL_ERROR "the first run found ${runs} runs in ${own}")
endif()
check_launch("HOME empty" "${own}" "${no_base}" "^trelvix: ${no_base}${kept}" "HOME=")
if(NOT runs EQUAL 2)
    message(FATAL_ERROR "the next start was not in the directory of the first: ${runs} runs")
endif()
file(GLOB made LIST_DIRECTORIES true "${tmp}/*")
if(NOT made STREQUAL "${own}")
    message(FATAL_ERROR "the temporary directory holds: ${made}")
endif()
check_launch("HOME relative, along CDPATH" "${own}" "${no_base}" "^trelvix: ${no_base}${kept}"
    "HOME=relative-home" "CDPATH=${WORK_DIR}/elsewhere")
set(cannot "cannot make or enter ${WORK_DIR}/plain-file/trelvix")
check_launch("XDG_DATA_HOME that cannot be made" "${own}" "${cannot}" "trelvix: ${cannot}${kept}"
    "XDG_DATA_HOME=${WORK_DIR}/plain-file")
check_launch("HOME that cannot be made" "${own}"
    "cannot make or enter ${WORK_DIR}/plain-file/.local/share/trelvix"
    "trelvix: cannot make or enter ${WORK_DIR}/plain-file/.local/share/trelvix;"
    "HOME=${WORK_DIR}/plain-file")

# A directory at that name that is a link, open to others, or somebody else's is never used: the
# game starts where it was started, told why, and says so in its window if it cannot keep scores.
set(refused "${cannot}, and ${WORK_DIR}/[a-z-]+/trelvix-${uid} is not a directory of the user's own that only the user may use")
foreach(case link open others)
    file(MAKE_DIRECTORY "${WORK_DIR}/tmp-${case}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}/target")
file(CHMOD "${WORK_DIR}/target" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(CREATE_LINK "${WORK_DIR}/target" "${WORK_DIR}/tmp-link/trelvix-${uid}" SYMBOLIC)
file(MAKE_DIRECTORY "${WORK_DIR}/tmp-open/trelvix-${uid}")
file(CHMOD "${WORK_DIR}/tmp-open/trelvix-${uid}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_WRITE GROUP_EXECUTE)
set(cases link open)
if(uid EQUAL 0)
    file(MAKE_DIRECTORY "${WORK_DIR}/tmp-others/trelvix-0")
    file(CHMOD "${WORK_DIR}/tmp-others/trelvix-0" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND chown nobody "${WORK_DIR}/tmp-others/trelvix-0" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot hand a directory to nobody")
    endif()
    list(APPEND cases others)
endif()
foreach(case IN LISTS cases)
    check_launch("TMPDIR with a directory of the name that is ${case}" "${WORK_DIR}" "${refused}"
        "trelvix: ${refused}; starting in ${WORK_DIR}, where"
        "XDG_DATA_HOME=${WORK_DIR}/plain-file" "TMPDIR=${WORK_DIR}/tmp-${case}")
endforeach()
file(GLOB used "${WORK_DIR}/target/*" "${WORK_DIR}/tmp-*/trelvix-${uid}/*")
if(used)
    message(FATAL_ERROR "a refused directory was used: ${used}")
endif()
check_launch("no temporary directory either" "${WORK_DIR}"
    "${cannot}, and ${WORK_DIR}/plain-file/trelvix-${uid} is not a directory of the user's own that only the user may use"
    "trelvix: ${cannot}, and .*; starting in ${WORK_DIR}, where"
    "XDG_DATA_HOME=${WORK_DIR}/plain-file" "TMPDIR=${WORK_DIR}/plain-file")
