# Runs at install time, once before the files are installed (TRELVIX_RECORD_STEP "before") and once
# after ("after"). Notes which of the install's directories, and of their parents, the install had
# to make, and lists them, deepest first, in install_directories.txt beside CMake's
# install_manifest.txt, so that scripts/uninstall can remove them again once empty.
# Installing writes only these two lists into the build tree. CMake rewrites its manifest in place,
# which fails on one left by an install as another user (sudo); both lists describe the latest
# install from this build tree, so an earlier one's are removed first.

# TRELVIX_RECORD_DIRS: the install's directories, relative to the prefix or absolute.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(record "${TRELVIX_BINARY_DIR}/install_directories.txt")

if(TRELVIX_RECORD_STEP STREQUAL "before")
    set(TRELVIX_MISSING_DIRS)
    foreach(dir IN LISTS TRELVIX_RECORD_DIRS)
        if(NOT IS_ABSOLUTE "${dir}")
            set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
        endif()
        set(dir "$ENV{DESTDIR}${dir}")
        # Up to the first that is there, the prefix itself too where installing makes it.
        while(NOT EXISTS "${dir}")
            list(APPEND TRELVIX_MISSING_DIRS "${dir}")
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endforeach()
    return()
endif()

set(made)
foreach(dir IN LISTS TRELVIX_MISSING_DIRS)
    if(IS_DIRECTORY "${dir}")
        list(APPEND made "${dir}")
    endif()
endforeach()
# Installing again into the same prefix makes nothing new: keep what the earlier install made.
if(EXISTS "${record}")
    file(STRINGS "${record}" earlier)
    foreach(dir IN LISTS earlier)
        string(FIND "${dir}/" "${root}/" at)
        if(at EQUAL 0 AND IS_DIRECTORY "${dir}")
            list(APPEND made "${dir}")
        endif()
    endforeach()
endif()
list(REMOVE_DUPLICATES made)
# A directory sorts after its parent, so the deepest come first.
list(SORT made ORDER DESCENDING)
list(JOIN made "\n" content)

if(CMAKE_INSTALL_COMPONENT)
    set(manifest "install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
else()
    set(manifest "install_manifest.txt")
endif()
file(REMOVE "${record}" "${TRELVIX_BINARY_DIR}/${manifest}")
file(WRITE "${record}" "${content}")
