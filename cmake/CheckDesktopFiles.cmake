# Fails when what an install gives the desktop would not be listed or could not start: one of
# the EXPECTED files is not installed, the AppStream metadata or a desktop entry does not pass
# its validator, the newest release is not the project's version, or an entry names a program
# or an icon that is not installed.
#
#   cmake -DROOT=<folder> [-DBUILD_DIR=<build>] -DEXPECTED=<path>,... -DVERSION=<version>
#         -DAPPSTREAMCLI=<program> -DDESKTOP_FILE_VALIDATE=<program> -P CheckDesktopFiles.cmake
#
# EXPECTED paths are given from ROOT. With BUILD_DIR the build is installed into ROOT first,
# under /usr as a package would be, and removed again afterwards; without it, ROOT holds such
# an installed tree already.

cmake_minimum_required(VERSION 3.25)

get_filename_component(ROOT "${ROOT}" ABSOLUTE)

if(BUILD_DIR)
    file(REMOVE_RECURSE "${ROOT}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${ROOT}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
        RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
    if(NOT _result EQUAL 0)
        file(REMOVE_RECURSE "${ROOT}")
        message(FATAL_ERROR "The build does not install:\n${_error}")
    endif()
endif()
set(_share "${ROOT}/usr/share")
# A validator's report holds semicolons, which a CMake list would split at.
set(_problems "")
set(_problem_count 0)
function(_problem text)
    string(REGEX REPLACE "\n[ \t]*\n" "\n" text "${text}")
    string(REPLACE "\n" "\n    " text "${text}")
    set(_problems "${_problems}\n  ${text}" PARENT_SCOPE)
    math(EXPR _count "${_problem_count} + 1")
    set(_problem_count ${_count} PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" _expected "${EXPECTED}")
foreach(_file ${_expected})
    if(NOT EXISTS "${ROOT}/${_file}")
        _problem("${_file} is not installed")
    endif()
endforeach()

file(GLOB _metainfos RELATIVE "${_share}/metainfo" "${_share}/metainfo/*.metainfo.xml")
# The tree as a whole, so that a launchable names a desktop entry that is installed.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net "${ROOT}"
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
    string(STRIP "${_output}" _output)
    _problem("appstreamcli validate-tree fails:\n${_output}")
endif()
foreach(_metainfo ${_metainfos})
    # Releases are listed newest first.
    file(STRINGS "${_share}/metainfo/${_metainfo}" _releases REGEX "<release[ \t]")
    if(NOT _releases)
        _problem("${_metainfo} lists no release")
        continue()
    endif()
    list(GET _releases 0 _newest)
    string(REGEX REPLACE ".*version=\"([^\"]*)\".*" "\\1" _newest "${_newest}")
    if(NOT _newest STREQUAL VERSION)
        _problem("${_metainfo}'s newest release is ${_newest}, not the project's ${VERSION}")
    endif()
endforeach()

file(GLOB _entries RELATIVE "${_share}/applications" "${_share}/applications/*.desktop")
foreach(_entry ${_entries})
    set(_path "${_share}/applications/${_entry}")
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${_path}"
        RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
    # Hints are advice; errors and warnings are faults.
    if(NOT _result EQUAL 0 OR _output MATCHES "(error|warning):")
        string(REPLACE "${_path}: " "" _output "${_output}")
        string(STRIP "${_output}" _output)
        _problem("${_entry} fails desktop-file-validate:\n${_output}")
    endif()
    file(STRINGS "${_path}" _execs REGEX "^Exec=")
    foreach(_exec ${_execs})
        string(REGEX REPLACE "^Exec=\"?([^\" ]*).*" "\\1" _program "${_exec}")
        if(NOT _program MATCHES "^/")
            set(_program "/usr/bin/${_program}")
        endif()
        if(NOT EXISTS "${ROOT}${_program}")
            _problem("${_entry} starts ${_program}, which is not installed")
        endif()
    endforeach()
    file(STRINGS "${_path}" _icons REGEX "^Icon=")
    foreach(_icon ${_icons})
        string(REGEX REPLACE "^Icon=" "" _icon "${_icon}")
        file(GLOB _icon_files "${_share}/icons/hicolor/*/apps/${_icon}.png" "${_share}/icons/hicolor/*/apps/${_icon}.svg")
        if(NOT _icon_files)
            _problem("${_entry} shows the icon ${_icon}, which is not installed")
        endif()
    endforeach()
endforeach()

if(BUILD_DIR)
    file(REMOVE_RECURSE "${ROOT}")
endif()
if(_problem_count GREATER 0)
    message(FATAL_ERROR "The installed desktop files hold problems (${_problem_count}):${_problems}")
endif()
