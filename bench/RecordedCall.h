// One code generator call as the recording code generator saw it, shared by
// the recorder (recorder/RecordingCodeGen.cpp) and the replay (Replay.h).
//
// Every argument is kept: the handle, the 32-bit values in argument order,
// and for each address the bytes behind it when the call was made (and when
// it returned, so that a replay can be checked against the recording).
#ifndef QLCPU_BENCH_RECORDEDCALL_H
#define QLCPU_BENCH_RECORDEDCALL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlbench {

// The entry points, in the order of QLCodeGenerator.h. "ObjectNew" and
// "ObjectDelete" are forwarded but not recorded: they belong to building
// and deleting a CPU object, not to any conversion.
enum class EntryKind : uint32_t {
    Open,
    Close,
    SetParameterBlock,
    ChangePToMcode,
    ChangeTextToDevcode,
    ChangeTextToEdevcode,
    ChangeEdevToTextcode,
    ChangeEDevListToMonitorSequence,
    CheckDeviceKind,
    CheckEDeviceKind,
    CheckEDeviceKindDetail,
    CheckEDeviceRange,
    ReadEDeviceRange,
};

const char* EntryName(EntryKind entry);

// The bytes behind one address argument. A null address has none.
struct Pointee {
    bool null = false;
    std::vector<unsigned char> before; // when the call was made
    std::vector<unsigned char> after;  // when it returned
};

// Pointees, by entry point, in argument order:
// - Open, SetParameterBlock: one per parameter entry (its whole length);
//   values {cpuCode (Open only), count, 1 if the entry array is null}.
// - ChangePToMcode: the record, the P code it names, the 32-bit value.
// - ChangeTextToDevcode, ChangeTextToEdevcode: the text with its
//   terminator, the output area (kDevCodeAreaSize or sizeof(EdevCode)
//   bytes); values {mode}.
// - ChangeEdevToTextcode: the record, the kEdevTextBufferChars-character
//   buffer; values {mode}.
// - ChangeEDevListToMonitorSequence: the list; values {lead, count,
//   trailing1, trailing2}.
// - Check* and ReadEDeviceRange: the record, then each output.
struct RecordedCall {
    EntryKind entry{};
    CodegenHandle handle = 0;
    std::vector<uint32_t> values;
    std::vector<Pointee> pointees;
    uint32_t result = 0;
};

} // namespace qlbench

// The recording code generator's own exports, besides the interface: its
// calls so far, and forgetting them.
extern "C" {
typedef const qlbench::RecordedCall* (*PFN_QLRecordedCalls)(size_t* count);
typedef void (*PFN_QLRecordingReset)(void);
}

#endif
