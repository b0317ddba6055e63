// See FailingMalloc.h.
#include "FailingMalloc.h"

#include <cstddef>

#include "support/FailAtCounter.h"

namespace qlfault {
namespace {

qlalloc::FailAtCounter calls;

} // namespace

void StartFailingMalloc(uint64_t failAtCall) { calls.start(failAtCall); }
void StopFailingMalloc() { calls.stop(); }
uint64_t MallocCalls() { return calls.calls(); }
bool MallocFailed() { return calls.failed(); }

// True when this call is the one to fail.
bool FailThisCall() { return calls.countAndFail(); }

} // namespace qlfault

#if defined(QLFAULT_REPLACE_MALLOC)

// Visible to the libraries the program loads (the build hides symbols by
// default), so that their calls come here too.
#define QLFAULT_VISIBLE __attribute__((visibility("default")))

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

QLFAULT_VISIBLE void* malloc(size_t size) {
    return qlfault::FailThisCall() ? nullptr : __libc_malloc(size);
}
QLFAULT_VISIBLE void* calloc(size_t count, size_t size) {
    return qlfault::FailThisCall() ? nullptr : __libc_calloc(count, size);
}
QLFAULT_VISIBLE void* realloc(void* block, size_t size) {
    return qlfault::FailThisCall() ? nullptr : __libc_realloc(block, size);
}
}

bool qlfault::MallocCanFail() { return true; }

#else

bool qlfault::MallocCanFail() { return false; }

#endif
