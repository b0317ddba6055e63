/*
 * Answers what stops working when a code generator library lacks one of its entry points: a table
 * leads from the entry point's name to a sentence on the commands or calls it affects and what
 * they answer instead. AddMissingEntryPoints in Doctor.cpp puts that sentence into the detail of
 * the row for the missing entry point.
 */
#include "EntryPointUse.h"

#include <map>

namespace qlhost {

std::string WhatBreaksWithout(const std::string& entryPoint) {
    // The table is built on the first call and kept for later ones. Names match by exact spelling,
    // case included: note Edev in ChangeEdevToTextcode but EDev in
    // ChangeEDevListToMonitorSequence.
    static const std::map<std::string, std::string> kEffects = {
        {"Open", "DeviceCheckTableMake2 never opens the library for the CPU code (the module "
                 "answers ERR_NOT_SUPPORTED for it), so every conversion meets an unopened code "
                 "generator"},
        {"Close", "the library is never closed: DeleteCPU releases its object without closing it"},
        {"SetParameterBlock",
         "a parameter block (ParameterBlockSet) never reaches the code generator"},
        {"ChangePToMcode", "nop (GetNopCodeData) answers the default NOP code 0xE040, not the "
                           "library's"},
        {"ChangeTextToDevcode",
         "size (DeviceSizeCheckConvert) answers ERR_DEVICE_NUMBER for every designation"},
        {"ChangeTextToEdevcode",
         "check (every variant) and convert (DeviceConvert types 0, 1, 10 and 11, "
         "DeviceConvertEX) answer ERR_DEVICE_NAME for every designation"},
        {"ChangeEdevToTextcode",
         "text (DeviceConvert type 3) answers ERR_NOT_SUPPORTED for every record"},
        {"ChangeEDevListToMonitorSequence", "DeviceSequenceConvert answers ERR_NOT_SUPPORTED"},
        {"CheckDeviceKind",
         "size (DeviceSizeCheckConvert) answers ERR_DEVICE_NAME for every designation"},
        {"CheckEDeviceKind",
         "check with --detail 0 (every variant) and convert types 0 and 10 (--ex too) answer "
         "ERR_DEVICE_NAME for every designation"},
        {"CheckEDeviceKindDetail",
         "check (every variant, its kind check) and convert types 1 and 11 answer ERR_DEVICE_NAME "
         "for every designation"},
        {"CheckEDeviceRange",
         "check (plain and ex) and convert types 0 and 1 (--ex type 0 too) answer "
         "ERR_DEVICE_NUMBER: every device number counts as outside its device's range (but ZR's, "
         "which the module checks against the extended file register's size)"},
        {"ReadEDeviceRange",
         "check (plain and ex) and convert types 0 and 1 (--ex type 0 too) check the points "
         "against a range of 0 points (but ZR's, which the module checks against the extended "
         "file register's size): with --points they answer ERR_DEVICE_POINTS"},
    };
    const auto effect = kEffects.find(entryPoint);
    // A name without an entry gives an empty text, so its row in doctor's report still appears,
    // marked missing, with nothing in the detail.
    return effect != kEffects.end() ? effect->second : std::string();
}

} // namespace qlhost
