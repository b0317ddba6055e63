// RadixConvert and SetCpuData live in the root CPU class: a CPU type that
// overrides nothing still answers both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cpu/QLCommunicationCPU.h"
#include "support/TestSupport.h"

namespace {

class BareCpu : public QLCommunicationCPU {};

TEST(RadixBaseClassTest, ACpuTypeThatOverridesNothingConvertsAndAnswers) {
    BareCpu cpu;
    int32_t value = 0;
    const qltext::Text hexadecimal(L"A12");
    EXPECT_EQ(cpu.RadixConvert(hexadecimal.raw(), 16, &value), QL_OK);
    EXPECT_EQ(value, 2578);
    const qltext::Text notDecimal(L"12A");
    EXPECT_EQ(cpu.RadixConvert(notDecimal.raw(), 10, &value), ERR_DEVICE_NUMBER);

    uint8_t answer[kSetCpuDataBlockSize] = {};
    EXPECT_EQ(cpu.SetCpuData(kSetCpuDataSeries, answer), QL_OK);
    EXPECT_EQ(std::memcmp(answer, "KTR", 4), 0);
}

} // namespace
