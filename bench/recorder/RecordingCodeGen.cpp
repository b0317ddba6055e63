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
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/GeneratorLibrary.h"
#include "bench/RecordedCall.h"
#include "platform/Export.h"

#ifndef QLRECORDER_TARGET_PATH
#error "QLRECORDER_TARGET_PATH names the code generator library that the recorder forwards to"
#endif

using qlbench::EntryKind;
using qlbench::Pointee;
using qlbench::RecordedCall;

namespace {

// Loaded on first use and kept for the process's life.
const qlbench::GeneratorLibrary& Forward() {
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
    Recording(EntryKind entry, CodegenHandle handle, std::initializer_list<uint32_t> values) {
        call_.entry = entry;
        call_.handle = handle;
        call_.values = values;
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

    void watchEntries(const uint16_t* const* entries, uint32_t count) {
        for (uint32_t i = 0; entries != nullptr && i != count; ++i)
            watch(entries[i], EntryBytes(entries[i]));
    }

    uint32_t finish(uint32_t result) {
        for (size_t i = 0; i != watched_.size(); ++i) {
            const unsigned char* first = watched_[i].first;
            call_.pointees[i].after.assign(first, first + watched_[i].second);
        }
        call_.result = result;
        Log().push_back(std::move(call_));
        return result;
    }

private:
    RecordedCall call_;
    std::vector<std::pair<const unsigned char*, size_t>> watched_;
};

} // namespace

// ------------------------------------------------- the recorder's own

extern "C" QL_EXPORT const RecordedCall* QLRecordedCalls(size_t* count) {
    *count = Log().size();
    return Log().data();
}

extern "C" QL_EXPORT void QLRecordingReset(void) { Log().clear(); }

// ---------------------------------------------- the code generator interface

extern "C" QL_EXPORT CodegenHandle ObjectNew(void) { return Forward().objectNew(); }

extern "C" QL_EXPORT uint32_t ObjectDelete(CodegenHandle h) { return Forward().objectDelete(h); }

extern "C" QL_EXPORT uint32_t Open(CodegenHandle h, uint32_t cpuCode,
                                   const uint16_t* const* entries, uint32_t count) {
    Recording call(EntryKind::Open, h, {cpuCode, count, entries == nullptr ? 1u : 0u});
    call.watchEntries(entries, count);
    return call.finish(Forward().open(h, cpuCode, entries, count));
}

extern "C" QL_EXPORT uint32_t Close(CodegenHandle h) {
    Recording call(EntryKind::Close, h, {});
    return call.finish(Forward().close(h));
}

extern "C" QL_EXPORT uint32_t SetParameterBlock(CodegenHandle h, const uint16_t* const* entries,
                                                uint32_t count) {
    Recording call(EntryKind::SetParameterBlock, h, {count, entries == nullptr ? 1u : 0u});
    call.watchEntries(entries, count);
    return call.finish(Forward().setParameterBlock(h, entries, count));
}

extern "C" QL_EXPORT uint32_t ChangePToMcode(CodegenHandle h, PToMcodeRecord* record,
                                             uint32_t* value) {
    Recording call(EntryKind::ChangePToMcode, h, {});
    call.watch(record, sizeof *record);
    call.watch(record != nullptr ? record->PCode : nullptr, record != nullptr ? record->Length : 0);
    call.watch(value, sizeof *value);
    return call.finish(Forward().changePToMcode(h, record, value));
}

extern "C" QL_EXPORT uint32_t ChangeTextToDevcode(CodegenHandle h, const wchar_t* text,
                                                  uint32_t mode, DevCode* out) {
    Recording call(EntryKind::ChangeTextToDevcode, h, {mode});
    call.watch(text, text != nullptr ? TextBytes(text) : 0);
    call.watch(out, kDevCodeAreaSize);
    return call.finish(Forward().changeTextToDevcode(h, text, mode, out));
}

extern "C" QL_EXPORT uint32_t ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text,
                                                   uint32_t mode, EdevCode* out) {
    Recording call(EntryKind::ChangeTextToEdevcode, h, {mode});
    call.watch(text, text != nullptr ? TextBytes(text) : 0);
    call.watch(out, sizeof *out);
    return call.finish(Forward().changeTextToEdevcode(h, text, mode, out));
}

extern "C" QL_EXPORT uint32_t ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev, uint32_t mode,
                                                   wchar_t* text) {
    Recording call(EntryKind::ChangeEdevToTextcode, h, {mode});
    call.watch(edev, sizeof *edev);
    call.watch(text, kEdevTextBufferChars * sizeof(wchar_t));
    return call.finish(Forward().changeEdevToTextcode(h, edev, mode, text));
}

extern "C" QL_EXPORT uint32_t ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t lead,
                                                              EDevListEntry* list, uint32_t count,
                                                              uint32_t trailing1,
                                                              uint32_t trailing2) {
    Recording call(EntryKind::ChangeEDevListToMonitorSequence, h,
                   {lead, count, trailing1, trailing2});
    call.watch(list, sizeof(EDevListEntry) * count);
    return call.finish(
        Forward().changeEDevListToMonitorSequence(h, lead, list, count, trailing1, trailing2));
}

extern "C" QL_EXPORT uint32_t CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out) {
    Recording call(EntryKind::CheckDeviceKind, h, {});
    call.watch(dev, sizeof *dev);
    call.watch(out, sizeof *out);
    return call.finish(Forward().checkDeviceKind(h, dev, out));
}

extern "C" QL_EXPORT uint32_t CheckEDeviceKind(CodegenHandle h, EdevCode* edev, EdevKindInfo* out) {
    Recording call(EntryKind::CheckEDeviceKind, h, {});
    call.watch(edev, sizeof *edev);
    call.watch(out, sizeof *out);
    return call.finish(Forward().checkEDeviceKind(h, edev, out));
}

extern "C" QL_EXPORT uint32_t CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev,
                                                     EdevKindDetailInfo* kind,
                                                     EdevNotationInfo* notation) {
    Recording call(EntryKind::CheckEDeviceKindDetail, h, {});
    call.watch(edev, sizeof *edev);
    call.watch(kind, sizeof *kind);
    call.watch(notation, sizeof *notation);
    return call.finish(Forward().checkEDeviceKindDetail(h, edev, kind, notation));
}

extern "C" QL_EXPORT uint32_t CheckEDeviceRange(CodegenHandle h, EdevCode* edev,
                                                EdevRangeInfo* out) {
    Recording call(EntryKind::CheckEDeviceRange, h, {});
    call.watch(edev, sizeof *edev);
    call.watch(out, sizeof *out);
    return call.finish(Forward().checkEDeviceRange(h, edev, out));
}

extern "C" QL_EXPORT uint32_t ReadEDeviceRange(CodegenHandle h, EdevCode* edev, uint64_t* rangeSize,
                                               uint64_t* rangeExtra) {
    Recording call(EntryKind::ReadEDeviceRange, h, {});
    call.watch(edev, sizeof *edev);
    call.watch(rangeSize, sizeof *rangeSize);
    call.watch(rangeExtra, sizeof *rangeExtra);
    return call.finish(Forward().readEDeviceRange(h, edev, rangeSize, rangeExtra));
}

// The exports have the interface's exact types.
QLCODEGEN_ASSERT_EXPORT_TYPES();
static_assert(std::is_same_v<decltype(&QLRecordedCalls), PFN_QLRecordedCalls>);
static_assert(std::is_same_v<decltype(&QLRecordingReset), PFN_QLRecordingReset>);
