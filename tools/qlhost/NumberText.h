// Numbers as the output shows them, written at a place with room for them:
// decimal, and 0x with upper-case hexadecimal digits.
#ifndef QLHOST_NUMBERTEXT_H
#define QLHOST_NUMBERTEXT_H

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qlhost {

constexpr std::size_t kMostDecimalChars = 20; // -9223372036854775808
constexpr int kMostHexDigits = 8;             // of a 32-bit value
constexpr std::size_t kMostHexChars = 2 + kMostHexDigits;

// The two upper-case hexadecimal digits of each byte value, in order.
inline constexpr char kHexPairs[] = "000102030405060708090A0B0C0D0E0F"
                                    "101112131415161718191A1B1C1D1E1F"
                                    "202122232425262728292A2B2C2D2E2F"
                                    "303132333435363738393A3B3C3D3E3F"
                                    "404142434445464748494A4B4C4D4E4F"
                                    "505152535455565758595A5B5C5D5E5F"
                                    "606162636465666768696A6B6C6D6E6F"
                                    "707172737475767778797A7B7C7D7E7F"
                                    "808182838485868788898A8B8C8D8E8F"
                                    "909192939495969798999A9B9C9D9E9F"
                                    "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"
                                    "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF"
                                    "C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF"
                                    "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"
                                    "E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF"
                                    "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF";

// The byte's two digits at `out`.
inline void WriteHexByte(char* out, uint32_t byte) {
    std::memcpy(out, kHexPairs + 2 * std::size_t{byte}, 2);
}

// The two decimal digits of each value below 100, in order.
inline constexpr char kDecimalPairs[] = "00010203040506070809"
                                        "10111213141516171819"
                                        "20212223242526272829"
                                        "30313233343536373839"
                                        "40414243444546474849"
                                        "50515253545556575859"
                                        "60616263646566676869"
                                        "70717273747576777879"
                                        "80818283848586878889"
                                        "90919293949596979899";
constexpr uint32_t kDecimalPair = 100;

// The two digits of a value below 100 at `out`.
inline void WriteDecimalPair(char* out, uint32_t pair) {
    std::memcpy(out, kDecimalPairs + 2 * std::size_t{pair}, 2);
}

// Each writes at `out` and gives the end of what it wrote.

// The usual values, below 10 000, are written straight; the others by
// to_chars, in 32 bits when they fit.
inline char* WriteMagnitude(char* out, uint64_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    const auto small = static_cast<uint32_t>(value);
    if (value < kDecimalPair) {
        WriteDecimalPair(out, small);
        return out + 2;
    }
    if (value < uint64_t{10} * kDecimalPair) {
        *out = static_cast<char>('0' + small / kDecimalPair);
        WriteDecimalPair(out + 1, small % kDecimalPair);
        return out + 3;
    }
    if (value < uint64_t{kDecimalPair} * kDecimalPair) {
        WriteDecimalPair(out, small / kDecimalPair);
        WriteDecimalPair(out + 2, small % kDecimalPair);
        return out + 4;
    }
    char* const last = out + kMostDecimalChars;
    if (value <= std::numeric_limits<uint32_t>::max()) return std::to_chars(out, last, small).ptr;
    return std::to_chars(out, last, value).ptr;
}

inline char* WriteDecimal(char* out, int64_t value) {
    if (value >= 0) return WriteMagnitude(out, static_cast<uint64_t>(value));
    *out = '-';
    return WriteMagnitude(out + 1, uint64_t{0} - static_cast<uint64_t>(value));
}

// 0x and at least `digits` (at most kMostHexDigits) hexadecimal digits, as
// many as the value needs. The usual fields, a byte in two digits and a
// word in four, are written straight; the others from the last digit
// back, two at a time.
inline char* WriteHex(char* out, uint32_t value, int digits) {
    out[0] = '0';
    out[1] = 'x';
    if (digits == 2 && value <= 0xFF) {
        WriteHexByte(out + 2, value);
        return out + 4;
    }
    if (digits == 4 && value <= 0xFFFF) {
        WriteHexByte(out + 2, value >> 8);
        WriteHexByte(out + 4, value & 0xFF);
        return out + 6;
    }
    int count = std::min(digits, kMostHexDigits);
    while (count < kMostHexDigits && (value >> (4 * count)) != 0) ++count;
    char* const end = out + 2 + count;
    uint32_t rest = value;
    char* at = end;
    for (; at - out >= 4; at -= 2, rest >>= 8) WriteHexByte(at - 2, rest & 0xFF);
    if (at - out == 3) out[2] = kHexPairs[2 * (rest & 0xF) + 1];
    return end;
}

} // namespace qlhost

#endif
