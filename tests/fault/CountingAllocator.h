// The test binary's own global operator new and delete: they count the
// allocations made while counting is on, keep track of the ones still
// live, and can fail the n-th of them.
//
// Every allocation carries a small header that says whether it was made
// while counting, so that releasing it later (counting on or off) settles
// the live count.
#ifndef QLCPU_TESTS_FAULT_COUNTINGALLOCATOR_H
#define QLCPU_TESTS_FAULT_COUNTINGALLOCATOR_H

#include <cstddef>
#include <cstdint>

namespace qlfault {

// Starts counting from zero. With failAt n > 0, the n-th counted
// allocation fails (operator new throws std::bad_alloc, the nothrow forms
// return null); 0 fails none.
void StartCounting(uint64_t failAt = 0);
void StopCounting();

// Allocations counted since StartCounting, the failed one included.
uint64_t CountedAllocations();
// Whether the allocation chosen by failAt was reached (and failed).
bool InjectedFailure();
// Counted allocations not yet released.
int64_t LiveAllocations();

// Memory that is not this allocator's (a host's own arena): while it is
// watched, operator delete with an address inside it is counted and the
// block is left alone instead of being freed.
void WatchForeignMemory(const void* begin, std::size_t bytes);
void StopWatchingForeignMemory();
// Releases into the watched memory since WatchForeignMemory.
uint64_t ForeignReleases();

// Counts and checks around one scope: StartCounting on entry, StopCounting
// on exit.
class CountingScope {
public:
    explicit CountingScope(uint64_t failAt = 0) { StartCounting(failAt); }
    ~CountingScope() { StopCounting(); }
    CountingScope(const CountingScope&) = delete;
    CountingScope& operator=(const CountingScope&) = delete;
};

} // namespace qlfault

#endif
