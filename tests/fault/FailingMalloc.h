// The C library's allocation functions as the test binary sees them (Linux
// builds without sanitizers only, whose runtimes bring their own): malloc,
// calloc and realloc are replaced by forwarders to the C library that can
// fail the n-th call, so that allocations of the C++ library, the dynamic
// loader, a host's texts and a code generator's task memory can fail too.
//
// On Windows the module and the code generators link their C runtime
// statically (each DLL has its own malloc): a test binary cannot reach those
// calls, and only the module's operator new (CountingAllocator) is failed.
#ifndef QLCPU_TESTS_FAULT_FAILINGMALLOC_H
#define QLCPU_TESTS_FAULT_FAILINGMALLOC_H

#include <cstdint>

namespace qlfault {

// Whether this build replaces malloc.
bool MallocCanFail();

// Counts calls from zero; with failAt n > 0 the n-th returns null.
void StartFailingMalloc(uint64_t failAt);
void StopFailingMalloc();
uint64_t MallocCalls();
bool MallocFailed();

// StartFailingMalloc on entry, StopFailingMalloc on exit.
class FailingMallocScope {
public:
    explicit FailingMallocScope(uint64_t failAt) { StartFailingMalloc(failAt); }
    ~FailingMallocScope() { StopFailingMalloc(); }
    FailingMallocScope(const FailingMallocScope&) = delete;
    FailingMallocScope& operator=(const FailingMallocScope&) = delete;
};

} // namespace qlfault

#endif
