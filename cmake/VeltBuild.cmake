# Shared build settings: compiler cache, warnings, precompiled Qt headers, and the
# helpers that turn one folder into one static library or one test program.

find_program(VELT_CCACHE ccache)
if(VELT_CCACHE)
    # Precompiled headers and ccache only get along with this sloppiness.
    set(_launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${VELT_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Nothing of our static libraries is exported from a program: the forwarders of the libraries
# opened at first use (LazyLibrary.h) bear those libraries' names, and exported they would stand
# in for them to every other library of the process that calls them.
add_link_options(-Wl,--exclude-libs,ALL)

if(VELT_SANITIZE)
    set(_sanitizers -fsanitize=address,undefined)
    # Every finding stops the program. A stopping check reads no suppressions, so the kinds
    # that the suppressions file names stay recoverable (vptr always is), and halt_on_error
    # stops them wherever no suppression applies.
    add_compile_options(${_sanitizers} -fno-sanitize-recover=undefined -fsanitize-recover=nonnull-attribute
        -fno-omit-frame-pointer)
    add_link_options(${_sanitizers})
    # The options every sanitized program runs with, test programs and the programs they
    # start alike; leaks are not looked for: Qt's and the desktop libraries' caches live
    # until the process ends. The suppressions are findings inside other libraries.
    set(VELT_SANITIZER_ENVIRONMENT
        ASAN_OPTIONS=detect_leaks=0
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/sanitizer/ubsan.supp)
endif()
add_compile_definitions(QT_NO_KEYWORDS)

set(VELT_PCH_HEADERS
    <QtCore/QObject>
    <QtCore/QString>
    <QtCore/QStringList>
    <QtCore/QVariant>
    <QtCore/QDateTime>
    <QtCore/QJsonObject>
    <QtCore/QJsonArray>
    <QtCore/QJsonValue>
    <QtCore/QHash>
    <QtCore/QList>
    <functional>
    <memory>
    <optional>
    <vector>)

# velt_reuse_pch(TARGET OWNER HEADERS ... LIBS ...)
# The target compiles against the precompiled header of OWNER, a target made for it on
# first use: one precompiled header costs about as much CPU as ten ordinary sources, so
# every module shares one and every test program another.
function(velt_reuse_pch target owner)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    if(NOT TARGET ${owner})
        set(_source ${PROJECT_BINARY_DIR}/${owner}.cpp)
        file(CONFIGURE OUTPUT ${_source} CONTENT "")
        add_library(${owner} OBJECT ${_source})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
        target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
        target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# velt_add_module(NAME [DIR dir | DIRS dir...] [LIBS ...])
# One static library from every source file below DIR, or below each of DIRS (the current
# folder when none is given), linking LIBS publicly. Its headers are included by their path
# from the repository root ("Plinth/Date.h"), and only targets that link the module see them:
# the module's include folder in the build tree holds a link to each folder under that same
# path.
function(velt_add_module name)
    cmake_parse_arguments(ARG "" "DIR" "DIRS;LIBS" ${ARGN})
    set(_dirs ${ARG_DIR} ${ARG_DIRS})
    if(NOT _dirs)
        set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(_sources)
    foreach(_dir ${_dirs})
        file(GLOB_RECURSE _dir_sources CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
        list(APPEND _sources ${_dir_sources})
    endforeach()
    add_library(${name} STATIC ${_sources})

    # Made afresh, so that no link left by an earlier layout shows a folder the module no
    # longer holds (the removal leaves the linked folders alone).
    set(_include ${PROJECT_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${_include})
    foreach(_dir ${_dirs})
        # A relative link, so that the build folder works wherever the clone lies.
        file(RELATIVE_PATH _path ${PROJECT_SOURCE_DIR} ${_dir})
        get_filename_component(_parent ${_include}/${_path} DIRECTORY)
        file(MAKE_DIRECTORY ${_parent})
        file(RELATIVE_PATH _target ${_parent} ${_dir})
        file(CREATE_LINK ${_target} ${_include}/${_path} SYMBOLIC)
    endforeach()
    target_include_directories(${name} PUBLIC ${_include})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    velt_reuse_pch(${name} VeltModulePch HEADERS ${VELT_PCH_HEADERS} LIBS Qt6::Core)
endfunction()

# velt_forbid_link(TARGET LIBRARY)
# Stops the configuration when TARGET links LIBRARY, itself or through any library it links,
# once every folder has added its links.
function(velt_forbid_link target library)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                              CALL _velt_check_forbidden_link [[${target}]] [[${library}]])")
endfunction()

function(_velt_check_forbidden_link target library)
    get_target_property(_forbidden ${library} ALIASED_TARGET)
    if(NOT _forbidden)
        set(_forbidden ${library})
    endif()
    get_target_property(_links ${target} LINK_LIBRARIES)
    set(_queue)
    foreach(_link ${_links})
        list(APPEND _queue "${_link}|${target}")
    endforeach()
    set(_seen ${target})
    while(_queue)
        list(POP_FRONT _queue _entry)
        string(REPLACE "|" ";" _entry "${_entry}")
        list(GET _entry 0 _link)
        list(GET _entry 1 _via)
        # Names inside generator expressions ($<LINK_ONLY:...>, conditions) count as links.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" _names "${_link}")
        foreach(_name ${_names})
            if(NOT TARGET ${_name})
                continue()
            endif()
            get_target_property(_real ${_name} ALIASED_TARGET)
            if(NOT _real)
                set(_real ${_name})
            endif()
            if(_real STREQUAL _forbidden)
                message(FATAL_ERROR "${target} must not link ${library}, but it does through ${_via}")
            endif()
            if(_real IN_LIST _seen)
                continue()
            endif()
            list(APPEND _seen ${_real})
            get_target_property(_next ${_real} INTERFACE_LINK_LIBRARIES)
            foreach(_link ${_next})
                list(APPEND _queue "${_link}|${_real}")
            endforeach()
        endforeach()
    endwhile()
endfunction()

# velt_add_tests(NAME DIR dir | DIRS dir... [GUI] [DBUS] [LIBS ...])
# One GoogleTest program from every test file below DIR or each of DIRS, each test a CTest case.
# GUI runs the tests in a QApplication on the offscreen platform. DBUS runs every test
# process (and the listing of its tests) under dbus-run-session, on a private session bus
# of its own that activates no service; without it the session bus address points nowhere, so no test ever talks
# to the machine's own buses.
function(velt_add_tests name)
    cmake_parse_arguments(ARG "GUI;DBUS" "DIR" "DIRS;LIBS" ${ARGN})
    set(_sources)
    foreach(_dir ${ARG_DIR} ${ARG_DIRS})
        file(GLOB_RECURSE _dir_sources CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
        list(APPEND _sources ${_dir_sources})
    endforeach()
    add_executable(${name} ${_sources})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} VeltTestGuiMain)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} VeltTestMain)
    endif()
    velt_reuse_pch(${name} VeltTestPch HEADERS ${VELT_PCH_HEADERS} <gtest/gtest.h> LIBS GTest::gtest Qt6::Core)
    set(_launcher)
    if(VELT_SANITIZE)
        set(_launcher ${CMAKE_COMMAND} -E env ${VELT_SANITIZER_ENVIRONMENT})
    endif()
    if(ARG_DBUS)
        find_program(VELT_DBUS_RUN_SESSION dbus-run-session REQUIRED)
        # A bus that starts no service by activation (see the file).
        list(APPEND _launcher ${VELT_DBUS_RUN_SESSION} --config-file=${PROJECT_SOURCE_DIR}/tests/support/dbus/session.conf)
    endif()
    if(_launcher)
        # gtest_discover_tests prefixes the test and the discovery commands with this.
        if(CMAKE_VERSION VERSION_LESS 3.29)
            set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_launcher}")
        else()
            set_target_properties(${name} PROPERTIES TEST_LAUNCHER "${_launcher}")
        endif()
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/velt-test-bus"
        TIMEOUT 300)
endfunction()

# `cmake --build build --target format` formats every source file with the root .clang-format.
find_program(VELT_CLANG_FORMAT clang-format)
if(VELT_CLANG_FORMAT)
    add_custom_target(format
        COMMAND git ls-files -z -- '*.cpp' '*.h' | xargs -0 ${VELT_CLANG_FORMAT} -i
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Formatting the sources with clang-format")
endif()

# velt_library_file_name(OUT NAME PATHS...)
# The file name that a program opens library NAME by at run time ("libqpdf.so.29"), from
# the link paths that pkg-config gave for it: the development link names the file of the
# library's major version.
function(velt_library_file_name out name)
    foreach(_path ${ARGN})
        get_filename_component(_file ${_path} NAME)
        if(_file STREQUAL "lib${name}.so")
            if(IS_SYMLINK ${_path})
                file(READ_SYMLINK ${_path} _file)
                get_filename_component(_file ${_file} NAME)
            endif()
            set(${out} ${_file} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No library ${name} among ${ARGN}")
endfunction()
