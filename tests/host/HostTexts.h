// Text objects as a host watches them: the state of every field of a text,
// to show that the module left an input text alone, and an allocator that
// counts what the module asks of it and can be made to fail.
#ifndef QLCPU_TESTS_HOST_HOSTTEXTS_H
#define QLCPU_TESTS_HOST_HOSTTEXTS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace qltest::texts {

// Every field of a text and the characters it holds (terminator included).
struct TextState {
    const wchar_t* data;
    uint32_t length;
    uint32_t capacity;
    const QLTextAllocator* allocator;
    std::wstring chars;
};

inline TextState StateOf(const QLText& text) {
    TextState state{text.Data, text.Length, text.Capacity, text.Allocator, std::wstring()};
    if (text.Data != nullptr) {
        state.chars.assign(text.Data, text.Data + text.Length + 1);
    }
    return state;
}

// Success when the text holds exactly the state it had.
inline ::testing::AssertionResult Unchanged(const TextState& before, const QLText& text) {
    const TextState after = StateOf(text);
    if (after.data == before.data && after.length == before.length &&
        after.capacity == before.capacity && after.allocator == before.allocator &&
        after.chars == before.chars) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "text was " << ::testing::PrintToString(before.chars) << " (Data "
           << static_cast<const void*>(before.data) << ", Length " << before.length << ", Capacity "
           << before.capacity << "), is " << ::testing::PrintToString(after.chars) << " (Data "
           << static_cast<const void*>(after.data) << ", Length " << after.length << ", Capacity "
           << after.capacity << ")";
}

// An allocator over malloc and free that finds its counts through the
// context pointer of the call and releases only blocks it handed out. With
// `failing` set, Allocate answers null. A call whose context names no
// counting allocator is counted in StrayCalls() and does nothing. Outlives
// every text that names it; blocks still live at its end are freed.
class CountingAllocator {
public:
    CountingAllocator() : allocator_{&AllocateEntry, &ReleaseEntry, this} {
        Instances().insert(this);
    }
    ~CountingAllocator() {
        Instances().erase(this);
        for (void* block : live_) {
            std::free(block);
        }
    }
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

    const QLTextAllocator* get() const { return &allocator_; }

    // Forgets the counts (not the live blocks).
    void ResetCounts() {
        allocations = 0;
        failedAllocations = 0;
        releases = 0;
        nullReleases = 0;
        foreignReleases = 0;
        requestedBytes.clear();
    }
    // Allocate and Release calls of any kind.
    uint32_t calls() const { return allocations + failedAllocations + releases + nullReleases; }
    bool IsLive(const void* block) const { return live_.count(const_cast<void*>(block)) != 0; }
    std::size_t liveBlocks() const { return live_.size(); }

    bool failing = false;
    uint32_t allocations = 0;             // blocks handed out
    uint32_t failedAllocations = 0;       // Allocate answered null
    uint32_t releases = 0;                // blocks of this allocator released
    uint32_t nullReleases = 0;            // Release with a null block
    uint32_t foreignReleases = 0;         // Release of a block this allocator never handed out
    std::vector<uint32_t> requestedBytes; // of every Allocate call

    // Calls of any counting allocator's entries with a context that is none.
    static uint32_t& StrayCalls() {
        static uint32_t count = 0;
        return count;
    }

private:
    static std::set<CountingAllocator*>& Instances() {
        static std::set<CountingAllocator*> instances;
        return instances;
    }
    static CountingAllocator* Of(void* context) {
        const auto found = Instances().find(static_cast<CountingAllocator*>(context));
        if (found == Instances().end()) {
            ++StrayCalls();
            return nullptr;
        }
        return *found;
    }
    static void* QLTEXT_CALL AllocateEntry(void* context, uint32_t bytes) {
        CountingAllocator* self = Of(context);
        return self != nullptr ? self->Allocate(bytes) : nullptr;
    }
    static void QLTEXT_CALL ReleaseEntry(void* context, void* block) {
        if (CountingAllocator* self = Of(context)) {
            self->Release(block);
        }
    }
    void* Allocate(uint32_t bytes) {
        requestedBytes.push_back(bytes);
        if (failing) {
            ++failedAllocations;
            return nullptr;
        }
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) {
            ++failedAllocations;
            return nullptr;
        }
        ++allocations;
        live_.insert(block);
        return block;
    }
    void Release(void* block) {
        if (block == nullptr) {
            ++nullReleases;
            return;
        }
        if (live_.erase(block) == 0) {
            ++foreignReleases; // not freed: it is not ours
            return;
        }
        ++releases;
        std::free(block);
    }

    QLTextAllocator allocator_;
    std::set<void*> live_;
};

} // namespace qltest::texts

#endif
