// The tracing code generator's exports: every entry point of
// QLCodeGenerator.h, forwarded unchanged to the real library, each call
// recorded with its arguments and answers. An entry point the real library
// does not export answers ERR_NOT_SUPPORTED, as the module would.
#include "RealLibrary.h"
#include "TraceLine.h"
#include "platform/Export.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace {

using qltrace::TraceLine;

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(qltrace::RealEntry(name));
}

// Calls the real entry point and records the call: `in` adds the arguments
// before the call, `out` the outputs after it.
template <typename Function, typename In, typename Out, typename... Args>
uint32_t Forward(const char* name, CodegenHandle h, In in, Out out, Args... args) {
    TraceLine line(name, h);
    in(line);
    const auto real = Real<Function>(name);
    if (real == nullptr) {
        line.Missing(ERR_NOT_SUPPORTED).Write();
        return ERR_NOT_SUPPORTED;
    }
    const uint32_t result = real(h, args...);
    line.Result(result);
    out(line);
    line.Write();
    return result;
}

void Nothing(TraceLine&) {}

} // namespace

extern "C" {

QL_EXPORT CodegenHandle QLCODEGEN_CALL ObjectNew(void) {
    TraceLine line("ObjectNew");
    const auto real = Real<PFN_ObjectNew>("ObjectNew");
    const CodegenHandle h = real != nullptr ? real() : 0;
    line.Hex("object", h, 1).Write();
    return h;
}

QL_EXPORT uint32_t QLCODEGEN_CALL ObjectDelete(CodegenHandle h) {
    return Forward<PFN_ObjectDelete>("ObjectDelete", h, Nothing, Nothing);
}

QL_EXPORT uint32_t QLCODEGEN_CALL Open(CodegenHandle h, uint32_t cpuCode,
                                       const uint16_t* const* entries, uint32_t count) {
    return Forward<PFN_Open>(
        "Open", h, [&](TraceLine& l) { l.Hex("cpuCode", cpuCode, 8).Entries(entries, count); },
        Nothing, cpuCode, entries, count);
}

QL_EXPORT uint32_t QLCODEGEN_CALL Close(CodegenHandle h) {
    return Forward<PFN_Close>("Close", h, Nothing, Nothing);
}

QL_EXPORT uint32_t QLCODEGEN_CALL SetParameterBlock(CodegenHandle h, const uint16_t* const* entries,
                                                    uint32_t count) {
    return Forward<PFN_SetParameterBlock>(
        "SetParameterBlock", h, [&](TraceLine& l) { l.Entries(entries, count); }, Nothing, entries,
        count);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ChangePToMcode(CodegenHandle h, PToMcodeRecord* rec,
                                                 uint32_t* value) {
    return Forward<PFN_ChangePToMcode>(
        "ChangePToMcode", h,
        [&](TraceLine& l) {
            if (rec != nullptr)
                l.Number("length", rec->Length).Bytes("pcode", rec->PCode, rec->Length);
        },
        [&](TraceLine& l) {
            if (rec != nullptr) l.Hex("buffer", reinterpret_cast<uintptr_t>(rec->Buffer), 1);
            if (value != nullptr) l.Hex("value", *value, 8);
        },
        rec, value);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ChangeTextToDevcode(CodegenHandle h, const wchar_t* text,
                                                      uint32_t mode, DevCode* out) {
    return Forward<PFN_ChangeTextToDevcode>(
        "ChangeTextToDevcode", h, [&](TraceLine& l) { l.Text("text", text).Number("mode", mode); },
        [&](TraceLine& l) { l.Record("out", out); }, text, mode, out);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text,
                                                       uint32_t mode, EdevCode* out) {
    return Forward<PFN_ChangeTextToEdevcode>(
        "ChangeTextToEdevcode", h, [&](TraceLine& l) { l.Text("text", text).Number("mode", mode); },
        [&](TraceLine& l) { l.Record("out", out); }, text, mode, out);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev,
                                                       uint32_t mode, wchar_t* text) {
    return Forward<PFN_ChangeEdevToTextcode>(
        "ChangeEdevToTextcode", h,
        [&](TraceLine& l) { l.Record("edev", edev).Number("mode", mode); },
        [&](TraceLine& l) { l.Text("text", text); }, edev, mode, text);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t lead,
                                                                  EDevListEntry* list,
                                                                  uint32_t count, uint32_t a,
                                                                  uint32_t b) {
    return Forward<PFN_ChangeEDevListToMonitorSequence>(
        "ChangeEDevListToMonitorSequence", h,
        [&](TraceLine& l) {
            l.Hex("lead", lead, 8).Number("count", count);
            if (list != nullptr) l.Bytes("list", list, sizeof(EDevListEntry) * count);
            l.Hex("a", a, 8).Hex("b", b, 8);
        },
        Nothing, lead, list, count, a, b);
}

QL_EXPORT uint32_t QLCODEGEN_CALL CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out) {
    return Forward<PFN_CheckDeviceKind>(
        "CheckDeviceKind", h, [&](TraceLine& l) { l.Record("dev", dev); },
        [&](TraceLine& l) {
            if (out != nullptr) l.Number("Kind", out->Kind);
        },
        dev, out);
}

QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceKind(CodegenHandle h, EdevCode* edev,
                                                   EdevKindInfo* out) {
    return Forward<PFN_CheckEDeviceKind>(
        "CheckEDeviceKind", h, [&](TraceLine& l) { l.Record("edev", edev); },
        [&](TraceLine& l) {
            if (out != nullptr)
                l.Bytes("out", out, sizeof *out).Number("Kind", static_cast<uint16_t>(out->Kind));
        },
        edev, out);
}

QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev,
                                                         EdevKindDetailInfo* kind,
                                                         EdevNotationInfo* notation) {
    return Forward<PFN_CheckEDeviceKindDetail>(
        "CheckEDeviceKindDetail", h, [&](TraceLine& l) { l.Record("edev", edev); },
        [&](TraceLine& l) {
            if (kind != nullptr)
                l.Bytes("kind", kind, sizeof *kind)
                    .Number("Kind", static_cast<uint16_t>(kind->Kind));
            if (notation != nullptr) {
                l.Bytes("notation", notation, sizeof *notation)
                    .Number("NotationKind", static_cast<uint16_t>(notation->NotationKind));
            }
        },
        edev, kind, notation);
}

QL_EXPORT uint32_t QLCODEGEN_CALL CheckEDeviceRange(CodegenHandle h, EdevCode* edev,
                                                    EdevRangeInfo* out) {
    return Forward<PFN_CheckEDeviceRange>(
        "CheckEDeviceRange", h, [&](TraceLine& l) { l.Record("edev", edev); },
        [&](TraceLine& l) {
            if (out != nullptr)
                l.Bytes("out", out, sizeof *out).Number("OutOfRange", out->OutOfRange);
        },
        edev, out);
}

QL_EXPORT uint32_t QLCODEGEN_CALL ReadEDeviceRange(CodegenHandle h, EdevCode* edev,
                                                   uint64_t* rangeSize, uint64_t* rangeExtra) {
    return Forward<PFN_ReadEDeviceRange>(
        "ReadEDeviceRange", h, [&](TraceLine& l) { l.Record("edev", edev); },
        [&](TraceLine& l) {
            if (rangeSize != nullptr) l.Number("rangeSize", *rangeSize);
            if (rangeExtra != nullptr) l.Number("rangeExtra", *rangeExtra);
        },
        edev, rangeSize, rangeExtra);
}

} // extern "C"

// The exports have the interface's exact types.
QLCODEGEN_ASSERT_EXPORT_TYPES();
