// The code generator bridge as a host meets it: through the factory,
// DeviceCheckTableMake2 (which opens the code generator) and DeleteCPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using qltest::ModuleTest;

class BridgeHostTest : public ModuleTest {
protected:
    // The calls logged since the last Mark().
    std::vector<FakeCall> Logged() const {
        return std::vector<FakeCall>(fakes.log.calls + mark_, fakes.log.calls + fakes.log.count);
    }
    void Mark() { mark_ = fakes.log.count; }

    static void ExpectCalls(const std::vector<FakeCall>& actual,
                            const std::vector<FakeCall>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].library, expected[i].library);
            EXPECT_EQ(actual[i].entry, expected[i].entry);
            EXPECT_EQ(actual[i].handle, expected[i].handle);
        }
    }

    uint32_t mark_ = 0;
};

TEST_F(BridgeHostTest, FactoryLoadsEachCodeGeneratorAndAsksForAnObject) {
    NewCpu();
    ExpectCalls(Logged(),
                {{'W', kFakeObjectNew, 0}, {'K', kFakeObjectNew, 0}, {'P', kFakeObjectNew, 0}});
}

// The CPU object closes the selected library, its bridge closes it again,
// then every object is deleted, W, WKTR, WPQ in this order.
TEST_F(BridgeHostTest, DeleteCpuClosesTwiceThenDeletesEveryObject) {
    QLCommunicationCPU* cpu = OpenedCpu(qltest::kCpuCodeWKTR);
    ASSERT_EQ(fakes.wktr.State().calls[kFakeOpen], 1u);
    Mark();
    Release(cpu);
    const uintptr_t w = fakes.w.State().objectHandle;
    const uintptr_t k = fakes.wktr.State().objectHandle;
    const uintptr_t p = fakes.wpq.State().objectHandle;
    ExpectCalls(Logged(), {{'K', kFakeClose, k},
                           {'K', kFakeClose, k},
                           {'W', kFakeObjectDelete, w},
                           {'K', kFakeObjectDelete, k},
                           {'P', kFakeObjectDelete, p}});
}

TEST_F(BridgeHostTest, DeleteCpuWithoutOpenOnlyDeletesTheObjects) {
    QLCommunicationCPU* cpu = NewCpu();
    Mark();
    Release(cpu);
    ExpectCalls(Logged(), {{'W', kFakeObjectDelete, fakes.w.State().objectHandle},
                           {'K', kFakeObjectDelete, fakes.wktr.State().objectHandle},
                           {'P', kFakeObjectDelete, fakes.wpq.State().objectHandle}});
}

TEST_F(BridgeHostTest, TwoObjectsHaveTheirOwnLibrariesAndHandles) {
    FakeState& wpq = fakes.wpq.State();
    wpq.objectHandle = 0x5001;
    QLCommunicationCPU* first = NewCpu();
    wpq.objectHandle = 0x5002;
    QLCommunicationCPU* second = NewCpu();
    const std::vector<uint8_t> list = qltest::ParameterList({});
    DeviceCheckTableMake2(first, list.data(), qltest::kCpuCodeWPQ);
    ASSERT_EQ(wpq.calls[kFakeOpen], 1u);
    EXPECT_EQ(wpq.lastHandle[kFakeOpen], 0x5001u);
    // The second object was not opened: deleting it closes nothing.
    Mark();
    Release(second);
    ExpectCalls(Logged(), {{'W', kFakeObjectDelete, fakes.w.State().objectHandle},
                           {'K', kFakeObjectDelete, fakes.wktr.State().objectHandle},
                           {'P', kFakeObjectDelete, 0x5002}});
    Mark();
    Release(first);
    ExpectCalls(Logged(), {{'P', kFakeClose, 0x5001},
                           {'P', kFakeClose, 0x5001},
                           {'W', kFakeObjectDelete, fakes.w.State().objectHandle},
                           {'K', kFakeObjectDelete, fakes.wktr.State().objectHandle},
                           {'P', kFakeObjectDelete, 0x5001}});
}

// A library without "ObjectNew" or "ObjectDelete" is left out and nothing
// in it is called; the other libraries are loaded and released all the same.
TEST_F(BridgeHostTest, LibrariesWithoutObjectExportsAreLeftOut) {
    for (const wchar_t* variant : {L"FakeGenNoObjectNew", L"FakeGenNoObjectDelete"}) {
        SCOPED_TRACE(std::string(variant, variant + std::wcslen(variant)));
        qltest::FakeLibrary fake(variant);
        fake.Reset();
        registry.Clear();
        registry.RegisterCodeGenerators(L"FakeGenW", variant);
        fakes.Reset();
        Release(OpenedCpu(qltest::kCpuCodeWKTR));
        for (uint32_t entry = 0; entry < kFakeEntryCount; ++entry) {
            EXPECT_EQ(fake.State().calls[entry], 0u) << "entry " << entry;
        }
        EXPECT_EQ(fakes.w.State().calls[kFakeObjectDelete], 1u);
        EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectDelete], 1u);
    }
}

} // namespace
