# Installs the build under /usr into STAGE_DIR and validates the desktop entry and the metainfo.
set(app_id org.example.Trelvix)
file(REMOVE_RECURSE "${STAGE_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed:\n${out}")
endif()

set(root "${STAGE_DIR}/usr")
set(desktop "${root}/share/applications/${app_id}.desktop")
set(metainfo "${root}/share/metainfo/${app_id}.metainfo.xml")
set(launcher "${root}/${LIBEXECDIR}/trelvix/trelvix-launcher")
foreach(file "${root}/bin/trelvix" "${launcher}" "${desktop}" "${metainfo}"
        "${root}/share/icons/hicolor/16x16/apps/trelvix.png"
        "${root}/share/icons/hicolor/32x32/apps/trelvix.png")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# desktop-file-validate exits 0 on warnings and hints, so any output fails the test.
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${desktop}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net "${metainfo}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${out}")
endif()

# The entry starts the installed launcher, and the launcher the installed program, by full path.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"/usr/${LIBEXECDIR}/trelvix/trelvix-launcher\"")
    message(FATAL_ERROR "unexpected ${exec}")
endif()
file(STRINGS "${launcher}" start REGEX "^exec ")
if(NOT start STREQUAL "exec '/usr/bin/trelvix'")
    message(FATAL_ERROR "the launcher starts: ${start}")
endif()
