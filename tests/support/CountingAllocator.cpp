// The replaced global allocation functions: see CountingAllocator.h.
#include "CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>

#include "FailAtCounter.h"

namespace qlalloc {
namespace {

std::atomic<uint64_t> allocations{0};
FailAtCounter counted;
std::atomic<int64_t> live{0};
// Each StartCounting opens a new window; only blocks of the current window
// settle the live count.
std::atomic<uint64_t> window{0};

// Each block starts with a header: the block malloc gave, and whether it
// was made while counting. The caller's part follows the header, aligned
// as malloc aligns or as the caller asked.
struct Header {
    void* block;
    uint64_t window; // 0: made while not counting
};
constexpr size_t kHeaderSize = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
static_assert(sizeof(Header) <= kHeaderSize, "header fits");

Header* HeaderOf(void* memory) { return static_cast<Header*>(memory) - 1; }

// The caller's part of a fresh block of `size` bytes beyond the header,
// null when there is none that large. Alignment 0: malloc's own, which
// the header keeps; any other is asked for and made here (malloc need not
// give even 16 on every system).
void* Place(size_t size, size_t alignment) {
    const size_t extra = kHeaderSize + alignment;
    if (size > SIZE_MAX - extra) return nullptr;
    void* block = std::malloc(size + extra);
    if (block == nullptr) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(block) + kHeaderSize;
    if (alignment != 0) start = (start + alignment - 1) / alignment * alignment;
    void* memory = reinterpret_cast<void*>(start);
    HeaderOf(memory)->block = block;
    return memory;
}

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    uint64_t mark = 0;
    if (counted.counting()) {
        if (counted.countAndFail()) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        mark = window.load();
    }
    void* memory = Place(size, alignment);
    if (memory == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    HeaderOf(memory)->window = mark;
    if (mark != 0) ++live;
    return memory;
}

std::atomic<const char*> foreignBegin{nullptr};
std::atomic<const char*> foreignEnd{nullptr};
std::atomic<uint64_t> foreignReleases{0};

bool IsForeign(const void* memory) {
    const char* const begin = foreignBegin.load();
    const char* const end = foreignEnd.load();
    const char* const address = static_cast<const char*>(memory);
    return begin != nullptr && !std::less<const char*>()(address, begin) &&
           std::less<const char*>()(address, end);
}

void Release(void* memory) {
    if (memory == nullptr) return;
    if (IsForeign(memory)) {
        ++foreignReleases;
        return;
    }
    const Header* header = HeaderOf(memory);
    if (header->window != 0 && header->window == window.load()) --live;
    std::free(header->block);
}

void* AllocateNothrow(size_t size, size_t alignment) noexcept {
    try {
        return Allocate(size, alignment, true);
    } catch (...) {
        return nullptr;
    }
}

// The alignment of the forms without one: malloc's.
constexpr size_t kFundamental = 0;
size_t Of(std::align_val_t alignment) { return static_cast<size_t>(alignment); }

} // namespace

uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }

void StartCounting(uint64_t failAtAllocation) {
    live = 0;
    ++window;
    counted.start(failAtAllocation);
}

void StopCounting() { counted.stop(); }

void WatchForeignMemory(const void* begin, std::size_t bytes) {
    foreignReleases = 0;
    foreignEnd = static_cast<const char*>(begin) + bytes;
    foreignBegin = static_cast<const char*>(begin);
}

void StopWatchingForeignMemory() {
    foreignBegin = nullptr;
    foreignEnd = nullptr;
}

uint64_t ForeignReleases() { return foreignReleases.load(); }

uint64_t CountedAllocations() { return counted.calls(); }
bool InjectedFailure() { return counted.failed(); }
int64_t LiveAllocations() { return live.load(); }

} // namespace qlalloc

using qlalloc::Allocate;
using qlalloc::AllocateNothrow;
using qlalloc::kFundamental;
using qlalloc::Of;
using qlalloc::Release;

void* operator new(std::size_t size) { return Allocate(size, kFundamental, false); }
void* operator new[](std::size_t size) { return Allocate(size, kFundamental, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNothrow(size, kFundamental);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNothrow(size, kFundamental);
}
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, Of(a), false); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, Of(a), false); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateNothrow(size, Of(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateNothrow(size, Of(a));
}

void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(memory);
}
