/*
 * Converts between device text and device records and answers questions about a record's kind and
 * range, as long as the object is open. Text runs through ConvertText, which parses it and encodes
 * the result; records run back through FormatRecord or DecodeRecord, or are looked up in the
 * device table by code alone. The only state is the open flag and the CPU code, which Open and
 * Close change and the const methods leave alone. Each conversion and check tests the open flag
 * first, then its arguments, and writes its outputs only when it is about to return 0.
 */
#include "refgen/Generator.h"

#include <cstring>
#include <new>

#include "refgen/DesignationFormat.h"
#include "refgen/DesignationParser.h"
#include "RefGenResults.h"
#include "platform/TaskMemory.h"

namespace ql::refgen {
namespace {

// A parameter entry: a 32-bit length in words (low word first), then its
// code; the end mark 0xFFFFFFFF is no entry.
constexpr uint32_t kMinimumEntryWords = 3;
// As a number the end mark is far above the minimum length, so the minimum test alone would let it
// pass as a huge entry.
constexpr uint32_t kEntryEndMark = 0xFFFFFFFFu;

// The words 0x0003, 0x0000 give 3, and 0x0000, 0x0001 give 65536. The cast comes before the shift
// because a uint16_t is promoted to a signed int, whose sign bit a high word of 0x8000 or more
// would reach.
uint32_t EntryLength(const uint16_t* entry) {
    return static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 16);
}

// Reads just the first two words of each entry, so each entry must have at least these two
// readable. A count of 0 is well formed even with a null array, which is why it is tested first.
bool WellFormedEntries(const uint16_t* const* entries, uint32_t count) {
    if (count == 0) return true;
    if (entries == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i] == nullptr) return false;
        const uint32_t length = EntryLength(entries[i]);
        // Two words of length and at least one word of code make the minimum of 3.
        if (length < kMinimumEntryWords || length == kEntryEndMark) return false;
    }
    return true;
}

bool KnownMode(uint32_t mode) {
    return mode == kCodegenModeRangeCheck || mode == kCodegenModeNoRangeCheck;
}

// Folds the parser's detailed errors into the few result codes of the interface. The switch has no
// default, so compilers that warn about unhandled enumerators point out a new ParseError; until it
// gets a case it ends as REFGEN_ERR_NAME.
uint32_t ResultOf(ParseError error) {
    switch (error) {
    case ParseError::kNone: return 0;
    case ParseError::kNullText: return REFGEN_ERR_ARGUMENT;
    case ParseError::kMissingNumber:
    case ParseError::kBadDigit:
    case ParseError::kNumberTooLarge:
    case ParseError::kBadModuleNumber:
    case ParseError::kBadNetworkNumber: return REFGEN_ERR_NUMBER;
    case ParseError::kOutOfRange: return REFGEN_ERR_RANGE;
    case ParseError::kEmpty:
    case ParseError::kTooLong:
    case ParseError::kUnknownName:
    case ParseError::kDeviceNotAllowed:
    case ParseError::kMissingSeparator:
    case ParseError::kStrayCharacter: break;
    }
    return REFGEN_ERR_NAME;
}

// Parses text in the mode's way; 0 and the record, or the result code.
uint32_t ConvertText(const wchar_t* text, uint32_t mode, EdevCode* record) {
    // The mode is tested before the text, so an unknown mode is reported even when the text is
    // null or malformed.
    if (!KnownMode(mode)) return REFGEN_ERR_MODE;
    const RangeCheck rangeCheck =
        mode == kCodegenModeRangeCheck ? RangeCheck::kYes : RangeCheck::kNo;
    const ParseResult parsed = ParseDesignation(text, rangeCheck);
    // On an error the record stays as the caller set it up.
    if (parsed.Error != ParseError::kNone) return ResultOf(parsed.Error);
    *record = EncodeRecord(parsed.Value);
    return 0;
}

std::optional<Designation> DecodeEdev(const EdevCode& edev) {
    return DecodeRecord(edev.DeviceCode, edev.ExtensionCode, edev.DeviceNumber,
                        edev.ExtensionNumber);
}

} // namespace

bool ServesCpuCode(uint32_t cpuCode) { return cpuCode >= kFirstCpuCode && cpuCode <= kLastCpuCode; }

uint32_t Generator::Open(uint32_t cpuCode, const uint16_t* const* entries, uint32_t count) {
    // The state is cleared before the tests, so a refused Open also closes an object that was open
    // before.
    open_ = false;
    cpuCode_ = 0;
    if (!ServesCpuCode(cpuCode)) return REFGEN_ERR_CPU_CODE;
    // The entries are checked but not kept; the caller may release them once Open returns.
    if (!WellFormedEntries(entries, count)) return REFGEN_ERR_PARAMETER;
    open_ = true;
    cpuCode_ = cpuCode;
    return 0;
}

uint32_t Generator::Close() {
    open_ = false;
    cpuCode_ = 0;
    return 0;
}

// Validates the block in the same way as Open and stores nothing, so a refused block leaves the
// object open and unchanged.
uint32_t Generator::SetParameterBlock(const uint16_t* const* entries, uint32_t count) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    return WellFormedEntries(entries, count) ? 0 : REFGEN_ERR_PARAMETER;
}

uint32_t Generator::ChangePToMcode(PToMcodeRecord* record, uint32_t* value) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (record == nullptr) return REFGEN_ERR_ARGUMENT;
    const uint8_t* pcode = record->PCode;
    // The order matters: memcmp reads two bytes, so the pointer and the length must have passed
    // first.
    const bool isNop = pcode != nullptr && record->Length == sizeof kNopPCode &&
                       std::memcmp(pcode, kNopPCode, sizeof kNopPCode) == 0;
    if (!isNop) return REFGEN_ERR_PCODE;

    // Allocation comes after every refusal, so no error path has a buffer to release. From
    // record->Buffer on, the memory belongs to the caller.
    auto* buffer = static_cast<uint8_t*>(ql::platform::AllocateTaskMemory(kMachineCodeBytes));
    if (buffer == nullptr) return REFGEN_ERR_MEMORY;
    // Writes the lowest byte first whatever the host's byte order: i = 0 gives 0x40, i = 1 gives
    // 0xE0, and i = 2 and 3 give 0.
    for (uint32_t i = 0; i < kMachineCodeBytes; ++i) {
        buffer[i] = static_cast<uint8_t>(kNopMachineCode >> (8 * i));
    }
    record->Buffer = buffer;
    // The length is optional, unlike the record: a null value is skipped without an error.
    if (value != nullptr) *value = kMachineCodeBytes;
    return 0;
}

// Takes the same way as ChangeTextToEdevcode and then copies the four fields that name the device,
// so both give the same codes and numbers for the same text.
uint32_t Generator::ChangeTextToDevcode(const wchar_t* text, uint32_t mode, DevCode* out) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (out == nullptr) return REFGEN_ERR_ARGUMENT;
    EdevCode record{};
    if (uint32_t result = ConvertText(text, mode, &record); result != 0) return result;
    DevCode dev{};
    dev.DeviceCode = record.DeviceCode;
    dev.ExtensionCode = record.ExtensionCode;
    dev.DeviceNumber = record.DeviceNumber;
    dev.ExtensionNumber = record.ExtensionNumber;
    *out = dev;
    return 0;
}

uint32_t Generator::ChangeTextToEdevcode(const wchar_t* text, uint32_t mode, EdevCode* out) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (out == nullptr) return REFGEN_ERR_ARGUMENT;
    EdevCode record{};
    if (uint32_t result = ConvertText(text, mode, &record); result != 0) return result;
    *out = record;
    return 0;
}

// The mode must be a known one but does not change the text: a record outside its device's range
// is formatted in mode 7 too. The caller's buffer must hold kEdevTextBufferChars characters, since
// its size is not passed in.
uint32_t Generator::ChangeEdevToTextcode(const EdevCode* edev, uint32_t mode, wchar_t* text) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (edev == nullptr || text == nullptr) return REFGEN_ERR_ARGUMENT;
    if (!KnownMode(mode)) return REFGEN_ERR_MODE;
    // Building the string can throw; the exception is turned into a result code here because the
    // callers behind the C exports expect one.
    try {
        const std::optional<std::wstring> formatted = FormatRecord(*edev);
        // A length equal to the buffer size is refused as well, because the terminating zero needs
        // a place of its own.
        if (!formatted || formatted->size() >= kEdevTextBufferChars) return REFGEN_ERR_RECORD;
        std::memcpy(text, formatted->c_str(), (formatted->size() + 1) * sizeof(wchar_t));
        return 0;
    } catch (const std::bad_alloc&) {
        return REFGEN_ERR_MEMORY;
    }
}

uint32_t Generator::ChangeEDevListToMonitorSequence(uint32_t lead, EDevListEntry* list,
                                                    uint32_t count) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (list == nullptr || count == 0) return REFGEN_ERR_ARGUMENT;
    for (uint32_t i = 0; i < count; ++i) {
        const EDevListEntry in = list[i];
        // With lead 0xFF the entry (1, 2, 3, 4) becomes (0xFB, 0xFC, 0xFD, 0xFE). A second call
        // reverses the order again and cancels the XOR, which gives (1, 2, 3, 4) back.
        list[i] =
            EDevListEntry{in.Value4 ^ lead, in.Value3 ^ lead, in.Value2 ^ lead, in.Value1 ^ lead};
    }
    return 0;
}

// Unlike CheckEDeviceKind, this decodes the whole record, and a record that does not decode is an
// answer rather than an error: the result is 0 and the kind is 0.
uint32_t Generator::CheckDeviceKind(const DevCode* dev, DevKindInfo* out) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (dev == nullptr || out == nullptr) return REFGEN_ERR_ARGUMENT;
    const auto designation =
        DecodeRecord(dev->DeviceCode, dev->ExtensionCode, dev->DeviceNumber, dev->ExtensionNumber);
    // Kind 0: no such device.
    *out = DevKindInfo{designation ? static_cast<uint32_t>(designation->Device->Kind) : 0u};
    return 0;
}

// The kind depends on the device code alone: the CPU module also asks with
// a record that holds nothing but the device code.
uint32_t Generator::CheckEDeviceKind(const EdevCode* edev, EdevKindInfo* out) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (edev == nullptr || out == nullptr) return REFGEN_ERR_ARGUMENT;
    // A bare 0x28 is found here and reported as kKindMemory, though the range checks refuse it
    // because ZR does not decode without its extension code.
    const DeviceSpec* device = FindDeviceByCode(edev->DeviceCode);
    if (device == nullptr) return REFGEN_ERR_RECORD;
    *out = EdevKindInfo{device->Kind, 0};
    return 0;
}

// Looks at the device code alone, as CheckEDeviceKind does. For X it reports kind 1 and notation
// 7; for D kind 2 and notation 2.
uint32_t Generator::CheckEDeviceKindDetail(const EdevCode* edev, EdevKindDetailInfo* kind,
                                           EdevNotationInfo* notation) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (edev == nullptr || kind == nullptr || notation == nullptr) return REFGEN_ERR_ARGUMENT;
    const DeviceSpec* device = FindDeviceByCode(edev->DeviceCode);
    if (device == nullptr) return REFGEN_ERR_RECORD;
    *kind = EdevKindDetailInfo{device->Kind, 0};
    *notation = EdevNotationInfo{NotationKindOf(*device), 0};
    return 0;
}

// Being out of range is a reported value, not an error code: D12287 gives 0 and D12288 gives 1,
// both with result 0. REFGEN_ERR_RECORD is left for records that do not decode.
uint32_t Generator::CheckEDeviceRange(const EdevCode* edev, EdevRangeInfo* out) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (edev == nullptr || out == nullptr) return REFGEN_ERR_ARGUMENT;
    const auto designation = DecodeEdev(*edev);
    if (!designation) return REFGEN_ERR_RECORD;
    *out = EdevRangeInfo{static_cast<uint16_t>(InRange(*designation) ? 0 : 1), 0};
    return 0;
}

// The size comes from the device's table row, 12288 for any D, whatever the record's number is.
// The record must still decode as a whole, so a valid device code with a wrong extension is
// refused.
uint32_t Generator::ReadEDeviceRange(const EdevCode* edev, uint64_t* rangeSize,
                                     uint64_t* rangeExtra) const {
    if (!open_) return REFGEN_ERR_NOT_OPEN;
    if (edev == nullptr || rangeSize == nullptr || rangeExtra == nullptr) {
        return REFGEN_ERR_ARGUMENT;
    }
    const auto designation = DecodeEdev(*edev);
    if (!designation) return REFGEN_ERR_RECORD;
    *rangeSize = designation->Device->RangeSize;
    *rangeExtra = 0;
    return 0;
}

} // namespace ql::refgen
