#include "platform/linux/RegistryFileCache.h"

#include <string_view>

namespace ql::platform {

std::shared_ptr<const RegistryFile> RegistryFileCache::Parsed(const std::string& bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // 1. The same bytes as last time: the same registry.
    if (file_ != nullptr && std::string_view(bytes_) == bytes) return file_;
    // 2. New bytes: parse them and copy them, then keep both (swaps that
    //    cannot fail).
    auto parsed = std::allocate_shared<const RegistryFile>(CHeapAllocator<RegistryFile>(),
                                                           RegistryFile::Parse(bytes));
    Bytes copy(bytes.begin(), bytes.end());
    bytes_.swap(copy);
    file_.swap(parsed);
    return file_;
}

RegistryFileCache& TheRegistryFileCache() {
    static RegistryFileCache cache;
    return cache;
}

} // namespace ql::platform
