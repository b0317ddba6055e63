// The work device table: 257 little-endian words, the head word and 128
// entries of {first device number, size}. The host writes it whole and reads
// it back; WorkDeviceConvert turns an entry and an offset into an EdevCode.
// Calls outside the table are refused and touch nothing.
#include <cstddef>
#include <cstring>

#include "cpu/QLCommunicationCPUKTR.h"

namespace {

constexpr uint32_t kWordBytes = 4;
// Entry k lies at word 2k - 1: first device number, then size.
constexpr uint32_t kEntryWords = 2;
// Every work device is converted as this device code.
constexpr uint8_t kWorkDeviceCode = 0x3F;

uint32_t ReadWord(const uint8_t* table, uint32_t word) {
    uint32_t value = 0;
    std::memcpy(&value, table + std::size_t{word} * kWordBytes, sizeof value);
    return value;
}

bool IsEntry(uint32_t entryIndex) { return entryIndex >= 1 && entryIndex <= kWorkDeviceEntries; }

} // namespace

// Replaces the first byteCount bytes; the bytes behind them stay.
void QLCommunicationCPUKTR::WorkDeviceTableMake(const void* source, uint32_t byteCount) {
    if (source == nullptr || byteCount > kWorkDeviceTableSize) {
        return;
    }
    std::memcpy(workDeviceTable_, source, byteCount);
}

uint32_t QLCommunicationCPUKTR::WorkDeviceTableRead(uint32_t firstWord, uint32_t wordCount,
                                                    void* destination) {
    // The range ends at word 256 at the latest; the sum cannot wrap in 64
    // bits.
    const uint64_t endWord = uint64_t{firstWord} + wordCount;
    if (destination == nullptr || endWord > kWorkDeviceTableWords) {
        return ERR_TABLE_BOUNDS;
    }
    std::memcpy(destination, workDeviceTable_ + std::size_t{firstWord} * kWordBytes,
                std::size_t{wordCount} * kWordBytes);
    return QL_OK;
}

// Fills the record's first 10 bytes and leaves bytes 10 to 15 as they were,
// so a short-form record suffices. The offset is added modulo 2^32 and not
// compared with the size.
void QLCommunicationCPUKTR::WorkDeviceConvert(uint32_t entryIndex, uint32_t offset, EdevCode* edev,
                                              uint32_t* size) {
    if (!IsEntry(entryIndex) || edev == nullptr || size == nullptr) {
        return;
    }
    const uint32_t firstWord = entryIndex * kEntryWords - 1;
    const uint32_t firstDeviceNumber = ReadWord(workDeviceTable_, firstWord);
    const uint32_t entrySize = ReadWord(workDeviceTable_, firstWord + 1);

    EdevCode record{};
    record.DeviceCode = kWorkDeviceCode;
    record.ExtensionCode = 0;
    record.DeviceNumber = firstDeviceNumber + offset;
    record.ExtensionNumber = 0;
    std::memcpy(edev, &record, kEdevCodeShortFormSize);
    *size = entrySize;
}
