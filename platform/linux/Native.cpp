// Linux primitives of the platform table. Only Linux code belongs here.
//
// Registry: the registry file named by QUORVALINK_REGISTRY, read afresh at
// each key open (unset or unreadable = an empty registry; what a malformed
// file gives: platform/linux/RegistryFile.h). Values are read back with the
// call shape of RegQueryValueExW: sizes are bytes of the raw value, and the
// raw UTF-16 units go one per wchar_t into the caller's buffer, so that the
// character limits are those of Windows.
//
// Loading: dlopen(RTLD_NOW | RTLD_LOCAL) of the UTF-8 form of the path.
// COM task memory is the C heap.
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <sstream>

#include "platform/Platform.h"
#include "platform/linux/RegistryFile.h"

namespace ql::platform {
namespace {

// Further Windows error codes that the stand-in gives.
constexpr int32_t kRegistryInvalidHandle = 6;      // ERROR_INVALID_HANDLE
constexpr int32_t kRegistryOutOfMemory = 14;       // ERROR_OUTOFMEMORY
constexpr int32_t kRegistryInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

constexpr char kRegistryVariable[] = "QUORVALINK_REGISTRY";

// -------------------------------------------------------------- registry

// What an open key holds: a copy of its values, taken when it was opened.
struct OpenedKey {
    std::vector<RegistryValue> values;
};

std::string ReadRegistryFileBytes() {
    const char* path = std::getenv(kRegistryVariable);
    if (path == nullptr || *path == '\0') return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return file.bad() ? std::string() : bytes.str();
}

int32_t OpenKey(const wchar_t* subKey, RegistryKey* key) {
    *key = nullptr;
    try {
        const RegistryFile file = RegistryFile::Parse(ReadRegistryFileBytes());
        const std::u16string path = ToUtf16(subKey != nullptr ? subKey : L"");
        if (!file.HasKey(path)) return kRegistryNotFound;
        *key = new OpenedKey{file.ValuesOf(path)};
        return kRegistrySuccess;
    } catch (const std::bad_alloc&) {
        return kRegistryOutOfMemory;
    }
}

// Raw UTF-16 units, one per wchar_t; an odd last byte becomes one unit.
void CopyUnits(const std::vector<uint8_t>& data, wchar_t* buffer) {
    const size_t whole = data.size() / 2;
    for (size_t i = 0; i < whole; ++i) {
        buffer[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    if (data.size() % 2 != 0) buffer[whole] = static_cast<wchar_t>(data.back());
}

int32_t QueryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer, uint32_t* byteSize) {
    if (key == nullptr) return kRegistryInvalidHandle;
    if (byteSize == nullptr) return kRegistryInvalidParameter;
    try {
        const RegistryValue* value =
            FindValue(static_cast<const OpenedKey*>(key)->values, ToUtf16(name != nullptr ? name : L""));
        if (value == nullptr) return kRegistryNotFound;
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

void CloseKey(RegistryKey key) { delete static_cast<OpenedKey*>(key); }

// --------------------------------------------------------------- loading

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// The UTF-8 form of a path; none for a zero or a value that is no code
// point (a path that no file can have).
std::optional<std::string> Utf8Path(const std::wstring& path) {
    std::string out;
    for (wchar_t c : path) {
        // A wide character, not a byte: a negative one fails the range check.
        const auto codePoint = static_cast<uint32_t>(c); // NOLINT(bugprone-signed-char-misuse)
        if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return std::nullopt;
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}

LibraryHandle Load(const std::wstring& path) {
    try {
        const auto utf8 = Utf8Path(path);
        if (!utf8 || utf8->empty()) return nullptr;
        return dlopen(utf8->c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* Symbol(LibraryHandle library, const char* name) { return dlsym(library, name); }
void Unload(LibraryHandle library) { dlclose(library); }
void FreeTaskMemory(void* memory) { std::free(memory); }

} // namespace

const wchar_t kPathSeparator = L'/';

const Calls& Native() {
    static const Calls native{OpenKey, QueryValue, CloseKey, Load, Symbol, Unload, FreeTaskMemory};
    return native;
}

} // namespace ql::platform
