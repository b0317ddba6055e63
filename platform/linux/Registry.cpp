// Linux stand-in for the registry: the registry file named by
// QUORVALINK_REGISTRY, read afresh at each key open (unset or unreadable =
// an empty registry; what a malformed file gives:
// platform/linux/RegistryFile.h); its parsed form is reused while the bytes
// are unchanged (platform/linux/RegistryFileCache.h). Values are read back with the call
// shape of RegQueryValueExW: sizes are bytes of the raw value, and the raw
// UTF-16 units go one per wchar_t into the caller's buffer, so that the
// character limits are those of Windows.
#include "platform/Registry.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/RegistryFileCache.h"
#include "platform/linux/WholeFileRead.h"

namespace ql::platform {
namespace {

// Further Windows error codes that the stand-in gives.
constexpr int32_t kRegistryInvalidHandle = 6;     // ERROR_INVALID_HANDLE
constexpr int32_t kRegistryOutOfMemory = 14;      // ERROR_OUTOFMEMORY
constexpr int32_t kRegistryInvalidParameter = 87; // ERROR_INVALID_PARAMETER

// What an open key holds: a copy of its values, taken when it was opened.
struct OpenedKey {
    std::vector<RegistryValue> values;
};

// A file that cannot be read whole, a read error part-way included, is an
// empty registry, as one that cannot be opened is.
std::string ReadRegistryFileBytes() {
    const char* path = std::getenv(kRegistryFileVariable);
    if (path == nullptr || *path == '\0') return {};
    return ReadWholeFile(path).value_or(std::string());
}

// Raw UTF-16 units, one per wchar_t; an odd last byte becomes one unit.
void CopyUnits(const std::vector<uint8_t>& data, wchar_t* buffer) {
    const size_t whole = data.size() / 2;
    for (size_t i = 0; i < whole; ++i) {
        buffer[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    if (data.size() % 2 != 0) buffer[whole] = static_cast<wchar_t>(data.back());
}

} // namespace

int32_t OpenRegistryKey(const wchar_t* subKey, RegistryKey* key) {
    *key = nullptr;
    try {
        const auto file = TheRegistryFileCache().Parsed(ReadRegistryFileBytes());
        const std::u16string path = Utf16FromWide(subKey != nullptr ? subKey : L"");
        if (!file->HasKey(path)) return kRegistryNotFound;
        *key = new OpenedKey{file->ValuesOf(path)};
        return kRegistrySuccess;
    } catch (const std::bad_alloc&) {
        return kRegistryOutOfMemory;
    }
}

int32_t QueryRegistryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer,
                           uint32_t* byteSize) {
    // Guards of the call's contract: the module passes only keys it opened,
    // a size and a value name.
    if (key == nullptr) return kRegistryInvalidHandle;
    if (byteSize == nullptr) return kRegistryInvalidParameter;
    try {
        const RegistryValue* value = FindValue(static_cast<const OpenedKey*>(key)->values,
                                               Utf16FromWide(name != nullptr ? name : L""));
        if (value == nullptr) return kRegistryNotFound;
        // Only a value of more than 4 GiB in a registry file.
        if (value->data.size() > std::numeric_limits<uint32_t>::max()) return kRegistryOutOfMemory;
        const auto size = static_cast<uint32_t>(value->data.size());
        if (buffer == nullptr) {
            *byteSize = size;
            return kRegistrySuccess;
        }
        if (*byteSize < size) {
            *byteSize = size;
            return kRegistryMoreData;
        }
        CopyUnits(value->data, buffer);
        *byteSize = size;
        return kRegistrySuccess;
    } catch (const std::bad_alloc&) {
        return kRegistryOutOfMemory;
    }
}

void CloseRegistryKey(RegistryKey key) { delete static_cast<OpenedKey*>(key); }

} // namespace ql::platform
