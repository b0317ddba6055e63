/*
 * Counts heap allocations as the sum of two tallies, one kept by the counting operator new and one
 * by a malloc-backed allocator for host texts.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>

#include "tests/support/CountingAllocator.h"

namespace {

std::atomic<uint64_t> g_hostAllocations{0};

void* QLTEXT_CALL HostAllocate(void*, uint32_t bytes) {
    g_hostAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which reads as a failure, so an empty request takes one byte.
    return std::malloc(bytes == 0 ? 1 : bytes);
}
void QLTEXT_CALL HostRelease(void*, void* block) { std::free(block); }

const QLTextAllocator kCountingHostAllocator{&HostAllocate, &HostRelease, nullptr};

} // namespace

namespace qlbench {
uint64_t Allocations() {
    return qlalloc::Allocations() + g_hostAllocations.load(std::memory_order_relaxed);
}
const QLTextAllocator* CountingHostAllocator() { return &kCountingHostAllocator; }
} // namespace qlbench
