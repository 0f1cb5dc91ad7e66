# TRELVIX_SOURCE_DATE_EPOCH: the one time stamp that the built program and the package carry, so
# that two builds of the same sources are identical. The caller's SOURCE_DATE_EPOCH wins; without
# it the last commit's time, and outside a git checkout the date of the changelog's last entry.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TRELVIX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    unset(TRELVIX_SOURCE_DATE_EPOCH)
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only our own repository counts, not one that an unpacked source tree happens to lie in.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel --git-dir
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE git_dirs OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE git_failed ERROR_QUIET)
        if(NOT git_failed)
            string(REPLACE "\n" ";" git_dirs "${git_dirs}")
            list(GET git_dirs 0 git_top)
            list(GET git_dirs 1 git_dir)
            file(REAL_PATH "${git_top}" git_top)
            file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
        endif()
        if(NOT git_failed AND git_top STREQUAL source_dir)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE TRELVIX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
            # A new commit or checkout configures again, to take its time.
            file(REAL_PATH "${git_dir}/logs/HEAD" head_log BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
            if(EXISTS "${head_log}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
            endif()
        endif()
    endif()
    if(NOT TRELVIX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/changelog" trailer REGEX "^ -- " LIMIT_COUNT 1)
        string(REGEX REPLACE "^.*>  " "" changelog_date "${trailer}")
        execute_process(COMMAND date -u -d "${changelog_date}" +%s
            OUTPUT_VARIABLE TRELVIX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
endif()
if(NOT TRELVIX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No source date: set SOURCE_DATE_EPOCH to the sources' time in seconds")
endif()
