// Parameter lists built from words, as DeviceCheckTableMake2 takes them.
#include "support/TestSupport.h"

namespace qltest {
namespace {

// Builds parameter lists as bytes, low byte first whatever the host's byte order. ParameterWords
// puts a length before each entry and joins them; ParameterList then puts the 32-bit word count
// before the words.
void AppendWord32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

} // namespace

std::vector<uint16_t> ParameterWords(std::initializer_list<std::vector<uint16_t>> entries) {
    std::vector<uint16_t> words;
    for (const std::vector<uint16_t>& entry : entries) {
        // Length in words: the two words of the length field and the entry.
        const auto length = static_cast<uint32_t>(entry.size() + 2);
        // Low word first: an entry of 3 words has length 5 and starts with 5, 0; an empty entry
        // still gives 2, 0.
        words.push_back(static_cast<uint16_t>(length & 0xFFFF));
        words.push_back(static_cast<uint16_t>(length >> 16));
        words.insert(words.end(), entry.begin(), entry.end());
    }
    return words;
}

std::vector<uint8_t> ParameterList(const std::vector<uint16_t>& words) {
    return ParameterList(words, static_cast<uint32_t>(words.size()));
}

// The count is written as given, not compared with words.size(), so it may disagree with the words
// that follow: the word 0x1234 with count 5 gives 05 00 00 00 34 12.
std::vector<uint8_t> ParameterList(const std::vector<uint16_t>& words, uint32_t wordCount) {
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + words.size() * 2);
    AppendWord32(bytes, wordCount);
    for (const uint16_t word : words) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

} // namespace qltest
