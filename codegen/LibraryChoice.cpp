/*
 * Sorts CPU codes by masked comparison; the cache rule reuses the WPQ test.
 */
#include "codegen/LibraryChoice.h"

namespace ql::codegen {
namespace {
constexpr uint32_t kGroupMask = 0xFFF0;
constexpr uint32_t kWktrGroup = 0x210;
constexpr uint32_t kWpqGroup = 0x1010;
constexpr uint32_t kWpqExcluded[] = {0x1018, 0x101C};
constexpr uint32_t kCacheFamilyMask = 0xFF00;
} // namespace

bool IsWpqCode(uint32_t cpuCode) {
    for (uint32_t excluded : kWpqExcluded) {
        // Compared unmasked: 0x1018 is refused, yet 0x11018 goes on to match the group.
        if (cpuCode == excluded) return false;
    }
    return (cpuCode & kGroupMask) == kWpqGroup;
}

Library ChooseLibrary(uint32_t cpuCode) {
    if ((cpuCode & kGroupMask) == kWktrGroup) return Library::WKTR;
    if (IsWpqCode(cpuCode)) return Library::WPQ;
    return Library::W;
}

bool KeepsEntryCache(uint32_t lastOpened, uint32_t cpuCode) {
    // 0x1010 then 0x1018 share bits 8 to 15, but their WPQ answers differ: false.
    return lastOpened != 0 && ((lastOpened ^ cpuCode) & kCacheFamilyMask) == 0 &&
           IsWpqCode(lastOpened) == IsWpqCode(cpuCode);
}

} // namespace ql::codegen
