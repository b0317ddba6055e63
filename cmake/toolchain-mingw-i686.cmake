# 32-bit Windows with mingw-w64 (posix threads model). Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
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
set(QLCPU_DLL_CXX_COMPILER i686-w64-mingw32-g++-win32)
