#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

void* CountedMalloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* OrThrow(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* QLTEXT_CALL HostAllocate(void*, uint32_t bytes) { return CountedMalloc(bytes); }
void QLTEXT_CALL HostRelease(void*, void* block) { std::free(block); }

const QLTextAllocator kCountingHostAllocator{&HostAllocate, &HostRelease, nullptr};

} // namespace

namespace qlbench {
uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
const QLTextAllocator* CountingHostAllocator() { return &kCountingHostAllocator; }
} // namespace qlbench

void* operator new(std::size_t size) { return OrThrow(CountedMalloc(size)); }
void* operator new[](std::size_t size) { return OrThrow(CountedMalloc(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedMalloc(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return OrThrow(CountedAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return OrThrow(CountedAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return CountedAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return CountedAligned(size, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
