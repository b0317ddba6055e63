// A registry file judged whole, for a host that explains why the module
// finds nothing in it (Linux; on Windows the module reads the live
// registry and no file is judged: platform/win32/RegistryFileCheck.cpp). The module itself reads any file it cannot
// use as an empty registry (platform/linux/Registry.cpp) and skips the
// lines that do not parse (platform/linux/RegistryFile.h); this says which
// of those happened.
#ifndef QLCPU_PLATFORM_REGISTRYFILECHECK_H
#define QLCPU_PLATFORM_REGISTRYFILECHECK_H

#include <cstddef>
#include <string>
#include <vector>

namespace ql::platform {

enum class RegistryFileState {
    kUsable,          // a registry file (some lines may still not parse)
    kNotFound,        // no file of that name
    kUnreadable,      // there, but cannot be read (detail: the system's reason)
    kEmpty,           // no bytes at all
    kWrongEncoding,   // not UTF-16LE with a byte-order mark, nor UTF-8 (detail: what it is)
    kNotRegistryFile, // the first line is not the header (detail: that line)
};

struct RegistryFileLine {
    std::size_t number = 0; // the first line is 1
    std::string text;       // UTF-8
};

struct RegistryFileReport {
    RegistryFileState state = RegistryFileState::kUsable;
    std::string detail;
    // kUsable: the lines the module skips because they do not parse.
    std::vector<RegistryFileLine> skippedLines;
};

// The header a registry file starts with.
inline constexpr char kRegistryFileHeader[] = "Windows Registry Editor Version 5.00";

// Reads the file at `path` (UTF-8) and judges it.
RegistryFileReport CheckRegistryFile(const std::string& path);

} // namespace ql::platform

#endif
