// The SetCpuData handshake: each known selector writes its own bytes, any
// other selector writes nothing, and the answer is always 0. The selectors
// and bytes below are written out as hosts know them, not taken from the
// module's pattern table.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "support/TestSupport.h"

namespace {

constexpr uint8_t kFill = 0xA5;
using Block = std::array<uint8_t, 32>;

Block Filled() {
    Block block;
    block.fill(kFill);
    return block;
}

// A filled block with the given bytes at the given offsets.
Block FilledExcept(std::initializer_list<std::pair<unsigned, uint8_t>> bytes) {
    Block block = Filled();
    for (const auto& [offset, value] : bytes) {
        block[offset] = value;
    }
    return block;
}

struct Answer {
    const char* what;
    uint32_t selector;
    Block expected; // the block after the call, filled with kFill before
};

const Answer kAnswers[] = {
    // Bytes 0 to 3: the series name, "KTR" and a terminating zero.
    {"series", 0x4B545201u, FilledExcept({{0, 'K'}, {1, 'T'}, {2, 'R'}, {3, 0x00}})},
    // Bytes 4 and 5: the default NOP code 0xE040, little-endian.
    {"NOP code", 0x4B545202u, FilledExcept({{4, 0x40}, {5, 0xE0}})},
    // Byte 8: interface version 1.
    {"version", 0x4B545203u, FilledExcept({{8, 0x01}})},
};

class SetCpuDataTest : public qltest::ModuleTest {};

TEST_F(SetCpuDataTest, EachSelectorWritesOnlyItsBytes) {
    QLCommunicationCPU* cpu = NewCpu();
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.what);
        Block block = Filled();
        EXPECT_EQ(SetCpuData(cpu, answer.selector, block.data()), QL_OK);
        EXPECT_EQ(block, answer.expected);
    }
}

TEST_F(SetCpuDataTest, TheThreeAnswersShareOneBlock) {
    QLCommunicationCPU* cpu = NewCpu();
    Block block = Filled();
    for (const Answer& answer : kAnswers) {
        EXPECT_EQ(SetCpuData(cpu, answer.selector, block.data()), QL_OK);
    }
    const Block expected =
        FilledExcept({{0, 'K'}, {1, 'T'}, {2, 'R'}, {3, 0x00}, {4, 0x40}, {5, 0xE0}, {8, 0x01}});
    EXPECT_EQ(block, expected);
}

TEST_F(SetCpuDataTest, OtherSelectorsLeaveTheBlockAsItWas) {
    QLCommunicationCPU* cpu = NewCpu();
    for (uint32_t selector :
         {0u, 1u, 0x4B545200u, 0x4B545204u, 0xCB545201u, 0x4B545301u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(selector);
        Block block = Filled();
        EXPECT_EQ(SetCpuData(cpu, selector, block.data()), QL_OK);
        EXPECT_EQ(block, Filled());
    }
}

TEST_F(SetCpuDataTest, TheHeaderNamesTheSameSelectors) {
    EXPECT_EQ(kSetCpuDataBlockSize, 32u);
    EXPECT_EQ(kSetCpuDataSeries, 0x4B545201u);
    EXPECT_EQ(kSetCpuDataNopCode, 0x4B545202u);
    EXPECT_EQ(kSetCpuDataVersion, 0x4B545203u);
}

} // namespace
