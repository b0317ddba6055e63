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

# Every test that runs a test program: under Wine the registry belongs to the
# prefix, so those tests take turns.
function(qlcpu_test_properties name)
    if(WIN32)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
                             RESOURCE_LOCK wine_registry TIMEOUT 600)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    endif()
endfunction()

