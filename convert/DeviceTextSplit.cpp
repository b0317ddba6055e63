// DeviceTextSplit: separates an optional leading number, written before a
// tab, from the device designation (DeviceTextParts).
#include "convert/DeviceTextParts.h"
#include "cpu/QLCommunicationCPUKTR.h"

// The device part is assigned through its text's own allocator; when that
// fails the result is ERR_DEVICE_NAME and neither output is written.
uint32_t QLCommunicationCPUKTR::DeviceTextSplit(const wchar_t* text, int32_t* splitNumber,
                                                QLText* devicePart) {
    return ql::convert::StoreDeviceTextParts(ql::convert::SplitDeviceText(text), splitNumber,
                                             devicePart);
}
