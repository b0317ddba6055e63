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

    virtual void Destroy(uint32_t flags);                                          // 0
    virtual uint32_t DeviceConvert(ConvertRequest* request);                       // 1
    virtual uint32_t RadixConvert(QLText text, int32_t radix, int32_t* value);     // 2
    virtual uint32_t DeviceCheckConvert(CheckConvertRequest* request);             // 3
    virtual uint32_t DeviceCheckConvertEX(CheckConvertRequest* request);           // 4
    virtual uint32_t DeviceConvertEX(ConvertRequest* request);                     // 5
    virtual void DeviceCheckTableMake2(const void* parameterList, uint32_t cpuCode); // 6
    virtual void DeviceCheckTableMake(uint32_t a, uint32_t b, uint32_t d);         // 7
    virtual uint32_t DevicePointTableSizeGet();                                    // 8
    virtual uint32_t DevicePointTableAddressGet(void** address);                   // 9
    virtual void DevicePointTableGet(void* destination);                           // 10
    virtual void WorkDeviceTableMake(const void* source, uint32_t byteCount);      // 11
    virtual uint32_t DeviceSequenceConvert(uint32_t lead, uint32_t* value1, uint32_t* value2,
                                           uint32_t* value3, uint32_t* value4,
                                           uint32_t trailing1, uint32_t trailing2); // 12
    virtual void WorkDeviceConvert(uint32_t entryIndex, uint32_t offset, EdevCode* edev,
                                   uint32_t* size);                                // 13
    virtual uint32_t DeviceSizeCheckConvert(const QLText* text, DevCode* out);    // 14
    virtual uint32_t WorkDeviceTableRead(uint32_t firstWord, uint32_t wordCount,
                                         void* destination);                       // 15
    virtual uint32_t GetNopCodeData();                                             // 16
    virtual uint32_t SetCpuData(uint32_t selector, uint8_t* answer);               // 17
    virtual uint32_t DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request); // 18
    virtual uint32_t DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request); // 19

protected:
    QLCommunicationCPU() = default;
    // Not virtual: slot 0 is the only way an object is destroyed.
    ~QLCommunicationCPU() = default;
};

#endif
