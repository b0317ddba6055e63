// The reference code generator object: one per "ObjectNew", behind the
// handle that the CPU module passes first to every entry point.
//
// Lifecycle: a new object is closed. "Open" with a CPU code of the KTR
// series (0x210 to 0x21F) and well-formed parameter entries opens it; an
// "Open" that is refused, and "Close", leave it closed. Every conversion and
// check answers REFGEN_ERR_NOT_OPEN while the object is closed.
//
// Conversions (modes 7 and 71 alike, but for the range): the text is parsed
// as DesignationParser.h describes; mode 7 refuses a device number outside
// the device's range (DeviceTable.cpp), mode 71 takes any number that fits
// in 32 bits. Records carry Flags 0, AuxWord 0, OptionByte 0 and LastByte
// 0: no designation takes a leading split number of its own.
//
// "ChangeEDevListToMonitorSequence" rewrites each entry of the list as
// (Value4, Value3, Value2, Value1), each value XOR the leading value; the
// two trailing values are not used. The rewrite is its own inverse: a second
// call with the same leading value restores the entry.
//
// "ChangePToMcode" knows one P code, the NOP 0x02 0x02: its machine code is
// 0xE040, handed out as 4 bytes (40 E0 00 00) of COM task memory; the 32-bit
// value receives the machine code's length in bytes, 4.
#ifndef QLCPU_REFGEN_GENERATOR_H
#define QLCPU_REFGEN_GENERATOR_H

#include <cstdint>

#include "qlcpu_ktr/QLCodeGenerator.h"
#include "qlcpu_ktr/QLDeviceRecords.h"

namespace ql::refgen {

// CPU codes that "Open" accepts: the KTR series.
constexpr uint32_t kFirstCpuCode = 0x210;
constexpr uint32_t kLastCpuCode = 0x21F;

// The NOP instruction.
constexpr uint8_t kNopPCode[2] = {0x02, 0x02};
constexpr uint32_t kNopMachineCode = 0xE040;
constexpr uint32_t kMachineCodeBytes = 4;

bool ServesCpuCode(uint32_t cpuCode);

class Generator {
public:
    uint32_t Open(uint32_t cpuCode, const uint16_t* const* entries, uint32_t count);
    uint32_t Close();
    uint32_t SetParameterBlock(const uint16_t* const* entries, uint32_t count) const;

    uint32_t ChangePToMcode(PToMcodeRecord* record, uint32_t* value) const;
    uint32_t ChangeTextToDevcode(const wchar_t* text, uint32_t mode, DevCode* out) const;
    uint32_t ChangeTextToEdevcode(const wchar_t* text, uint32_t mode, EdevCode* out) const;
    uint32_t ChangeEdevToTextcode(const EdevCode* edev, uint32_t mode, wchar_t* text) const;
    uint32_t ChangeEDevListToMonitorSequence(uint32_t lead, EDevListEntry* list,
                                             uint32_t count) const;
    uint32_t CheckDeviceKind(const DevCode* dev, DevKindInfo* out) const;
    uint32_t CheckEDeviceKind(const EdevCode* edev, EdevKindInfo* out) const;
    uint32_t CheckEDeviceKindDetail(const EdevCode* edev, EdevKindDetailInfo* kind,
                                    EdevNotationInfo* notation) const;
    uint32_t CheckEDeviceRange(const EdevCode* edev, EdevRangeInfo* out) const;
    uint32_t ReadEDeviceRange(const EdevCode* edev, uint64_t* rangeSize,
                              uint64_t* rangeExtra) const;

    bool IsOpen() const { return open_; }
    uint32_t CpuCode() const { return cpuCode_; }

private:
    bool open_ = false;
    uint32_t cpuCode_ = 0;
};

} // namespace ql::refgen

#endif
