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

// Fills `row` for an item that cannot reach the module as it is (a NUL
// character would cut its text short) and answers true; false for an item
// that can.
bool RefuseItem(const char* command, const std::string& item, Row& row);

// Each runner keeps its request and its buffers from item to item: an item
// costs no allocation once the buffers have grown to it.
class CheckRunner {
public:
    explicit CheckRunner(const CheckOptions& options) : options_(options) {}
    void Run(const CpuSession& session, const std::string& item, Row& row);

private:
    const CheckOptions options_;
    std::wstring wide_;
    qltext::CheckRequest request_;
};

class ConvertRunner {
public:
    explicit ConvertRunner(const ConvertOptions& options) : options_(options) {}
    ConvertRunner(const ConvertRunner&) = delete;
    ConvertRunner& operator=(const ConvertRunner&) = delete;
    void Run(const CpuSession& session, const std::string& item, Row& row);

private:
    const ConvertOptions options_;
    std::wstring wide_;
    qltext::Text text_;
    EdevCode record_{};
    int32_t points_ = -1;
    uint32_t unit_ = 0;
    uint32_t address_ = 0;
    qltext::ConvertCall request_{options_.type, text_.get(), &record_, &points_, &unit_, &address_};
};

class SizeRunner {
public:
    void Run(const CpuSession& session, const std::string& item, Row& row);

private:
    std::wstring wide_;
    qltext::Text text_;
};

void RunText(const CpuSession& session, const std::string& item, Row& row);
void RunRadix(const CpuSession& session, int32_t radix, const std::string& item, Row& row);
void RunNop(const CpuSession& session, Row& row);

} // namespace qlhost

#endif
