/*
 * Builds the text of one recorded call in memory and hands it to the trace file in one piece. The
 * constructor writes the entry point, label and library path, the chained methods each append to
 * the same string, and Write passes it on. Fields therefore appear in call order, and a line that
 * is never written leaves no trace.
 */
#include "TraceLine.h"

#include <cstdio>
#include <cstring>

#include "RealLibrary.h"
#include "ResultCodes.h"
#include "VisibleText.h"
#include "TraceFile.h"
#include "platform/TextCodec.h"

namespace qltrace {
namespace {

// Words of a parameter entry shown in the trace at most.
constexpr uint32_t kShownEntryWords = 16;

// digits is a minimum width padded with zeros: 0x1F with 4 digits gives 0x001F, and longer values
// are not cut. The longest 64-bit value needs 19 characters with its null, within the buffer.
std::string HexOf(uint64_t value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%0*llX", digits,
                  static_cast<unsigned long long>(value));
    return buffer;
}

std::string BytesHex(const void* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    const auto* data = static_cast<const uint8_t*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0x3A becomes "3A" and bytes keep their memory order.
        hex += kDigits[data[i] >> 4];
        hex += kDigits[data[i] & 0xF];
    }
    return hex;
}

} // namespace

// RealPath may trigger the registry lookup and the load of the real library here, on the first
// line started.
TraceLine::TraceLine(const char* entry)
        : text_(std::string(entry) + " " + Label() + " " + RealPath()) {}

TraceLine::TraceLine(const char* entry, uintptr_t handle) : TraceLine(entry) {
    text_ += " handle=" + HexOf(handle, 1);
}

TraceLine& TraceLine::Number(const char* name, uint64_t value) {
    text_ += std::string(" ") + name + "=" + std::to_string(value);
    return *this;
}

TraceLine& TraceLine::Hex(const char* name, uint64_t value, int digits) {
    text_ += std::string(" ") + name + "=" + HexOf(value, digits);
    return *this;
}

TraceLine& TraceLine::Text(const char* name, const wchar_t* text) {
    text_ += std::string(" ") + name + "=";
    // A null pointer is written without quotes, which tells it apart from a string that reads
    // "null".
    text_ +=
        text != nullptr ? "\"" + qltools::Visible(ql::platform::Utf8FromWide(text)) + "\"" : "null";
    return *this;
}

TraceLine& TraceLine::Bytes(const char* name, const void* bytes, std::size_t size) {
    text_ += std::string(" ") + name + "=" + (bytes != nullptr ? BytesHex(bytes, size) : "null");
    return *this;
}

TraceLine& TraceLine::Record(const char* name, const EdevCode* record) {
    Bytes(name, record, sizeof(EdevCode));
    if (record == nullptr) return *this;
    EdevCode r;
    // Copying the record lets its fields be read whatever the alignment of the caller's pointer.
    std::memcpy(&r, record, sizeof r);
    text_ += " {DeviceCode=" + HexOf(r.DeviceCode, 2) +
             " ExtensionCode=" + HexOf(r.ExtensionCode, 2) +
             " DeviceNumber=" + std::to_string(r.DeviceNumber) +
             " ExtensionNumber=" + std::to_string(r.ExtensionNumber) +
             " Flags=" + HexOf(r.Flags, 4) + " AuxWord=" + HexOf(r.AuxWord, 4) +
             " OptionByte=" + HexOf(r.OptionByte, 2) + " LastByte=" + HexOf(r.LastByte, 2) + "}";
    return *this;
}

TraceLine& TraceLine::Record(const char* name, const DevCode* record) {
    Bytes(name, record, sizeof(DevCode));
    if (record == nullptr) return *this;
    DevCode r;
    std::memcpy(&r, record, sizeof r);
    text_ += " {DeviceCode=" + HexOf(r.DeviceCode, 2) +
             " ExtensionCode=" + HexOf(r.ExtensionCode, 2) +
             " DeviceNumber=" + std::to_string(r.DeviceNumber) +
             " ExtensionNumber=" + std::to_string(r.ExtensionNumber) + "}";
    return *this;
}

TraceLine& TraceLine::Entries(const uint16_t* const* entries, uint32_t count) {
    Number("count", count);
    // With a null table only the count is shown.
    for (uint32_t i = 0; entries != nullptr && i < count; ++i) {
        uint32_t length = 0;
        // The first two words of an entry hold its length in words, and the dump starts with them.
        // A length of 3 shows 6 bytes; a length of 40 is capped at 16 words, or 32 bytes.
        std::memcpy(&length, entries[i], sizeof length);
        const uint32_t shown = length < kShownEntryWords ? length : kShownEntryWords;
        text_ += " entry" + std::to_string(i) + "=" + BytesHex(entries[i], std::size_t{shown} * 2);
    }
    return *this;
}

TraceLine& TraceLine::Result(uint32_t result) {
    text_ += " -> " + qltools::ResultName(result) + " " + qltools::ResultHex(result);
    return *this;
}

TraceLine& TraceLine::Missing(uint32_t result) {
    Result(result);
    text_ += " (not exported by the real library)";
    return *this;
}

void TraceLine::Write() { AppendToTraceFile(text_); }

} // namespace qltrace
