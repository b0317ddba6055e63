// A code generator's 15 exports declared without a calling convention, then
// checked against the interface. Built with the compiler's default
// convention it passes; built where the default is another one (g++ -mrtd
// on 32-bit Windows makes it stdcall, as MSVC's /Gz does) these are not the
// interface's cdecl entry points, and QLCODEGEN_ASSERT_EXPORT_TYPES() must
// refuse each of them (tests/scripts/CallingConvention.cmake).
#include "qlcpu_ktr/QLCodeGenerator.h"

extern "C" {
CodegenHandle ObjectNew(void);
uint32_t ObjectDelete(CodegenHandle h);
uint32_t Open(CodegenHandle h, uint32_t cpuCode, const uint16_t* const* entries, uint32_t count);
uint32_t Close(CodegenHandle h);
uint32_t SetParameterBlock(CodegenHandle h, const uint16_t* const* entries, uint32_t count);
uint32_t ChangePToMcode(CodegenHandle h, PToMcodeRecord* rec, uint32_t* value);
uint32_t ChangeTextToDevcode(CodegenHandle h, const wchar_t* text, uint32_t mode, DevCode* out);
uint32_t ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text, uint32_t mode, EdevCode* out);
uint32_t ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev, uint32_t mode, wchar_t* text);
uint32_t ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t lead, EDevListEntry* list,
                                         uint32_t count, uint32_t a, uint32_t b);
uint32_t CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out);
uint32_t CheckEDeviceKind(CodegenHandle h, EdevCode* edev, EdevKindInfo* out);
uint32_t CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev, EdevKindDetailInfo* kind,
                                EdevNotationInfo* notation);
uint32_t CheckEDeviceRange(CodegenHandle h, EdevCode* edev, EdevRangeInfo* out);
uint32_t ReadEDeviceRange(CodegenHandle h, EdevCode* edev, uint64_t* rangeSize,
                          uint64_t* rangeExtra);
}

QLCODEGEN_ASSERT_EXPORT_TYPES();
