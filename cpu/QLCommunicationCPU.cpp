// Defaults of the root CPU class: what a CPU type that does not implement an
// operation answers. RadixConvert and SetCpuData live in files of their own.
#include "cpu/QLCommunicationCPU.h"

#include <new>

void QLCommunicationCPU::Destroy(uint32_t flags) {
    // The destructor is not virtual, so this ends only the root part. A derived class with members
    // to clean up has to override Destroy, as the KTR class does.
    this->QLCommunicationCPU::~QLCommunicationCPU();
    // Only bit 0 counts: 1 and 3 release the memory, 0 and 2 leave it to the caller. The object is
    // already gone, and just its address is used.
    if (flags & kDestroyRelease) {
        ::operator delete(this);
    }
}

uint32_t QLCommunicationCPU::DeviceConvert(ConvertRequest*) { return ERR_NOT_SUPPORTED; }
uint32_t QLCommunicationCPU::DeviceCheckConvert(CheckConvertRequest*) { return ERR_NOT_SUPPORTED; }
uint32_t QLCommunicationCPU::DeviceCheckConvertEX(CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
uint32_t QLCommunicationCPU::DeviceConvertEX(ConvertRequest*) { return ERR_NOT_SUPPORTED; }
// With no return value, the void defaults give the caller no sign that nothing was done.
void QLCommunicationCPU::DeviceCheckTableMake2(const void*, uint32_t) {}
// The KTR class does not override this one, so the call has no effect there either.
void QLCommunicationCPU::DeviceCheckTableMake(uint32_t, uint32_t, uint32_t) {}
uint32_t QLCommunicationCPU::DevicePointTableSizeGet() { return ERR_NOT_SUPPORTED; }
// The address is not written, so the result must be checked before it is used.
uint32_t QLCommunicationCPU::DevicePointTableAddressGet(void**) { return ERR_NOT_SUPPORTED; }
void QLCommunicationCPU::DevicePointTableGet(void*) {}
void QLCommunicationCPU::WorkDeviceTableMake(const void*, uint32_t) {}
uint32_t QLCommunicationCPU::DeviceSequenceConvert(uint32_t, uint32_t*, uint32_t*, uint32_t*,
                                                   uint32_t*, uint32_t, uint32_t) {
    return ERR_NOT_SUPPORTED;
}
// Leaves the record and the size as the caller had them.
void QLCommunicationCPU::WorkDeviceConvert(uint32_t, uint32_t, EdevCode*, uint32_t*) {}
uint32_t QLCommunicationCPU::DeviceSizeCheckConvert(const QLText*, DevCode*) {
    return ERR_NOT_SUPPORTED;
}
uint32_t QLCommunicationCPU::WorkDeviceTableRead(uint32_t, uint32_t, void*) {
    return ERR_NOT_SUPPORTED;
}
uint32_t QLCommunicationCPU::GetNopCodeData() { return ERR_NOT_SUPPORTED; }
uint32_t QLCommunicationCPU::DeviceCheckConvertNoRangeCheck(CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
uint32_t QLCommunicationCPU::DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
