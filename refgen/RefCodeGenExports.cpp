// The reference code generator's exports: the code generator interface of
// QLCodeGenerator.h over Generator objects. The handle is the object's
// address; 0 stands for no object.
#include <new>
#include <type_traits>

#include "platform/Export.h"
#include "qlcpu_ktr/QLCodeGenerator.h"
#include "refgen/Generator.h"
#include "RefGenResults.h"

using ql::refgen::Generator;

namespace {
// The handle is the object's address, as ObjectNew gave it.
// NOLINTNEXTLINE(performance-no-int-to-ptr): the interface's handle is an integer
Generator* ObjectOf(CodegenHandle h) { return reinterpret_cast<Generator*>(h); }
} // namespace

extern "C" {

// The nothrow form returns null instead of throwing through the C interface, and the caller then
// gets handle 0, which the other exports refuse. The new object still needs Open before it
// converts anything.
QL_EXPORT CodegenHandle QLCODEGEN_CALL ObjectNew(void) {
    return reinterpret_cast<CodegenHandle>(new (std::nothrow) Generator);
}

// The handle is dead after this call and must not be passed again; only 0 is recognised as
// invalid. Machine code buffers handed out earlier are not owned by the object and outlive it.
QL_EXPORT uint32_t QLCODEGEN_CALL ObjectDelete(CodegenHandle h) {
    if (h == 0) return REFGEN_ERR_HANDLE;
    delete ObjectOf(h);
    return 0;
}

// The handle test comes before any use of the object, so a zero handle is reported ahead of a
// wrong CPU code or bad entries. The other exports keep the same order.
QL_EXPORT uint32_t QLCODEGEN_CALL Open(CodegenHandle h, uint32_t cpuCode,
                                       const uint16_t* const* entries, uint32_t count) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->Open(cpuCode, entries, count);
}

// The object survives Close, so the same handle can be opened again, with another CPU code if
// wanted. Only ObjectDelete releases it.
QL_EXPORT uint32_t QLCODEGEN_CALL Close(CodegenHandle h) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->Close();
}

// Needs an open object, and null entries are accepted only together with count 0.
QL_EXPORT uint32_t QLCODEGEN_CALL SetParameterBlock(CodegenHandle h, const uint16_t* const* entries,
                                                    uint32_t count) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->SetParameterBlock(entries, count);
}

// rec must not be null, while value may be. After a result of 0 the caller owns the buffer in rec
// and has to free it as COM task memory.
QL_EXPORT uint32_t QLCODEGEN_CALL ChangePToMcode(CodegenHandle h, PToMcodeRecord* rec,
                                                 uint32_t* value) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->ChangePToMcode(rec, value);
}

// A null text and a null out both end as REFGEN_ERR_ARGUMENT, but an unknown mode is reported
// before a null text.
QL_EXPORT uint32_t QLCODEGEN_CALL ChangeTextToDevcode(CodegenHandle h, const wchar_t* text,
                                                      uint32_t mode, DevCode* out) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->ChangeTextToDevcode(text, mode, out);
}

// The record in out is written only with result 0; after a refusal it still holds what the caller
// had there.
QL_EXPORT uint32_t QLCODEGEN_CALL ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text,
                                                       uint32_t mode, EdevCode* out) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->ChangeTextToEdevcode(text, mode, out);
}

// The interface passes the record without const, but the generator takes it as const and does not
// write to it. The same holds for the check exports below.
QL_EXPORT uint32_t QLCODEGEN_CALL ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev,
                                                       uint32_t mode, wchar_t* text) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->ChangeEdevToTextcode(edev, mode, text);
}

// The two trailing values are not used.
QL_EXPORT uint32_t QLCODEGEN_CALL ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t lead,
                                                                  EDevListEntry* list,
                                                                  uint32_t count, uint32_t,
                                                                  uint32_t) {
    // The list is rewritten in place, so a caller that still needs the original entries must copy
    // them or call again with the same lead. An empty list is refused, not treated as done.
    return h == 0 ? REFGEN_ERR_HANDLE
                  : ObjectOf(h)->ChangeEDevListToMonitorSequence(lead, list, count);
}

// A result of 0 does not mean that the device exists; the caller has to look for kind 0 in out.
QL_EXPORT uint32_t QLCODEGEN_CALL CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->CheckDeviceKind(dev, out);
}

// Here an unknown device code is an error, REFGEN_ERR_RECORD, and out stays unwritten, in contrast
// to CheckDeviceKind.
QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceKind(CodegenHandle h, EdevCode* edev,
                                                   EdevKindInfo* out) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->CheckEDeviceKind(edev, out);
}

// Both output records are required: if either is null, neither is written.
QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev,
                                                         EdevKindDetailInfo* kind,
                                                         EdevNotationInfo* notation) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->CheckEDeviceKindDetail(edev, kind, notation);
}

// A test build leaves this one out (QLREFGEN_WITHOUT_CHECKEDEVICERANGE): a
// real code generator that lacks one of the entry points the module binds.
#if !defined(QLREFGEN_WITHOUT_CHECKEDEVICERANGE)
QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceRange(CodegenHandle h, EdevCode* edev,
                                                    EdevRangeInfo* out) {
    // The caller needs both answers: the result tells whether the record could be decoded, and out
    // tells whether its number is in range.
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->CheckEDeviceRange(edev, out);
}
#endif

// rangeExtra must be a valid address although it only ever receives 0.
QL_EXPORT uint32_t QLCODEGEN_CALL ReadEDeviceRange(CodegenHandle h, EdevCode* edev,
                                                   uint64_t* rangeSize, uint64_t* rangeExtra) {
    return h == 0 ? REFGEN_ERR_HANDLE : ObjectOf(h)->ReadEDeviceRange(edev, rangeSize, rangeExtra);
}

} // extern "C"

// The exports have the interface's exact types.
#if !defined(QLREFGEN_WITHOUT_CHECKEDEVICERANGE)
QLCODEGEN_ASSERT_EXPORT_TYPES();
#endif
