// Scriptable fake code generator for the tests.
//
// One source built as several shared libraries (FakeGenW, FakeGenWKTR,
// FakeGenWPQ and variants that lack exports), so that the bridge loads them
// as separate modules. Each library exports the code generator interface and
// FakeGetState(), which hands out the library's one FakeState: a test loads
// the same file (tests/support) and scripts the answers and reads back what
// the module passed, by plain field access.
//
// Every entry point first counts the call in calls[] and appends it to the
// shared log (when one is attached), then returns result[entry] after doing
// its work; outputs are written whatever the result, unless noted.
#ifndef QLCPU_TESTS_FAKE_FAKECODEGENERATOR_H
#define QLCPU_TESTS_FAKE_FAKECODEGENERATOR_H

#include <cstddef>
#include <cstdint>

#include "qlcpu_ktr/QLCodeGenerator.h"

enum FakeEntry : uint32_t {
    kFakeObjectNew,
    kFakeObjectDelete,
    kFakeOpen,
    kFakeClose,
    kFakeSetParameterBlock,
    kFakeChangePToMcode,
    kFakeChangeTextToDevcode,
    kFakeChangeTextToEdevcode,
    kFakeChangeEdevToTextcode,
    kFakeChangeEDevListToMonitorSequence,
    kFakeCheckDeviceKind,
    kFakeCheckEDeviceKind,
    kFakeCheckEDeviceKindDetail,
    kFakeCheckEDeviceRange,
    kFakeReadEDeviceRange,
    kFakeEntryCount
};

// One call as the shared log records it.
struct FakeCall {
    char library;     // FakeState::library of the library called
    uint32_t entry;   // FakeEntry
    uintptr_t handle; // object handle passed (0 for ObjectNew)
};

// A log that the test owns and attaches to several libraries, so that the
// order of calls across libraries can be read back.
struct FakeLog {
    static constexpr uint32_t kCapacity = 512;
    uint32_t count; // calls recorded; stops growing at kCapacity
    FakeCall calls[kCapacity];
};

constexpr uint32_t kFakeMaxEntries = 64;

struct FakeState {
    // ---- identity, set when the library is loaded
    char library; // 'W', 'K' (WKTR), 'P' (WPQ), or a variant's letter
    // ---- script: what the entry points answer
    uintptr_t objectHandle;           // returned by ObjectNew
    uint32_t result[kFakeEntryCount]; // result of each entry point (0 after reset)
    FakeLog* log;                     // attached shared log, or null

    // ChangeTextToEdevcode writes edevAnswer (16 bytes) into its record.
    EdevCode edevAnswer;
    // ChangeTextToDevcode writes devAnswer into the first 10 bytes of its
    // area and devAnswerTail into bytes 10 and 11 (the module gives 12).
    DevCode devAnswer;
    uint8_t devAnswerTail[2];
    // Kinds written by the check entries.
    int16_t edevKind;     // CheckEDeviceKind: EdevKindInfo.Kind
    int16_t detailKind;   // CheckEDeviceKindDetail: EdevKindDetailInfo.Kind
    int16_t notationKind; // CheckEDeviceKindDetail: EdevNotationInfo.NotationKind
    uint16_t outOfRange;  // CheckEDeviceRange: EdevRangeInfo.OutOfRange
    uint32_t devKind;     // CheckDeviceKind: DevKindInfo.Kind
    // ReadEDeviceRange writes these unless rangeLeaveUntouched is set.
    uint64_t rangeSize;
    uint64_t rangeExtra;
    bool rangeLeaveUntouched;
    // ChangeEdevToTextcode copies textAnswerLength characters of textAnswer
    // into the buffer (128 = the whole buffer, no terminator) and, when
    // scribbleRecord is set, overwrites every byte of the record it got.
    wchar_t textAnswer[kEdevTextBufferChars];
    uint32_t textAnswerLength;
    bool scribbleRecord;
    // ChangePToMcode allocates mcodeLength bytes of task memory (malloc on
    // Linux, CoTaskMemAlloc on Windows) holding mcodeBytes and stores the
    // address in the record's Buffer, unless mcodeNullBuffer is set (then
    // Buffer is set to null); it does so whatever result[kFakeChangePToMcode]
    // says.
    uint8_t mcodeBytes[8];
    uint32_t mcodeLength;
    bool mcodeNullBuffer;
    // ChangeEDevListToMonitorSequence rewrites the first entry with seqOut.
    EDevListEntry seqOut;

    // ---- record: what the module passed (last call of each entry point)
    uint32_t calls[kFakeEntryCount];
    uintptr_t lastHandle[kFakeEntryCount];
    // Open and SetParameterBlock: the entry addresses, as passed.
    uint32_t openCpuCode;
    uint32_t openCount;
    const uint16_t* openEntries[kFakeMaxEntries]; // first min(count, 64)
    bool openEntriesNull;
    uint32_t blockCount;
    const uint16_t* blockEntries[kFakeMaxEntries];
    bool blockEntriesNull;
    // Text entries: the text (up to its zero, at most 127 characters kept),
    // its full length and the mode.
    wchar_t lastText[kEdevTextBufferChars];
    size_t lastTextLength;
    uint32_t lastMode;
    // "ChangeTextToEdevcode" with inspectsBufferTail set (only for callers
    // that pass a whole 100-character buffer): whether that buffer held only
    // zeros after the text's terminating zero.
    bool inspectsBufferTail;
    bool lastBufferZeroAfterText;
    // Record entries: the record each got (EdevCode entries share lastEdev).
    EdevCode lastEdev; // ChangeEdevToTextcode, Check*, ReadEDeviceRange
    DevCode lastDev;   // CheckDeviceKind
    uint32_t lastEdevToTextMode;
    // ReadEDeviceRange: what the two values held on entry.
    uint64_t rangeSizeOnEntry;
    uint64_t rangeExtraOnEntry;
    // ChangePToMcode: the record and value on entry, the P code bytes, the
    // buffer handed out.
    PToMcodeRecord lastPRecord;
    uint8_t lastPCode[2];
    uint32_t lastPValue;
    void* lastMcodeBuffer;
    // ChangeEDevListToMonitorSequence: the arguments and the first entry.
    uint32_t seqLead;
    uint32_t seqCount;
    uint32_t seqTrailing1;
    uint32_t seqTrailing2;
    EDevListEntry seqIn;
};

extern "C" {
// The library's state. Stable for the library's whole load.
typedef FakeState* (*PFN_FakeGetState)(void);
// Zeroes the state but identity and log, and restores the defaults:
// objectHandle = 0x1000 + library letter; result[] all 0; edevKind 2,
// detailKind 2, notationKind 2, devKind 1; mcodeLength 4 (the least a
// machine code buffer holds); everything else 0.
typedef void (*PFN_FakeReset)(void);
}

#endif
