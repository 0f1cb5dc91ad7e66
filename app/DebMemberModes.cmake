# Run by cpack once the .deb is written. cpack gives each member of the package's ar archive the
# mode of its file on disk, which the builder's umask decided; every member becomes 0644 here, so
# the package does not depend on the umask. An ar member's header is 60 bytes of text: its mode
# is the 8 bytes from offset 40, its size the 10 bytes from offset 48.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" total)
    set(header 8) # after the archive's magic "!<arch>\n"
    while(header LESS total)
        math(EXPR mode_at "${header} + 40")
        math(EXPR size_at "${header} + 48")
        file(READ "${package}" size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${size}" size)
        execute_process(
            COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
                sh "${package}" ${mode_at}
            RESULT_VARIABLE failed)
        if(failed OR NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "Could not set the modes of the members of ${package}")
        endif()
        # Members start at even offsets.
        math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
