// See FailingMalloc.h.
#include "FailingMalloc.h"

#include <atomic>
#include <cstddef>

namespace qlfault {
namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> calls{0};
std::atomic<uint64_t> failAt{0};
std::atomic<bool> failed{false};

} // namespace

void StartFailingMalloc(uint64_t failAtCall) {
    calls = 0;
    failed = false;
    failAt = failAtCall;
    counting = true;
}

void StopFailingMalloc() { counting = false; }
uint64_t MallocCalls() { return calls.load(); }
bool MallocFailed() { return failed.load(); }

// True when this call is the one to fail.
bool FailThisCall() {
    if (!counting.load()) return false;
    if (++calls != failAt.load()) return false;
    failed = true;
    return true;
}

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
