// A device designation in parsed form, and its record.
//
// Encoding into an EdevCode and decoding back are exact inverses: every
// record that EncodeRecord produces decodes to the same designation, and
// DecodeRecord accepts no other record (but for the attribute bytes 10 to
// 15, which the generator always leaves 0 and does not read).
#ifndef QLCPU_REFGEN_DESIGNATION_H
#define QLCPU_REFGEN_DESIGNATION_H

#include <cstdint>
#include <optional>

#include "qlcpu_ktr/QLDeviceRecords.h"
#include "refgen/DeviceTable.h"

namespace ql::refgen {

enum class DesignationForm : uint8_t {
    kPlain,        // D100, X17, U3, G10
    kModuleBuffer, // U3\G10
    kLinkDirect,   // J1\W10
    kFileRegister, // ZR100
};

struct Designation {
    DesignationForm Form = DesignationForm::kPlain;
    const DeviceSpec* Device = nullptr; // G for a module buffer, ZR for the file register
    uint32_t Number = 0;                // device number; the whole number for ZR
    uint32_t Station = 0;               // module number (U) or network number (J); else 0
};

// The number lies inside the device's range.
bool InRange(const Designation& designation);

// The record of a designation: all 16 bytes, attribute bytes 0.
EdevCode EncodeRecord(const Designation& designation);

// The designation of a record's first four fields; nothing when the
// generator never produces such a record.
std::optional<Designation> DecodeRecord(uint8_t deviceCode, uint8_t extensionCode,
                                        uint32_t deviceNumber, uint32_t extensionNumber);

} // namespace ql::refgen

#endif
