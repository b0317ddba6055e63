// The shared path of the four check conversions (defined beside them,
// check/DeviceCheckConvert.cpp, inline in each): convert the device text,
// classify the device, and rebuild its name without the device number.
#ifndef QLCPU_CHECK_DEVICECHECKCONVERSION_H
#define QLCPU_CHECK_DEVICECHECKCONVERSION_H

#include <cstdint>

#include "codegen/QLCodeGeneratorW.h"
#include "convert/ConversionRules.h"
#include "convert/TextConversion.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::check {

// What distinguishes the four check conversions: the conversions behind
// step 2, and which extension codes set the extension mark.
struct CheckConversionRules {
    convert::TextConversion plain;   // Detail 0
    convert::TextConversion detail;  // Detail not 0; null: no conversion at all
    bool marksNoRangeCheckExtension; // 218 sets the mark as well as 216
};

// The four are the plain and the EX check crossed with the range check on
// or off. Only the plain check has a detail conversion; the range check
// picks the conversions' twin and, off, lets 218 (the split number on a
// record of the conversions without range check) set the mark.
enum class CheckVariant { kPlain, kEX };

constexpr CheckConversionRules CheckRulesFor(CheckVariant variant, convert::RangeCheck rangeCheck) {
    using Cpu = QLCommunicationCPUKTR;
    const bool checksRange = rangeCheck == convert::RangeCheck::kOn;
    CheckConversionRules rules{};
    if (variant == CheckVariant::kPlain) {
        rules.plain = checksRange ? &Cpu::TextToEdevcode : &Cpu::TextToEdevcodeNoRangeCheck;
        rules.detail =
            checksRange ? &Cpu::TextToEdevcodeDetail : &Cpu::TextToEdevcodeDetailNoRangeCheck;
    } else {
        rules.plain = checksRange ? &Cpu::TextToEdevcodeEX : &Cpu::TextToEdevcodeNoRangeCheckEX;
        rules.detail = nullptr;
    }
    rules.marksNoRangeCheckExtension = !checksRange;
    return rules;
}

class DeviceCheckConversion {
public:
    // devicePart is the object's working text for the split's device part.
    DeviceCheckConversion(QLCommunicationCPUKTR& cpu, QLCodeGeneratorW& codeGenerator,
                          const CheckConversionRules& rules, QLText& devicePart)
            : cpu_(cpu), codeGenerator_(codeGenerator), rules_(rules), workingPart_(devicePart) {}

    // Radix and NormalizedName are written only when the result is 0;
    // Points, DeviceUnit and DeviceAddress only by the conversion of step 2.
    // Throws nothing: when memory for the device part runs out, or the
    // allocator of NormalizedName fails, the result is ERR_DEVICE_NAME and
    // the two outputs are untouched.
    uint32_t Run(CheckConvertRequest& request);

private:
    struct Converted {
        uint8_t deviceCode = 0;
        bool extensionMark = false;
    };

    uint32_t Check(CheckConvertRequest& request);
    uint32_t Split(const CheckConvertRequest& request, bool inPlace, int32_t& splitNumber);
    bool Converts(const CheckConvertRequest& request) const;
    uint32_t Convert(CheckConvertRequest& request, Converted& converted);
    bool ReadNotationKind(uint8_t deviceCode, int16_t& notationKind);
    bool MarksExtension(uint8_t extensionCode) const;

    QLCommunicationCPUKTR& cpu_;
    QLCodeGeneratorW& codeGenerator_;
    const CheckConversionRules& rules_;
    QLText& workingPart_;
    QLText textPart_{};                        // the device part in the host's text
    const QLText* devicePart_ = &workingPart_; // the split's device part
};

} // namespace ql::check

#endif
