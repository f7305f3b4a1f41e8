# Fails when a file of a floor includes a header of a higher floor, or, on a floor whose
# folders stand apart, a header of another of its folders: reads the include lines of every
# source in the floors' folders, resolving both paths from the repository root
# ("app/Classes/model/DataModel.h") and paths relative to the including file.
#
#   cmake -DSOURCE_DIR=<repository> -DFLOORS=<floor>,... -DFOLDERS_<floor>=<folder>,...
#         [-DAPART=<floor>,...] -P CheckFloors.cmake
#
# FLOORS lists the floors lowest first; each floor's folders are given from SOURCE_DIR. On an
# APART floor a folder and its tests' folder are one when their last names agree
# ("app/Classes/records" and "tests/app/records").

cmake_policy(SET CMP0057 NEW)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" _floors "${FLOORS}")
string(REPLACE "," ";" _apart "${APART}")
set(_folders)
set(_level 0)
foreach(_floor ${_floors})
    string(REPLACE "," ";" _floor_folders "${FOLDERS_${_floor}}")
    foreach(_folder ${_floor_folders})
        list(APPEND _folders ${_folder})
        set(_level_${_folder} ${_level})
        set(_floor_${_folder} ${_floor})
    endforeach()
    math(EXPR _level "${_level} + 1")
endforeach()

# The innermost floor folder that holds `path` (from SOURCE_DIR), or nothing.
function(floor_folder_of path result)
    set(_found "")
    set(_found_length 0)
    foreach(_folder ${_folders})
        string(FIND "${path}" "${_folder}/" _at)
        string(LENGTH "${_folder}" _length)
        if(_at EQUAL 0 AND _length GREATER _found_length)
            set(_found ${_folder})
            set(_found_length ${_length})
        endif()
    endforeach()
    set(${result} "${_found}" PARENT_SCOPE)
endfunction()

set(_violations)
set(_files_read 0)
foreach(_folder ${_folders})
    file(GLOB_RECURSE _sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${_folder}/*.h ${SOURCE_DIR}/${_folder}/*.cpp)
    foreach(_source ${_sources})
        math(EXPR _files_read "${_files_read} + 1")
        get_filename_component(_source_dir ${_source} DIRECTORY)
        file(STRINGS ${SOURCE_DIR}/${_source} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(_line ${_lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _included "${_line}")
            if(EXISTS ${SOURCE_DIR}/${_source_dir}/${_included})
                get_filename_component(_path ${SOURCE_DIR}/${_source_dir}/${_included} ABSOLUTE)
                file(RELATIVE_PATH _path ${SOURCE_DIR} ${_path})
            else()
                set(_path ${_included})
            endif()
            floor_folder_of(${_path} _target)
            if(NOT _target)
                continue()
            endif()
            if(_level_${_target} GREATER _level_${_folder})
                list(APPEND _violations
                     "${_source} (${_floor_${_folder}}) includes ${_path} (${_floor_${_target}})")
            elseif(_level_${_target} EQUAL _level_${_folder} AND _floor_${_folder} IN_LIST _apart)
                get_filename_component(_own ${_folder} NAME)
                get_filename_component(_other ${_target} NAME)
                if(NOT _own STREQUAL _other)
                    list(APPEND _violations
                         "${_source} (${_floor_${_folder}}) includes ${_path} (${_other}, apart)")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(_files_read EQUAL 0)
    message(FATAL_ERROR "No source found in the floors' folders below ${SOURCE_DIR}")
endif()
list(LENGTH _violations _count)
if(_count GREATER 0)
    list(SORT _violations)
    list(JOIN _violations "\n  " _text)
    message(FATAL_ERROR "${_count} includes break the floors:\n  ${_text}")
endif()
message(STATUS "${_files_read} files include nothing of a higher floor nor of a folder apart")
