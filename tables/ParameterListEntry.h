// Layout of a parameter word list: entries of 16-bit words, each starting
// with its 32-bit length in words (the length field included) and its
// 16-bit parameter code.
//
// Entries start at any even address, so their 32-bit lengths are only
// 2-byte aligned: every field is read with memcpy.
#ifndef QLCPU_TABLES_PARAMETERLISTENTRY_H
#define QLCPU_TABLES_PARAMETERLISTENTRY_H

#include <cstdint>
#include <cstddef>
#include <cstring>

namespace ql::tables {

// Word offsets inside an entry.
constexpr uint32_t kEntryLengthWords = 2; // words 0 and 1: the length
constexpr uint32_t kEntryCodeWord = 2;    // word 2: the parameter code
// An entry must hold its length and its code to be picked.
constexpr uint32_t kEntryMinimumWords = 3;

// Entry lengths that end a word list.
constexpr uint32_t kListEndZero = 0;
constexpr uint32_t kListEndMark = 0xFFFFFFFFu;

// The picked entries a scan keeps; further ones are dropped.
constexpr uint32_t kMaxPickedEntries = 12;

inline uint32_t ReadEntryLength(const uint16_t* entry) {
    uint32_t length = 0;
    std::memcpy(&length, entry, sizeof length);
    return length;
}

inline uint16_t ReadEntryCode(const uint16_t* entry) {
    uint16_t code = 0;
    std::memcpy(&code, reinterpret_cast<const uint8_t*>(entry) + std::size_t{kEntryCodeWord} * 2,
                sizeof code);
    return code;
}

} // namespace ql::tables

#endif
