// DeviceSequenceConvert: one entry of four values through the code
// generator and back.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/TestSupport.h"

namespace {

// Sends four values through DeviceSequenceConvert, with the WKTR fake standing in as code
// generator, and checks both directions of the trip. A test sets the fake's answer through gen(),
// calls the export on v1 to v4, then compares what the fake recorded with what the variables hold
// now. The CPU object must be opened first; without that the call ends in ERR_GENERATOR_NOT_OPEN.
// The variables are written only on success.
class MonitorSequenceTest : public qltest::ModuleTest {
protected:
    FakeState& gen() { return fakes.wktr.State(); }

    // Four different patterns, so that a swapped, skipped or overwritten value shows up by itself.
    uint32_t v1 = 0x11111111u, v2 = 0x22222222u, v3 = 0x33333333u, v4 = 0x44444444u;

    void ExpectValuesUntouched() const {
        EXPECT_EQ(v1, 0x11111111u);
        EXPECT_EQ(v2, 0x22222222u);
        EXPECT_EQ(v3, 0x33333333u);
        EXPECT_EQ(v4, 0x44444444u);
    }
};

TEST_F(MonitorSequenceTest, BeforeOpeningNothingIsCalledOrWritten) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(DeviceSequenceConvert(cpu, 1, &v1, &v2, &v3, &v4, 2, 3), ERR_GENERATOR_NOT_OPEN);
    ExpectValuesUntouched();
    // No library is selected yet, so all three fakes are checked.
    for (const qltest::FakeLibrary* fake : {&fakes.w, &fakes.wktr, &fakes.wpq}) {
        EXPECT_EQ(fake->State().calls[kFakeChangeEDevListToMonitorSequence], 0u);
    }
}

TEST_F(MonitorSequenceTest, PassesTheEntryAndWritesBackWhatTheCodeGeneratorLeft) {
    QLCommunicationCPU* const cpu = OpenedCpu();
    ASSERT_NE(cpu, nullptr);
    const uint32_t leads[] = {0u, 0xFFFFFFFFu, 0x80000001u};
    for (const uint32_t lead : leads) {
        SCOPED_TRACE(lead);
        // The previous pass left 0xA1 to 0xD4 here; the seqIn checks below need the start values
        // again.
        v1 = 0x11111111u;
        v2 = 0x22222222u;
        v3 = 0x33333333u;
        v4 = 0x44444444u;
        gen().seqOut = EDevListEntry{0xA1u, 0xB2u, 0xC3u, 0xD4u};
        // The trailing arguments are derived from lead so that the three differ in each pass: lead
        // 0 gives 0xFFFFFFFF and 0x5A5A. Exchanged arguments would therefore fail.
        EXPECT_EQ(DeviceSequenceConvert(cpu, lead, &v1, &v2, &v3, &v4, ~lead, lead ^ 0x5A5Au),
                  QL_OK);
        EXPECT_EQ(gen().seqLead, lead);
        EXPECT_EQ(gen().seqCount, 1u);
        EXPECT_EQ(gen().seqTrailing1, ~lead);
        EXPECT_EQ(gen().seqTrailing2, lead ^ 0x5A5Au);
        EXPECT_EQ(gen().seqIn.Value1, 0x11111111u);
        EXPECT_EQ(gen().seqIn.Value2, 0x22222222u);
        EXPECT_EQ(gen().seqIn.Value3, 0x33333333u);
        EXPECT_EQ(gen().seqIn.Value4, 0x44444444u);
        EXPECT_EQ(v1, 0xA1u);
        EXPECT_EQ(v2, 0xB2u);
        EXPECT_EQ(v3, 0xC3u);
        EXPECT_EQ(v4, 0xD4u);
    }
}

TEST_F(MonitorSequenceTest, FailureIsReturnedAndLeavesTheValues) {
    QLCommunicationCPU* const cpu = OpenedCpu();
    ASSERT_NE(cpu, nullptr);
    gen().seqOut = EDevListEntry{0xA1u, 0xB2u, 0xC3u, 0xD4u};
    gen().result[kFakeChangeEDevListToMonitorSequence] = 0x04005555u;
    EXPECT_EQ(DeviceSequenceConvert(cpu, 9, &v1, &v2, &v3, &v4, 8, 7), 0x04005555u);
    EXPECT_EQ(gen().calls[kFakeChangeEDevListToMonitorSequence], 1u);
    ExpectValuesUntouched();
}

} // namespace
