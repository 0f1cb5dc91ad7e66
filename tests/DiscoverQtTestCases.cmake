# Run by ctest before it runs anything: lists the Qt Test functions of EXECUTABLE and adds one
# test per function, each in a process of its own, as PREFIX.function.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${EXECUTABLE}" -functions
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(WARNING "${EXECUTABLE} -functions failed: ${errors}")
    add_test("${PREFIX}.discovery" "${CMAKE_COMMAND}" -E false)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        add_test("${PREFIX}.${CMAKE_MATCH_1}" "${EXECUTABLE}" "${CMAKE_MATCH_1}")
        set_tests_properties("${PREFIX}.${CMAKE_MATCH_1}" PROPERTIES
            ENVIRONMENT "${ENVIRONMENT}" TIMEOUT 60)
    endif()
endforeach()
