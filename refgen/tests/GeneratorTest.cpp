// The generator object behind the entry points: opening, the conversions
// in both modes, the check entries, the NOP code and the monitor sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "refgen/DesignationParser.h"
#include "refgen/Generator.h"
#include "platform/TaskMemory.h"
#include "RefGenResults.h"

namespace ql::refgen {
namespace {

using ql::platform::FreeTaskMemory;

// A parameter entry: 32-bit length in words, code, data.
std::vector<uint16_t> Entry(uint16_t code, std::size_t dataWords) {
    // The length counts its own two words and the code as well as the data: two data words give 5,
    // and the entry becomes {5, 0, code, 0, 0}.
    const uint32_t length = static_cast<uint32_t>(3 + dataWords);
    // The low half of the length comes first, the high half second.
    std::vector<uint16_t> words{static_cast<uint16_t>(length), static_cast<uint16_t>(length >> 16),
                                code};
    words.resize(length, 0);
    return words;
}

// Gives each test a freshly opened generator, so nothing a test does to it can reach the next one.
class GeneratorTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // closed generator. A null list is accepted here because the count is 0.
    void SetUp() override { ASSERT_EQ(generator.Open(kFirstCpuCode, nullptr, 0), 0u); }
    Generator generator;
};

TEST(GeneratorOpen, ServesTheKtrCpuCodesOnly) {
    // The first and the last accepted code and one between them.
    for (uint32_t code : {0x210u, 0x215u, 0x21Fu}) {
        Generator generator;
        EXPECT_EQ(generator.Open(code, nullptr, 0), 0u) << std::hex << code;
        EXPECT_TRUE(generator.IsOpen());
        EXPECT_EQ(generator.CpuCode(), code);
    }
    // 0x20F and 0x220 are the direct neighbours of the accepted range. 0x10210 has 0x0210 in its
    // low 16 bits, so it would pass if the code were cut to 16 bits before the comparison.
    for (uint32_t code : {0u, 0x20Fu, 0x220u, 0x300u, 0x1011u, 0x10210u}) {
        Generator generator;
        EXPECT_EQ(generator.Open(code, nullptr, 0), REFGEN_ERR_CPU_CODE) << std::hex << code;
        EXPECT_FALSE(generator.IsOpen());
    }
}

TEST(GeneratorOpen, RefusesMalformedParameterEntries) {
    // The vectors must outlive the pointer arrays below, which hold only the addresses of their
    // data.
    const std::vector<uint16_t> good = Entry(0x3401, 2);
    // Claims 2 words, fewer than the 3 that the length and the code already take.
    const std::vector<uint16_t> tooShort{2, 0, 0x3401};
    // Its length reads as 0xFFFFFFFF, which must be refused and not used as a size.
    const std::vector<uint16_t> endMark{0xFFFF, 0xFFFF, 0x3401};
    const uint16_t* goodOnly[] = {good.data()};
    const uint16_t* withNull[] = {good.data(), nullptr};
    const uint16_t* withShort[] = {good.data(), tooShort.data()};
    const uint16_t* withEndMark[] = {endMark.data()};

    Generator generator;
    EXPECT_EQ(generator.Open(0x215, goodOnly, 1), 0u);
    EXPECT_EQ(generator.SetParameterBlock(goodOnly, 1), 0u);
    // The faulty entry is the second one, so checking only the first would not be enough.
    EXPECT_EQ(generator.SetParameterBlock(withShort, 2), REFGEN_ERR_PARAMETER);
    // A count of 1 with no list is an error, unlike the count of 0 used elsewhere.
    EXPECT_EQ(generator.Open(0x215, nullptr, 1), REFGEN_ERR_PARAMETER);
    // The object was open until the call above: a refused Open leaves it closed and does not keep
    // the earlier opening.
    EXPECT_FALSE(generator.IsOpen());
    EXPECT_EQ(generator.Open(0x215, withNull, 2), REFGEN_ERR_PARAMETER);
    EXPECT_EQ(generator.Open(0x215, withShort, 2), REFGEN_ERR_PARAMETER);
    EXPECT_EQ(generator.Open(0x215, withEndMark, 1), REFGEN_ERR_PARAMETER);
    EXPECT_FALSE(generator.IsOpen());
}

// A closed object (new, refused or closed) answers every conversion and
// check with REFGEN_ERR_NOT_OPEN and writes nothing.
TEST(GeneratorOpen, ClosedObjectConvertsNothing) {
    Generator refused;
    refused.Open(0x300, nullptr, 0);
    Generator closed;
    closed.Open(0x210, nullptr, 0);
    EXPECT_EQ(closed.Close(), 0u);
    // Closing an object that is already closed succeeds as well, so callers need not keep track of
    // it.
    EXPECT_EQ(closed.Close(), 0u);
    for (const Generator* generator : {&refused, &closed}) {
        EdevCode edev{};
        // 0x20 is the code of D, so the record is a valid one and the refusals below can only come
        // from the closed state.
        edev.DeviceCode = 0x20;
        DevCode dev{};
        // Values that are not 0, so that a kind cleared on failure would show as well as one
        // filled in.
        EdevKindInfo kind{7, 7};
        wchar_t text[kEdevTextBufferChars] = {};
        EXPECT_EQ(generator->ChangeTextToEdevcode(L"D100", 7, &edev), REFGEN_ERR_NOT_OPEN);
        EXPECT_EQ(uint32_t{edev.DeviceNumber}, 0u);
        EXPECT_EQ(generator->ChangeTextToDevcode(L"D100", 7, &dev), REFGEN_ERR_NOT_OPEN);
        EXPECT_EQ(generator->ChangeEdevToTextcode(&edev, 7, text), REFGEN_ERR_NOT_OPEN);
        EXPECT_EQ(text[0], L'\0');
        EXPECT_EQ(generator->CheckEDeviceKind(&edev, &kind), REFGEN_ERR_NOT_OPEN);
        EXPECT_EQ(kind.Kind, 7);
        PToMcodeRecord record{};
        // The record has no P code and the value address is null, yet the answer is still "not
        // open": the state is checked before the arguments.
        EXPECT_EQ(generator->ChangePToMcode(&record, nullptr), REFGEN_ERR_NOT_OPEN);
        EXPECT_EQ(record.Buffer, nullptr);
        EXPECT_EQ(generator->SetParameterBlock(nullptr, 0), REFGEN_ERR_NOT_OPEN);
    }
}

TEST_F(GeneratorTest, ConvertsTextInBothModesAndRangeChecksInMode7) {
    EdevCode edev{};
    // Fills the record with a pattern, so the zeros expected below must have been written by the
    // conversion.
    std::memset(&edev, 0xAA, sizeof edev);
    ASSERT_EQ(generator.ChangeTextToEdevcode(L"U3E0\\G10000", 7, &edev), 0u);
    EXPECT_EQ(edev.DeviceCode, 0x23);
    // The extension holds the part before the backslash: 0xD0 is the code of U, and 0x3E0 is its
    // module number.
    EXPECT_EQ(edev.ExtensionCode, 0xD0);
    EXPECT_EQ(uint32_t{edev.DeviceNumber}, 10000u);
    EXPECT_EQ(uint32_t{edev.ExtensionNumber}, 0x3E0u);
    EXPECT_EQ(uint16_t{edev.Flags}, 0u);
    EXPECT_EQ(uint16_t{edev.AuxWord}, 0u);
    EXPECT_EQ(edev.OptionByte, 0);
    EXPECT_EQ(edev.LastByte, 0);

    // 12288 is one past the last D device. Mode 7 refuses it, and mode 71 on the next line
    // converts the same text.
    EXPECT_EQ(generator.ChangeTextToEdevcode(L"D12288", 7, &edev), REFGEN_ERR_RANGE);
    ASSERT_EQ(generator.ChangeTextToEdevcode(L"D12288", 71, &edev), 0u);
    EXPECT_EQ(uint32_t{edev.DeviceNumber}, 12288u);
    ASSERT_EQ(generator.ChangeTextToEdevcode(L"ZR70000", 71, &edev), 0u);
    EXPECT_EQ(edev.DeviceCode, 0x28);
    EXPECT_EQ(edev.ExtensionCode, 0x28);
    // A file register number is split over both number fields: 70000 is 1 * 65536 + 4464, so 4464
    // goes here and 1 into the extension number. Both code fields hold the code of ZR.
    EXPECT_EQ(uint32_t{edev.DeviceNumber}, 70000u & 0xFFFF);
    EXPECT_EQ(uint32_t{edev.ExtensionNumber}, 70000u >> 16);

    EXPECT_EQ(generator.ChangeTextToEdevcode(L"D100", 5, &edev), REFGEN_ERR_MODE);
    EXPECT_EQ(generator.ChangeTextToEdevcode(L"D100", 7, nullptr), REFGEN_ERR_ARGUMENT);
    EXPECT_EQ(generator.ChangeTextToEdevcode(nullptr, 7, &edev), REFGEN_ERR_ARGUMENT);
    EXPECT_EQ(generator.ChangeTextToEdevcode(L"d100", 7, &edev), REFGEN_ERR_NAME);
    EXPECT_EQ(generator.ChangeTextToEdevcode(L"X18", 7, &edev), REFGEN_ERR_NUMBER);
    // Mode 71 drops only the range check of the device number; a network number of 0 is refused
    // all the same.
    EXPECT_EQ(generator.ChangeTextToEdevcode(L"J0\\X0", 71, &edev), REFGEN_ERR_NUMBER);
}

// The DevCode area the module gives is 12 bytes: 10 are written.
TEST_F(GeneratorTest, DevcodeFillsTenBytesOfTheArea) {
    uint8_t area[kDevCodeAreaSize];
    // The pattern makes a write into the last two bytes visible.
    std::memset(area, 0xAA, sizeof area);
    auto* dev = reinterpret_cast<DevCode*>(area);
    // 65537 is 65536 + 1, so both halves of the split number are 1.
    ASSERT_EQ(generator.ChangeTextToDevcode(L"ZR65537", 7, dev), 0u);
    EXPECT_EQ(dev->DeviceCode, 0x28);
    EXPECT_EQ(dev->ExtensionCode, 0x28);
    EXPECT_EQ(uint32_t{dev->DeviceNumber}, 1u);
    EXPECT_EQ(uint32_t{dev->ExtensionNumber}, 1u);
    EXPECT_EQ(area[10], 0xAA);
    EXPECT_EQ(area[11], 0xAA);
    EXPECT_EQ(generator.ChangeTextToDevcode(L"D12288", 7, dev), REFGEN_ERR_RANGE);
    EXPECT_EQ(generator.ChangeTextToDevcode(L"D12288", 71, dev), 0u);
}

TEST_F(GeneratorTest, TextOfARecordIsZeroTerminatedInTheBuffer) {
    EdevCode edev{};
    ASSERT_EQ(generator.ChangeTextToEdevcode(L"J239\\SW7FF", 7, &edev), 0u);
    wchar_t text[kEdevTextBufferChars];
    // With no zero in the buffer beforehand, the comparison below holds only if the conversion
    // wrote the terminator itself.
    std::fill(std::begin(text), std::end(text), L'#');
    ASSERT_EQ(generator.ChangeEdevToTextcode(&edev, 7, text), 0u);
    EXPECT_EQ(std::wstring(text), L"J239\\SW7FF");

    // No device has this code, so the record has no text.
    edev.DeviceCode = 0x99;
    text[0] = L'\0';
    EXPECT_EQ(generator.ChangeEdevToTextcode(&edev, 7, text), REFGEN_ERR_RECORD);
    EXPECT_EQ(text[0], L'\0');
    EXPECT_EQ(generator.ChangeEdevToTextcode(nullptr, 7, text), REFGEN_ERR_ARGUMENT);
    EXPECT_EQ(generator.ChangeEdevToTextcode(&edev, 7, nullptr), REFGEN_ERR_ARGUMENT);
}

// Kinds and notation come from the device code alone, for every device.
TEST_F(GeneratorTest, ReportsKindAndNotationOfEveryDeviceCode) {
    for (std::size_t i = 0; i < DeviceCount(); ++i) {
        const DeviceSpec& device = Devices()[i];
        // Just the device code is set; the numbers and the extension stay 0 and must not matter.
        EdevCode edev{};
        edev.DeviceCode = device.Code;
        EdevKindInfo kind{};
        EdevKindDetailInfo detail{};
        EdevNotationInfo notation{};
        ASSERT_EQ(generator.CheckEDeviceKind(&edev, &kind), 0u);
        ASSERT_EQ(generator.CheckEDeviceKindDetail(&edev, &detail, &notation), 0u);
        EXPECT_EQ(kind.Kind, device.Kind);
        EXPECT_EQ(detail.Kind, device.Kind);
        // The notation follows from the radix: 7 for octal, 6 for hexadecimal and 2 for decimal.
        EXPECT_EQ(notation.NotationKind, device.Radix == 8 ? 7 : device.Radix == 16 ? 6 : 2);
    }
    EdevCode unknown{};
    unknown.DeviceCode = 0x99;
    EdevKindInfo kind{};
    EdevKindDetailInfo detail{};
    EdevNotationInfo notation{};
    EXPECT_EQ(generator.CheckEDeviceKind(&unknown, &kind), REFGEN_ERR_RECORD);
    EXPECT_EQ(generator.CheckEDeviceKindDetail(&unknown, &detail, &notation), REFGEN_ERR_RECORD);
    // The record is unknown and an address is null at once; the argument error wins, so addresses
    // are checked before the record is looked up.
    EXPECT_EQ(generator.CheckEDeviceKindDetail(&unknown, &detail, nullptr), REFGEN_ERR_ARGUMENT);
}

TEST_F(GeneratorTest, ChecksDeviceKindOfADevcode) {
    DevCode dev{};
    // Starts from a value other than the expected ones, so a call that writes nothing cannot pass.
    DevKindInfo kind{99};
    ASSERT_EQ(generator.ChangeTextToDevcode(L"LCN5", 7, &dev), 0u);
    ASSERT_EQ(generator.CheckDeviceKind(&dev, &kind), 0u);
    EXPECT_EQ(kind.Kind, uint32_t{kKindLongCurrentValue});
    dev.ExtensionCode = 0x77; // no such record: kind 0
    // Here a record that matches nothing is still a success with kind 0, whereas CheckEDeviceKind
    // answers REFGEN_ERR_RECORD for an unknown code. Callers have to look at the kind as well as
    // the result.
    ASSERT_EQ(generator.CheckDeviceKind(&dev, &kind), 0u);
    EXPECT_EQ(kind.Kind, 0u);
}

TEST_F(GeneratorTest, ReportsTheRangeOfARecord) {
    struct Case {
        const wchar_t* text;
        uint64_t rangeSize;
        uint16_t outOfRange;
    };
    // X17777 is octal for 8191, the last of 8192, while W2000 is hexadecimal for 8192 and so one
    // too many. ZR1048576 is stored as number 0 with extension 16, so it counts as out of range
    // only if both halves are joined again: 16 * 65536 = 1048576.
    for (const Case& c :
         {Case{L"D12287", 12288, 0}, Case{L"D12288", 12288, 1}, Case{L"X17777", 8192, 0},
          Case{L"U3\\G65535", 65536, 0}, Case{L"J1\\W2000", 8192, 1},
          Case{L"ZR1048576", 1048576, 1}, Case{L"LZ1", 2, 0}}) {
        EdevCode edev{};
        // Mode 71 is needed, because mode 7 would refuse the texts out of range before there was a
        // record to check.
        ASSERT_EQ(generator.ChangeTextToEdevcode(c.text, 71, &edev), 0u);
        EdevRangeInfo range{9, 9};
        uint64_t size = 0;
        uint64_t extra = 7;
        // A number out of range is not an error of the call: the result is 0 and the finding
        // stands in OutOfRange.
        ASSERT_EQ(generator.CheckEDeviceRange(&edev, &range), 0u);
        ASSERT_EQ(generator.ReadEDeviceRange(&edev, &size, &extra), 0u);
        EXPECT_EQ(range.OutOfRange, c.outOfRange);
        EXPECT_EQ(range.Reserved, 0u);
        EXPECT_EQ(size, c.rangeSize);
        EXPECT_EQ(extra, 0u);
    }
    EdevCode foreign{};
    foreign.DeviceCode = 0x20;
    // A D record with an extension number but no extension code does not correspond to any
    // designation, so both range calls refuse it.
    foreign.ExtensionNumber = 1;
    EdevRangeInfo range{};
    uint64_t size = 0;
    uint64_t extra = 0;
    EXPECT_EQ(generator.CheckEDeviceRange(&foreign, &range), REFGEN_ERR_RECORD);
    EXPECT_EQ(generator.ReadEDeviceRange(&foreign, &size, &extra), REFGEN_ERR_RECORD);
    EXPECT_EQ(generator.ReadEDeviceRange(&foreign, nullptr, &extra), REFGEN_ERR_ARGUMENT);
}

TEST_F(GeneratorTest, AnswersTheNopPCodeInTaskMemory) {
    const uint8_t nop[] = {0x02, 0x02};
    PToMcodeRecord record{};
    record.Length = 2;
    record.PCode = nop;
    uint32_t value = 0;
    ASSERT_EQ(generator.ChangePToMcode(&record, &value), 0u);
    ASSERT_NE(record.Buffer, nullptr);
    // Read as a little-endian number, these four bytes are 0xE040, the value GetNopCodeData caches
    // and also its default when the generator fails.
    const auto* bytes = static_cast<const uint8_t*>(record.Buffer);
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[1], 0xE0);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(value, 4u);
    // The buffer belongs to the caller after a success and must be released with the task memory
    // function, not with delete or free.
    FreeTaskMemory(record.Buffer);

    const uint8_t other[] = {0x02, 0x03};
    // In order: a P code that differs in its second byte, the right bytes with a length of 1, and
    // a length without any bytes. Each is refused without a buffer, so there is nothing to free.
    // The loop variable is a copy because the call takes a record it can write to.
    for (PToMcodeRecord refused :
         {PToMcodeRecord{nullptr, 2, other, {}}, PToMcodeRecord{nullptr, 1, nop, {}},
          PToMcodeRecord{nullptr, 2, nullptr, {}}}) {
        EXPECT_EQ(generator.ChangePToMcode(&refused, &value), REFGEN_ERR_PCODE);
        EXPECT_EQ(refused.Buffer, nullptr);
    }
    EXPECT_EQ(generator.ChangePToMcode(nullptr, &value), REFGEN_ERR_ARGUMENT);
}

TEST_F(GeneratorTest, MonitorSequenceIsItsOwnInverse) {
    const EDevListEntry original[2] = {{1, 2, 3, 4}, {0x10, 0x20, 0x30, 0xFFFFFFFF}};
    EDevListEntry list[2] = {original[0], original[1]};
    ASSERT_EQ(generator.ChangeEDevListToMonitorSequence(0x100, list, 2), 0u);
    // The four values swap ends and each is combined with the lead by exclusive or: the first
    // becomes 4 ^ 0x100 = 0x104.
    EXPECT_EQ(list[0].Value1, 0x104u);
    EXPECT_EQ(list[0].Value2, 0x103u);
    EXPECT_EQ(list[0].Value3, 0x102u);
    EXPECT_EQ(list[0].Value4, 0x101u);
    // Tells exclusive or from addition: 0xFFFFFFFF ^ 0x100 clears one bit, while a sum would wrap
    // round to 0xFF.
    EXPECT_EQ(list[1].Value1, 0xFFFFFEFFu);
    // The second pass needs the same lead, since it is the repeated exclusive or with one value,
    // together with the second reversal, that restores the list.
    ASSERT_EQ(generator.ChangeEDevListToMonitorSequence(0x100, list, 2), 0u);
    EXPECT_EQ(std::memcmp(list, original, sizeof list), 0);
    EXPECT_EQ(generator.ChangeEDevListToMonitorSequence(0, nullptr, 1), REFGEN_ERR_ARGUMENT);
    // An empty list is an argument error here, not a success with nothing to do.
    EXPECT_EQ(generator.ChangeEDevListToMonitorSequence(0, list, 0), REFGEN_ERR_ARGUMENT);
}

} // namespace
} // namespace ql::refgen
