// The host's commands, each run on one item (a designation, a record, a
// numeric text) against an opened CPU object, giving one output row.
//
//   check    the check conversions (ConversionAxes.h): normalized name,
//            radix, unit, address, points
//   convert  DeviceConvert or DeviceConvertEX with a request type of
//            ConversionAxes.h: the record's fields, unit, address, points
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

#include "ConversionAxes.h"
#include "Module.h"
#include "Row.h"

namespace qlhost {

// The names of the fields of the commands' rows: the table's columns and
// the JSON keys.
namespace column {
inline constexpr char kName[] = "name";
inline constexpr char kRadix[] = "radix";
inline constexpr char kUnit[] = "unit";
inline constexpr char kAddress[] = "address";
inline constexpr char kPoints[] = "points";
inline constexpr char kDeviceCode[] = "deviceCode";
inline constexpr char kExtensionCode[] = "extensionCode";
inline constexpr char kDeviceNumber[] = "deviceNumber";
inline constexpr char kExtensionNumber[] = "extensionNumber";
inline constexpr char kFlags[] = "flags";
inline constexpr char kAuxWord[] = "auxWord";
inline constexpr char kOptionByte[] = "optionByte";
inline constexpr char kLastByte[] = "lastByte";
inline constexpr char kRecord[] = "record";
inline constexpr char kText[] = "text";
inline constexpr char kValue[] = "value";
inline constexpr char kNopCode[] = "nopCode";
} // namespace column

// The fields of the rows of check, size (a DevCode) and convert (an
// EdevCode, which begins with a DevCode's fields, then where it lies and
// the record whole), in the table's order.
inline const std::vector<std::string> kCheckColumns = {column::kName, column::kRadix, column::kUnit,
                                                       column::kAddress, column::kPoints};
inline const std::vector<std::string> kSizeColumns = {
    column::kDeviceCode, column::kExtensionCode, column::kDeviceNumber, column::kExtensionNumber};
std::vector<std::string> ConvertColumns();

struct CheckOptions {
    const CheckVariant* variant = &kCheckVariants[0];
    int32_t points = -1;
    uint32_t detail = 0;
};

struct ConvertOptions {
    uint32_t type = kConvertTextToEdevcode;
    bool ex = false; // DeviceConvertEX
    int32_t points = -1;
};

// Each of these fills the row of one item (or of nop), which the caller has
// started for the command and the item (Row::Start).
//
// For an item that cannot reach the module as it is (a NUL character would
// cut its text short): true, the row filled; false for an item that can.
// Most items hold no NUL: the test for one is made where the item is.
void RefuseItemWithNul(const std::string& item, Row& row);
inline bool RefuseItem(const std::string& item, Row& row) {
    if (std::char_traits<char>::find(item.data(), item.size(), '\0') == nullptr) return false;
    RefuseItemWithNul(item, row);
    return true;
}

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
    // A success's fields, added one by one for the first success; the
    // successes after it copy them and fill in their own values.
    void AddSuccessFields(Row& row) const;
    void FillSuccessFields(Row& row) const;

    const ConvertOptions options_;
    std::wstring wide_;
    qltext::Text text_;
    std::vector<Field> successFields_;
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
