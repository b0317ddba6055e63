// The scriptable fake code generator (see FakeCodeGenerator.h).
//
// Every entry point counts and logs its call, records what it was given,
// writes the scripted answer into the caller's records and returns the
// scripted result. Text is read only up to its zero; records are written
// only within the sizes of the code generator interface.
#include "fake/FakeCodeGenerator.h"

#include <cstdlib>
#include <cstring>

#include "platform/Export.h"
#include "platform/TaskMemory.h"

#ifndef FAKE_LIBRARY_LETTER
// A build that defines no letter gets 'W'. The letter marks each call this library logs and is
// added into its object handle, so libraries built with different letters can be told apart by
// either.
#define FAKE_LIBRARY_LETTER 'W'
#endif

namespace {

// The single state of one loaded library. The entry points read their script from it and leave
// their record in it without locking, so calls into one library have to come one at a time.
FakeState g_state;

// The log pointer is carried over the clearing, so a reset in the middle of a test keeps the
// library attached. The log's own count and calls are not touched.
void ResetState() {
    FakeLog* const log = g_state.log;
    // Clears scripts, results and records in one go. A default other than zero has to be set after
    // this line, or it is wiped.
    std::memset(&g_state, 0, sizeof g_state);
    g_state.library = FAKE_LIBRARY_LETTER;
    g_state.log = log;
    // The cast keeps a letter with its high bit set from being sign-extended where char is signed.
    // For 'W' (0x57) the handle is 0x1057.
    g_state.objectHandle = 0x1000u + static_cast<uint8_t>(FAKE_LIBRARY_LETTER);
    g_state.edevKind = 2;
    g_state.detailKind = 2;
    g_state.notationKind = 2;
    g_state.devKind = 1;
    g_state.mcodeLength = 4;
}

// Sets the state up when the library is loaded.
struct StateInitializer {
    StateInitializer() {
        // ResetState reads the log pointer before it clears anything, so the pointer has to hold
        // null by then.
        g_state.log = nullptr;
        ResetState();
    }
};
// Defined after g_state in the same source, so g_state is already initialized when this
// constructor runs. The object carries no data; constructing it is its whole purpose.
const StateInitializer g_initializer;

// The entry indexes calls and lastHandle, so it must be below kFakeEntryCount. The handle is
// recorded as passed and not compared with objectHandle.
void CountCall(FakeEntry entry, uintptr_t handle) {
    ++g_state.calls[entry];
    g_state.lastHandle[entry] = handle;
    FakeLog* const log = g_state.log;
    // A full log drops the call but the library still counts it: the 513th call shows in calls and
    // not in the log.
    if (log != nullptr && log->count < FakeLog::kCapacity) {
        log->calls[log->count] = FakeCall{g_state.library, entry, handle};
        ++log->count;
    }
}

uint32_t ResultOf(FakeEntry entry) { return g_state.result[entry]; }

// Keeps the first 127 characters of the text and its full length.
[[maybe_unused]] void RecordText(const wchar_t* text, uint32_t mode) {
    // Cleared first, so a short text keeps no tail of a longer one before it. A null text leaves
    // the same record as an empty one: no characters, length 0.
    std::memset(g_state.lastText, 0, sizeof g_state.lastText);
    g_state.lastTextLength = 0;
    g_state.lastMode = mode;
    if (text == nullptr) {
        return;
    }
    size_t length = 0;
    while (text[length] != L'\0') {
        // The last element is never written and stays zero, so lastText is always terminated. A
        // text of 200 characters stores indexes 0 to 126 and still reports a length of 200.
        if (length < kEdevTextBufferChars - 1) {
            g_state.lastText[length] = text[length];
        }
        ++length;
    }
    g_state.lastTextLength = length;
}

[[maybe_unused]] void RecordEdev(const EdevCode* edev) {
    if (edev != nullptr) {
        std::memcpy(&g_state.lastEdev, edev, sizeof(EdevCode));
    } else {
        // A null record is kept as all zeros, so lastEdev alone does not tell it from a record of
        // zeros.
        std::memset(&g_state.lastEdev, 0, sizeof(EdevCode));
    }
}

// Copies the first min(count, 64) entry addresses.
void RecordEntries(const uint16_t* const* entries, uint32_t count, const uint16_t** into,
                   bool* isNull) {
    // Clears all 64 places, whatever the count, so no address of a longer earlier list remains.
    // The array passed as into must therefore have kFakeMaxEntries elements.
    std::memset(into, 0, sizeof(const uint16_t*) * kFakeMaxEntries);
    *isNull = entries == nullptr;
    if (entries == nullptr) {
        return;
    }
    const uint32_t kept = count < kFakeMaxEntries ? count : kFakeMaxEntries;
    for (uint32_t i = 0; i < kept; ++i) {
        // Only the address is kept, not the data behind it, so it stays usable only as long as the
        // caller's entry does.
        into[i] = entries[i];
    }
}

using ql::platform::AllocateTaskMemory;

// The machine code buffer: mcodeLength bytes, the first of them from
// mcodeBytes, the rest zero. A length of 0 still gives a one-byte buffer,
// so that the address is never null.
[[maybe_unused]] void* NewMcodeBuffer() {
    const uint32_t length = g_state.mcodeLength;
    const size_t size = length == 0 ? 1 : length;
    // Nothing here releases the block. Ownership goes to the caller through the record's Buffer,
    // and lastMcodeBuffer merely remembers the address.
    auto* buffer = static_cast<uint8_t*>(AllocateTaskMemory(size));
    if (buffer == nullptr) {
        return nullptr;
    }
    std::memset(buffer, 0, size);
    // Bounded by both sizes: a length of 4 copies 4 scripted bytes, a length of 20 copies 8 and
    // leaves 12 zeros.
    const size_t scripted = length < sizeof g_state.mcodeBytes ? length : sizeof g_state.mcodeBytes;
    std::memcpy(buffer, g_state.mcodeBytes, scripted);
    return buffer;
}

} // namespace

// ------------------------------------------------------------ test access

extern "C" QL_EXPORT FakeState* FakeGetState(void) { return &g_state; }

// Scripts set before this call are lost, so a test resets first and scripts afterwards.
extern "C" QL_EXPORT void FakeReset(void) { ResetState(); }

// ------------------------------------------------------ object lifetime

#if !defined(FAKE_OMIT_OBJECTNEW)
extern "C" QL_EXPORT uintptr_t ObjectNew(void) {
    CountCall(kFakeObjectNew, 0);
    // Each call returns the same handle until the script changes it, so two objects of one library
    // share a handle.
    return g_state.objectHandle;
}
#endif

#if !defined(FAKE_OMIT_OBJECTDELETE)
extern "C" QL_EXPORT uint32_t ObjectDelete(uintptr_t h) {
    CountCall(kFakeObjectDelete, h);
    return ResultOf(kFakeObjectDelete);
}
#endif

#if !defined(FAKE_OMIT_OPEN)
extern "C" QL_EXPORT uint32_t Open(uintptr_t h, uint32_t cpuCode, const uint16_t* const* entries,
                                   uint32_t count) {
    CountCall(kFakeOpen, h);
    g_state.openCpuCode = cpuCode;
    // The count is kept uncut, while RecordEntries stores at most 64 addresses: a count of 70
    // reads back as 70.
    g_state.openCount = count;
    RecordEntries(entries, count, g_state.openEntries, &g_state.openEntriesNull);
    return ResultOf(kFakeOpen);
}
#endif

#if !defined(FAKE_OMIT_CLOSE)
extern "C" QL_EXPORT uint32_t Close(uintptr_t h) {
    CountCall(kFakeClose, h);
    return ResultOf(kFakeClose);
}
#endif

// ------------------------------------------------------------ the entries

#if !defined(FAKE_OMIT_ENTRIES)

extern "C" QL_EXPORT uint32_t SetParameterBlock(uintptr_t h, const uint16_t* const* entries,
                                                uint32_t count) {
    CountCall(kFakeSetParameterBlock, h);
    g_state.blockCount = count;
    RecordEntries(entries, count, g_state.blockEntries, &g_state.blockEntriesNull);
    return ResultOf(kFakeSetParameterBlock);
}

extern "C" QL_EXPORT uint32_t ChangePToMcode(uintptr_t h, PToMcodeRecord* rec, uint32_t* value) {
    CountCall(kFakeChangePToMcode, h);
    // Clearing comes before the null check, so a call without a record does not show the previous
    // call's record or P code.
    std::memset(&g_state.lastPRecord, 0, sizeof g_state.lastPRecord);
    std::memset(g_state.lastPCode, 0, sizeof g_state.lastPCode);
    g_state.lastPValue = value != nullptr ? *value : 0;
    g_state.lastMcodeBuffer = nullptr;
    if (rec == nullptr) {
        return ResultOf(kFakeChangePToMcode);
    }
    // Copied before Buffer is replaced, so lastPRecord shows the Buffer the caller passed in.
    std::memcpy(&g_state.lastPRecord, rec, sizeof(PToMcodeRecord));
    const uint32_t pLength = g_state.lastPRecord.Length;
    const uint8_t* const pCode = g_state.lastPRecord.PCode;
    if (pCode != nullptr) {
        // A Length of 1 copies one byte and leaves the second zero; a Length of 5 copies only the
        // first two.
        std::memcpy(g_state.lastPCode, pCode, pLength < 2 ? pLength : 2);
    }
    // With mcodeNullBuffer the record's Buffer is set to null.
    void* const buffer = g_state.mcodeNullBuffer ? nullptr : NewMcodeBuffer();
    g_state.lastMcodeBuffer = buffer;
    // Only the Buffer field changes; the rest of the caller's record stays as it was.
    std::memcpy(reinterpret_cast<uint8_t*>(rec) + offsetof(PToMcodeRecord, Buffer), &buffer,
                sizeof buffer);
    return ResultOf(kFakeChangePToMcode);
}

extern "C" QL_EXPORT uint32_t ChangeTextToDevcode(uintptr_t h, const wchar_t* text, uint32_t mode,
                                                  DevCode* out) {
    CountCall(kFakeChangeTextToDevcode, h);
    RecordText(text, mode);
    if (out != nullptr) {
        auto* const area = reinterpret_cast<uint8_t*>(out);
        std::memcpy(area, &g_state.devAnswer, sizeof(DevCode));
        // Writes past the DevCode itself, so out must point to an area with room for the tail too,
        // not to a bare DevCode.
        std::memcpy(area + sizeof(DevCode), g_state.devAnswerTail, sizeof g_state.devAnswerTail);
    }
    return ResultOf(kFakeChangeTextToDevcode);
}

extern "C" QL_EXPORT uint32_t ChangeTextToEdevcode(uintptr_t h, const wchar_t* text, uint32_t mode,
                                                   EdevCode* out) {
    CountCall(kFakeChangeTextToEdevcode, h);
    RecordText(text, mode);
    // Stays true for a null text or when the tail is not inspected, so it says something only with
    // inspectsBufferTail set.
    g_state.lastBufferZeroAfterText = true;
    if (text != nullptr && g_state.inspectsBufferTail) {
        // Relies on the length RecordText has just stored. For "D100" the check starts at index 5,
        // just after the terminating zero.
        for (size_t i = g_state.lastTextLength + 1; i < kDeviceTextBufferChars; ++i) {
            g_state.lastBufferZeroAfterText = g_state.lastBufferZeroAfterText && text[i] == L'\0';
        }
    }
    if (out != nullptr) {
        std::memcpy(out, &g_state.edevAnswer, sizeof(EdevCode));
    }
    return ResultOf(kFakeChangeTextToEdevcode);
}

extern "C" QL_EXPORT uint32_t ChangeEdevToTextcode(uintptr_t h, EdevCode* edev, uint32_t mode,
                                                   wchar_t* text) {
    // Byte written over the whole record when scribbleRecord is set.
    constexpr uint8_t kScribbleByte = 0xEE;
    CountCall(kFakeChangeEdevToTextcode, h);
    RecordEdev(edev);
    g_state.lastEdevToTextMode = mode;
    if (text != nullptr) {
        const uint32_t length = g_state.textAnswerLength < kEdevTextBufferChars
                                    ? g_state.textAnswerLength
                                    : kEdevTextBufferChars;
        // Adds no terminator: a length of 5 changes five characters, and the caller's buffer keeps
        // what it held behind them.
        std::memcpy(text, g_state.textAnswer, length * sizeof(wchar_t));
    }
    if (g_state.scribbleRecord && edev != nullptr) {
        // Comes after RecordEdev, so lastEdev still holds the record as it was passed.
        std::memset(edev, kScribbleByte, sizeof(EdevCode));
    }
    return ResultOf(kFakeChangeEdevToTextcode);
}

extern "C" QL_EXPORT uint32_t ChangeEDevListToMonitorSequence(uintptr_t h, uint32_t lead,
                                                              EDevListEntry* list, uint32_t count,
                                                              uint32_t a, uint32_t b) {
    CountCall(kFakeChangeEDevListToMonitorSequence, h);
    g_state.seqLead = lead;
    g_state.seqCount = count;
    g_state.seqTrailing1 = a;
    g_state.seqTrailing2 = b;
    std::memset(&g_state.seqIn, 0, sizeof g_state.seqIn);
    // With a null list or a count of 0, seqIn stays zero and nothing is written. Otherwise the
    // first entry is saved before seqOut replaces it; later entries are left alone.
    if (list != nullptr && count >= 1) {
        std::memcpy(&g_state.seqIn, list, sizeof(EDevListEntry));
        std::memcpy(list, &g_state.seqOut, sizeof(EDevListEntry));
    }
    return ResultOf(kFakeChangeEDevListToMonitorSequence);
}

extern "C" QL_EXPORT uint32_t CheckDeviceKind(uintptr_t h, DevCode* dev, DevKindInfo* out) {
    CountCall(kFakeCheckDeviceKind, h);
    if (dev != nullptr) {
        std::memcpy(&g_state.lastDev, dev, sizeof(DevCode));
    } else {
        std::memset(&g_state.lastDev, 0, sizeof(DevCode));
    }
    if (out != nullptr) {
        // Only Kind is written; whatever else the caller's record holds is unchanged.
        out->Kind = g_state.devKind;
    }
    return ResultOf(kFakeCheckDeviceKind);
}

extern "C" QL_EXPORT uint32_t CheckEDeviceKind(uintptr_t h, EdevCode* edev, EdevKindInfo* out) {
    CountCall(kFakeCheckEDeviceKind, h);
    RecordEdev(edev);
    if (out != nullptr) {
        out->Kind = g_state.edevKind;
    }
    return ResultOf(kFakeCheckEDeviceKind);
}

extern "C" QL_EXPORT uint32_t CheckEDeviceKindDetail(uintptr_t h, EdevCode* edev,
                                                     EdevKindDetailInfo* kind,
                                                     EdevNotationInfo* notation) {
    CountCall(kFakeCheckEDeviceKindDetail, h);
    RecordEdev(edev);
    // Each output is tested on its own, so a caller may pass either one as null and still get the
    // other.
    if (kind != nullptr) {
        kind->Kind = g_state.detailKind;
    }
    if (notation != nullptr) {
        notation->NotationKind = g_state.notationKind;
    }
    return ResultOf(kFakeCheckEDeviceKindDetail);
}

extern "C" QL_EXPORT uint32_t CheckEDeviceRange(uintptr_t h, EdevCode* edev, EdevRangeInfo* out) {
    CountCall(kFakeCheckEDeviceRange, h);
    RecordEdev(edev);
    if (out != nullptr) {
        out->OutOfRange = g_state.outOfRange;
    }
    return ResultOf(kFakeCheckEDeviceRange);
}

extern "C" QL_EXPORT uint32_t ReadEDeviceRange(uintptr_t h, EdevCode* edev, uint64_t* rangeSize,
                                               uint64_t* rangeExtra) {
    CountCall(kFakeReadEDeviceRange, h);
    RecordEdev(edev);
    // A null pointer is recorded as 0, the same as a value that was 0 on entry.
    g_state.rangeSizeOnEntry = 0;
    g_state.rangeExtraOnEntry = 0;
    if (rangeSize != nullptr) {
        std::memcpy(&g_state.rangeSizeOnEntry, rangeSize, sizeof(uint64_t));
    }
    if (rangeExtra != nullptr) {
        std::memcpy(&g_state.rangeExtraOnEntry, rangeExtra, sizeof(uint64_t));
    }
    // The entry values are saved by now. When this is skipped the caller keeps its own values,
    // even if the scripted result reports success.
    if (!g_state.rangeLeaveUntouched) {
        if (rangeSize != nullptr) {
            std::memcpy(rangeSize, &g_state.rangeSize, sizeof(uint64_t));
        }
        if (rangeExtra != nullptr) {
            std::memcpy(rangeExtra, &g_state.rangeExtra, sizeof(uint64_t));
        }
    }
    return ResultOf(kFakeReadEDeviceRange);
}

#endif // !FAKE_OMIT_ENTRIES
