// The six conversions of device text into an extended device code: one
// path of thirteen steps (EdevTextConversion), run under the rule set of
// each, inline in each so that the rule set is a constant there.
#include "convert/EdevTextConversion.h"

#include "convert/ConversionRules.h"
#include "convert/InlineInEachCaller.h"
#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

using namespace ql::convert;

// Holds what the six slots share; they differ only in the rule set passed. Inlining lets tests on
// the rules be settled at compile time in each of them.
QL_INLINE_IN_EACH_CALLER uint32_t QLCommunicationCPUKTR::ConvertDeviceText(
    const ConversionRules& rules, const QLText* text, EdevCode* edev, int32_t* points,
    uint32_t* deviceUnit, uint32_t* deviceAddress) {
    // Declared before the conversion so that it is destroyed last: Run has finished with the
    // device part by the time a long block is given up. This happens on every way out, an
    // exception included. A device part that stayed in the object's own buffer has nothing to
    // release.
    const ql::text::ReleaseLongTextOnExit release(devicePart_);
    // The conversion object lives for this one statement, but the device part and the zero-padded
    // buffer it works in belong to the CPU object. Two calls on one object must therefore not
    // overlap.
    return EdevTextConversion(*this, *codeGenerator_, extendedFileRegisterPoints_, rules,
                              *devicePart_.get(), zeroPaddedText_)
        .Run(text, edev, points, deviceUnit, deviceAddress);
}

// DeviceConvert reaches this through a member pointer, which still dispatches virtually, so an
// override in a derived class would be the one called.
uint32_t QLCommunicationCPUKTR::TextToEdevcode(const QLText* text, EdevCode* edev, int32_t* points,
                                               uint32_t* unit, uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeRules, text, edev, points, unit, address);
}
// Serves the same request type as TextToEdevcode; the entry point chooses between them,
// DeviceConvertEX coming here.
uint32_t QLCommunicationCPUKTR::TextToEdevcodeEX(const QLText* text, EdevCode* edev,
                                                 int32_t* points, uint32_t* unit,
                                                 uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeEXRules, text, edev, points, unit, address);
}
// DeviceConvertEX has no row for the detail types: there such a request returns QL_OK with nothing
// converted.
uint32_t QLCommunicationCPUKTR::TextToEdevcodeDetail(const QLText* text, EdevCode* edev,
                                                     int32_t* points, uint32_t* unit,
                                                     uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeDetailRules, text, edev, points, unit, address);
}
uint32_t QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheck(const QLText* text, EdevCode* edev,
                                                           int32_t* points, uint32_t* unit,
                                                           uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeNoRangeCheckRules, text, edev, points, unit, address);
}
// DeviceConvertEX's counterpart of TextToEdevcodeNoRangeCheck, again under the same request type.
uint32_t QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheckEX(const QLText* text, EdevCode* edev,
                                                             int32_t* points, uint32_t* unit,
                                                             uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeNoRangeCheckEXRules, text, edev, points, unit, address);
}
uint32_t QLCommunicationCPUKTR::TextToEdevcodeDetailNoRangeCheck(const QLText* text, EdevCode* edev,
                                                                 int32_t* points, uint32_t* unit,
                                                                 uint32_t* address) {
    return ConvertDeviceText(kTextToEdevcodeDetailNoRangeCheckRules, text, edev, points, unit,
                             address);
}
