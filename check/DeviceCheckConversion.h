// The shared path of the four check conversions (defined beside them,
// check/DeviceCheckConvert.cpp, inline in each): convert the device text,
// classify the device, and rebuild its name without the device number.
#ifndef QLCPU_CHECK_DEVICECHECKCONVERSION_H
#define QLCPU_CHECK_DEVICECHECKCONVERSION_H

#include <cstdint>
#include <string_view>

#include "codegen/QLCodeGeneratorW.h"
#include "convert/ConversionRules.h"
#include "convert/DeviceTextParts.h"
#include "convert/TextConversion.h"
#include "convert/ZeroPaddedTextBuffer.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::check {

// What distinguishes the four check conversions: the conversions behind
// step 2 (as virtual operations, and their rule sets for an object of this
// class itself), and which extension codes set the extension mark.
struct CheckConversionRules {
    convert::TextConversion plain;        // Detail 0
    convert::TextConversion detail;       // Detail not 0; null: no conversion at all
    convert::ConversionRules plainSteps;  // the rules of `plain`
    convert::ConversionRules detailSteps; // the rules of `detail`, when there is one
    bool marksNoRangeCheckExtension;      // 218 sets the mark as well as 216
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
        rules.plainSteps =
            checksRange ? convert::kTextToEdevcodeRules : convert::kTextToEdevcodeNoRangeCheckRules;
        rules.detail =
            checksRange ? &Cpu::TextToEdevcodeDetail : &Cpu::TextToEdevcodeDetailNoRangeCheck;
        rules.detailSteps = checksRange ? convert::kTextToEdevcodeDetailRules
                                        : convert::kTextToEdevcodeDetailNoRangeCheckRules;
    } else {
        rules.plain = checksRange ? &Cpu::TextToEdevcodeEX : &Cpu::TextToEdevcodeNoRangeCheckEX;
        rules.plainSteps = checksRange ? convert::kTextToEdevcodeEXRules
                                       : convert::kTextToEdevcodeNoRangeCheckEXRules;
        rules.detail = nullptr;
    }
    rules.marksNoRangeCheckExtension = !checksRange;
    return rules;
}

class DeviceCheckConversion {
public:
    // devicePart is the object's working text for the split's device part,
    // conversionPart that of the conversion of step 2 when it runs here,
    // zeroPaddedText its buffer for the code generator without range check.
    DeviceCheckConversion(QLCommunicationCPUKTR& cpu, QLCodeGeneratorW& codeGenerator,
                          int32_t extendedFileRegisterPoints, const CheckConversionRules& rules,
                          QLText& devicePart, QLText& conversionPart,
                          convert::ZeroPaddedTextBuffer& zeroPaddedText)
            : cpu_(cpu), codeGenerator_(codeGenerator),
              extendedFileRegisterPoints_(extendedFileRegisterPoints), rules_(rules),
              workingPart_(devicePart), conversionPart_(conversionPart),
              zeroPaddedText_(zeroPaddedText) {}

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
    std::wstring_view DevicePart(bool inPlace) const;
    bool Converts(const CheckConvertRequest& request) const;
    uint32_t Convert(CheckConvertRequest& request, bool inPlace, Converted& converted);
    uint32_t RunConversion(const convert::ConversionRules& steps,
                           convert::TextConversion conversion, bool inPlace,
                           CheckConvertRequest& request, EdevCode& record);
    bool ReadNotationKind(uint8_t deviceCode, int16_t& notationKind);
    bool MarksExtension(uint8_t extensionCode) const;

    QLCommunicationCPUKTR& cpu_;
    QLCodeGeneratorW& codeGenerator_;
    const int32_t extendedFileRegisterPoints_;
    const CheckConversionRules& rules_;
    QLText& workingPart_;
    QLText& conversionPart_;
    convert::ZeroPaddedTextBuffer& zeroPaddedText_;
    std::wstring_view devicePart_;          // the split's device part
    convert::DeviceTextParts splitAgain_{}; // what the conversion's split makes of it
};

} // namespace ql::check

#endif
