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
#include <cstdlib>
#include <vector>

#include "codegen/EntryPointList.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlbench {

// The entry points, in the order of the interface's list. "ObjectNew" and
// "ObjectDelete" are forwarded but not recorded: they belong to building
// and deleting a CPU object, not to any conversion.
enum class EntryKind : uint32_t {
#define QLBENCH_ENTRY_KIND(name, slot, result, parameters) name,
    QLCODEGEN_ENTRY_POINTS(QLBENCH_ENTRY_KIND)
#undef QLBENCH_ENTRY_KIND
};

const char* EntryName(EntryKind entry);

// The kind of an entry point of ql::codegen::entry.
#define QLBENCH_KIND_OF(name, slot, result, parameters)                                            \
    constexpr EntryKind KindOf(ql::codegen::entry::name) { return EntryKind::name; }
QLCODEGEN_ENTRY_POINTS(QLBENCH_KIND_OF)
#undef QLBENCH_KIND_OF

// Calls visitor(ql::codegen::entry::<name>{}) for the entry point of `kind`.
template <typename Visitor>
decltype(auto) WithEntry(EntryKind kind, Visitor&& visitor) {
    switch (kind) {
#define QLBENCH_ENTRY_CASE(name, slot, result, parameters)                                         \
    case EntryKind::name: return visitor(ql::codegen::entry::name{});
        QLCODEGEN_ENTRY_POINTS(QLBENCH_ENTRY_CASE)
#undef QLBENCH_ENTRY_CASE
    }
    std::abort();
}

// The bytes behind one address argument. A null address has none.
struct Pointee {
    bool null = false;
    std::vector<unsigned char> before; // when the call was made
    std::vector<unsigned char> after;  // when it returned
};

// As the interface's list says what each argument covers: the values are
// the 32-bit values in argument order, then, for an entry point that takes
// parameter entries, 1 if the entry array is null; the pointees are, in
// argument order, the bytes behind each address: a text with its
// terminator, a text buffer, a record, a list (count entries), one pointee
// per parameter entry (its whole length), and for a PToMcodeRecord the
// record and then the P code it names.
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
