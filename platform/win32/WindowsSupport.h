// The one header through which Win32 files include <windows.h>.
#ifndef QLCPU_PLATFORM_WIN32_WINDOWSSUPPORT_H
#define QLCPU_PLATFORM_WIN32_WINDOWSSUPPORT_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif

#include <windows.h>
#include <objbase.h>

#endif
