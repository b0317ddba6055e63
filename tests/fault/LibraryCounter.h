// Watches the module's loads and unloads of libraries through its platform
// table, for as long as the counter lives.
#ifndef QLCPU_TESTS_FAULT_LIBRARYCOUNTER_H
#define QLCPU_TESTS_FAULT_LIBRARYCOUNTER_H

#include <cstdint>
#include <string>

#include "support/PlatformOverride.h"

namespace qlfault {

class LibraryCounter {
public:
    LibraryCounter();  // installs the hooks, counts from zero
    ~LibraryCounter(); // restores the table as it was
    LibraryCounter(const LibraryCounter&) = delete;
    LibraryCounter& operator=(const LibraryCounter&) = delete;

    uint32_t LoadsTried() const;
    uint32_t Loaded() const; // loads that gave a handle
    uint32_t Freed() const;
    // Libraries loaded and not freed again.
    int64_t Held() const { return static_cast<int64_t>(Loaded()) - Freed(); }
    // Whether the library at this path is still mapped into the process
    // (GetModuleHandleW on Windows, dlopen with RTLD_NOLOAD on Linux).
    static bool Resident(const std::wstring& path);

private:
    qltest::PlatformOverride platform_;
};

} // namespace qlfault

#endif
