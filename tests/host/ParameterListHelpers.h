// Parameter word lists as a host lays them out, in heap buffers of exactly
// their size (so that the sanitizers catch a read past the end), and the
// device point table as a host reads it back.
#ifndef QLCPU_TESTS_HOST_PARAMETERLISTHELPERS_H
#define QLCPU_TESTS_HOST_PARAMETERLISTHELPERS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qltest::params {

// The two words of a 32-bit entry length, low word first.
inline std::vector<uint16_t> LengthWords(uint32_t length) {
    return {static_cast<uint16_t>(length & 0xFFFFu), static_cast<uint16_t>(length >> 16)};
}

// An entry of `words` words in all (length field included) with the given
// code; its data words count up from `fill`.
inline std::vector<uint16_t> Entry(uint16_t code, uint32_t words, uint16_t fill = 0x100) {
    std::vector<uint16_t> entry = LengthWords(words);
    entry.push_back(code);
    while (entry.size() < words) {
        entry.push_back(fill++);
    }
    return entry;
}

inline std::vector<uint16_t> Concat(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> words;
    for (const std::vector<uint16_t>& part : parts) {
        words.insert(words.end(), part.begin(), part.end());
    }
    return words;
}

inline std::vector<uint8_t> BytesOf(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 2);
    if (!words.empty()) {
        std::memcpy(bytes.data(), words.data(), bytes.size());
    }
    return bytes;
}

// A heap buffer of exactly the bytes given.
class ExactBuffer {
public:
    explicit ExactBuffer(const std::vector<uint8_t>& bytes)
            : size_(bytes.size()), bytes_(new uint8_t[bytes.size() == 0 ? 1 : bytes.size()]) {
        if (size_ != 0) {
            std::memcpy(bytes_.get(), bytes.data(), size_);
        }
    }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> bytes_;
};

// A parameter list: the 32-bit word count (all words unless given), then
// exactly the words.
class HostList {
public:
    explicit HostList(const std::vector<uint16_t>& words)
            : HostList(words, static_cast<uint32_t>(words.size())) {}
    HostList(const std::vector<uint16_t>& words, uint32_t wordCount)
            : buffer_(Layout(words, wordCount)) {}

    const void* get() const { return buffer_.data(); }
    // Address of word i of the list (behind the word count).
    const uint16_t* Word(size_t i) const {
        return reinterpret_cast<const uint16_t*>(buffer_.data() + 4 + 2 * i);
    }

private:
    static std::vector<uint8_t> Layout(const std::vector<uint16_t>& words, uint32_t wordCount) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &wordCount, 4);
        const std::vector<uint8_t> body = BytesOf(words);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }
    ExactBuffer buffer_;
};

// The 364 bytes of the device point table, read where the host reads them.
inline std::vector<uint8_t> TableData(QLCommunicationCPU* cpu) {
    void* address = nullptr;
    EXPECT_EQ(DevicePointTableAddressGet(cpu, &address), QL_OK);
    if (address == nullptr) {
        return {};
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(address);
    return std::vector<uint8_t>(bytes, bytes + kDevicePointTableDataSize);
}

// A device check table holding `entries` (their words, end to end): the
// entries, the end mark, zeros to the end of the data.
inline std::vector<uint8_t> CheckTable(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> table = BytesOf(entries);
    table.insert(table.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    table.resize(kDevicePointTableDataSize, 0);
    return table;
}

} // namespace qltest::params

#endif
