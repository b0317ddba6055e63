// Where the bridge finds the code generator libraries: the registry keys
// and values it reads, in which order and how, and the path it forms from
// them. Shared by the bridge and by hosts that explain the discovery.
#ifndef QLCPU_CODEGEN_LIBRARYDISCOVERY_H
#define QLCPU_CODEGEN_LIBRARYDISCOVERY_H

#include <optional>
#include <string>

#include "codegen/LibraryChoice.h"
#include "codegen/RegistryRead.h"

namespace ql::codegen {

inline constexpr wchar_t kKeyCurrentVersion[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";
inline constexpr wchar_t kValueInstallPath[] = L"InstallPath";
inline constexpr wchar_t kValueCodeGeneratorName[] = L"CodeGeneratorName";
inline constexpr wchar_t kCodeGeneratorFolder[] = L"CodeGenerator";

// Where a library is named and how its two values are read.
struct LibraryLocation {
    Library library;
    const char* label; // W, WKTR, WPQ
    const wchar_t* key;
    ValueRead read;
};

// Found and loaded in this order.
inline constexpr LibraryLocation kLocations[] = {
    {Library::W, "W", L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorW", ValueRead::Fixed},
    {Library::WKTR, "WKTR", L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWKTR",
     ValueRead::Fixed},
    {Library::WPQ, "WPQ", L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ",
     ValueRead::Growing},
};

const LibraryLocation& LocationOf(Library library);

// Install path, "CodeGenerator", the separator, the file name, joined
// unchanged (the install path ends in the separator itself).
std::wstring FormLibraryPath(const std::wstring& installPath, const std::wstring& name);

// The install path, read afresh for each library.
std::optional<std::wstring> ReadInstallPath(const LibraryLocation& location);
// The library's file name.
std::optional<std::wstring> ReadLibraryName(const LibraryLocation& location);

// The library's path; none when a key or value is missing.
std::optional<std::wstring> FindLibraryPath(const LibraryLocation& location);

} // namespace ql::codegen

#endif
