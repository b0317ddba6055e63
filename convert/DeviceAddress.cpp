/*
 * Picks the rule by the caller's text first and the record's codes second, then combines device
 * and extension number in unsigned 32-bit arithmetic.
 */
#include "convert/DeviceAddress.h"

#include "convert/TextPrefix.h"

namespace ql::convert {

namespace {

constexpr uint32_t kExtendedFileRegisterBlockMask = 0x7FFF;

bool StartsWithLinkOrUnit(std::wstring_view text) {
    return StartsWith(text, L"J") || StartsWith(text, L"U");
}

} // namespace

uint32_t LinearDeviceNumber(const EdevCode& record) {
    const uint32_t extensionNumber = record.ExtensionNumber;
    const uint32_t deviceNumber = record.DeviceNumber;
    // Extension number 2 with device number 5 gives 0x20005.
    return (extensionNumber << 16) + deviceNumber;
}

uint32_t DeviceAddressFor(std::wstring_view callerText, const EdevCode& record) {
    const uint32_t deviceNumber = record.DeviceNumber;
    // Tested before the codes are compared, so equal codes cannot bypass the mask: 0x8005 gives 5.
    if (StartsWith(callerText, L"ER")) {
        return deviceNumber & kExtendedFileRegisterBlockMask;
    }
    if (StartsWith(callerText, L"ZR") || record.DeviceCode == record.ExtensionCode) {
        return LinearDeviceNumber(record);
    }
    if (StartsWithLinkOrUnit(callerText)) {
        const uint32_t extensionNumber = record.ExtensionNumber;
        // The extension number's low twelve bits drop out: 0x3005 with device number 0x10 gives
        // 0x30010.
        return ((extensionNumber >> 12) << 16) + deviceNumber;
    }
    return deviceNumber;
}

} // namespace ql::convert
