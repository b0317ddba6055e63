// Splitting the leading "number<TAB>" off device text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class SplitCpu : public QLCommunicationCPUKTR {};

class DeviceTextSplitTest : public ::testing::Test {
protected:
    qltest::TestRegistry registry; // empty: no code generator is loaded
    SplitCpu cpu;
};

struct SplitCase {
    const wchar_t* text;
    int32_t number;
    const wchar_t* part;
};

TEST_F(DeviceTextSplitTest, SplitsTheDecimalNumberBeforeTheFirstTab) {
    const SplitCase cases[] = {
        {L"3\tD100", 3, L"D100"},
        {L"D100", -1, L"D100"},
        {L"\tD100", 0, L"D100"},
        {L"x\tD100", 0, L"D100"},
        {L"-1\tD100", -1, L"D100"},
        {L"1\t2\tD0", 1, L"2\tD0"},
        {L"  +42\tX1", 42, L"X1"},
        {L"\r\n\v\f 8\tM0", 8, L"M0"},
        {L"12ab\tY7", 12, L"Y7"},
        {L"- 5\tD0", 0, L"D0"},
        {L"007\tD0", 7, L"D0"},
        {L"7\t", 7, L""},
        {L"", -1, L""},
        // The number is read as the standard conversion reads the text: the
        // white space it skips may run through the first tab.
        {L" \t5\tD1", 5, L"5\tD1"},
        // ... or to the end of the text.
        {L" \t", 0, L""},
        {L"\n7\tD0", 7, L"D0"},
        // Beyond the 32-bit range: the nearest limit, on every platform.
        {L"2147483647\tD0", kMax, L"D0"},
        {L"2147483648\tD0", kMax, L"D0"},
        {L"-2147483648\tD0", kMin, L"D0"},
        {L"-2147483649\tD0", kMin, L"D0"},
        {L"99999999999999999999999\tD0", kMax, L"D0"},
        {L"-99999999999999999999999\tD0", kMin, L"D0"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        int32_t number = 12345;
        qltext::Text part(L"old");
        EXPECT_EQ(cpu.DeviceTextSplit(c.text, &number, part.get()), QL_OK);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(part, c.part);
    }
}

// The text's end and its first tab are found together, the first 16
// characters of a stretch one by one and the rest by the C library: tabs
// and ends on either side of that edge, characters that share their bits
// with the tab (1 and 8) or with the end, a second tab past the edge.
TEST_F(DeviceTextSplitTest, FindsTheEndAndTheFirstTabAtAnyLength) {
    const std::wstring sharedBits = std::wstring(1, L'\x01') + L'\x08';
    const size_t lengths[] = {1, 2, 15, 16, 17, 18, 31, 32, 33, 34, 99, 100, 200};
    for (const size_t length : lengths) {
        // npos: no tab.
        const size_t tabs[] = {std::wstring::npos, 0,         1, 2, 14, 15, 16, 17, 18, 31, 32, 33,
                               length - 2,         length - 1};
        for (const size_t tab : tabs) {
            if (tab != std::wstring::npos && tab >= length) {
                continue;
            }
            for (const bool withSharedBits : {false, true}) {
                std::wstring text(length, L'D');
                if (withSharedBits && length > 4) {
                    text.replace(1, 2, sharedBits);
                    text.replace(length - 2, 2, sharedBits);
                }
                int32_t expectedNumber = -1;
                std::wstring expectedPart = text;
                if (tab != std::wstring::npos) {
                    text[0] = L'5';
                    text[tab] = L'\t';
                    if (tab + 3 < length) {
                        text[tab + 2] = L'\t'; // not the first
                    }
                    expectedNumber = tab == 0 ? 0 : 5;
                    expectedPart = text.substr(tab + 1);
                }
                SCOPED_TRACE(::testing::Message()
                             << "length " << length << ", tab " << static_cast<long long>(tab)
                             << (withSharedBits ? ", with 1 and 8" : ""));
                int32_t number = 12345;
                qltext::Text part(L"old");
                EXPECT_EQ(cpu.DeviceTextSplit(text.c_str(), &number, part.get()), QL_OK);
                EXPECT_EQ(number, expectedNumber);
                EXPECT_EQ(part, expectedPart);
            }
        }
    }
}

TEST_F(DeviceTextSplitTest, TextMayLieInTheDevicePartItself) {
    qltext::Text part(L"4\tM0");
    int32_t number = 0;
    EXPECT_EQ(cpu.DeviceTextSplit(part.get()->Data, &number, part.get()), QL_OK);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(part, L"M0");

    part.assign(L"M1");
    EXPECT_EQ(cpu.DeviceTextSplit(part.get()->Data, &number, part.get()), QL_OK);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(part, L"M1");
}

} // namespace
