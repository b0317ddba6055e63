// Root of the CPU classes: one virtual operation per slot of the table of
// virtual operations, each with the default of a CPU type that does not
// implement it.
//
// The order of the virtual functions below is the binary interface: entry k
// of the compiled table is slot k. No class of the CPU tree declares a
// virtual destructor (it would take two entries under the GCC ABI); slot 0,
// Destroy, runs the destructor and, with flag bit 0, releases the memory.
#ifndef QLCPU_CPU_QLCOMMUNICATIONCPU_H
#define QLCPU_CPU_QLCOMMUNICATIONCPU_H

#include <cstdint>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

class QLCommunicationCPU {
public:
    QLCommunicationCPU(const QLCommunicationCPU&) = delete;
    QLCommunicationCPU& operator=(const QLCommunicationCPU&) = delete;

    // Flag bit 0 of Destroy: also release the object's memory.
    static constexpr uint32_t kDestroyRelease = 1;

    // Each operation under its slot number and the file that holds its body.
    // 0: cpu/QLCommunicationCPU.cpp
    virtual void Destroy(uint32_t flags);
    // 1: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceConvert(ConvertRequest* request);
    // 2: cpu/RadixConvert.cpp
    virtual uint32_t RadixConvert(QLText text, int32_t radix, int32_t* value);
    // 3: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceCheckConvert(CheckConvertRequest* request);
    // 4: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceCheckConvertEX(CheckConvertRequest* request);
    // 5: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceConvertEX(ConvertRequest* request);
    // 6: cpu/QLCommunicationCPU.cpp
    virtual void DeviceCheckTableMake2(const void* parameterList, uint32_t cpuCode);
    // 7: cpu/QLCommunicationCPU.cpp
    // The host's first, second and fourth values (the export drops the
    // third); they mean nothing to any CPU type of this module.
    virtual void DeviceCheckTableMake(uint32_t value1, uint32_t value2, uint32_t value4);
    // 8: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DevicePointTableSizeGet();
    // 9: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DevicePointTableAddressGet(void** address);
    // 10: cpu/QLCommunicationCPU.cpp
    virtual void DevicePointTableGet(void* destination);
    // 11: cpu/QLCommunicationCPU.cpp
    virtual void WorkDeviceTableMake(const void* source, uint32_t byteCount);
    // 12: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceSequenceConvert(uint32_t lead, uint32_t* value1, uint32_t* value2,
                                           uint32_t* value3, uint32_t* value4, uint32_t trailing1,
                                           uint32_t trailing2);
    // 13: cpu/QLCommunicationCPU.cpp
    virtual void WorkDeviceConvert(uint32_t entryIndex, uint32_t offset, EdevCode* edev,
                                   uint32_t* size);
    // 14: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceSizeCheckConvert(const QLText* text, DevCode* out);
    // 15: cpu/QLCommunicationCPU.cpp
    virtual uint32_t WorkDeviceTableRead(uint32_t firstWord, uint32_t wordCount, void* destination);
    // 16: cpu/QLCommunicationCPU.cpp
    virtual uint32_t GetNopCodeData();
    // 17: cpu/SetCpuData.cpp
    virtual uint32_t SetCpuData(uint32_t selector, uint8_t* answer);
    // 18: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request);
    // 19: cpu/QLCommunicationCPU.cpp
    virtual uint32_t DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request);
    // Slots 20 to 30 belong to the KTR class (QLCommunicationCPUKTR.h).

protected:
    QLCommunicationCPU() = default;
    // Not virtual: slot 0 is the only way an object is destroyed.
    ~QLCommunicationCPU() = default;
};

#endif
