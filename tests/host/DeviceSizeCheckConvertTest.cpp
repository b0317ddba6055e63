// Device size check conversion: the DevCode path of the code generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTexts.h"
#include "support/TestSupport.h"

namespace {

// Runs DeviceSizeCheckConvert against a scripted code generator and checks the returned code
// together with the record written. SetUp opens a cpu and loads a default answer; a test then
// changes the state behind gen(), calls through Check and compares the output with a record from
// Dev or with the unset pattern. What the code generator received is read back from the same
// state, so changes to it must come before the call.
constexpr uint8_t kUnsetByte = 0xEE;

DevCode Dev(uint8_t deviceCode, uint8_t extensionCode, uint32_t deviceNumber,
            uint32_t extensionNumber) {
    DevCode d{};
    d.DeviceCode = deviceCode;
    d.ExtensionCode = extensionCode;
    d.DeviceNumber = deviceNumber;
    d.ExtensionNumber = extensionNumber;
    return d;
}

// The fields take 1 + 1 + 4 + 4 bytes, the record's full 10, so no padding can upset the byte
// comparison.
bool Same(const DevCode& a, const DevCode& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The code bytes are widened to uint32_t so that a failure prints them as plain numbers: 0x20
// shows as 32, not as a character.
std::string Show(const DevCode& d) {
    const uint32_t deviceNumber = d.DeviceNumber;
    const uint32_t extensionNumber = d.ExtensionNumber;
    return ::testing::PrintToString(
        std::vector<uint32_t>{d.DeviceCode, d.ExtensionCode, deviceNumber, extensionNumber});
}

class DeviceSizeCheckConvertTest : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu();
        // A field nobody wrote reads 0xEE or 0xEEEEEEEE, so a stray write of zero shows up as
        // well.
        std::memset(&unset, kUnsetByte, sizeof unset);
        gen().devAnswer = Dev(0x20, 0, 100, 0);
        gen().devAnswerTail[0] = 0x11;
        gen().devAnswerTail[1] = 0x22;
    }

    FakeState& gen() const { return fakes.wktr.State(); }

    // A null `on` selects the fixture's cpu. The text's state is taken before the call, because
    // afterwards a change could no longer be told from the original.
    uint32_t Check(const std::wstring& text, DevCode* out, QLCommunicationCPU* on = nullptr) {
        const qltext::Text copy(text);
        const qltest::texts::TextState before = qltest::texts::StateOf(*copy.get());
        const uint32_t result = DeviceSizeCheckConvert(on != nullptr ? on : cpu, copy.get(), out);
        EXPECT_EQ(copy, text) << "the caller's text is never changed";
        EXPECT_TRUE(qltest::texts::Unchanged(before, *copy.get()));
        return result;
    }

    QLCommunicationCPU* cpu = nullptr;
    DevCode unset{};
};

TEST_F(DeviceSizeCheckConvertTest, HandsOverCodeAndExtensionWithoutTheNumber) {
    gen().devAnswer = Dev(0x20, 0xD3, 100, 0x12345678);
    DevCode out = unset;
    ASSERT_EQ(Check(L"D100", &out), QL_OK);
    EXPECT_TRUE(Same(out, Dev(0x20, 0xD3, 0, 0x12345678))) << Show(out);
    EXPECT_EQ(std::wstring(gen().lastText), L"D100");
    EXPECT_EQ(gen().lastMode, kCodegenModeRangeCheck);
    EXPECT_EQ(gen().calls[kFakeCheckDeviceKind], 1u);
    // The kind check still sees device number 100; the number is dropped only from the record
    // handed to the caller.
    EXPECT_TRUE(Same(gen().lastDev, Dev(0x20, 0xD3, 100, 0x12345678)));
}

// Link direct devices of a unit ("U" extension, "G" device) keep their
// device number from 10000 on, for extension numbers 992 to 1023.
TEST_F(DeviceSizeCheckConvertTest, BuildsTheOutputFromTheRecord) {
    // Both ends of 992 to 1023 and the 10000 limit are tried from each side. An extension code
    // equal to the device code clears the extension and both numbers, and the last row shows that
    // this rule wins even for 0xD0 with 10000 and 992.
    const struct {
        const char* what;
        DevCode answer;
        DevCode expected;
    } cases[] = {
        {"extension equal to device", Dev(0x20, 0x20, 100, 7), Dev(0x20, 0, 0, 0)},
        {"U, G, 992, 10000", Dev(0x23, 0xD0, 10000, 992), Dev(0x23, 0xD0, 10000, 992)},
        {"U, G, 1023, 10000", Dev(0x23, 0xD0, 10000, 1023), Dev(0x23, 0xD0, 10000, 1023)},
        {"U, G, 992, largest", Dev(0x23, 0xD0, 0xFFFFFFFF, 992), Dev(0x23, 0xD0, 0xFFFFFFFF, 992)},
        {"U, G, 991", Dev(0x23, 0xD0, 10000, 991), Dev(0x23, 0xD0, 0, 991)},
        {"U, G, 1024", Dev(0x23, 0xD0, 10000, 1024), Dev(0x23, 0xD0, 0, 1024)},
        {"U, G, 9999", Dev(0x23, 0xD0, 9999, 992), Dev(0x23, 0xD0, 0, 992)},
        {"other extension", Dev(0x23, 0xD1, 10000, 992), Dev(0x23, 0xD1, 0, 992)},
        {"other device", Dev(0x24, 0xD0, 10000, 992), Dev(0x24, 0xD0, 0, 992)},
        {"U equal to device", Dev(0xD0, 0xD0, 10000, 992), Dev(0xD0, 0, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        gen().devAnswer = k.answer;
        DevCode out = unset;
        ASSERT_EQ(Check(L"U3E0\\G10000", &out), QL_OK);
        EXPECT_TRUE(Same(out, k.expected)) << Show(out);
    }
}

// The whole text goes to the code generator, a split number included; the
// limit is 99 characters.
TEST_F(DeviceSizeCheckConvertTest, PassesTheWholeTextUpTo99Characters) {
    DevCode out = unset;
    ASSERT_EQ(Check(L"65541\tD100", &out), QL_OK);
    EXPECT_EQ(std::wstring(gen().lastText), L"65541\tD100");

    // One letter and 98 digits make 99 characters; the nine appended below makes 100.
    const std::wstring text99 = L"D" + std::wstring(98, L'9');
    ASSERT_EQ(Check(text99, &out), QL_OK);
    EXPECT_EQ(gen().lastTextLength, 99u);
    EXPECT_EQ(std::wstring(gen().lastText), text99);

    out = unset;
    EXPECT_EQ(Check(text99 + L"9", &out), ERR_DEVICE_NAME);
    EXPECT_EQ(gen().calls[kFakeChangeTextToDevcode], 2u) << "not called for 100 characters";
    EXPECT_TRUE(Same(out, unset));
}

TEST_F(DeviceSizeCheckConvertTest, FailuresLeaveTheOutputUntouched) {
    using Script = void (*)(FakeState&);
    // The same code generator error gives ERR_DEVICE_NUMBER from the conversion but
    // ERR_DEVICE_NAME from the kind check. The two block rows script nothing, so their text alone
    // decides the result.
    const struct {
        const char* what;
        const wchar_t* text;
        Script script;
        uint32_t result;
    } cases[] = {
        {"conversion fails", L"D100",
         [](FakeState& s) { s.result[kFakeChangeTextToDevcode] = 0x04080001; }, ERR_DEVICE_NUMBER},
        {"kind check fails", L"D100",
         [](FakeState& s) { s.result[kFakeCheckDeviceKind] = 0x04080001; }, ERR_DEVICE_NAME},
        {"kind 0", L"D100", [](FakeState& s) { s.devKind = 0; }, ERR_DEVICE_NAME},
        {"block number", L"ER1\\R10", [](FakeState&) {}, ERR_BLOCK_NUMBER},
        {"no R in the block", L"ER1\\G10", [](FakeState&) {}, ERR_DEVICE_NAME},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Drops the previous row's scripted failure, while the cpu opened in SetUp stays in use.
        fakes.Reset();
        k.script(gen());
        DevCode out = unset;
        EXPECT_EQ(Check(k.text, &out), k.result);
        EXPECT_TRUE(Same(out, unset));
    }

    DevCode out = unset;
    EXPECT_EQ(Check(L"D100", &out, NewCpu()), ERR_DEVICE_NUMBER) << "no code generator open";
    EXPECT_TRUE(Same(out, unset));
}

// Without an output the kind check still runs, as the second call shows by failing on kind 0.
TEST_F(DeviceSizeCheckConvertTest, NullOutputGivesTheSameResult) {
    EXPECT_EQ(Check(L"D100", nullptr), QL_OK);
    gen().devKind = 0;
    EXPECT_EQ(Check(L"D100", nullptr), ERR_DEVICE_NAME);
}

// The code generator fills 12 bytes; the host's record is 10.
TEST_F(DeviceSizeCheckConvertTest, WritesExactlyTenBytes) {
    // This answer keeps its device number, so all four output fields are nonzero. The heap block
    // ends at the tenth byte, where a memory checker would report a longer write.
    gen().devAnswer = Dev(0x23, 0xD0, 10000, 992);
    const std::unique_ptr<uint8_t[]> out(new uint8_t[sizeof(DevCode)]);
    std::memset(out.get(), kUnsetByte, sizeof(DevCode));
    ASSERT_EQ(Check(L"U3E0\\G10000", reinterpret_cast<DevCode*>(out.get())), QL_OK);
    const DevCode expected = Dev(0x23, 0xD0, 10000, 992);
    EXPECT_EQ(std::memcmp(out.get(), &expected, sizeof expected), 0);
}

} // namespace
