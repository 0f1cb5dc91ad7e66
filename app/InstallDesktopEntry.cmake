# Runs at install time: writes the launcher and the desktop entry with the paths they get under
# the prefix being installed to, then installs them.
function(trelvix_full_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

trelvix_full_path(gamesdir "${TRELVIX_GAMESDIR}")
trelvix_full_path(launcherdir "${TRELVIX_LIBEXECDIR}/trelvix")
trelvix_full_path(applicationsdir "${TRELVIX_DATADIR}/applications")

set(TRELVIX_BINARY "${gamesdir}/trelvix")
if(TRELVIX_BINARY MATCHES "'")
    message(FATAL_ERROR "The launcher cannot quote an install path with a ' in it: ${gamesdir}")
endif()
# A quoted argument of Exec escapes \ " ` $ with a backslash, and the file's string escaping
# doubles every backslash; % is the field code character.
set(exec "${launcherdir}/trelvix-launcher")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(char "\"" "`" "$")
    string(REPLACE "${char}" "\\\\${char}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(TRELVIX_LAUNCHER_EXEC "\"${exec}\"")

configure_file("${TRELVIX_SOURCE_DIR}/trelvix-launcher.in" "${TRELVIX_STAGE_DIR}/trelvix-launcher"
    @ONLY)
configure_file("${TRELVIX_SOURCE_DIR}/${TRELVIX_APP_ID}.desktop.in"
    "${TRELVIX_STAGE_DIR}/${TRELVIX_APP_ID}.desktop" @ONLY)
file(INSTALL "${TRELVIX_STAGE_DIR}/trelvix-launcher" DESTINATION "${launcherdir}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
file(INSTALL "${TRELVIX_STAGE_DIR}/${TRELVIX_APP_ID}.desktop" DESTINATION "${applicationsdir}")
