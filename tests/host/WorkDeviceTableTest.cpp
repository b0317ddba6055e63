// The work device table: written by the host, read back by words, and
// turned into extended device codes entry by entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/TestSupport.h"

namespace {

constexpr uint32_t kFillWord = 0xA5A5A5A5u;
constexpr uint8_t kFillByte = 0xEE;

// Word w of a full table: distinct in every byte position.
uint32_t PatternWord(uint32_t w) { return 0x10000000u + w * 0x00010101u; }

std::vector<uint32_t> PatternTable() {
    std::vector<uint32_t> words(kWorkDeviceTableWords);
    for (uint32_t w = 0; w < kWorkDeviceTableWords; ++w) {
        words[w] = PatternWord(w);
    }
    return words;
}

class WorkDeviceTableTest : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = NewCpu();
        ASSERT_NE(cpu, nullptr);
    }

    // Words [first, first + count) as WorkDeviceTableRead gives them.
    std::vector<uint32_t> Read(uint32_t first, uint32_t count) {
        std::vector<uint32_t> words(count, kFillWord);
        EXPECT_EQ(WorkDeviceTableRead(cpu, first, count, words.data()), QL_OK);
        return words;
    }

    // Make with a table whose first and size words of entry k are given.
    void SetEntry(uint32_t k, uint32_t first, uint32_t size) {
        std::vector<uint32_t> words = Read(0, kWorkDeviceTableWords);
        words[2 * k - 1] = first;
        words[2 * k] = size;
        WorkDeviceTableMake(cpu, words.data(), kWorkDeviceTableSize);
    }

    QLCommunicationCPU* cpu = nullptr;
};

TEST_F(WorkDeviceTableTest, FreshObjectReadsZeros) {
    EXPECT_EQ(Read(0, kWorkDeviceTableWords), std::vector<uint32_t>(kWorkDeviceTableWords, 0));

    EdevCode edev;
    std::memset(&edev, kFillByte, sizeof edev);
    uint32_t size = kFillWord;
    WorkDeviceConvert(cpu, 1, 5, &edev, &size);
    EXPECT_EQ(uint8_t{edev.DeviceCode}, 0x3F);
    EXPECT_EQ(uint8_t{edev.ExtensionCode}, 0);
    EXPECT_EQ(uint32_t{edev.DeviceNumber}, 5u);
    EXPECT_EQ(uint32_t{edev.ExtensionNumber}, 0u);
    EXPECT_EQ(size, 0u);
}

TEST_F(WorkDeviceTableTest, ReadsWordsOfTheTableAsMade) {
    const std::vector<uint32_t> table = PatternTable();
    WorkDeviceTableMake(cpu, table.data(), kWorkDeviceTableSize);

    EXPECT_EQ(Read(0, kWorkDeviceTableWords), table);
    // Word 0 is the head word, words 1 and 2 are entry 1.
    EXPECT_EQ(Read(0, 1), std::vector<uint32_t>{PatternWord(0)});
    EXPECT_EQ(Read(1, 2), (std::vector<uint32_t>{PatternWord(1), PatternWord(2)}));
    EXPECT_EQ(Read(256, 1), std::vector<uint32_t>{PatternWord(256)});
    // Nothing asked, nothing written.
    EXPECT_EQ(WorkDeviceTableRead(cpu, 0, 0, nullptr), ERR_TABLE_BOUNDS);
    std::vector<uint32_t> none(1, kFillWord);
    EXPECT_EQ(WorkDeviceTableRead(cpu, kWorkDeviceTableWords, 0, none.data()), QL_OK);
    EXPECT_EQ(none[0], kFillWord);
}

// 12 bytes after a full table replace words 0 to 2; the rest stays.
TEST_F(WorkDeviceTableTest, MakeReplacesOnlyItsBytes) {
    const std::vector<uint32_t> table = PatternTable();
    WorkDeviceTableMake(cpu, table.data(), kWorkDeviceTableSize);
    const uint32_t head[3] = {0xDEADBEEFu, 0x01020304u, 0x0A0B0C0Du};
    WorkDeviceTableMake(cpu, head, sizeof head);

    std::vector<uint32_t> expected = table;
    std::memcpy(expected.data(), head, sizeof head);
    EXPECT_EQ(Read(0, kWorkDeviceTableWords), expected);

    // A byte count that is no multiple of 4 replaces bytes, not words.
    const uint8_t one = 0x77;
    WorkDeviceTableMake(cpu, &one, 1);
    EXPECT_EQ(Read(0, 1), std::vector<uint32_t>{0xDEADBE77u});
}

struct ConvertCase {
    uint32_t entry;
    uint32_t first;
    uint32_t size;
    uint32_t offset;
    uint32_t deviceNumber;
};

TEST_F(WorkDeviceTableTest, ConvertAddsTheOffsetModulo2To32) {
    const ConvertCase cases[] = {
        {1, 100, 10, 5, 105},
        // Wraps.
        {2, 0xFFFFFFF0u, 4, 0x20, 0x10},
        {3, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0xFFFFFFFEu},
        // An offset beyond the size is not checked.
        {4, 1000, 8, 500, 1500},
        // The last entry lies in the last two words.
        {128, 0x12345678u, 0x9ABCDEF0u, 0, 0x12345678u},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.entry);
        SetEntry(c.entry, c.first, c.size);
        EdevCode edev;
        std::memset(&edev, kFillByte, sizeof edev);
        uint32_t size = kFillWord;
        WorkDeviceConvert(cpu, c.entry, c.offset, &edev, &size);
        EXPECT_EQ(uint8_t{edev.DeviceCode}, 0x3F);
        EXPECT_EQ(uint8_t{edev.ExtensionCode}, 0);
        EXPECT_EQ(uint32_t{edev.DeviceNumber}, c.deviceNumber);
        EXPECT_EQ(uint32_t{edev.ExtensionNumber}, 0u);
        EXPECT_EQ(size, c.size);
        // Bytes 10 to 15 are left as they were.
        const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(&edev);
        for (std::size_t i = kEdevCodeShortFormSize; i < sizeof edev; ++i) {
            EXPECT_EQ(bytes[i], kFillByte) << i;
        }
    }
}

// A 10-byte record suffices (the sanitizer build sees a write past it).
TEST_F(WorkDeviceTableTest, ConvertWritesTenBytesOnly) {
    SetEntry(7, 40, 2);
    std::vector<uint8_t> shortForm(kEdevCodeShortFormSize, kFillByte);
    uint32_t size = 0;
    WorkDeviceConvert(cpu, 7, 2, reinterpret_cast<EdevCode*>(shortForm.data()), &size);
    const uint8_t expected[kEdevCodeShortFormSize] = {0x3F, 0, 42, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(shortForm.data(), expected, sizeof expected), 0);
    EXPECT_EQ(size, 2u);
}

// Calls outside the table are refused and touch nothing; buffers are of
// exactly the size asked for, so the sanitizer build would see any access
// beyond them or beyond the object's table.
TEST_F(WorkDeviceTableTest, CallsOutsideTheTableAreRefused) {
    const std::vector<uint32_t> table = PatternTable();
    WorkDeviceTableMake(cpu, table.data(), kWorkDeviceTableSize);

    struct Range {
        uint32_t first;
        uint32_t count;
    };
    const Range ranges[] = {
        {0, kWorkDeviceTableWords + 1},
        {256, 2},
        {257, 1},
        {0xFFFFFFFFu, 2},
        {2, 0xFFFFFFFFu},
        {0x40000000u, 0x40000000u},
        {0xFFFFFFFFu, 0},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.first << " + " << r.count);
        std::vector<uint32_t> destination(4, kFillWord);
        EXPECT_EQ(WorkDeviceTableRead(cpu, r.first, r.count, destination.data()), ERR_TABLE_BOUNDS);
        EXPECT_EQ(destination, std::vector<uint32_t>(4, kFillWord));
    }
    EXPECT_EQ(WorkDeviceTableRead(cpu, 0, 1, nullptr), ERR_TABLE_BOUNDS);

    // Too many bytes, or no source: the table stays.
    const std::vector<uint8_t> tooLong(kWorkDeviceTableSize + 1, 0x55);
    WorkDeviceTableMake(cpu, tooLong.data(), static_cast<uint32_t>(tooLong.size()));
    WorkDeviceTableMake(cpu, nullptr, 4);
    WorkDeviceTableMake(cpu, tooLong.data(), 0xFFFFFFFFu);
    EXPECT_EQ(Read(0, kWorkDeviceTableWords), table);

    // No entry 0 and none beyond 128; no record or size to write to.
    for (const uint32_t entry : {0u, 129u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(entry);
        EdevCode edev;
        std::memset(&edev, kFillByte, sizeof edev);
        uint32_t size = kFillWord;
        WorkDeviceConvert(cpu, entry, 1, &edev, &size);
        const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(&edev);
        for (std::size_t i = 0; i < sizeof edev; ++i) {
            EXPECT_EQ(bytes[i], kFillByte) << i;
        }
        EXPECT_EQ(size, kFillWord);
    }
    uint32_t size = kFillWord;
    WorkDeviceConvert(cpu, 1, 0, nullptr, &size);
    EXPECT_EQ(size, kFillWord);
    EdevCode edev;
    std::memset(&edev, kFillByte, sizeof edev);
    WorkDeviceConvert(cpu, 1, 0, &edev, nullptr);
    EXPECT_EQ(uint8_t{edev.DeviceCode}, kFillByte);
}

} // namespace
