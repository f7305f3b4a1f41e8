# Fails when a source asks for a text by a literal key that no strings table holds (the user
# would see the key itself), or when a table names a key twice (the later text silently wins).
#
#   cmake -DSOURCE_DIR=<repository> -DTABLES=<table>,... -DFOLDERS=<folder>,... -P CheckLocalizedKeys.cmake
#
# Tables and folders are given from SOURCE_DIR. Only whole literal keys are checked:
# localized(QStringLiteral("Key")); keys put together at run time are not.

cmake_minimum_required(VERSION 3.25)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" _tables "${TABLES}")
string(REPLACE "," ";" _folders "${FOLDERS}")

set(_problems)
foreach(_table ${_tables})
    file(READ "${SOURCE_DIR}/${_table}" _json)
    string(JSON _count ERROR_VARIABLE _error LENGTH "${_json}")
    if(_error)
        list(APPEND _problems "${_table} cannot be read: ${_error}")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${_table}" _lines REGEX "^[ \t]*\"[^\"]+\"[ \t]*:")
    foreach(_line ${_lines})
        string(REGEX REPLACE "^[ \t]*\"([^\"]+)\".*" "\\1" _key "${_line}")
        if(DEFINED "_in_${_table}_${_key}")
            list(APPEND _problems "${_table} names \"${_key}\" twice")
        endif()
        set("_in_${_table}_${_key}" TRUE)
        set("_known_${_key}" TRUE)
    endforeach()
endforeach()

set(_call "(^|[^A-Za-z_])localized\\(QStringLiteral\\(\"([^\"]+)\"\\)\\)")
foreach(_folder ${_folders})
    file(GLOB_RECURSE _sources "${SOURCE_DIR}/${_folder}/*.cpp" "${SOURCE_DIR}/${_folder}/*.h")
    list(SORT _sources)
    foreach(_source ${_sources})
        file(STRINGS "${_source}" _lines REGEX "localized\\(QStringLiteral\\(\"")
        file(RELATIVE_PATH _relative "${SOURCE_DIR}" "${_source}")
        foreach(_line ${_lines})
            string(REGEX MATCHALL "${_call}" _calls "${_line}")
            foreach(_match ${_calls})
                string(REGEX REPLACE "${_call}" "\\2" _key "${_match}")
                if(NOT DEFINED "_known_${_key}")
                    list(APPEND _problems "${_relative} asks for \"${_key}\", which no table holds")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

list(LENGTH _problems _found)
if(_found GREATER 0)
    list(REMOVE_DUPLICATES _problems)
    list(LENGTH _problems _found)
    list(JOIN _problems "\n  " _listed)
    message(FATAL_ERROR "Texts missing or named twice (${_found}):\n  ${_listed}")
endif()
