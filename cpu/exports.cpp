// The module's exported functions: the factory, DeleteCPU, and one-line
// forwarders to the virtual operations of the CPU object.
#include "platform/Export.h"
// Before the public header, which leaves QLCPU_API empty for hosts.
#define QLCPU_API QL_LISTED_EXPORT

#include "cpu/QLCommunicationCPUKTR.h"

namespace {
// Turns an exception thrown while the object is built, a failed allocation included, into a null
// pointer, because none may pass through the extern "C" exports into a host that need not be C++.
// The object comes from this module's new, so the host gives it back through DeleteCPU and not
// through its own delete.
QLCommunicationCPU* BuildCpu() noexcept {
    try {
        return new QLCommunicationCPUKTR;
    } catch (...) {
        return nullptr;
    }
}
} // namespace

// One line per export, whatever its length.
// clang-format off
extern "C" {

QLCPU_API QLCommunicationCPU* CommunicationCPUKTR(void) { return BuildCpu(); }
// Null is accepted here, so the result of a failed CommunicationCPUKTR can be passed on. Every
// other export that takes cpu dereferences it untested.
QLCPU_API void DeleteCPU(QLCommunicationCPU* cpu) { if (cpu != nullptr) cpu->Destroy(QLCommunicationCPU::kDestroyRelease); }
QLCPU_API uint32_t DeviceConvert(QLCommunicationCPU* cpu, ConvertRequest* request) { return cpu->DeviceConvert(request); }
// The value is written only on QL_OK. The base class reads "1F" in radix 16 as 31, and "19" in
// radix 8 as 1, since the run of valid digits ends at the 9; "1F" in radix 10 gives
// ERR_DEVICE_NUMBER.
QLCPU_API uint32_t RadixConvert(QLCommunicationCPU* cpu, QLText text, int32_t radix, int32_t* value) { return cpu->RadixConvert(text, radix, value); }
QLCPU_API uint32_t DeviceCheckConvert(QLCommunicationCPU* cpu, CheckConvertRequest* request) { return cpu->DeviceCheckConvert(request); }
QLCPU_API uint32_t DeviceCheckConvertEX(QLCommunicationCPU* cpu, CheckConvertRequest* request) { return cpu->DeviceCheckConvertEX(request); }
QLCPU_API uint32_t DeviceConvertEX(QLCommunicationCPU* cpu, ConvertRequest* request) { return cpu->DeviceConvertEX(request); }
// Comes before the conversions: it opens the code generator for cpuCode, and a null parameterList
// stands for an empty list.
QLCPU_API void DeviceCheckTableMake2(QLCommunicationCPU* cpu, const void* parameterList, uint32_t cpuCode) { cpu->DeviceCheckTableMake2(parameterList, cpuCode); }
// The third value stays in the signature so that value4 keeps its place in the caller's argument
// list: a call with 1, 2, 3, 4 reaches the object as 1, 2, 4.
QLCPU_API void DeviceCheckTableMake(QLCommunicationCPU* cpu, uint32_t value1, uint32_t value2, uint32_t /*droppedValue3*/, uint32_t value4) { cpu->DeviceCheckTableMake(value1, value2, value4); }
QLCPU_API uint32_t DevicePointTableSizeGet(QLCommunicationCPU* cpu) { return cpu->DevicePointTableSizeGet(); }
QLCPU_API uint32_t DevicePointTableAddressGet(QLCommunicationCPU* cpu, void** address) { return cpu->DevicePointTableAddressGet(address); }
QLCPU_API void DevicePointTableGet(QLCommunicationCPU* cpu, void* destination) { cpu->DevicePointTableGet(destination); }
QLCPU_API void WorkDeviceTableMake(QLCommunicationCPU* cpu, const void* source, uint32_t byteCount) { cpu->WorkDeviceTableMake(source, byteCount); }
QLCPU_API uint32_t DeviceSequenceConvert(QLCommunicationCPU* cpu, uint32_t lead, uint32_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4, uint32_t trailing1, uint32_t trailing2) { return cpu->DeviceSequenceConvert(lead, value1, value2, value3, value4, trailing1, trailing2); }
QLCPU_API void WorkDeviceConvert(QLCommunicationCPU* cpu, uint32_t entryIndex, uint32_t offset, EdevCode* edev, uint32_t* size) { cpu->WorkDeviceConvert(entryIndex, offset, edev, size); }
QLCPU_API uint32_t DeviceSizeCheckConvert(QLCommunicationCPU* cpu, const QLText* text, DevCode* out) { return cpu->DeviceSizeCheckConvert(text, out); }
QLCPU_API uint32_t WorkDeviceTableRead(QLCommunicationCPU* cpu, uint32_t firstWord, uint32_t wordCount, void* destination) { return cpu->WorkDeviceTableRead(firstWord, wordCount, destination); }
QLCPU_API uint32_t GetNopCodeData(QLCommunicationCPU* cpu) { return cpu->GetNopCodeData(); }
// An unknown selector also gets QL_OK, with the answer block left as it was, so the result alone
// does not show whether a pattern was written.
QLCPU_API uint32_t SetCpuData(QLCommunicationCPU* cpu, uint32_t selector, uint8_t* answer) { return cpu->SetCpuData(selector, answer); }
QLCPU_API uint32_t DeviceCheckConvertNoRangeCheck(QLCommunicationCPU* cpu, CheckConvertRequest* request) { return cpu->DeviceCheckConvertNoRangeCheck(request); }
QLCPU_API uint32_t DeviceCheckConvertNoRangeCheckEX(QLCommunicationCPU* cpu, CheckConvertRequest* request) { return cpu->DeviceCheckConvertNoRangeCheckEX(request); }

} // extern "C"
// clang-format on
