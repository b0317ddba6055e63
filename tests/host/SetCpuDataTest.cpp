// The SetCpuData handshake: each known selector writes its own bytes, any
// other selector writes nothing, and the answer is always 0.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/TestSupport.h"

namespace {

constexpr uint8_t kFill = 0xA5;
using Block = std::array<uint8_t, kSetCpuDataBlockSize>;

Block Filled() {
    Block block;
    block.fill(kFill);
    return block;
}

class SetCpuDataTest : public qltest::ModuleTest {};

TEST_F(SetCpuDataTest, EachSelectorWritesOnlyItsPattern) {
    QLCommunicationCPU* cpu = NewCpu();
    for (const SetCpuDataPattern& pattern : kSetCpuDataPatterns) {
        SCOPED_TRACE(pattern.Selector);
        Block expected = Filled();
        for (uint8_t i = 0; i < pattern.Length; ++i) {
            expected[pattern.Offset + i] = pattern.Bytes[i];
        }
        Block block = Filled();
        EXPECT_EQ(SetCpuData(cpu, pattern.Selector, block.data()), QL_OK);
        EXPECT_EQ(block, expected);
    }
}

TEST_F(SetCpuDataTest, TheAnswersHostsRelyOn) {
    QLCommunicationCPU* cpu = NewCpu();
    Block block = Filled();
    SetCpuData(cpu, kSetCpuDataSeries, block.data());
    SetCpuData(cpu, kSetCpuDataNopCode, block.data());
    SetCpuData(cpu, kSetCpuDataVersion, block.data());
    const Block expected = {'K', 'T', 'R', 0x00, 0x40, 0xE0, kFill, kFill, 0x01, kFill, kFill,
                            kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill,
                            kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill,
                            kFill, kFill, kFill};
    EXPECT_EQ(block, expected);
}

TEST_F(SetCpuDataTest, OtherSelectorsLeaveTheBlockAsItWas) {
    QLCommunicationCPU* cpu = NewCpu();
    for (uint32_t selector : {0u, 1u, kSetCpuDataSeries - 1, kSetCpuDataVersion + 1,
                              kSetCpuDataSeries ^ 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(selector);
        Block block = Filled();
        EXPECT_EQ(SetCpuData(cpu, selector, block.data()), QL_OK);
        EXPECT_EQ(block, Filled());
    }
}

}  // namespace
