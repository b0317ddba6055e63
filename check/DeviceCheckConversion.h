// The shared path of the four check conversions: convert the device text,
// classify the device, and rebuild its name without the device number.
#ifndef QLCPU_CHECK_DEVICECHECKCONVERSION_H
#define QLCPU_CHECK_DEVICECHECKCONVERSION_H

#include <cstdint>

#include "codegen/QLCodeGeneratorW.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::check {

// A conversion of device text into an EdevCode, one of the CPU object's
// virtual operations; called through a pointer to member, it is reached
// through the table of virtual operations.
using TextConversion = uint32_t (QLCommunicationCPUKTR::*)(const QLText* text,
                                                           EdevCode* edev, int32_t* points,
                                                           uint32_t* deviceUnit,
                                                           uint32_t* deviceAddress);

// What distinguishes the four check conversions: the conversions behind
// step 2, and which extension codes set the extension mark.
struct CheckConversionRules {
    TextConversion plain;  // Detail 0
    TextConversion detail; // Detail not 0; null: no conversion at all
    bool marksNoRangeCheckExtension; // 218 sets the mark as well as 216
};

class DeviceCheckConversion {
public:
    DeviceCheckConversion(QLCommunicationCPUKTR& cpu, QLCodeGeneratorW& codeGenerator,
                          const CheckConversionRules& rules)
        : cpu_(cpu), codeGenerator_(codeGenerator), rules_(rules) {}

    // Radix and NormalizedName are written only when the result is 0;
    // Points, DeviceUnit and DeviceAddress only by the conversion of step 2.
    // Throws nothing: when memory for the working strings runs out, or the
    // allocator of NormalizedName fails, the result is ERR_DEVICE_NAME and
    // the two outputs are untouched.
    uint32_t Run(CheckConvertRequest& request);

private:
    struct Converted {
        uint8_t deviceCode = 0;
        bool extensionMark = false;
    };

    uint32_t Check(CheckConvertRequest& request);
    uint32_t Convert(CheckConvertRequest& request, const QLText* devicePart,
                     Converted& converted);
    bool ReadNotationKind(uint8_t deviceCode, int16_t& notationKind);
    bool MarksExtension(uint8_t extensionCode) const;

    QLCommunicationCPUKTR& cpu_;
    QLCodeGeneratorW& codeGenerator_;
    const CheckConversionRules rules_;
};

} // namespace ql::check

#endif
