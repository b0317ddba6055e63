// GetNopCodeData: the NOP code from the code generator, cached, with 0xE040
// whenever the code generator cannot give one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/TestSupport.h"

namespace {

// Checks where GetNopCodeData takes its value from: the code generator, the cache in the CPU
// object, or the default. AnswerBytes prepares what the WKTR fake will reply, and the call count
// of kFakeChangePToMcode tells a fresh answer from a cached one. The order of calls matters,
// because the first nonzero result, the default included, sticks to the object even if the code
// generator would later answer differently.
constexpr uint32_t kDefaultNopCode = 0xE040;

class NopCodeTest : public qltest::ModuleTest {
protected:
    FakeState& gen() { return fakes.wktr.State(); }

    // The bytes are given in memory order and come back as a little-endian number: 0x78, 0x56,
    // 0x34, 0x12 is read as 0x12345678. The result code is left alone, so a test that wants a
    // failure sets it separately.
    void AnswerBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        const uint8_t bytes[4] = {b0, b1, b2, b3};
        std::memcpy(gen().mcodeBytes, bytes, sizeof bytes);
        gen().mcodeLength = sizeof bytes;
    }

    // Sums over the three fakes, so that a question put to the wrong library is counted too.
    uint32_t AllCalls() const {
        return fakes.w.State().calls[kFakeChangePToMcode] +
               fakes.wktr.State().calls[kFakeChangePToMcode] +
               fakes.wpq.State().calls[kFakeChangePToMcode];
    }
};

TEST_F(NopCodeTest, DefaultBeforeOpeningStaysAfterOpening) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    AnswerBytes(0x78, 0x56, 0x34, 0x12);
    EXPECT_EQ(GetNopCodeData(cpu), kDefaultNopCode);

    const std::vector<uint8_t> list = qltest::ParameterList({});
    // Opens the code generator on the same object. The assertion after it proves that one is now
    // available, so the default returned next can only come from the cache.
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    ASSERT_EQ(gen().calls[kFakeOpen], 1u);
    EXPECT_EQ(GetNopCodeData(cpu), kDefaultNopCode);
    EXPECT_EQ(AllCalls(), 0u);
}

TEST_F(NopCodeTest, AsksOnceForTheMachineCodeOfTheNopPCode) {
    QLCommunicationCPU* const cpu = OpenedCpu();
    ASSERT_NE(cpu, nullptr);
    AnswerBytes(0x78, 0x56, 0x34, 0x12);
    EXPECT_EQ(GetNopCodeData(cpu), 0x12345678u);
    ASSERT_EQ(gen().calls[kFakeChangePToMcode], 1u);

    // What went to the code generator.
    const PToMcodeRecord& record = gen().lastPRecord;
    EXPECT_EQ(record.Buffer, nullptr);
    // Two bytes of P code, the 0x02 0x02 checked below.
    EXPECT_EQ(record.Length, 2u);
    EXPECT_NE(record.PCode, nullptr);
    const uint8_t zeros[sizeof record.Reserved] = {};
    EXPECT_EQ(std::memcmp(record.Reserved, zeros, sizeof zeros), 0);
    EXPECT_EQ(gen().lastPCode[0], 0x02);
    EXPECT_EQ(gen().lastPCode[1], 0x02);
    EXPECT_EQ(gen().lastPValue, 0u);

    // Cached: no second question.
    AnswerBytes(0x40, 0xE0, 0x00, 0x00);
    EXPECT_EQ(GetNopCodeData(cpu), 0x12345678u);
    EXPECT_EQ(gen().calls[kFakeChangePToMcode], 1u);
}

// Zero is returned to the caller but does not count as a cached value, hence one question for each
// call until a nonzero code arrives.
TEST_F(NopCodeTest, ZeroAnswerIsAskedAgainEachTime) {
    QLCommunicationCPU* const cpu = OpenedCpu();
    ASSERT_NE(cpu, nullptr);
    AnswerBytes(0, 0, 0, 0);
    EXPECT_EQ(GetNopCodeData(cpu), 0u);
    EXPECT_EQ(GetNopCodeData(cpu), 0u);
    EXPECT_EQ(gen().calls[kFakeChangePToMcode], 2u);

    AnswerBytes(0x40, 0xE0, 0x00, 0x00);
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
    // The answer equals the default, so only the third call shows that it came from the code
    // generator.
    EXPECT_EQ(gen().calls[kFakeChangePToMcode], 3u);
}

// A failing code generator, with or without a buffer, and one that reports
// success without a buffer: the default, cached for good.
TEST_F(NopCodeTest, FailureGivesTheCachedDefault) {
    struct Case {
        const char* what;
        uint32_t result;
        bool nullBuffer;
    };
    const Case cases[] = {
        {"error after allocating", 0x04001111u, false},
        {"error without buffer", 0x04001111u, true},
        {"success without buffer", QL_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one question, so the counts must start from zero.
        fakes.Reset();
        QLCommunicationCPU* const cpu = OpenedCpu();
        ASSERT_NE(cpu, nullptr);
        AnswerBytes(0x78, 0x56, 0x34, 0x12);
        gen().result[kFakeChangePToMcode] = c.result;
        gen().mcodeNullBuffer = c.nullBuffer;
        EXPECT_EQ(GetNopCodeData(cpu), kDefaultNopCode);

        // The fake would now answer 0x12345678. Getting the default with the count still at 1
        // shows that the failure was cached.
        gen().result[kFakeChangePToMcode] = QL_OK;
        gen().mcodeNullBuffer = false;
        EXPECT_EQ(GetNopCodeData(cpu), kDefaultNopCode);
        EXPECT_EQ(gen().calls[kFakeChangePToMcode], 1u);
        Release(cpu);
    }
}

// Each object keeps its own cache.
TEST_F(NopCodeTest, CacheBelongsToTheObject) {
    QLCommunicationCPU* const early = NewCpu();
    ASSERT_NE(early, nullptr);
    // Puts the default into the cache of the first object; with a shared cache the opened object
    // below would return 0xE040 instead of 0x04030201.
    EXPECT_EQ(GetNopCodeData(early), kDefaultNopCode);

    QLCommunicationCPU* const opened = OpenedCpu();
    ASSERT_NE(opened, nullptr);
    AnswerBytes(0x01, 0x02, 0x03, 0x04);
    EXPECT_EQ(GetNopCodeData(opened), 0x04030201u);
}

} // namespace
