# No program searches the working directory for libraries: the built program's RPATH/RUNPATH has
# no empty or relative entry, and the installed one has none at all. Run with -DREADELF=...,
# -DPROGRAM=<built program>, -DBUILD_DIR=... and -DSTAGE_DIR=<scratch directory>.

# The search path entries of `file`, as a list (an empty entry stays an empty element).
function(search_path file out_var)
    execute_process(COMMAND ${READELF} -d "${file}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE dynamic ERROR_VARIABLE dynamic)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "readelf -d ${file}:\n${dynamic}")
    endif()
    set(entries "")
    set(found FALSE)
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*\\[[^]\n]*\\]" lines "${dynamic}")
    foreach(line IN LISTS lines)
        set(found TRUE)
        string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" path "${line}")
        string(REPLACE ":" ";" path_entries "${path}")
        # A path of "" or ending in ":" holds empty entries that a list would drop.
        if(path STREQUAL "" OR path MATCHES "(^:|:$|::)")
            list(APPEND entries "<empty>")
        endif()
        list(APPEND entries ${path_entries})
    endforeach()
    set(${out_var} "${entries}" PARENT_SCOPE)
    set(${out_var}_found ${found} PARENT_SCOPE)
endfunction()

search_path("${PROGRAM}" built)
foreach(entry IN LISTS built)
    if(NOT entry MATCHES "^(/|\\$ORIGIN)")
        message(FATAL_ERROR "the built program searches '${entry}' for libraries: ${built}")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --component Unspecified
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed:\n${out}")
endif()
search_path("${STAGE_DIR}/usr/games/trelvix" installed)
if(installed_found)
    message(FATAL_ERROR "the installed program has a library search path: '${installed}'")
endif()
