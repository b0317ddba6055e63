// The four check conversions as a host drives them: the real conversions
// behind them, the fake code generator answering what the device is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostTexts.h"
#include "support/TestSupport.h"

namespace {

using qltest::ModuleTest;

using CheckExport = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

struct Member {
    const char* name;
    CheckExport call;
    bool hasDetailConversion; // Detail not 0 converts (else: no conversion)
    bool marks218;            // ExtensionCode 218 sets the "#"
};

const Member kMembers[] = {
    {"DeviceCheckConvert", &DeviceCheckConvert, true, false},
    {"DeviceCheckConvertEX", &DeviceCheckConvertEX, false, false},
    {"DeviceCheckConvertNoRangeCheck", &DeviceCheckConvertNoRangeCheck, true, true},
    {"DeviceCheckConvertNoRangeCheckEX", &DeviceCheckConvertNoRangeCheckEX, false, true},
};

// Values the host put into the outputs before the call.
const wchar_t* const kOldName = L"old name";
constexpr uint32_t kOldAddress = 0xAAAA5555u;
constexpr uint32_t kOldUnit = 0xBBBB6666u;
constexpr uint32_t kOldRadix = 0xCCCC7777u;

constexpr int16_t kNotationDecimal = 2;

// A request with the host's old values in every output.
class Request : public qltext::CheckRequest {
public:
    explicit Request(std::wstring_view text, uint32_t detail = 0, int32_t points = -1)
            : CheckRequest(text, points, detail) {
        setNormalizedName(kOldName);
        request().DeviceAddress = kOldAddress;
        request().DeviceUnit = kOldUnit;
        request().Radix = kOldRadix;
        oldName = qltest::texts::StateOf(request().NormalizedName);
    }
    qltest::texts::TextState oldName;
};

void ExpectNameAndRadixUntouched(const Request& request) {
    EXPECT_EQ(request.normalizedName(), kOldName);
    EXPECT_TRUE(qltest::texts::Unchanged(request.oldName, request->NormalizedName));
    EXPECT_EQ(request->Radix, kOldRadix);
}

class DeviceCheckConvertTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu(qltest::kCpuCodeWKTR);
        ASSERT_NE(cpu, nullptr);
        ASSERT_EQ(fakes.wktr.State().calls[kFakeOpen], 1u);
    }

    FakeState& gen() { return fakes.wktr.State(); }

    // What the code generator makes of the text: a word device (kind 2) of
    // this code and number, and the notation of its numbers.
    void Answer(uint8_t deviceCode, uint32_t deviceNumber = 100, uint8_t extensionCode = 0,
                uint16_t flags = 0, int16_t notationKind = kNotationDecimal) {
        EdevCode answer{};
        answer.DeviceCode = deviceCode;
        answer.ExtensionCode = extensionCode;
        answer.DeviceNumber = deviceNumber;
        answer.Flags = flags;
        gen().edevAnswer = answer;
        gen().notationKind = notationKind;
    }

    QLCommunicationCPU* cpu = nullptr;
};

struct NameCase {
    const wchar_t* text;
    uint8_t deviceCode;
    uint8_t extensionCode; // as the code generator answers it
    uint16_t flags;
    const wchar_t* normalized;
};

TEST_F(DeviceCheckConvertTest, NormalizedNameIsSplitNumberPrefixMarkAndName) {
    const NameCase cases[] = {
        {L"D100", 0x20, 0, 0, L"D"},
        {L"X17", 0x10, 0, 0, L"X"},
        {L"U3\\G10", 0x23, 0, 0, L"U3\\G"},
        // The prefix ends at the first backslash.
        {L"A\\B\\C", 0x20, 0, 0, L"A\\D"},
        {L"Q5", 0x3F, 0, 0, L"Q"},
        {L"GV:3", 0xE3, 0, 0, L"GV:"},
        {L"LLV:3", 0xEB, 0, 0, L"LLV:"},
        // Tabbed: the split number leads. The conversion sees the device
        // part only, so the mark comes from its extension code alone.
        {L"3\tD100", 0x20, 216, 0, L"3#D"},
        {L"3\tD100", 0x20, 0, 0, L"3D"},
        {L"3\tD100", 0x20, 0, 0x40, L"3D"},
        {L"-5\tD100", 0x20, 0, 0, L"-5D"},
        {L"0\tD100", 0x20, 0, 0, L"0D"},
        {L"7\tU1\\G2", 0x23, 216, 0x40, L"7U1\\#G"},
        // An extension the code generator itself reports.
        {L"D100", 0x20, 216, 0, L"#D"},
        // No row for the device code: the name is empty, no failure.
        {L"K10", 0xA4, 0, 0, L""},
        {L"2\tU1\\K10", 0xA4, 216, 0, L"2U1\\#"},
        {L"V0", 0x00, 0, 0, L""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
        Answer(c.deviceCode, 100, c.extensionCode, c.flags);
        Request request(c.text);
        EXPECT_EQ(DeviceCheckConvert(cpu, request.get()), QL_OK);
        EXPECT_EQ(request.normalizedName(), c.normalized);
        EXPECT_EQ(request->Radix, 10u);
    }
}

// An empty name into a NormalizedName that has no block yet: none is
// allocated for it, the text stays without one.
TEST_F(DeviceCheckConvertTest, EmptyNameLeavesANameWithoutABlockWithoutOne) {
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.name);
        Answer(0xA4);
        qltext::CheckRequest request(L"K10");
        ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
        EXPECT_EQ(request->NormalizedName.Data, nullptr);
        EXPECT_EQ(request->NormalizedName.Length, 0u);
        EXPECT_EQ(request->Radix, 10u);
    }
}

TEST_F(DeviceCheckConvertTest, WritesAddressAndUnitThroughTheConversion) {
    Answer(0x20, 1234);
    Request request(L"D1234", 0, 5);
    gen().rangeSize = 2000;
    ASSERT_EQ(DeviceCheckConvert(cpu, request.get()), QL_OK);
    EXPECT_EQ(request->DeviceAddress, 1234u);
    EXPECT_EQ(request->DeviceUnit, 2u);
    EXPECT_EQ(request->Points, 5);
    EXPECT_EQ(request.deviceText(), L"D1234");
    EXPECT_EQ(request->Detail, 0u);
    // The code generator saw the device part only.
    EXPECT_EQ(std::wstring(gen().lastText), L"D1234");
}

struct RadixCase {
    int16_t notationKind;
    uint32_t result;
    uint32_t radix; // when the result is 0
};

TEST_F(DeviceCheckConvertTest, RadixFollowsTheNotationKind) {
    const RadixCase cases[] = {
        {2, QL_OK, 10},
        {3, QL_OK, 10},
        {4, QL_OK, 10},
        {5, QL_OK, 10},
        {6, QL_OK, 16},
        {7, QL_OK, 8},
        {1, ERR_DEVICE_NAME, 0},
        {8, ERR_DEVICE_NAME, 0},
        {0, ERR_DEVICE_NAME, 0},
        {-1, ERR_DEVICE_NAME, 0},
        // Read as signed 16 bits: 0x8006 is no 6, 0x7FFF far above 7.
        {static_cast<int16_t>(0x8006), ERR_DEVICE_NAME, 0},
        {0x7FFF, ERR_DEVICE_NAME, 0},
    };
    for (const Member& member : kMembers) {
        for (const RadixCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << member.name << " notation " << c.notationKind);
            Answer(0x20, 100, 0, 0, c.notationKind);
            Request request(L"D100");
            EXPECT_EQ(member.call(cpu, request.get()), c.result);
            // The conversion ran before the kind check in any case.
            EXPECT_EQ(request->DeviceUnit, 2u);
            EXPECT_EQ(request->DeviceAddress, 100u);
            if (c.result == QL_OK) {
                EXPECT_EQ(request->Radix, c.radix);
                EXPECT_EQ(request.normalizedName(), L"D");
            } else {
                ExpectNameAndRadixUntouched(request);
            }
        }
    }
}

// The kind check is asked about the device code alone, and any failure of
// it is ERR_DEVICE_NAME.
TEST_F(DeviceCheckConvertTest, KindCheckFailureIsDeviceNameError) {
    for (const uint32_t failure : {0x04080003u, 0x0000FFFFu, ERR_GENERATOR_NOT_OPEN}) {
        SCOPED_TRACE(failure);
        EdevCode answer{};
        answer.DeviceCode = 0x20;
        answer.DeviceNumber = 100;
        answer.ExtensionNumber = 0x12345678;
        answer.AuxWord = 0x4321;
        answer.LastByte = 0x99;
        gen().edevAnswer = answer;
        gen().result[kFakeCheckEDeviceKindDetail] = failure;
        Request request(L"D100");
        EXPECT_EQ(DeviceCheckConvert(cpu, request.get()), ERR_DEVICE_NAME);
        ExpectNameAndRadixUntouched(request);
        EXPECT_EQ(request->DeviceUnit, 2u);
        EXPECT_EQ(request->DeviceAddress, 100u);

        EdevCode expected{};
        expected.DeviceCode = 0x20;
        EXPECT_EQ(std::memcmp(&gen().lastEdev, &expected, sizeof expected), 0);
    }
}

struct FailureCase {
    const char* what;
    uint32_t textToEdevcode; // result of ChangeTextToEdevcode
    uint16_t outOfRange;     // CheckEDeviceRange
    uint64_t rangeSize;      // ReadEDeviceRange
    std::wstring text;
    uint32_t result;
    uint32_t unit;    // DeviceUnit afterwards
    uint32_t address; // DeviceAddress afterwards
    int32_t points;   // Points afterwards
};

// The conversion's failure is returned unchanged, with what it wrote before
// failing; the kind check is not asked.
TEST_F(DeviceCheckConvertTest, ConversionFailurePassesThroughWithItsOutputs) {
    const FailureCase cases[] = {
        {"not convertible", 0x0400ABCDu, 0, 0, L"D100", ERR_DEVICE_NAME, kOldUnit, kOldAddress, 10},
        {"too long", 0, 0, 0, L"1\tD" + std::wstring(99, L'0'), ERR_DEVICE_NAME, kOldUnit,
         kOldAddress, 10},
        {"out of range", 0, 1, 0, L"D100", ERR_DEVICE_NUMBER, 2, kOldAddress, 10},
        {"points", 0, 0, 105, L"D100", ERR_DEVICE_POINTS, 2, 100, 5},
        {"block number", 0, 0, 0, L"ER99\\R0", ERR_BLOCK_NUMBER, kOldUnit, kOldAddress, 10},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.Reset();
        Answer(0x20, 100);
        gen().result[kFakeChangeTextToEdevcode] = c.textToEdevcode;
        gen().outOfRange = c.outOfRange;
        gen().rangeSize = c.rangeSize;
        Request request(c.text, 0, 10);
        EXPECT_EQ(DeviceCheckConvert(cpu, request.get()), c.result);
        ExpectNameAndRadixUntouched(request);
        EXPECT_EQ(request->DeviceUnit, c.unit);
        EXPECT_EQ(request->DeviceAddress, c.address);
        EXPECT_EQ(request->Points, c.points);
        EXPECT_EQ(gen().calls[kFakeCheckEDeviceKindDetail], 0u);
    }
}

// Device codes 160 to 163, 166 and 167 with Detail 0 are named by the first
// character of the text as given, split number included.
TEST_F(DeviceCheckConvertTest, SingleCharacterDevicesWithDetailZero) {
    for (const Member& member : kMembers) {
        for (unsigned code = 0xA0; code <= 0xA7; ++code) {
            const bool single = code != 0xA4 && code != 0xA5;
            SCOPED_TRACE(::testing::Message() << member.name << " code " << code);
            Answer(static_cast<uint8_t>(code), 10);

            Request plain(L"U1\\K10");
            EXPECT_EQ(member.call(cpu, plain.get()), QL_OK);
            EXPECT_EQ(plain.normalizedName(), single ? L"U" : L"U1\\");
            EXPECT_EQ(plain->Radix, 10u);

            Request tabbed(L"2\tK10");
            EXPECT_EQ(member.call(cpu, tabbed.get()), QL_OK);
            EXPECT_EQ(tabbed.normalizedName(), L"2");
        }
    }
}

// With Detail not 0 the single-character rule does not apply: the name is
// looked up (no row holds 0xA0) and assembled.
TEST_F(DeviceCheckConvertTest, SingleCharacterRuleNeedsDetailZero) {
    for (const Member& member : kMembers) {
        if (!member.hasDetailConversion) {
            continue;
        }
        SCOPED_TRACE(member.name);
        Answer(0xA0, 10);
        Request request(L"U1\\K10", 1);
        EXPECT_EQ(member.call(cpu, request.get()), QL_OK);
        EXPECT_EQ(request.normalizedName(), L"U1\\");
    }
}

// 216 marks an extension in every member; 218, which the conversions
// without range check write, only in those two.
TEST_F(DeviceCheckConvertTest, ExtensionMarkFrom216And218) {
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.name);
        for (const uint8_t extensionCode : {uint8_t{216}, uint8_t{218}, uint8_t{211}}) {
            SCOPED_TRACE(static_cast<int>(extensionCode));
            Answer(0x20, 100, extensionCode);
            Request request(L"D100");
            ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
            const bool marked = extensionCode == 216 || (extensionCode == 218 && member.marks218);
            EXPECT_EQ(request.normalizedName(), marked ? L"#D" : L"D");
        }
    }
}

// Detail not 0: the detail conversion, the mark from bit 6 of Flags only.
TEST_F(DeviceCheckConvertTest, DetailConversionTakesTheMarkFromFlags) {
    struct Case {
        uint8_t extensionCode;
        uint16_t flags;
        const wchar_t* normalized;
    };
    const Case cases[] = {
        {0, 0x40, L"#D"}, {216, 0, L"D"}, {218, 0, L"D"}, {0, 0x8000, L"D"}, {0, 0x8040, L"#D"},
    };
    const struct {
        CheckExport call;
        uint32_t mode;
    } members[] = {{&DeviceCheckConvert, kCodegenModeRangeCheck},
                   {&DeviceCheckConvertNoRangeCheck, kCodegenModeNoRangeCheck}};
    for (const auto& member : members) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << member.mode << " flags " << c.flags
                                              << " ext " << int{c.extensionCode});
            Answer(0x20, 100, c.extensionCode, c.flags);
            gen().notationKind = 6;
            Request request(L"D100", 0x80000000u);
            ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
            EXPECT_EQ(request.normalizedName(), c.normalized);
            EXPECT_EQ(request->Radix, 16u);
            EXPECT_EQ(request->DeviceUnit, 2u);
            EXPECT_EQ(gen().lastMode, member.mode);
        }
    }
}

// The EX members have no detail conversion: with Detail not 0 nothing is
// converted and the kind check decides on device code 0.
TEST_F(DeviceCheckConvertTest, ExMembersWithDetailConvertNothing) {
    for (const CheckExport call : {&DeviceCheckConvertEX, &DeviceCheckConvertNoRangeCheckEX}) {
        fakes.Reset();
        Answer(0x20, 100, 216, 0x40, 7);
        Request request(L"4\tU2\\G5", 1, 33);
        ASSERT_EQ(call(cpu, request.get()), QL_OK);
        EXPECT_EQ(request.normalizedName(), L"4U2\\");
        EXPECT_EQ(request->Radix, 8u);
        EXPECT_EQ(request->Points, 33);
        EXPECT_EQ(request->DeviceUnit, kOldUnit);
        EXPECT_EQ(request->DeviceAddress, kOldAddress);
        EXPECT_EQ(gen().calls[kFakeChangeTextToEdevcode], 0u);
        ASSERT_EQ(gen().calls[kFakeCheckEDeviceKindDetail], 1u);
        const EdevCode zero{};
        EXPECT_EQ(std::memcmp(&gen().lastEdev, &zero, sizeof zero), 0);

        // Nothing refuses a device part for its length.
        const std::wstring longPrefix = L"U" + std::wstring(150, L'2') + L"\\";
        Request longRequest(L"4\t" + longPrefix + L"G5", 1);
        ASSERT_EQ(call(cpu, longRequest.get()), QL_OK);
        EXPECT_EQ(longRequest.normalizedName(), L"4" + longPrefix);

        gen().result[kFakeCheckEDeviceKindDetail] = 0x04001234u;
        Request refused(L"D5", 1);
        EXPECT_EQ(call(cpu, refused.get()), ERR_DEVICE_NAME);
        ExpectNameAndRadixUntouched(refused);
    }
}

// A host that gives NormalizedName the block of its DeviceText (one text
// struct copied into the other): the name is what separate texts get, and
// the module reads no character that the name has overwritten.
TEST_F(DeviceCheckConvertTest, NameInTheBlockOfTheDeviceTextIsTheSeparateTextsName) {
    // Split numbers and prefixes that the name writes over, a name as long
    // as the text.
    const NameCase cases[] = {
        {L"7\tU1\\G2", 0x23, 216, 0x40, nullptr},
        {L"-5\tAB\\CD\\E9", 0x20, 0, 0, nullptr},
        {L"12\tXYZ\\D100", 0xEB, 218, 0, nullptr},
    };
    for (const Member& member : kMembers) {
        for (const uint32_t detail : {0u, 1u}) {
            for (const NameCase& c : cases) {
                SCOPED_TRACE(::testing::PrintToString(std::string(member.name)));
                SCOPED_TRACE(detail);
                SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)));
                Answer(c.deviceCode, 100, c.extensionCode, c.flags);
                Request separate(c.text, detail);
                ASSERT_EQ(member.call(cpu, separate.get()), QL_OK);

                CheckConvertRequest shared{};
                shared.DeviceText = qltext::EmptyText();
                ASSERT_TRUE(qltext::Assign(shared.DeviceText, c.text));
                shared.Points = -1;
                shared.Detail = detail;
                shared.NormalizedName = shared.DeviceText;
                EXPECT_EQ(member.call(cpu, &shared), QL_OK);
                EXPECT_EQ(qltext::View(shared.NormalizedName), separate.normalizedName());
                qltext::Release(shared.NormalizedName); // the one block
            }
        }
    }
}

class DeviceCheckConvertClosedTest : public ModuleTest {};

// Before DeviceCheckTableMake2 no code generator answers: every member
// fails and leaves every output alone.
TEST_F(DeviceCheckConvertClosedTest, FailsBeforeTheCodeGeneratorIsOpen) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    for (const Member& member : kMembers) {
        for (const uint32_t detail : {0u, 1u}) {
            SCOPED_TRACE(::testing::Message() << member.name << " detail " << detail);
            Request request(L"D100", detail, 7);
            EXPECT_EQ(member.call(cpu, request.get()), ERR_DEVICE_NAME);
            ExpectNameAndRadixUntouched(request);
            EXPECT_EQ(request->DeviceUnit, kOldUnit);
            EXPECT_EQ(request->DeviceAddress, kOldAddress);
            EXPECT_EQ(request->Points, 7);
        }
    }
    for (const qltest::FakeLibrary* fake : {&fakes.w, &fakes.wktr, &fakes.wpq}) {
        EXPECT_EQ(fake->State().calls[kFakeCheckEDeviceKindDetail], 0u);
    }
}

} // namespace
