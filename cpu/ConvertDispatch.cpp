// DeviceConvert and DeviceConvertEX: pick the conversion by the request's
// type and call it through the table of virtual operations with elements of
// the request's parameter array. They convert nothing themselves.
#include "convert/TextConversion.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace {

using ql::convert::TextConversion;

// Elements of the parameter array; element 0 is never read.
enum ConvertElement : unsigned {
    kElementText = 1,
    kElementEdev = 2,
    kElementPoints = 3,
    kElementDeviceUnit = 4,
    kElementDeviceAddress = 5,
};

template <typename T>
T* Element(const ConvertRequest* request, ConvertElement element) {
    return static_cast<T*>(request->Parameters[element]);
}

// Calls a conversion that takes elements 1 to 5 in order.
uint32_t CallTextConversion(QLCommunicationCPUKTR* cpu, TextConversion conversion,
                            const ConvertRequest* request) {
    return (cpu->*conversion)(
        Element<const QLText>(request, kElementText), Element<EdevCode>(request, kElementEdev),
        Element<int32_t>(request, kElementPoints), Element<uint32_t>(request, kElementDeviceUnit),
        Element<uint32_t>(request, kElementDeviceAddress));
}

} // namespace

// A type without a row returns 0 and reads nothing of the request but its
// type.
uint32_t QLCommunicationCPUKTR::DeviceConvert(ConvertRequest* request) {
    switch (request->Type) {
    case kConvertTextToEdevcode:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcode, request);
    case kConvertTextToEdevcodeDetail:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcodeDetail, request);
    case kConvertEdevcodeToText:
        // The record comes first, the text object second; elements 3 to 5
        // are not read.
        return EdevcodeToText(Element<const EdevCode>(request, kElementEdev),
                              Element<QLText>(request, kElementText));
    case kConvertTextToEdevcodeNoRangeCheck:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheck,
                                  request);
    case kConvertTextToEdevcodeDetailNoRangeCheck:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcodeDetailNoRangeCheck,
                                  request);
    default: return QL_OK;
    }
}

uint32_t QLCommunicationCPUKTR::DeviceConvertEX(ConvertRequest* request) {
    switch (request->Type) {
    case kConvertTextToEdevcode:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcodeEX, request);
    case kConvertTextToEdevcodeNoRangeCheck:
        return CallTextConversion(this, &QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheckEX,
                                  request);
    default: return QL_OK;
    }
}
