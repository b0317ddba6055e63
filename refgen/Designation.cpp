/*
 * Converts between a parsed designation and the fields of its binary record. EncodeRecord picks
 * the layout by the designation's form; DecodeRecord picks a decoder by the extension code, and
 * that decoder accepts only field values the encoder could have written. A change to one direction
 * therefore needs the matching change in the other. Device range is left out of both: InRange is a
 * separate test that callers make when they want it.
 */
#include "refgen/Designation.h"

namespace ql::refgen {
namespace {

bool IsNetworkNumber(uint32_t station) {
    return station >= kNetworkNumberFirst && station <= kNetworkNumberLast;
}

// The extension number must be 0, as the encoder leaves it. The file register is refused because
// it has a form of its own; accepting it here would give one designation two records.
std::optional<Designation> DecodePlain(uint8_t deviceCode, uint32_t deviceNumber,
                                       uint32_t extensionNumber) {
    const DeviceSpec* device = FindDeviceByCode(deviceCode);
    if (device == nullptr || device->Code == kCodeFileRegister || extensionNumber != 0) {
        return std::nullopt;
    }
    return Designation{DesignationForm::kPlain, device, deviceNumber, 0};
}

std::optional<Designation> DecodeFileRegister(uint32_t deviceNumber, uint32_t extensionNumber) {
    // Each half must fit the low mask. A stray higher bit would otherwise overlap the other half
    // or be lost in the shift, and the number would not encode back to the same record.
    if (deviceNumber > kFileRegisterLowMask || extensionNumber > kFileRegisterLowMask) {
        return std::nullopt;
    }
    const uint32_t number = (extensionNumber << kFileRegisterSplitBits) | deviceNumber;
    return Designation{DesignationForm::kFileRegister, &FileRegisterDevice(), number, 0};
}

std::optional<Designation> DecodeModuleBuffer(uint32_t deviceNumber, uint32_t extensionNumber) {
    // The module limit is exclusive, while the network bounds in IsNetworkNumber are both
    // inclusive.
    if (extensionNumber >= kModuleNumberLimit) return std::nullopt;
    return Designation{DesignationForm::kModuleBuffer, &ModuleBufferDevice(), deviceNumber,
                       extensionNumber};
}

std::optional<Designation> DecodeLinkDirect(uint8_t deviceCode, uint32_t deviceNumber,
                                            uint32_t extensionNumber) {
    const DeviceSpec* device = FindDeviceByCode(deviceCode);
    if (device == nullptr || !device->LinkDirect || !IsNetworkNumber(extensionNumber)) {
        return std::nullopt;
    }
    return Designation{DesignationForm::kLinkDirect, device, deviceNumber, extensionNumber};
}

} // namespace

// RangeSize is a count, so the highest valid number is RangeSize - 1. Device must not be null, and
// Station is not looked at.
bool InRange(const Designation& designation) {
    return designation.Number < designation.Device->RangeSize;
}

EdevCode EncodeRecord(const Designation& designation) {
    // Starts from all zeros: the plain form sets no extension fields, and the attribute bytes stay
    // 0 in every form.
    EdevCode record{};
    record.DeviceCode = designation.Device->Code;
    switch (designation.Form) {
    case DesignationForm::kPlain: record.DeviceNumber = designation.Number; break;
    case DesignationForm::kModuleBuffer:
        record.ExtensionCode = kExtensionModule;
        record.DeviceNumber = designation.Number;
        record.ExtensionNumber = designation.Station;
        break;
    case DesignationForm::kLinkDirect:
        record.ExtensionCode = kExtensionLink;
        record.DeviceNumber = designation.Number;
        record.ExtensionNumber = designation.Station;
        break;
    case DesignationForm::kFileRegister:
        // The file register's own code stands in both code fields, which is the pair that
        // DecodeRecord tests for. The number is split into low bits here and high bits in the
        // extension number.
        record.ExtensionCode = kCodeFileRegister;
        record.DeviceNumber = designation.Number & kFileRegisterLowMask;
        record.ExtensionNumber = designation.Number >> kFileRegisterSplitBits;
        break;
    }
    return record;
}

std::optional<Designation> DecodeRecord(uint8_t deviceCode, uint8_t extensionCode,
                                        uint32_t deviceNumber, uint32_t extensionNumber) {
    if (extensionCode == 0) return DecodePlain(deviceCode, deviceNumber, extensionNumber);
    if (extensionCode == kCodeFileRegister && deviceCode == kCodeFileRegister) {
        return DecodeFileRegister(deviceNumber, extensionNumber);
    }
    if (extensionCode == kExtensionModule && deviceCode == kCodeModuleBuffer) {
        return DecodeModuleBuffer(deviceNumber, extensionNumber);
    }
    if (extensionCode == kExtensionLink) {
        return DecodeLinkDirect(deviceCode, deviceNumber, extensionNumber);
    }
    return std::nullopt;
}

} // namespace ql::refgen
