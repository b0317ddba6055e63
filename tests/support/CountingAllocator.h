// The program's own global operator new and delete (every form), for the
// fault suites and the benchmark: they count every allocation of the
// process, count again the ones made while counting is on, keep track of
// those still live, and can fail the n-th of them. Link
// CountingAllocator.cpp into a program to replace them; it needs nothing
// else.
//
// Every allocation carries a small header that says whether it was made
// while counting, so that releasing it later (counting on or off) settles
// the live count.
#ifndef QLCPU_TESTS_SUPPORT_COUNTINGALLOCATOR_H
#define QLCPU_TESTS_SUPPORT_COUNTINGALLOCATOR_H

#include <cstddef>
#include <cstdint>

namespace qlalloc {

// operator new calls (every form) of the whole process so far, counting on
// or off.
uint64_t Allocations();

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

} // namespace qlalloc

#endif
