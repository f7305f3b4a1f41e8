# Writes the header that tells the program its version and the source revision it was built
# from, and rewrites it only when either changed, so that a build without a new commit
# compiles nothing again.
#
#   cmake -DSOURCE_DIR=<repository> -DVERSION=<x.y.z> [-DREVISION=<text>] -DOUTPUT=<header> -P SourceRevision.cmake
#
# The revision is REVISION when given (a build from a tarball names it so), else the commit
# of SOURCE_DIR with a "+" when tracked files differ from it. A SOURCE_DIR that is no
# repository of its own (unpacked inside some other checkout, or without git) has none.

cmake_minimum_required(VERSION 3.25)

set(_revision "${REVISION}")
if(_revision STREQUAL "")
    find_program(_git git)
    if(_git)
        execute_process(COMMAND ${_git} -C "${SOURCE_DIR}" rev-parse --show-toplevel
            OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _failed)
        if(NOT _failed)
            file(REAL_PATH "${_top}" _top)
            file(REAL_PATH "${SOURCE_DIR}" _source)
        endif()
        if(NOT _failed AND _top STREQUAL _source)
            execute_process(COMMAND ${_git} -C "${SOURCE_DIR}" describe --always --dirty=+ --abbrev=12 --exclude=*
                OUTPUT_VARIABLE _revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
endif()
if(_revision STREQUAL "")
    set(_revision "unknown")
endif()
message(STATUS "Velt3 ${VERSION}, source revision ${_revision}")

set(_content "#pragma once\n\n// Written by the build (cmake/SourceRevision.cmake).\n#define VELT_VERSION \"${VERSION}\"\n#define VELT_SOURCE_REVISION \"${_revision}\"\n")
set(_old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _content)
    file(WRITE "${OUTPUT}" "${_content}")
endif()
