// The host's commands, each run on one item (a designation, a record, a
// numeric text) against an opened CPU object, giving one output row.
//
//   check    the four check conversions: normalized name, radix, unit,
//            address, points
//   convert  DeviceConvert (request types 0, 1, 10, 11) or DeviceConvertEX
//            (types 0, 10): the record's fields, unit, address, points
//   text     an EdevCode (32 hexadecimal digits) back to text: DeviceConvert
//            request type 3
//   size     DeviceSizeCheckConvert: the DevCode record
//   radix    RadixConvert: the value
//   nop      GetNopCodeData: the NOP code
#ifndef QLHOST_COMMANDS_H
#define QLHOST_COMMANDS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Module.h"
#include "Row.h"

namespace qlhost {

enum class CheckVariant { kPlain, kEx, kNoRangeCheck, kNoRangeCheckEx };

struct CheckOptions {
    CheckVariant variant = CheckVariant::kPlain;
    int32_t points = -1;
    uint32_t detail = 0;
};

struct ConvertOptions {
    uint32_t type = kConvertTextToEdevcode;
    bool ex = false; // DeviceConvertEX
    int32_t points = -1;
};

// The row of an item that cannot reach the module as it is (a NUL
// character would cut its text short); none for an item that can.
std::optional<Row> RefusedItem(const std::string& command, const std::string& item);

Row RunCheck(const CpuSession& session, const CheckOptions& options, const std::string& item);
Row RunConvert(const CpuSession& session, const ConvertOptions& options, const std::string& item);
Row RunText(const CpuSession& session, const std::string& item);
Row RunSize(const CpuSession& session, const std::string& item);
Row RunRadix(const CpuSession& session, int32_t radix, const std::string& item);
Row RunNop(const CpuSession& session);

} // namespace qlhost

#endif
