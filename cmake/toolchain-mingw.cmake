# Windows with mingw-w64 (posix threads model), for the processor that the
# including file names in CMAKE_SYSTEM_PROCESSOR: toolchain-mingw-i686.cmake
# (32-bit, tests under Wine) or toolchain-mingw-x86_64.cmake (x64, tests
# under 64-bit Wine). The tools' names start with the processor's triplet.
set(CMAKE_SYSTEM_NAME Windows)
set(QLCPU_MINGW_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${QLCPU_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QLCPU_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QLCPU_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QLCPU_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The GCC runtime is linked statically: binaries import system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# DLLs are built with the win32 threads model (cmake/ProjectSettings.cmake
# applies it): the posix model's libgcc and libstdc++ link in winpthreads,
# which takes a Windows TLS index at each load of a DLL and never frees it,
# so a host that loads one about a thousand times runs out of indexes and
# aborts. Programs keep the posix model: the load tests use std::thread.
set(QLCPU_DLL_CXX_COMPILER ${QLCPU_MINGW_TRIPLET}-g++-win32)
