// The replaced global allocation functions: see CountingAllocator.h.
#include "CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>

namespace qlfault {
namespace {

// Replaces global new and delete with malloc and free behind a hidden header. Allocate takes a
// number for the request while counting is on, fails it if that number was chosen, and otherwise
// stamps the block with the current window. Release steps back to the header to decide whether the
// live count drops. The state is shared by the whole process and atomic, since new and delete may
// run on several threads.
std::atomic<bool> counting{false};
std::atomic<uint64_t> counted{0};
// Compared with a count that starts at 1, so 0 never matches.
std::atomic<uint64_t> failAt{0};
std::atomic<bool> injected{false};
std::atomic<int64_t> live{0};
// Each StartCounting opens a new window; only blocks of the current window
// settle the live count.
std::atomic<uint64_t> window{0};

// A header as large as the strictest fundamental alignment keeps the
// caller's block aligned.
constexpr size_t kHeaderSize = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;

// Window numbers start at 1, because StartCounting increments before counting begins, which leaves
// 0 free as the mark for uncounted blocks.
struct Header {
    uint64_t window; // 0: made while not counting
};
static_assert(sizeof(Header) <= kHeaderSize, "header fits");

void* Allocate(size_t size, bool nothrow) {
    uint64_t mark = 0;
    if (counting.load()) {
        const uint64_t n = ++counted;
        if (n == failAt.load()) {
            injected = true;
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        mark = window.load();
    }
    // The header also makes a request for 0 bytes a real block with its own address.
    void* block = std::malloc(size + kHeaderSize);
    if (block == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    static_cast<Header*>(block)->window = mark;
    if (mark != 0) ++live;
    return static_cast<char*>(block) + kHeaderSize;
}

std::atomic<const char*> foreignBegin{nullptr};
std::atomic<const char*> foreignEnd{nullptr};
std::atomic<uint64_t> foreignReleases{0};

// The range is half open: the end address is outside. std::less is used because it orders pointers
// into unrelated blocks, which the built-in < does not guarantee.
bool IsForeign(const void* memory) {
    const char* const begin = foreignBegin.load();
    const char* const end = foreignEnd.load();
    const char* const address = static_cast<const char*>(memory);
    return begin != nullptr && !std::less<const char*>()(address, begin) &&
           std::less<const char*>()(address, end);
}

void Release(void* memory) {
    if (memory == nullptr) return;
    // Must come before the header is read: foreign memory has none in front of it.
    if (IsForeign(memory)) {
        ++foreignReleases;
        return;
    }
    void* block = static_cast<char*>(memory) - kHeaderSize;
    const uint64_t made = static_cast<Header*>(block)->window;
    // A block from window 1 released in window 2 is freed but not subtracted; otherwise the count,
    // reset to 0, would fall to -1.
    if (made != 0 && made == window.load()) --live;
    std::free(block);
}

} // namespace

void StartCounting(uint64_t failAtAllocation) {
    counted = 0;
    injected = false;
    live = 0;
    ++window;
    failAt = failAtAllocation;
    // Switched on last, so that the first counted allocation meets the reset counters and the new
    // window.
    counting = true;
}

void StopCounting() { counting = false; }

void WatchForeignMemory(const void* begin, std::size_t bytes) {
    foreignReleases = 0;
    // The end is set before the beginning, because a non-null beginning is what turns the check
    // on.
    foreignEnd = static_cast<const char*>(begin) + bytes;
    foreignBegin = static_cast<const char*>(begin);
}

void StopWatchingForeignMemory() {
    foreignBegin = nullptr;
    foreignEnd = nullptr;
}

uint64_t ForeignReleases() { return foreignReleases.load(); }

uint64_t CountedAllocations() { return counted.load(); }
bool InjectedFailure() { return injected.load(); }
int64_t LiveAllocations() { return live.load(); }

} // namespace qlfault

void* operator new(std::size_t size) { return qlfault::Allocate(size, false); }
void* operator new[](std::size_t size) { return qlfault::Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return qlfault::Allocate(size, true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return qlfault::Allocate(size, true);
    } catch (...) {
        return nullptr;
    }
}
// All forms of delete share Release, since all forms of new here lay out the same header; the size
// argument is not needed.
void operator delete(void* memory) noexcept { qlfault::Release(memory); }
void operator delete[](void* memory) noexcept { qlfault::Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { qlfault::Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { qlfault::Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { qlfault::Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { qlfault::Release(memory); }
