// The four check conversions: one path (DeviceCheckConversion), a rule set
// for each.
#include "check/DeviceCheckConversion.h"
#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace {

using ql::check::CheckConversionRules;
using ql::check::CheckRulesFor;
using ql::check::CheckVariant;
using ql::check::DeviceCheckConversion;
using ql::convert::RangeCheck;

constexpr CheckConversionRules kDeviceCheckConvertRules =
    CheckRulesFor(CheckVariant::kPlain, RangeCheck::kOn);
constexpr CheckConversionRules kDeviceCheckConvertEXRules =
    CheckRulesFor(CheckVariant::kEX, RangeCheck::kOn);
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckRules =
    CheckRulesFor(CheckVariant::kPlain, RangeCheck::kOff);
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckEXRules =
    CheckRulesFor(CheckVariant::kEX, RangeCheck::kOff);

} // namespace

uint32_t QLCommunicationCPUKTR::CheckDeviceText(const CheckConversionRules& rules,
                                                CheckConvertRequest* request) {
    // When the device part is long, it shares its block with that of the
    // conversion it calls (see LongTextBlock) until it is released here.
    const ql::text::ReleaseLongTextOnExit release(checkDevicePart_);
    return DeviceCheckConversion(*this, *codeGenerator_, rules, *checkDevicePart_.get())
        .Run(*request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvert(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertEX(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertEXRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertNoRangeCheckRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertNoRangeCheckEXRules, request);
}
