// The module's conversion axes as qlhost offers them, each value written
// once: the check conversions' variants (the EX form and the range check,
// one export each) and the request types of DeviceConvert
// (ConvertRequestType of QLCPU_PLC_KTR.h), with those DeviceConvertEX takes
// too. The options, their help and their messages are made from these
// tables.
#ifndef QLHOST_CONVERSIONAXES_H
#define QLHOST_CONVERSIONAXES_H

#include <cstdint>

#include "Module.h"

namespace qlhost {

using CheckExport = decltype(&::DeviceCheckConvert);

struct CheckVariant {
    const char* name; // the value of --variant
    CheckExport ModuleApi::*exportOf;
};

// The first is the default.
inline constexpr CheckVariant kCheckVariants[] = {
    {"plain", &ModuleApi::DeviceCheckConvert},
    {"ex", &ModuleApi::DeviceCheckConvertEX},
    {"norange", &ModuleApi::DeviceCheckConvertNoRangeCheck},
    {"norange-ex", &ModuleApi::DeviceCheckConvertNoRangeCheckEX},
};

struct ConvertType {
    uint32_t type; // the value of --type
    bool ex;       // DeviceConvertEX takes it too
};

// Those that give a record from a text; the first is the default.
inline constexpr ConvertType kConvertTypes[] = {
    {kConvertTextToEdevcode, true},
    {kConvertTextToEdevcodeDetail, false},
    {kConvertTextToEdevcodeNoRangeCheck, true},
    {kConvertTextToEdevcodeDetailNoRangeCheck, false},
};

} // namespace qlhost

#endif
