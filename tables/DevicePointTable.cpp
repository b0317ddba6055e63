// The device point table as the host reads it back. DeviceCheckTableMake2
// and ParameterBlockSet write it; these operations only hand it out.
#include <algorithm>
#include <cstring>

#include "cpu/QLCommunicationCPUKTR.h"

uint32_t QLCommunicationCPUKTR::DevicePointTableSizeGet() { return devicePointTableSize_; }

// The address stays the same for the object's life. A null address gets
// nothing written.
uint32_t QLCommunicationCPUKTR::DevicePointTableAddressGet(void** address) {
    if (address != nullptr) {
        *address = devicePointTable_;
    }
    return QL_OK;
}

// Copies size bytes; never more than the data holds. A null destination
// gets nothing.
void QLCommunicationCPUKTR::DevicePointTableGet(void* destination) {
    if (destination == nullptr) {
        return;
    }
    const uint32_t bytes = std::min(devicePointTableSize_, kDevicePointTableDataSize);
    std::memcpy(destination, devicePointTable_, bytes);
}
