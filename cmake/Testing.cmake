# Test infrastructure shared by every test directory.

# GoogleTest from the sources that Debian's googletest package installs, so
# that every build (win32, sanitizers) compiles it with its own settings.
set(QLCPU_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QLCPU_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own sources are not the project's: their warnings stay
# warnings.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)

if(WIN32)
    set(QLCPU_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    # The loader of the build's architecture runs every program of the tests,
    # reg.exe included: Debian's wine command starts the 32-bit one, whose
    # reg.exe writes the 32-bit view, which a 64-bit module does not read.
    if(QLCPU_WINEARCH STREQUAL "win64")
        find_program(QLCPU_WINE_LOADER wine64 PATHS /usr/lib/wine /usr/lib64/wine REQUIRED
                     DOC "Wine's 64-bit loader")
    else()
        find_program(QLCPU_WINE_LOADER wine REQUIRED DOC "Wine")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh.in ${CMAKE_BINARY_DIR}/wine-prefix.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
    add_test(NAME wine_prefix COMMAND ${CMAKE_BINARY_DIR}/wine-prefix.sh)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
endif()

# The build tree as the tests name it in InstallPath: a short alias (a
# symbolic link in /tmp, made before the tests that need it and removed
# after them), since the module reads at most 127 characters of InstallPath
# and a checkout may lie deeper than that. The module still loads the build's
# own libraries, through the alias. The name is the build tree's own, so
# that the registry files written now can name it (two test runs of one
# build tree at once share it, as they share the Wine prefix's registry).
# Under Wine the alias is Z:\tmp\...
string(MD5 QLCPU_TEST_TREE_TAG "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${QLCPU_TEST_TREE_TAG}" 0 12 QLCPU_TEST_TREE_TAG)
set(QLCPU_TEST_TREE /tmp/qlcpu-tree-${QLCPU_TEST_TREE_TAG})
# InstallPath of the build tree's bin folder, as the tests register it.
qlcpu_registry_install_path(QLCPU_TEST_INSTALL_PATH "${QLCPU_TEST_TREE}/bin" "${WIN32}")
foreach(action IN ITEMS make remove)
    add_test(NAME test_tree_alias_${action}
             COMMAND ${CMAKE_COMMAND} -DALIAS=${QLCPU_TEST_TREE} -DTREE=${CMAKE_BINARY_DIR}
                     -DACTION=${action} -P ${PROJECT_SOURCE_DIR}/cmake/TestTreeAlias.cmake)
endforeach()
set_tests_properties(test_tree_alias_make PROPERTIES FIXTURES_SETUP test_tree)
set_tests_properties(test_tree_alias_remove PROPERTIES FIXTURES_CLEANUP test_tree)

# The build tree's path as the tests name it: <path> below the build tree
# with the alias in front.
function(qlcpu_test_tree_path out path)
    file(RELATIVE_PATH below "${CMAKE_BINARY_DIR}" "${path}")
    set(${out} "${QLCPU_TEST_TREE}/${below}" PARENT_SCOPE)
endfunction()

# The length of <text> (UTF-8) in UTF-16 code units, as the module counts
# InstallPath: every byte but a continuation byte starts a character, and a
# four-byte one counts twice.
function(qlcpu_utf16_units out text)
    string(HEX "${text}" hex)
    string(REGEX MATCHALL ".." bytes "${hex}")
    set(units 0)
    foreach(byte IN LISTS bytes)
        if(NOT byte MATCHES "^[89ab]")
            math(EXPR units "${units} + 1")
        endif()
        if(byte MATCHES "^f[0-7]")
            math(EXPR units "${units} + 1")
        endif()
    endforeach()
    set(${out} ${units} PARENT_SCOPE)
endfunction()

# Every test that lets the module read InstallPath: the alias is in place
# and QLCPU_TEST_INSTALL_PATH names it (tests/support).
function(qlcpu_test_tree_properties name)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED test_tree)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "QLCPU_TEST_INSTALL_PATH=${QLCPU_TEST_INSTALL_PATH}")
endfunction()

# Every test that runs a test program: under Wine the registry belongs to the
# prefix, so those tests take turns.
function(qlcpu_test_properties name)
    if(WIN32)
        set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_registry TIMEOUT 600)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    endif()
    qlcpu_test_tree_properties(${name})
endfunction()


# qlcpu_add_test(<name> SOURCES src... [LIBRARIES lib...] [DEPENDS target...]
#                [TEST test] [ARGS arg...])
# A test program: the executable <name> of SOURCES, linked to LIBRARIES,
# built after DEPENDS (libraries it loads at run time), with the project's
# settings, run with ARGS as the test TEST (default <name>) with the
# properties of every test program.
function(qlcpu_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST" "SOURCES;LIBRARIES;DEPENDS;ARGS")
    if(NOT arg_TEST)
        set(arg_TEST ${name})
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    qlcpu_settings(${name})
    add_test(NAME ${arg_TEST} COMMAND ${name} ${arg_ARGS})
    qlcpu_test_properties(${arg_TEST})
endfunction()
