// The registry file cache's allocator: a count whose size in bytes does not
// fit in size_t is refused, not wrapped into a small block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "platform/linux/CHeapAllocator.h"

namespace {

using ql::platform::CHeapAllocator;

TEST(CHeapAllocator, RefusesACountWhoseBytesWrap) {
    CHeapAllocator<uint64_t> allocator;
    // One element more than SIZE_MAX / 8: its bytes would wrap to 0.
    const std::size_t wrapping = std::numeric_limits<std::size_t>::max() / sizeof(uint64_t) + 1;
    EXPECT_THROW(static_cast<void>(allocator.allocate(wrapping)), std::bad_alloc);
}

TEST(CHeapAllocator, ServesAContainer) {
    std::vector<uint32_t, CHeapAllocator<uint32_t>> values(1000, 7u);
    values.push_back(8u);
    EXPECT_EQ(values.size(), 1001u);
    EXPECT_EQ(values.front(), 7u);
    EXPECT_EQ(values.back(), 8u);
}

} // namespace
