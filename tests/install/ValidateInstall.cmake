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
set(icons "${root}/share/icons/hicolor")
set(doc "${root}/share/doc/trelvix")
foreach(file "${root}/games/trelvix" "${launcher}" "${desktop}" "${metainfo}"
        "${icons}/16x16/apps/trelvix.png" "${icons}/32x32/apps/trelvix.png"
        "${icons}/256x256/apps/trelvix.png" "${icons}/scalable/apps/trelvix.svg"
        "${root}/share/man/man6/trelvix.6.gz" "${doc}/copyright" "${doc}/changelog.gz")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(EXISTS "${root}/bin")
    message(FATAL_ERROR "a game belongs in games/, not bin/")
endif()

# desktop-file-validate exits 0 on warnings and hints, so any output fails the test.
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${desktop}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
endif()
# Pedantic finds one thing only: the capitals in the id, which installed systems already know.
# AppStream before 1.0 (Debian 12's 0.16) does not know yet the <developer> element that 1.0 asks
# for in place of <developer_name>, and says so in an info line.
execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net --no-color "${metainfo}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[^\n]*(cid-contains-uppercase-letter|: unknown-tag developer)[^\n]*\n" ""
    rest "${out}")
if(NOT rc EQUAL 0 OR rest MATCHES "(^|\n)[EWIP]: ")
    message(FATAL_ERROR "appstreamcli validate:\n${out}")
endif()

# The entry starts the installed launcher, and the launcher the installed program, by full path.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"/usr/${LIBEXECDIR}/trelvix/trelvix-launcher\"")
    message(FATAL_ERROR "unexpected ${exec}")
endif()
file(STRINGS "${launcher}" start REGEX "^exec ")
if(NOT start STREQUAL "exec '/usr/games/trelvix'")
    message(FATAL_ERROR "the launcher starts: ${start}")
endif()

# The manual page reads without a complaint from groff.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
        ${MAN} --warnings -E UTF-8 -l "${root}/share/man/man6/trelvix.6.gz"
    RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT page MATCHES "scores\\.dat")
    message(FATAL_ERROR "man trelvix.6:\n${err}")
endif()
