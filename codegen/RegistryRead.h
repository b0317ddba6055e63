// Reading the code generator settings from the registry through the
// platform table.
#ifndef QLCPU_CODEGEN_REGISTRYREAD_H
#define QLCPU_CODEGEN_REGISTRYREAD_H

#include <cstdint>
#include <optional>
#include <string>

namespace ql::codegen {

// How a value is read.
enum class ValueRead {
    // Into a buffer of 256 wide characters, telling the registry it holds
    // 256 bytes: values of more than 256 bytes (127 characters and the
    // terminator) fail.
    Fixed,
    // Size first, then into a buffer grown to fit: values of any length.
    Growing,
};

constexpr uint32_t kFixedBufferChars = 256;
constexpr uint32_t kFixedBufferBytesTold = 256;

// Characters of the buffer of a growing read for a value of byteSize bytes:
// 256, doubled until it holds at least as many characters as the value has
// bytes. Computed in 64 bits, so that no size wraps around.
uint64_t GrowingBufferChars(uint32_t byteSize);

// Opens the key under HKEY_LOCAL_MACHINE, reads the value and closes the key
// again. The value's text ends at its first zero (or where the value ends);
// its registry type is not looked at. None when the key cannot be opened or
// the value cannot be read. A buffer that cannot be had throws
// std::bad_alloc.
std::optional<std::wstring> ReadRegistryText(const wchar_t* subKey, const wchar_t* valueName,
                                             ValueRead read);

} // namespace ql::codegen

#endif
