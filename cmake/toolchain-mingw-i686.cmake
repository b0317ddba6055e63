# 32-bit Windows (x86) with mingw-w64; toolchain-mingw.cmake holds the rest.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
