/*
 * Replaces the platform table's load and free entries with hooks that count each call and pass it
 * on to the saved entries, using file-wide state that every new counter resets.
 */
#include "LibraryCounter.h"

#include <atomic>

#include "platform/DynamicLibrary.h"

namespace qlfault {
namespace {

std::atomic<uint32_t> tried{0};
std::atomic<uint32_t> loaded{0};
std::atomic<uint32_t> freed{0};
ql::platform::Calls original;

ql::platform::LibraryHandle CountedLoad(const std::wstring& path) {
    ++tried;
    ql::platform::LibraryHandle handle = original.loadLibrary(path);
    // A failed load counts as tried only: two tries with one failure give tried 2, loaded 1.
    if (handle != nullptr) ++loaded;
    return handle;
}

void CountedFree(ql::platform::LibraryHandle library) {
    ++freed;
    original.freeLibrary(library);
}

} // namespace

LibraryCounter::LibraryCounter() {
    // Saved before the hooks go in, because they forward through it.
    original = platform_.Saved();
    tried = 0;
    loaded = 0;
    freed = 0;
    platform_.Table().loadLibrary = CountedLoad;
    platform_.Table().freeLibrary = CountedFree;
}

LibraryCounter::~LibraryCounter() = default;

uint32_t LibraryCounter::LoadsTried() const { return tried.load(); }
uint32_t LibraryCounter::Loaded() const { return loaded.load(); }
uint32_t LibraryCounter::Freed() const { return freed.load(); }

// Asks the platform, independently of the counts.
bool LibraryCounter::Resident(const std::wstring& path) {
    return ql::platform::IsLibraryResident(path);
}

} // namespace qlfault
