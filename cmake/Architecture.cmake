# What differs between the 32-bit (x86) and the 64-bit (x64) Windows build,
# named once; the rest of the build reads these variables. A process loads
# DLLs of its own architecture only and reads the registry view of its own
# architecture, so each build's tree registers that view.
#
#   QLCPU_WINDOWS_BUILD      win32 / win64: the preset, the archive's name
#   QLCPU_ARCHITECTURE       x86 / x64: the version resources, qlhost doctor
#   QLCPU_REGISTRY_VIEW      32 / 64: reg import <file> /reg:<view>
#   QLCPU_TOOLCHAIN_FILE     the toolchain file shipped for host builds
#   QLCPU_TOOLCHAIN_COMMON_FILE  the part of it both architectures share,
#                            shipped beside it
#   QLCPU_PE_FORMAT          objdump's name of the binaries' format
#   QLCPU_WINEARCH           the Wine prefix of the tests
#   QLCPU_MSVC_TARGET        clang's target of the MSVC ABI test host
#   QLCPU_LLD_EMULATION      ld.lld's MinGW mode for that host
# Nothing is set on other systems.

if(NOT WIN32)
    return()
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QLCPU_WINDOWS_BUILD win64)
    set(QLCPU_ARCHITECTURE x64)
    set(QLCPU_REGISTRY_VIEW 64)
    set(QLCPU_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-x86_64.cmake)
    set(QLCPU_PE_FORMAT pei-x86-64)
    set(QLCPU_WINEARCH win64)
    set(QLCPU_MSVC_TARGET x86_64-pc-windows-msvc)
    set(QLCPU_LLD_EMULATION i386pep)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(QLCPU_WINDOWS_BUILD win32)
    set(QLCPU_ARCHITECTURE x86)
    set(QLCPU_REGISTRY_VIEW 32)
    set(QLCPU_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-i686.cmake)
    set(QLCPU_PE_FORMAT pei-i386)
    set(QLCPU_WINEARCH win32)
    set(QLCPU_MSVC_TARGET i686-pc-windows-msvc)
    set(QLCPU_LLD_EMULATION i386pe)
else()
    message(FATAL_ERROR "Windows builds are x86 or x64; pointers of ${CMAKE_SIZEOF_VOID_P} bytes")
endif()
set(QLCPU_TOOLCHAIN_COMMON_FILE ${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
get_filename_component(QLCPU_TOOLCHAIN_COMMON_FILE_NAME ${QLCPU_TOOLCHAIN_COMMON_FILE} NAME)
get_filename_component(QLCPU_TOOLCHAIN_FILE_NAME ${QLCPU_TOOLCHAIN_FILE} NAME)
