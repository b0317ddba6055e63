// The recording code generator: a code generator library that forwards
// every call, unchanged, to the reference code generator and records it with
// its arguments (RecordedCall.h). The benchmark registers it in front of the
// reference code generator for its recording run only, reads the calls that
// one conversion made through QLRecordedCalls, and replays them against the
// reference code generator directly as its baseline.
//
// The handles are the reference code generator's own: "ObjectNew" hands
// its handle through, so every call reaches the reference object as if the
// module had loaded the reference library itself.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/GeneratorLibrary.h"
#include "bench/RecordedCall.h"
#include "codegen/ForwardingExports.h"
#include "platform/Export.h"

#ifndef QLRECORDER_TARGET_PATH
#error "QLRECORDER_TARGET_PATH names the code generator library that the recorder forwards to"
#endif

using qlbench::EntryKind;
using qlbench::Pointee;
using qlbench::RecordedCall;

namespace {

// Loaded on first use and kept for the process's life.
const qlbench::GeneratorLibrary& Target() {
    static const qlbench::GeneratorLibrary target =
        qlbench::LoadGeneratorLibrary(QLRECORDER_TARGET_PATH);
    return target;
}

std::vector<RecordedCall>& Log() {
    static std::vector<RecordedCall> log;
    return log;
}

// Bytes a parameter entry spans: its 32-bit length in words (low word
// first) times two.
size_t EntryBytes(const uint16_t* entry) {
    const uint32_t words = static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 16;
    return static_cast<size_t>(words) * sizeof(uint16_t);
}

size_t TextBytes(const wchar_t* text) { return (std::wcslen(text) + 1) * sizeof(wchar_t); }

// One call being recorded: the bytes behind each watched address are taken
// before the call and again after it.
class Recording {
public:
    Recording(EntryKind entry, CodegenHandle handle) {
        call_.entry = entry;
        call_.handle = handle;
    }

    void watch(const void* address, size_t bytes) {
        Pointee pointee;
        pointee.null = address == nullptr;
        if (address == nullptr) bytes = 0;
        const auto* first = static_cast<const unsigned char*>(address);
        pointee.before.assign(first, first + bytes);
        call_.pointees.push_back(std::move(pointee));
        watched_.emplace_back(first, bytes);
    }

    // Each argument as the interface's list says what it covers.
    void operator()(CodegenHandle, ql::codegen::covers::Handle) {}
    void operator()(uint32_t value, ql::codegen::covers::Value) { call_.values.push_back(value); }
    void operator()(const wchar_t* text, ql::codegen::covers::Text) {
        watch(text, text != nullptr ? TextBytes(text) : 0);
    }
    void operator()(const wchar_t* text, ql::codegen::covers::TextBuffer buffer) {
        watch(text, size_t{buffer.chars} * sizeof(wchar_t));
    }
    void operator()(const void* record, ql::codegen::covers::Record covers) {
        watch(record, covers.bytes);
    }
    template <typename Entry>
    void operator()(const Entry* list, ql::codegen::covers::List covers) {
        watch(list, sizeof(Entry) * covers.count);
    }
    void operator()(const uint16_t* const* entries, ql::codegen::covers::Entries covers) {
        for (uint32_t i = 0; entries != nullptr && i != covers.count; ++i)
            watch(entries[i], EntryBytes(entries[i]));
        takesEntries_ = true;
        entriesNull_ = entries == nullptr;
    }
    void operator()(const PToMcodeRecord* record, ql::codegen::covers::PCodeRecord) {
        watch(record, sizeof *record);
        watch(record != nullptr ? record->PCode : nullptr, record != nullptr ? record->Length : 0);
    }

    void finish(uint32_t result) {
        for (size_t i = 0; i != watched_.size(); ++i) {
            const unsigned char* first = watched_[i].first;
            call_.pointees[i].after.assign(first, first + watched_[i].second);
        }
        if (takesEntries_) call_.values.push_back(entriesNull_ ? 1u : 0u);
        call_.result = result;
        Log().push_back(std::move(call_));
    }

private:
    RecordedCall call_;
    std::vector<std::pair<const unsigned char*, size_t>> watched_;
    bool takesEntries_ = false;
    bool entriesNull_ = false;
};

} // namespace

// ------------------------------------------------- the recorder's own

extern "C" QL_EXPORT const RecordedCall* QLRecordedCalls(size_t* count) {
    *count = Log().size();
    return Log().data();
}

extern "C" QL_EXPORT void QLRecordingReset(void) { Log().clear(); }

// ---------------------------------------------- the code generator interface

// Every call is forwarded to the reference code generator; all but
// "ObjectNew" and "ObjectDelete" are recorded.
struct ForwardingObserver {
    template <typename Entry>
    static typename Entry::Function Real() {
        return Entry::Of(Target());
    }

    template <typename Entry>
    class Recorded {
    public:
        explicit Recorded(const typename Entry::Arguments& arguments)
                : recording_(qlbench::KindOf(Entry{}), arguments.h) {
            Entry::Visit(arguments, recording_);
        }
        // The target binds every entry point (LoadGeneratorLibrary).
        typename Entry::Result Missing() { std::abort(); }
        void Returned(typename Entry::Result result) { recording_.finish(result); }

    private:
        Recording recording_;
    };

    template <typename Entry>
    struct Unrecorded {
        explicit Unrecorded(const typename Entry::Arguments&) {}
        typename Entry::Result Missing() { std::abort(); }
        void Returned(typename Entry::Result) {}
    };

    template <typename Entry>
    using Observation = std::conditional_t<(Entry::kSlot >= 0), Recorded<Entry>, Unrecorded<Entry>>;
};

QLCPU_DEFINE_FORWARDING_EXPORTS();

static_assert(std::is_same_v<decltype(&QLRecordedCalls), PFN_QLRecordedCalls>);
static_assert(std::is_same_v<decltype(&QLRecordingReset), PFN_QLRecordingReset>);
