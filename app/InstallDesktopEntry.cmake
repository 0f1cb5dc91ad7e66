# Runs at install time: writes the launcher and the desktop entry, with the paths they get under
# the prefix being installed to, straight into that prefix. Nothing is written into the build
# tree, which may well belong to another user than the one who installs.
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

# trelvix_install_configured(template dir name permissions...): installs the template, its @VAR@
# replaced, as dir/name, and lists it in the install manifest as file(INSTALL) would.
function(trelvix_install_configured template dir name)
    set(file "$ENV{DESTDIR}${dir}/${name}")
    message(STATUS "Installing: ${file}")
    file(READ "${TRELVIX_SOURCE_DIR}/${template}" content)
    string(CONFIGURE "${content}" content @ONLY)
    # Missing directories are made as file(INSTALL) makes them, with the default permissions.
    set(missing)
    set(parent "$ENV{DESTDIR}${dir}")
    while(NOT EXISTS "${parent}")
        list(PREPEND missing "${parent}")
        get_filename_component(parent "${parent}" DIRECTORY)
    endwhile()
    foreach(made IN LISTS missing)
        file(MAKE_DIRECTORY "${made}")
        if(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
            file(CHMOD "${made}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
        endif()
    endforeach()
    file(WRITE "${file}" "${content}")
    file(CHMOD "${file}" FILE_PERMISSIONS ${ARGN})
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

trelvix_install_configured(trelvix-launcher.in "${launcherdir}" trelvix-launcher
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
trelvix_install_configured(${TRELVIX_APP_ID}.desktop.in "${applicationsdir}"
    ${TRELVIX_APP_ID}.desktop OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
