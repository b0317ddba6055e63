// Rewriting block-addressed extended file register text "ER<b>\R<n>" into
// "ZR<b * 32768 + n>", with objects whose extended file register sizes are
// set (the shipped object keeps them 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The sizes as constructed (both 0).
class PlainCpu : public QLCommunicationCPUKTR {};

class SizedCpu : public QLCommunicationCPUKTR {
public:
    SizedCpu(int32_t blocks, int32_t points) {
        extendedFileRegisterBlocks_ = blocks;
        extendedFileRegisterPoints_ = points;
    }
};

// Records the RadixConvert calls that arrive through the table.
class RadixWatchingCpu : public SizedCpu {
public:
    RadixWatchingCpu() : SizedCpu(2, 65536) {}
    uint32_t RadixConvert(QLText text, int32_t radix, int32_t* value) override {
        calls.emplace_back(qltext::ToWString(text), radix);
        return QLCommunicationCPU::RadixConvert(text, radix, value);
    }
    std::vector<std::pair<std::wstring, int32_t>> calls;
};

struct RegisterCase {
    const wchar_t* text;
    int32_t points;
    uint32_t result;
    const wchar_t* textAfter; // null: the text is left as it was
    int32_t pointsAfter;
};

void Check(QLCommunicationCPUKTR& cpu, const RegisterCase& c) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)) + " points " +
                 std::to_string(c.points));
    qltext::Text text(c.text);
    const QLText before = *text.get();
    int32_t points = c.points;
    EXPECT_EQ(cpu.ExtendedFileRegisterConvert(text.get(), &points), c.result);
    EXPECT_EQ(text, c.textAfter != nullptr ? c.textAfter : c.text);
    if (c.textAfter == nullptr) {
        // Left as it was: the same block, not a copy of the characters.
        EXPECT_EQ(text.get()->Data, before.Data);
        EXPECT_EQ(text.get()->Capacity, before.Capacity);
    }
    EXPECT_EQ(points, c.pointsAfter);
}

class ExtendedFileRegisterTest : public ::testing::Test {
protected:
    qltest::TestRegistry registry; // empty: no code generator is loaded
};

TEST_F(ExtendedFileRegisterTest, TextThatIsNotBlockAddressedComesBackUnchanged) {
    SizedCpu cpu(2, 65536);
    const RegisterCase cases[] = {
        {L"D100", 5, QL_OK, nullptr, 5},     {L"U3\\G10", 5, QL_OK, nullptr, 5},
        {L"er1\\R10", 5, QL_OK, nullptr, 5}, {L"XER1\\R10", 5, QL_OK, nullptr, 5},
        {L"E1\\R10", 5, QL_OK, nullptr, 5},  {L"", 5, QL_OK, nullptr, 5},
    };
    for (const RegisterCase& c : cases) {
        Check(cpu, c);
    }
}

TEST_F(ExtendedFileRegisterTest, MalformedTextIsRefused) {
    SizedCpu cpu(2, 65536);
    const RegisterCase cases[] = {
        {L"ER1\\G10", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER1\\r10", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER1\\", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER\\R10", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ERx\\R10", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ER1x\\R10", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ER-1\\R10", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ER 1\\R10", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ER1\\R", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER1\\R.5", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER1\\Rx1", 1, ERR_DEVICE_NAME, nullptr, 1},
        {L"ER1\\R1x", 1, ERR_DEVICE_NUMBER, nullptr, 1},
        {L"ER1\\R1\\R2", 1, ERR_DEVICE_NUMBER, nullptr, 1},
    };
    for (const RegisterCase& c : cases) {
        Check(cpu, c);
    }
}

// The object as shipped: no blocks, so every block number is refused, and
// only a number part without its "R" is refused before that.
TEST_F(ExtendedFileRegisterTest, ShippedSizesRefuseEveryBlock) {
    PlainCpu cpu;
    const RegisterCase cases[] = {
        {L"ER0\\R0", 7, ERR_BLOCK_NUMBER, nullptr, 7},
        {L"ER0\\R0", -1, ERR_BLOCK_NUMBER, nullptr, -1},
        {L"ER1\\R1x", 7, ERR_BLOCK_NUMBER, nullptr, 7},
        {L"ER1\\R", 7, ERR_BLOCK_NUMBER, nullptr, 7},
        {L"ER1\\G10", 7, ERR_DEVICE_NAME, nullptr, 7},
        {L"U3\\G10", 7, QL_OK, nullptr, 7},
    };
    for (const RegisterCase& c : cases) {
        Check(cpu, c);
    }
}

TEST_F(ExtendedFileRegisterTest, BlockTextBecomesOneLinearNumber) {
    SizedCpu cpu(2, 65536);
    const RegisterCase cases[] = {
        {L"ER1\\R100", 10, QL_OK, L"ZR32868", 10},
        {L"ER1\\R100", -1, QL_OK, L"ZR32868", -1},
        {L"ER0\\R0", 1, QL_OK, L"ZR0", 1},
        {L"ER01\\R0007", 1, QL_OK, L"ZR32775", 1},
        // Suffixes: from the first "SZ", else from the first "." or "Z".
        {L"ER1\\R100.5", 10, QL_OK, L"ZR32868.5", 10},
        {L"ER1\\R100Z2", 10, QL_OK, L"ZR32868Z2", 10},
        {L"ER0\\R5Z.1", 1, QL_OK, L"ZR5Z.1", 1},
        {L"ER0\\R5SZ", 1, QL_OK, L"ZR5SZ", 1},
        {L"ER0\\R5.1SZ2", 1, ERR_DEVICE_NUMBER, nullptr, 1},
        // Block numbers.
        {L"ER2\\R0", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        {L"ER99999999999\\R0", 1, ERR_BLOCK_NUMBER, nullptr, 1},
        // The end of the register, then the end of the block.
        {L"ER1\\R32767", 1, QL_OK, L"ZR65535", 1},
        {L"ER1\\R32767", 2, ERR_DEVICE_POINTS, nullptr, 1},
        {L"ER1\\R32768", 1, ERR_DEVICE_NUMBER, nullptr, 1},
        {L"ER0\\R32767", 1, QL_OK, L"ZR32767", 1},
        {L"ER0\\R32767", 2, ERR_DEVICE_POINTS, nullptr, 1},
        {L"ER0\\R32768", 1, ERR_DEVICE_NUMBER, nullptr, 1},
        {L"ER0\\R32768", -1, ERR_DEVICE_NUMBER, nullptr, -1},
        {L"ER0\\R0", 32768, QL_OK, L"ZR0", 32768},
        {L"ER0\\R0", 32769, ERR_DEVICE_POINTS, nullptr, 32768},
        // Sums that a 32-bit addition would wrap.
        {L"ER1\\R100", kMax, ERR_DEVICE_POINTS, nullptr, 65536 - 32868},
        {L"ER0\\R99999999999", 1, ERR_DEVICE_NUMBER, nullptr, 1},
    };
    for (const RegisterCase& c : cases) {
        Check(cpu, c);
    }
}

TEST_F(ExtendedFileRegisterTest, RegisterEndIsCheckedBeforeBlockEnd) {
    // 1000 points from 32000 in block 1 overrun both the register (65000
    // points) and the block; the register's limit is the one reported.
    SizedCpu cpu(2, 65000);
    Check(cpu, {L"ER1\\R32000", 1000, ERR_DEVICE_POINTS, nullptr, 65000 - 64768});
    Check(cpu, {L"ER0\\R32000", 1000, ERR_DEVICE_POINTS, nullptr, 32768 - 32000});
}

TEST_F(ExtendedFileRegisterTest, HugeBlockNumbersDoNotWrapIntoValidText) {
    // block * 32768 lies far beyond any 32-bit point count.
    SizedCpu cpu(kMax, kMax);
    Check(cpu, {L"ER2147483646\\R0", -1, ERR_DEVICE_NUMBER, nullptr, -1});
    Check(cpu, {L"ER65535\\R32766", -1, QL_OK, L"ZR2147483646", -1});
    Check(cpu, {L"ER65535\\R32767", -1, ERR_DEVICE_NUMBER, nullptr, -1});
    Check(cpu, {L"ER65536\\R0", -1, ERR_DEVICE_NUMBER, nullptr, -1});
}

TEST_F(ExtendedFileRegisterTest, NumbersAreConvertedThroughTheTable) {
    RadixWatchingCpu cpu;
    qltext::Text text(L"ER1\\R100.5");
    int32_t points = 1;
    EXPECT_EQ(cpu.ExtendedFileRegisterConvert(text.get(), &points), QL_OK);
    const std::vector<std::pair<std::wstring, int32_t>> expected = {{L"1", 10}, {L"100", 10}};
    EXPECT_EQ(cpu.calls, expected);
}

} // namespace
