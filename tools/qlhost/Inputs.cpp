/*
 * Turns command line text into the binary forms the host works with, and writes records back as
 * hexadecimal text. ParseNumber underlies the parameter parsing: ParseParameterEntry builds the
 * words of one entry, and BuildParameterList joins such entries into bytes. Malformed text gives
 * an empty optional, not a partial result.
 */
#include "Inputs.h"

#include <cstring>
#include <utility>

#include "NumberText.h"

namespace qlhost {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one; ParseWord then
// refuses the empty ones.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<uint16_t> ParseWord(const std::string& text) {
    const std::optional<uint32_t> value = ParseNumber(text);
    if (!value || *value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

} // namespace

std::optional<uint32_t> ParseNumber(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal and fails at the x as a decimal digit. A
    // leading zero has no meaning: "010" is ten.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const unsigned radix = hex ? 16 : 10;
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
        value = value * radix + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is;
        // 4294967295 passes and 4294967296 does not.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::optional<std::vector<uint16_t>> ParseParameterEntry(const std::string& text) {
    const std::size_t colon = text.find(':');
    // Without a colon the whole text is the code and the entry has no data. With one, at least one
    // word must follow, so "7:" is refused.
    const std::optional<uint16_t> code = ParseWord(text.substr(0, colon));
    if (!code) return std::nullopt;
    std::vector<uint16_t> data;
    if (colon != std::string::npos) {
        for (const std::string& part : Split(text.substr(colon + 1), ',')) {
            const std::optional<uint16_t> word = ParseWord(part);
            if (!word) return std::nullopt;
            data.push_back(*word);
        }
    }
    // The length counts words, including its own two (low word first) and the code: "7:1,2"
    // becomes 5, 0, 7, 1, 2.
    const uint32_t length = static_cast<uint32_t>(3 + data.size());
    std::vector<uint16_t> words{static_cast<uint16_t>(length), static_cast<uint16_t>(length >> 16),
                                *code};
    words.insert(words.end(), data.begin(), data.end());
    return words;
}

// The leading count is in words and leaves itself out, low byte first. The single entry 5, 0, 7,
// 1, 2 gives 05 00 00 00 and ten more bytes; no entries give four zero bytes.
std::vector<uint8_t> BuildParameterList(const std::vector<std::vector<uint16_t>>& entries) {
    std::vector<uint16_t> words;
    for (const auto& entry : entries) words.insert(words.end(), entry.begin(), entry.end());
    std::vector<uint8_t> list;
    list.reserve(4 + 2 * words.size());
    const auto count = static_cast<uint32_t>(words.size());
    for (int i = 0; i < 4; ++i) list.push_back(static_cast<uint8_t>(count >> (8 * i)));
    for (uint16_t word : words) {
        list.push_back(static_cast<uint8_t>(word));
        list.push_back(static_cast<uint8_t>(word >> 8));
    }
    return list;
}

std::optional<EdevCode> ParseRecordHex(const std::string& text) {
    uint8_t bytes[sizeof(EdevCode)];
    std::size_t nibbles = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        const int digit = HexDigit(c);
        // The count test comes before the write, so surplus digits are refused instead of running
        // past the array.
        if (digit < 0 || nibbles == 2 * sizeof bytes) return std::nullopt;
        // The high digit assigns the whole byte, which is still uninitialized, and the low digit
        // is then merged in: "4A" gives 0x40, then 0x4A.
        if (nibbles % 2 == 0) {
            bytes[nibbles / 2] = static_cast<uint8_t>(digit << 4);
        } else {
            bytes[nibbles / 2] = static_cast<uint8_t>(bytes[nibbles / 2] | digit);
        }
        ++nibbles;
    }
    // Exactly two digits per byte are required, which also ensures that no uninitialized byte
    // reaches the record.
    if (nibbles != 2 * sizeof bytes) return std::nullopt;
    EdevCode record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

namespace {

// The bytes' digits, each byte written by a step of its own: no loop.
template <std::size_t... Index>
void WriteHexBytes(char* out, const unsigned char* bytes, std::index_sequence<Index...>) {
    (WriteHexByte(out + 2 * Index, bytes[Index]), ...);
}

} // namespace

void AppendRecordHex(std::string& out, const EdevCode& record) {
    // The record's bytes as they lie in memory, read in place.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(&record);
    // Written whole, then appended: the string's new bytes are not
    // cleared first.
    char text[2 * sizeof record];
    WriteHexBytes(text, bytes, std::make_index_sequence<sizeof record>());
    // The text has no terminator, so its size must be passed.
    out.append(text, sizeof text);
}

} // namespace qlhost
