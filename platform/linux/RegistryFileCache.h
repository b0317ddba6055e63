// The parsed form of the registry file, kept while the file's bytes stay the
// same.
//
// Each key open still reads the whole file and compares it with the bytes
// the kept form was parsed from: a host may rewrite the file between two key
// opens, and a file's timestamp is too coarse to show that. Only the parse is
// saved, which is most of a key open's work.
#ifndef QLCPU_PLATFORM_LINUX_REGISTRYFILECACHE_H
#define QLCPU_PLATFORM_LINUX_REGISTRYFILECACHE_H

#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/CHeapAllocator.h"
#include "platform/linux/RegistryFile.h"

namespace ql::platform {

class RegistryFileCache {
public:
    // The registry that these bytes describe: the kept form when they are the
    // bytes it was parsed from, otherwise a new parse, which is kept in its
    // place. Throws std::bad_alloc when memory runs out (the kept form is
    // then unchanged).
    std::shared_ptr<const RegistryFile> Parsed(const std::string& bytes);

private:
    // Kept on the C heap, like the parsed form (platform/linux/CHeapAllocator.h).
    using Bytes = std::basic_string<char, std::char_traits<char>, CHeapAllocator<char>>;

    std::mutex mutex_;
    Bytes bytes_;
    std::shared_ptr<const RegistryFile> file_;
};

// The one cache of the process.
RegistryFileCache& TheRegistryFileCache();

} // namespace ql::platform

#endif
