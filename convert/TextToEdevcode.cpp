// The six conversions of device text into an extended device code. Each
// runs the shared steps of EdevTextConversion under its own rule set.
#include "convert/ConversionRules.h"
#include "convert/EdevTextConversion.h"
#include "cpu/QLCommunicationCPUKTR.h"

using ql::convert::EdevTextConversion;

uint32_t QLCommunicationCPUKTR::TextToEdevcode(const std::wstring* text, EdevCode* edev,
                                               int32_t* points, uint32_t* deviceUnit,
                                               uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

uint32_t QLCommunicationCPUKTR::TextToEdevcodeEX(const std::wstring* text, EdevCode* edev,
                                                 int32_t* points, uint32_t* deviceUnit,
                                                 uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeEXRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

uint32_t QLCommunicationCPUKTR::TextToEdevcodeDetail(const std::wstring* text, EdevCode* edev,
                                                     int32_t* points, uint32_t* deviceUnit,
                                                     uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeDetailRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

uint32_t QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheck(const std::wstring* text,
                                                           EdevCode* edev, int32_t* points,
                                                           uint32_t* deviceUnit,
                                                           uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeNoRangeCheckRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

uint32_t QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheckEX(const std::wstring* text,
                                                             EdevCode* edev, int32_t* points,
                                                             uint32_t* deviceUnit,
                                                             uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeNoRangeCheckEXRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

uint32_t QLCommunicationCPUKTR::TextToEdevcodeDetailNoRangeCheck(const std::wstring* text,
                                                                 EdevCode* edev, int32_t* points,
                                                                 uint32_t* deviceUnit,
                                                                 uint32_t* deviceAddress) {
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_,
                              ql::convert::kTextToEdevcodeDetailNoRangeCheckRules)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}
