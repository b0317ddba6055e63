/*
 * Turns designations and records into device text. FormatRecord first decodes the record with
 * DecodeRecord, so an invalid record yields nothing, and then hands the result to
 * FormatDesignation, which expects a designation whose Device is set.
 */
#include "refgen/DesignationFormat.h"

#include <algorithm>

namespace ql::refgen {
namespace {

std::wstring FormatNumber(uint32_t value, unsigned radix) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring digits;
    // Digits come out lowest first and are reversed afterwards: 26 in radix 16 gives A, then 1,
    // then "1A". The loop tests at its end so that 0 still yields "0".
    do {
        digits.push_back(kDigits[value % radix]);
        value /= radix;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::wstring FormatSigned(uint32_t bits) {
    if (bits < 0x80000000u) return FormatNumber(bits, 10);
    // Unsigned subtraction yields the magnitude without signed overflow: 0xFFFFFFFE gives "-2",
    // and 0x80000000 gives "-2147483648".
    return L"-" + FormatNumber(0u - bits, 10);
}

} // namespace

std::wstring FormatDesignation(const Designation& designation) {
    const DeviceSpec& device = *designation.Device;
    const std::wstring number = FormatNumber(designation.Number, device.Radix);
    switch (designation.Form) {
    case DesignationForm::kModuleBuffer:
        // Module numbers are written in hexadecimal, network numbers below in decimal, whatever
        // the device's own radix.
        return L"U" + FormatNumber(designation.Station, 16) + L"\\" + device.Name + number;
    case DesignationForm::kLinkDirect:
        return L"J" + FormatNumber(designation.Station, 10) + L"\\" + device.Name + number;
    case DesignationForm::kPlain:
    case DesignationForm::kFileRegister: break;
    }
    return device.Name + number;
}

std::optional<std::wstring> FormatRecord(const EdevCode& record) {
    const uint8_t deviceCode = record.DeviceCode;
    const uint8_t extensionCode = record.ExtensionCode;
    const uint32_t deviceNumber = record.DeviceNumber;
    const uint32_t extensionNumber = record.ExtensionNumber;

    if (extensionCode == kExtensionSplitNumber) {
        // The extension number holds the split number here, so the rest is decoded with both
        // extension fields as 0. Only a plain designation can follow; a file register is refused.
        const auto designation = DecodeRecord(deviceCode, 0, deviceNumber, 0);
        if (!designation) return std::nullopt;
        return FormatSigned(extensionNumber) + L"\t" + FormatDesignation(*designation);
    }
    const auto designation = DecodeRecord(deviceCode, extensionCode, deviceNumber, extensionNumber);
    if (!designation) return std::nullopt;
    return FormatDesignation(*designation);
}

} // namespace ql::refgen
