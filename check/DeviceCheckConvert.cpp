// The four check conversions: one path (DeviceCheckConversion), a rule set
// for each.
#include "check/DeviceCheckConversion.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace {

using ql::check::CheckConversionRules;
using ql::check::DeviceCheckConversion;

using Cpu = QLCommunicationCPUKTR;

constexpr CheckConversionRules kDeviceCheckConvertRules{
    &Cpu::TextToEdevcode, &Cpu::TextToEdevcodeDetail, false};
constexpr CheckConversionRules kDeviceCheckConvertEXRules{
    &Cpu::TextToEdevcodeEX, nullptr, false};
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckRules{
    &Cpu::TextToEdevcodeNoRangeCheck, &Cpu::TextToEdevcodeDetailNoRangeCheck, true};
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckEXRules{
    &Cpu::TextToEdevcodeNoRangeCheckEX, nullptr, true};

} // namespace

uint32_t QLCommunicationCPUKTR::DeviceCheckConvert(CheckConvertRequest* request) {
    return DeviceCheckConversion(*this, *codeGenerator_, kDeviceCheckConvertRules).Run(*request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertEX(CheckConvertRequest* request) {
    return DeviceCheckConversion(*this, *codeGenerator_, kDeviceCheckConvertEXRules)
        .Run(*request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request) {
    return DeviceCheckConversion(*this, *codeGenerator_, kDeviceCheckConvertNoRangeCheckRules)
        .Run(*request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request) {
    return DeviceCheckConversion(*this, *codeGenerator_, kDeviceCheckConvertNoRangeCheckEXRules)
        .Run(*request);
}
