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

# velt_add_module(NAME DIR [LIBS ...])
# One static library from every source file below DIR.
function(velt_add_module name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${VELT_PCH_HEADERS})
endfunction()

# velt_add_tests(NAME DIR [GUI] [LIBS ...])
# One GoogleTest program from every test file below DIR, each test a CTest case.
function(velt_add_tests name)
    cmake_parse_arguments(ARG "GUI" "DIR" "LIBS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_executable(${name} ${_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} VeltTestSupport)
    if(ARG_GUI)
        # Its own main, made with a QApplication: the support library's main has none.
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
        target_compile_definitions(${name} PRIVATE VELT_TEST_GUI)
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
    endif()
    target_precompile_headers(${name} PRIVATE ${VELT_PCH_HEADERS} <gtest/gtest.h>)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()

# `cmake --build build --target format` formats every source file with the root .clang-format.
find_program(VELT_CLANG_FORMAT clang-format)
if(VELT_CLANG_FORMAT)
    add_custom_target(format
        COMMAND git ls-files -z -- '*.cpp' '*.h' | xargs -0 ${VELT_CLANG_FORMAT} -i
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Formatting the sources with clang-format")
endif()
