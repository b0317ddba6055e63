/*
 * Turns a library's table row into its full path: two registry reads, then plain joining, with a
 * failed read passed up as an empty optional.
 */
#include "codegen/LibraryDiscovery.h"

#include "platform/Platform.h"

namespace ql::codegen {

const LibraryLocation& LocationOf(Library library) {
    for (const LibraryLocation& location : kLocations) {
        if (location.library == library) return location;
    }
    return kLocations[0]; // not reached: every Library has its row in kLocations
}

std::wstring FormLibraryPath(const std::wstring& installPath, const std::wstring& name) {
    // No separator is added after installPath: without its own, C:\QL would give
    // C:\QLCodeGenerator.
    return installPath + kCodeGeneratorFolder + platform::kPathSeparator + name;
}

std::optional<std::wstring> ReadInstallPath(const LibraryLocation& location) {
    // One key serves all libraries; the row supplies only the read mode.
    return ReadRegistryText(kKeyCurrentVersion, kValueInstallPath, location.read);
}

std::optional<std::wstring> ReadLibraryName(const LibraryLocation& location) {
    return ReadRegistryText(location.key, kValueCodeGeneratorName, location.read);
}

std::optional<std::wstring> FindLibraryPath(const LibraryLocation& location) {
    // 1. The install path.
    const auto installPath = ReadInstallPath(location);
    // Without an install path the name is not read.
    if (!installPath) return std::nullopt;
    // 2. The library's file name.
    const auto name = ReadLibraryName(location);
    if (!name) return std::nullopt;
    return FormLibraryPath(*installPath, *name);
}

} // namespace ql::codegen
