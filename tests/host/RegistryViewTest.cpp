// x64: the module reads the 64-bit view of HKEY_LOCAL_MACHINE, the one its
// process sees, and never the 32-bit view, where a registration made for the
// 32-bit module lies (its libraries are 32-bit ones, which a 64-bit process
// cannot load).
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/WindowsSupport.h"
#include "support/TestSupport.h"

namespace {

using qltest::ModuleTest;

class RegistryViewTest : public ModuleTest {
protected:
    // The 32-bit view, emptied before and after each test.
    qltest::TestRegistry thirtyTwoBitView{KEY_WOW64_32KEY};

    // The libraries that the factory asked for an object, in the order it
    // loaded them.
    std::vector<char> LibrariesAsked() const {
        std::vector<char> letters;
        for (uint32_t i = 0; i != fakes.log.count; ++i) {
            if (fakes.log.calls[i].entry == kFakeObjectNew) {
                letters.push_back(fakes.log.calls[i].library);
            }
        }
        return letters;
    }
};

TEST_F(RegistryViewTest, ARegistrationInThe32BitViewAloneIsNotRead) {
    registry.Clear();
    thirtyTwoBitView.RegisterCodeGenerators();
    QLCommunicationCPU* cpu = NewCpu();
    EXPECT_TRUE(LibrariesAsked().empty());
    const std::vector<uint8_t> list = qltest::ParameterList({});
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeOpen], 0u);
}

// Both views registered, each naming the libraries in another order: the
// factory loads those of the 64-bit view.
TEST_F(RegistryViewTest, The64BitViewIsReadWhenBothHoldARegistration) {
    thirtyTwoBitView.RegisterCodeGenerators(L"FakeGenWPQ", L"FakeGenW", L"FakeGenWKTR");
    NewCpu();
    EXPECT_EQ(LibrariesAsked(), (std::vector<char>{'W', 'K', 'P'}));
}

} // namespace
