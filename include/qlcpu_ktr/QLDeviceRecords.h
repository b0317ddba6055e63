// Records that cross the code generator boundary and the host interface.
//
// Needs C++11, and nothing beyond <stddef.h> and <stdint.h>.
//
// Every record is packed and little-endian: 32-bit fields of EdevCode and
// DevCode start at offsets 2 and 6. The layouts are a binary contract with
// the code generator libraries and with hosts; the static_asserts below pin
// every offset.
#ifndef QLCPU_KTR_QLDEVICERECORDS_H
#define QLCPU_KTR_QLDEVICERECORDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

// Extended device code record (16 bytes). The first 10 bytes are its short
// form, which most conversions write alone.
struct EdevCode {
    uint8_t DeviceCode;       // device code, numbered as DeviceNameTable's low byte
    uint8_t ExtensionCode;    // code of an extension of the designation; 0 = none
    uint32_t DeviceNumber;    // device number
    uint32_t ExtensionNumber; // number that belongs to the extension
    uint16_t Flags;           // attribute bits: 0x40 and 0x8000 are tested
    uint16_t AuxWord;         // carried unchanged
    uint8_t OptionByte;       // attribute byte: tested for zero and for 0x80
    uint8_t LastByte;         // carried unchanged
};

// Device code record (10 bytes read and written; the code generator is given
// a 12-byte area to fill).
struct DevCode {
    uint8_t DeviceCode;
    uint8_t ExtensionCode;
    uint32_t DeviceNumber;
    uint32_t ExtensionNumber;
};

#pragma pack(pop)

static_assert(sizeof(EdevCode) == 16, "EdevCode is 16 bytes");
static_assert(offsetof(EdevCode, DeviceCode) == 0, "EdevCode layout");
static_assert(offsetof(EdevCode, ExtensionCode) == 1, "EdevCode layout");
static_assert(offsetof(EdevCode, DeviceNumber) == 2, "EdevCode layout");
static_assert(offsetof(EdevCode, ExtensionNumber) == 6, "EdevCode layout");
static_assert(offsetof(EdevCode, Flags) == 10, "EdevCode layout");
static_assert(offsetof(EdevCode, AuxWord) == 12, "EdevCode layout");
static_assert(offsetof(EdevCode, OptionByte) == 14, "EdevCode layout");
static_assert(offsetof(EdevCode, LastByte) == 15, "EdevCode layout");

static_assert(sizeof(DevCode) == 10, "DevCode is 10 bytes");
static_assert(offsetof(DevCode, DeviceCode) == 0, "DevCode layout");
static_assert(offsetof(DevCode, ExtensionCode) == 1, "DevCode layout");
static_assert(offsetof(DevCode, DeviceNumber) == 2, "DevCode layout");
static_assert(offsetof(DevCode, ExtensionNumber) == 6, "DevCode layout");

// Bytes of EdevCode that the short-form conversions write.
constexpr size_t kEdevCodeShortFormSize = 10;
// Area the module reserves for ChangeTextToDevcode to fill.
constexpr size_t kDevCodeAreaSize = 12;

// Output records of the code generator's check entries: 4 bytes each; the
// module reads only the first field.
struct EdevKindInfo {
    int16_t Kind; // 1 to 8
    uint16_t Reserved;
};
struct EdevKindDetailInfo {
    int16_t Kind; // 1 to 10
    uint16_t Reserved;
};
struct EdevNotationInfo {
    int16_t NotationKind; // how the device number is written
    uint16_t Reserved;
};
struct EdevRangeInfo {
    uint16_t OutOfRange; // 1 = the device number lies outside the range
    uint16_t Reserved;
};
struct DevKindInfo {
    uint32_t Kind; // 0 = the device cannot be used
};

static_assert(sizeof(EdevKindInfo) == 4, "check record is 4 bytes");
static_assert(sizeof(EdevKindDetailInfo) == 4, "check record is 4 bytes");
static_assert(sizeof(EdevNotationInfo) == 4, "check record is 4 bytes");
static_assert(sizeof(EdevRangeInfo) == 4, "check record is 4 bytes");
static_assert(sizeof(DevKindInfo) == 4, "check record is 4 bytes");

// Record handed to "ChangePToMcode": 24 bytes on 32-bit Windows, 40 with
// 8-byte pointers (x64 Windows, Linux).
struct PToMcodeRecord {
    void* Buffer;         // out: machine code buffer in COM task memory
    uint32_t Length;      // in: P code length in bytes
    const uint8_t* PCode; // in: address of the P code
    uint8_t Reserved[12]; // zero
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PToMcodeRecord) == 24, "PToMcodeRecord is 24 bytes on 32-bit");
static_assert(offsetof(PToMcodeRecord, Buffer) == 0, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, Length) == 4, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, PCode) == 8, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, Reserved) == 12, "PToMcodeRecord layout");
#else
static_assert(sizeof(PToMcodeRecord) == 40, "PToMcodeRecord is 40 bytes on 64-bit");
static_assert(offsetof(PToMcodeRecord, Buffer) == 0, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, Length) == 8, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, PCode) == 16, "PToMcodeRecord layout");
static_assert(offsetof(PToMcodeRecord, Reserved) == 24, "PToMcodeRecord layout");
#endif

// One entry of the list handed to "ChangeEDevListToMonitorSequence".
struct EDevListEntry {
    uint32_t Value1;
    uint32_t Value2;
    uint32_t Value3;
    uint32_t Value4;
};
static_assert(sizeof(EDevListEntry) == 16, "EDevListEntry is 16 bytes");

#endif
