// Tests over the bytes of a text eight at a time: a 64-bit word of bytes
// tested at once, the bytes after the last whole word padded to one. Each
// word test gives the high bit of every byte it marks (a byte above a
// marked one may be marked too: the tests answer only whether any is).
#ifndef QLTOOLS_WORDSCAN_H
#define QLTOOLS_WORDSCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qltools::wordscan {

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

// The last bytes of a text after its whole words (one to seven) as a word
// for the tests: each of them in it at least once, in no set place, the
// bytes left over `pad`. Loaded without a call, in pieces that overlap.
inline uint64_t LoadLast(const char* bytes, std::size_t count, char pad) {
    if (count >= kWordBytes / 2) {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, bytes, sizeof first);
        std::memcpy(&last, bytes + count - sizeof last, sizeof last);
        return uint64_t{first} | uint64_t{last} << 32;
    }
    const auto byte = [&](std::size_t at) { return uint64_t{static_cast<uint8_t>(bytes[at])}; };
    constexpr uint64_t kThreeBytes = 0xFFFFFF;
    return (kOnes * static_cast<uint8_t>(pad) & ~kThreeBytes) | byte(0) | byte(count / 2) << 8 |
           byte(count - 1) << 16;
}

// Copies `count` bytes (two words at most) without a call, in pieces that
// overlap.
inline void CopyFew(char* to, const char* from, std::size_t count) {
    const auto copy = [&](auto piece) {
        decltype(piece) first;
        decltype(piece) last;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + count - sizeof last, sizeof last);
        std::memcpy(to, &first, sizeof first);
        std::memcpy(to + count - sizeof last, &last, sizeof last);
    };
    if (count >= sizeof(uint64_t)) {
        copy(uint64_t{});
    } else if (count >= sizeof(uint32_t)) {
        copy(uint32_t{});
    } else if (count >= sizeof(uint16_t)) {
        copy(uint16_t{});
    } else if (count == 1) {
        *to = *from;
    }
}

// A byte that no test marks, to pad the last word with.
constexpr char kPlainByte = 'A';

// Whether `wordTest` marks a byte of `text`.
template <typename WordTest>
bool Any(std::string_view text, WordTest wordTest) {
    std::size_t i = 0;
    for (; i + kWordBytes <= text.size(); i += kWordBytes) {
        if (wordTest(Load(text.data() + i)) != 0) return true;
    }
    return i < text.size() && wordTest(LoadLast(text.data() + i, text.size() - i, kPlainByte)) != 0;
}

} // namespace qltools::wordscan

#endif
