// Tests over the bytes of a text eight at a time: a 64-bit word of bytes
// tested at once, the bytes after the last whole word one by one. Each
// word test gives the high bit of every byte it marks (a byte above a
// marked one may be marked too: the tests answer only whether any is).
#ifndef QLHOST_WORDSCAN_H
#define QLHOST_WORDSCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qlhost::wordscan {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr std::size_t kWordBytes = sizeof(uint64_t);

inline uint64_t Load(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Bytes below `bound` (at most 0x80).
constexpr uint64_t Below(uint64_t word, uint8_t bound) {
    return (word - kOnes * bound) & ~word & kHighBits;
}
constexpr uint64_t Equal(uint64_t word, uint8_t value) { return Below(word ^ (kOnes * value), 1); }
constexpr uint64_t NotAscii(uint64_t word) { return word & kHighBits; }

// Whether a byte of `text` is marked: `wordTest` on whole words, `byteTest`
// on the rest.
template <typename WordTest, typename ByteTest>
bool Any(std::string_view text, WordTest wordTest, ByteTest byteTest) {
    std::size_t i = 0;
    for (; i + kWordBytes <= text.size(); i += kWordBytes) {
        if (wordTest(Load(text.data() + i)) != 0) return true;
    }
    for (; i < text.size(); ++i) {
        if (byteTest(text[i])) return true;
    }
    return false;
}

} // namespace qlhost::wordscan

#endif
