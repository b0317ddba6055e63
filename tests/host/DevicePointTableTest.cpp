// The device point table as the host reads it back: on a fresh object,
// after DeviceCheckTableMake2 and after ParameterBlockSet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/TestSupport.h"

namespace {

constexpr uint8_t kFill = 0xA5;

class DevicePointTableTest : public qltest::ModuleTest {
protected:
    // The table as DevicePointTableGet copies it, in a buffer larger than
    // the data; the bytes past size must keep kFill.
    std::vector<uint8_t> Get(QLCommunicationCPU* cpu) {
        std::vector<uint8_t> buffer(kDevicePointTableDataSize + 16, kFill);
        DevicePointTableGet(cpu, buffer.data());
        return buffer;
    }

    static const uint8_t* Data(QLCommunicationCPU* cpu) {
        void* address = nullptr;
        EXPECT_EQ(DevicePointTableAddressGet(cpu, &address), QL_OK);
        return static_cast<const uint8_t*>(address);
    }
};

TEST_F(DevicePointTableTest, FreshObjectHas232ZeroBytes) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize);
    const std::vector<uint8_t> copy = Get(cpu);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy[i], i < kDevicePointTableInitialSize ? 0 : kFill);
    }
    const uint8_t* const data = Data(cpu);
    ASSERT_NE(data, nullptr);
    const std::vector<uint8_t> zeros(kDevicePointTableDataSize, 0);
    EXPECT_EQ(std::memcmp(data, zeros.data(), zeros.size()), 0);
}

// One listed entry (code 0x0307, 5 words) and one that is not listed: the
// table is the first entry and the end mark.
TEST_F(DevicePointTableTest, DeviceCheckTableAtTheSameAddress) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    const uint8_t* const before = Data(cpu);

    const std::vector<uint16_t> words =
        qltest::ParameterWords({{0x0307, 0x1111, 0x2222}, {0x0308, 0x3333}});
    const std::vector<uint8_t> list = qltest::ParameterList(words);
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);

    const uint8_t expected[] = {
        0x05, 0x00, 0x00, 0x00, // length 5 words
        0x07, 0x03,             // code 0x0307
        0x11, 0x11, 0x22, 0x22, // data
        0xFF, 0xFF, 0xFF, 0xFF, // end mark
    };
    EXPECT_EQ(DevicePointTableSizeGet(cpu), sizeof expected);
    const std::vector<uint8_t> copy = Get(cpu);
    EXPECT_EQ(std::memcmp(copy.data(), expected, sizeof expected), 0);
    EXPECT_EQ(copy[sizeof expected], kFill);

    const uint8_t* const after = Data(cpu);
    EXPECT_EQ(after, before);
    EXPECT_EQ(std::memcmp(after, expected, sizeof expected), 0);
    for (std::size_t i = sizeof expected; i < kDevicePointTableDataSize; ++i) {
        ASSERT_EQ(after[i], 0) << i;
    }
}

// A 100-byte block after a 200-byte device check table: size 100, and the
// bytes 100 to 199 still hold the rest of the old table.
TEST_F(DevicePointTableTest, ParameterBlockOverAnOlderTable) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    std::vector<uint16_t> entry = {0x0307};
    for (uint16_t i = 0; i < 95; ++i) {
        entry.push_back(static_cast<uint16_t>(0x4000 + i));
    }
    const std::vector<uint16_t> words = qltest::ParameterWords({entry});
    const std::vector<uint8_t> list = qltest::ParameterList(words);
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    ASSERT_EQ(DevicePointTableSizeGet(cpu), 200u);
    const std::vector<uint8_t> table = Get(cpu);

    std::vector<uint8_t> block(100);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(0xC0 ^ i);
    }
    QLCallParameterBlockSet(cpu, block.data(), static_cast<int32_t>(block.size()));

    EXPECT_EQ(DevicePointTableSizeGet(cpu), 100u);
    const std::vector<uint8_t> copy = Get(cpu);
    EXPECT_EQ(std::memcmp(copy.data(), block.data(), block.size()), 0);
    EXPECT_EQ(copy[100], kFill);
    const uint8_t* const data = Data(cpu);
    EXPECT_EQ(std::memcmp(data, block.data(), block.size()), 0);
    EXPECT_EQ(std::memcmp(data + 100, table.data() + 100, 100), 0);
}

TEST_F(DevicePointTableTest, NullAddressesAreRefused) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(DevicePointTableAddressGet(cpu, nullptr), QL_OK);
    DevicePointTableGet(cpu, nullptr);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize);
}

} // namespace
