# 64-bit Windows (x64) with mingw-w64; toolchain-mingw.cmake holds the rest.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
