// GetNopCodeData frees the machine code buffer on every path: the platform's
// task memory release is watched and compared with the buffer the fake code
// generator handed out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "platform/Platform.h"
#include "support/PlatformOverride.h"
#include "support/TestSupport.h"

namespace {

// Replaces the platform table's freeTaskMemory with a recorder that notes each pointer and still
// releases the memory. The fixture sets up fake code generators; a test opens a CPU object,
// scripts the four answer bytes and calls GetNopCodeData. The pointers in g_freed are then
// compared with the buffer the fake last handed out, which shows a missing, doubled or wrong
// release. g_freed and g_nativeFree are globals that SetUp sets anew for each test.
std::vector<void*> g_freed;
void (*g_nativeFree)(void*) = nullptr;

void CountingFree(void* memory) {
    g_freed.push_back(memory);
    g_nativeFree(memory);
}

class NopCpu : public QLCommunicationCPUKTR {};

class NopCodeFreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators();
        fakes.Reset();
        g_freed.clear();
        // Stored before the replacement goes into the table, because CountingFree calls through
        // this pointer and it starts out null.
        g_nativeFree = platform.Saved().freeTaskMemory;
        platform.Table().freeTaskMemory = &CountingFree;
    }

    FakeState& gen() { return fakes.wktr.State(); }

    void Open(NopCpu& cpu) {
        const std::vector<uint8_t> list = qltest::ParameterList({});
        cpu.DeviceCheckTableMake2(list.data(), qltest::kCpuCodeWKTR);
    }

    void AnswerBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        const uint8_t bytes[4] = {b0, b1, b2, b3};
        std::memcpy(gen().mcodeBytes, bytes, sizeof bytes);
        gen().mcodeLength = sizeof bytes;
    }

    qltest::TestRegistry registry;
    qltest::Fakes fakes;
    qltest::PlatformOverride platform;
};

TEST_F(NopCodeFreeTest, BufferOfASuccessfulAnswerIsFreedOnce) {
    NopCpu cpu;
    Open(cpu);
    // The answer is read low byte first: 40 E0 00 00 gives 0x0000E040.
    AnswerBytes(0x40, 0xE0, 0x00, 0x00);
    EXPECT_EQ(cpu.GetNopCodeData(), 0xE040u);
    ASSERT_NE(gen().lastMcodeBuffer, nullptr);
    EXPECT_EQ(g_freed, std::vector<void*>{gen().lastMcodeBuffer});

    // The cached answer frees nothing more.
    EXPECT_EQ(cpu.GetNopCodeData(), 0xE040u);
    EXPECT_EQ(g_freed.size(), 1u);
}

TEST_F(NopCodeFreeTest, BufferIsFreedWhenTheCodeGeneratorFailsAfterAllocating) {
    NopCpu cpu;
    Open(cpu);
    AnswerBytes(0x78, 0x56, 0x34, 0x12);
    // The scripted bytes would read as 0x12345678, so the expected 0xE040 shows that the buffer of
    // a failed call is not used for the answer.
    gen().result[kFakeChangePToMcode] = 0x04002222u;
    EXPECT_EQ(cpu.GetNopCodeData(), 0xE040u);
    ASSERT_NE(gen().lastMcodeBuffer, nullptr);
    EXPECT_EQ(g_freed, std::vector<void*>{gen().lastMcodeBuffer});
}

TEST_F(NopCodeFreeTest, EveryZeroAnswerFreesItsBuffer) {
    NopCpu cpu;
    Open(cpu);
    AnswerBytes(0, 0, 0, 0);
    std::vector<void*> handedOut;
    // A zero answer is not cached, so each call gets and frees a buffer of its own, in the order
    // they were handed out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cpu.GetNopCodeData(), 0u);
        handedOut.push_back(gen().lastMcodeBuffer);
    }
    EXPECT_EQ(g_freed, handedOut);
}

TEST_F(NopCodeFreeTest, NothingToFreeWithoutABuffer) {
    NopCpu cpu;
    EXPECT_EQ(cpu.GetNopCodeData(), 0xE040u); // not open: no call at all
    EXPECT_TRUE(g_freed.empty());

    NopCpu opened;
    Open(opened);
    gen().mcodeNullBuffer = true;
    EXPECT_EQ(opened.GetNopCodeData(), 0xE040u);
    EXPECT_EQ(gen().calls[kFakeChangePToMcode], 1u);
    EXPECT_TRUE(g_freed.empty());
}

} // namespace
