#include "codegen/RegistryRead.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "platform/Platform.h"

namespace ql::codegen {
namespace {

using platform::RegistryKey;

// An open registry key, closed when it goes out of scope.
class ScopedRegistryKey {
public:
    explicit ScopedRegistryKey(const wchar_t* subKey)
            : open_(platform::Current().openKey(subKey, &key_) == platform::kRegistrySuccess) {}
    ~ScopedRegistryKey() {
        if (open_) platform::Current().closeKey(key_);
    }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    bool IsOpen() const { return open_; }
    RegistryKey Get() const { return key_; }

private:
    RegistryKey key_ = nullptr;
    bool open_;
};

// The text in a buffer of `capacity` characters that a read of byteSize
// bytes filled: up to the first zero, and never past the characters that
// the read wrote (an odd last byte counts as one character).
std::wstring TextOf(const wchar_t* buffer, uint64_t capacity, uint32_t byteSize) {
    const uint64_t written = std::min<uint64_t>(capacity, (uint64_t{byteSize} + 1) / 2);
    const wchar_t* end = buffer + written;
    return std::wstring(buffer, std::find(buffer, end, L'\0'));
}

std::optional<std::wstring> ReadFixed(RegistryKey key, const wchar_t* valueName) {
    wchar_t buffer[kFixedBufferChars] = {};
    uint32_t byteSize = kFixedBufferBytesTold;
    if (platform::Current().queryValue(key, valueName, buffer, &byteSize) !=
        platform::kRegistrySuccess) {
        return std::nullopt;
    }
    return TextOf(buffer, kFixedBufferChars, byteSize);
}

std::optional<std::wstring> ReadGrowing(RegistryKey key, const wchar_t* valueName) {
    const platform::Calls& os = platform::Current();
    // 1. The value's size in bytes.
    uint32_t byteSize = 0;
    if (os.queryValue(key, valueName, nullptr, &byteSize) != platform::kRegistrySuccess) {
        return std::nullopt;
    }
    // 2. A buffer that holds at least as many characters as the value has
    //    bytes.
    std::vector<wchar_t> buffer;
    const uint64_t chars = GrowingBufferChars(byteSize);
    // Only where size_t has 32 bits (win32) can a value outgrow a vector.
    if (chars > buffer.max_size()) throw std::bad_alloc();
    buffer.resize(static_cast<size_t>(chars));
    // 3. The value, told the buffer's size in bytes of UTF-16 text.
    byteSize =
        static_cast<uint32_t>(std::min<uint64_t>(chars * 2, std::numeric_limits<uint32_t>::max()));
    if (os.queryValue(key, valueName, buffer.data(), &byteSize) != platform::kRegistrySuccess) {
        return std::nullopt;
    }
    return TextOf(buffer.data(), chars, byteSize);
}

} // namespace

uint64_t GrowingBufferChars(uint32_t byteSize) {
    uint64_t chars = kFixedBufferChars;
    while (chars < byteSize) chars *= 2;
    return chars;
}

std::optional<std::wstring> ReadRegistryText(const wchar_t* subKey, const wchar_t* valueName,
                                             ValueRead read) {
    const ScopedRegistryKey key(subKey);
    if (!key.IsOpen()) return std::nullopt;
    return read == ValueRead::Fixed ? ReadFixed(key.Get(), valueName)
                                    : ReadGrowing(key.Get(), valueName);
}

} // namespace ql::codegen
