# Run by ctest before it runs anything: lists the Qt Test functions and data rows of EXECUTABLE
# and adds one test per function, or per row of a function with data, each in a process of its
# own, as PREFIX.function or PREFIX.function:row.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${ENVIRONMENT} "${EXECUTABLE}" -datatags
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(WARNING "${EXECUTABLE} -datatags failed: ${errors}")
    add_test("${PREFIX}.discovery" "${CMAKE_COMMAND}" -E false)
    set_tests_properties("${PREFIX}.discovery" PROPERTIES TIMEOUT 60)
    return()
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # "TestClass function" or "TestClass function row tag"
    if(line MATCHES "^[A-Za-z_][A-Za-z0-9_]* ([A-Za-z_][A-Za-z0-9_]*)( (.+))?$")
        set(case "${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_3)
            set(case "${case}:${CMAKE_MATCH_3}")
        endif()
        add_test("${PREFIX}.${case}" "${EXECUTABLE}" "${case}")
        set_tests_properties("${PREFIX}.${case}" PROPERTIES ENVIRONMENT "${ENVIRONMENT}" TIMEOUT 60
            FIXTURES_REQUIRED "${FIXTURE}")
    endif()
endforeach()
