// Device text to extended device code: the six conversions of DeviceConvert
// (types 0, 1, 10, 11) and DeviceConvertEX (types 0, 10), driven through the
// exports with the fake code generator answering.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostTexts.h"
#include "support/TestSupport.h"

namespace {

// Checks text conversion step by step against a fake generator whose answers each test scripts. A
// test sets the fake's state through gen(), Kind and Range, calls Run, then compares the outputs
// with preset patterns and looks at which entries the fake saw. Scripting has to come before Run,
// and fakes.Reset() drops it, so loops that reset set the answer again. The rows of kAll carry
// what differs between the conversions, and expectations are worked out from those flags. The
// enumerators index kAll and the expectation arrays, so their order must match both, and
// kConversions must stay last as the size.
enum ConversionId { kPlain, kEX, kDetail, kNoRange, kNoRangeEX, kDetailNoRange, kConversions };

// One conversion as a caller selects it, with the traits from which the tests work out what to
// expect.
struct Conversion {
    ConversionId id;
    const char* name;
    // Needed besides the type, because types 0 and 10 exist in both exports and follow different
    // rules there.
    bool viaEX;    // DeviceConvertEX, else DeviceConvert
    uint32_t type; // request type
    // 7 where the range is checked and 71 where it is not; the fake records the value it receives.
    uint32_t mode; // mode handed to "ChangeTextToEdevcode"
    // When set, "CheckEDeviceRange" is asked, and "ReadEDeviceRange" as well unless the point
    // count is -1. Extended file register text is refused before either.
    bool rangeCheck;
    bool detail; // "CheckEDeviceKindDetail", every attribute accepted, 16 bytes out
};

// Rows stand in the order of ConversionId, since tests pick them as kAll[kPlain] and the like. A
// row out of place would run one conversion against another's expectations.
constexpr Conversion kAll[kConversions] = {
    {kPlain, "TextToEdevcode", false, 0, 7, true, false},
    {kEX, "TextToEdevcodeEX", true, 0, 7, true, false},
    {kDetail, "TextToEdevcodeDetail", false, 1, 7, true, true},
    {kNoRange, "TextToEdevcodeNoRangeCheck", false, 10, 71, false, false},
    {kNoRangeEX, "TextToEdevcodeNoRangeCheckEX", true, 10, 71, false, false},
    {kDetailNoRange, "TextToEdevcodeDetailNoRangeCheck", false, 11, 71, false, true},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Conversion. Without it a failing parameter is printed as raw bytes.
void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

// Preset for unit and address. Zero would not do, because 0 is a valid address and could not be
// told from an output that was never written.
constexpr uint32_t kUnset = 0xA5A5A5A5u;
// Preset for each byte of a record, so an untouched two-byte field reads 0xEEEE.
constexpr uint8_t kUnsetByte = 0xEE;
constexpr uint32_t kFail = 0x0408FFFFu; // a code generator failure
// Asks for no points check at all; other negative counts are still counted.
constexpr int32_t kNoPoints = -1;

// Fills by memset and not by field, so that the bytes behind the short form carry the pattern too.
EdevCode UnsetRecord() {
    EdevCode record;
    std::memset(&record, kUnsetByte, sizeof record);
    return record;
}

// The device number comes second here, before the extension code, unlike the order in the record.
// Flags, auxiliary word, option byte and last byte stay 0, which means no attributes.
EdevCode Device(uint8_t deviceCode, uint32_t deviceNumber, uint8_t extensionCode = 0,
                uint32_t extensionNumber = 0) {
    EdevCode record{};
    record.DeviceCode = deviceCode;
    record.ExtensionCode = extensionCode;
    record.DeviceNumber = deviceNumber;
    record.ExtensionNumber = extensionNumber;
    return record;
}

bool SameBytes(const void* a, const void* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
}

// Compares the whole record, so a single byte written by a failing conversion is noticed.
bool Untouched(const EdevCode& record) {
    const EdevCode unset = UnsetRecord();
    return SameBytes(&record, &unset, sizeof record);
}

// The fields of a record by value (packed fields cannot be bound to the
// references that the assertions take).
struct Fields {
    uint32_t deviceCode, extensionCode, deviceNumber, extensionNumber;
    uint32_t flags, auxWord, optionByte, lastByte;
};

Fields FieldsOf(const EdevCode& e) {
    return {e.DeviceCode, e.ExtensionCode, e.DeviceNumber, e.ExtensionNumber,
            e.Flags,      e.AuxWord,       e.OptionByte,   e.LastByte};
}

// Hands the pointers on as they are, so a test may pass a null record or a buffer shorter than
// EdevCode.
uint32_t Call(QLCommunicationCPU* cpu, const Conversion& c, QLText* text, EdevCode* edev,
              int32_t* points, uint32_t* unit, uint32_t* address) {
    qltext::ConvertCall request(c.type, text, edev, points, unit, address);
    return c.viaEX ? DeviceConvertEX(cpu, request.get()) : DeviceConvert(cpu, request.get());
}

// The result and outputs of one call. The points field goes in with the count asked for; the
// others start as unset patterns.
struct Outcome {
    uint32_t result;
    int32_t points;
    uint32_t unit;
    uint32_t address;
    EdevCode edev;
};

// Couples an opened object with the fake it talks to, and begins with a plain D100 answer that the
// conversions accept as it stands.
class TextConversionTest : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu();
        gen().edevAnswer = Device(0x20, 100); // D100, a word device (kind 2)
    }

    // The fake behind the WKTR key, the one that the opened object calls. Its state is shared by
    // all runs in a test, so answers and call counts carry over until fakes.Reset().
    FakeState& gen() const { return fakes.wktr.State(); }
    // Sets the answers of both kind entries, because detail conversions ask
    // "CheckEDeviceKindDetail" and the others "CheckEDeviceKind". With only one set, a loop over
    // both sorts would test an old kind.
    void Kind(int16_t kind) const {
        gen().edevKind = kind;
        gen().detailKind = kind;
    }
    // Sets what "ReadEDeviceRange" reports. The two values together form the limit for a point
    // count, but the count that fits is worked out from size alone.
    void Range(uint64_t size, uint64_t extra = 0) const {
        gen().rangeSize = size;
        gen().rangeExtra = extra;
    }
    uint32_t Calls(FakeEntry entry) const { return gen().calls[entry]; }

    // Runs one conversion with all outputs preset and returns what became of them. It also checks
    // on each call that the caller's text is left alone, so the tests need not. A null object
    // means the fixture's own.
    Outcome Run(const Conversion& c, const std::wstring& text, int32_t points = kNoPoints,
                QLCommunicationCPU* on = nullptr) {
        qltext::Text copy(text);
        // Taken before the call, so that the text object as a whole can be compared afterwards and
        // not only its characters.
        const qltest::texts::TextState before = qltest::texts::StateOf(*copy.get());
        Outcome o{0, points, kUnset, kUnset, UnsetRecord()};
        o.result =
            Call(on != nullptr ? on : cpu, c, copy.get(), &o.edev, &o.points, &o.unit, &o.address);
        EXPECT_EQ(copy, text) << "the caller's text is never changed";
        EXPECT_TRUE(qltest::texts::Unchanged(before, *copy.get()));
        return o;
    }

    QLCommunicationCPU* cpu = nullptr;
};

// Runs each test once for each row of kAll.
class EachConversion : public TextConversionTest,
                       public ::testing::WithParamInterface<Conversion> {};

std::string ConversionName(const ::testing::TestParamInfo<Conversion>& info) {
    // googletest allows only letters, digits and underscores in these names, so a name in kAll
    // must have no spaces.
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(All, EachConversion, ::testing::ValuesIn(kAll), ConversionName);

// ------------------------------------------------------------ main path

TEST_P(EachConversion, ConvertsThroughTheCodeGenerator) {
    const Conversion& c = GetParam();
    // ExtensionNumber is not 0, yet the address must stay 100: it is added only when the extension
    // code equals the device code or the text has a special prefix, and neither holds here.
    EdevCode answer = Device(0x20, 100, 0, 0x00070000);
    answer.AuxWord = 0x1234;
    answer.LastByte = 0x56;
    gen().edevAnswer = answer;
    // 100 + 5 points stays below 200, so the points check passes.
    Range(200);

    const Outcome o = Run(c, L"D100", 5);

    ASSERT_EQ(o.result, QL_OK);
    EXPECT_EQ(std::wstring(gen().lastText), L"D100");
    EXPECT_EQ(gen().lastMode, c.mode);
    EXPECT_EQ(o.unit, 2u);
    EXPECT_EQ(o.address, 100u);
    EXPECT_EQ(o.points, 5);
    // Exactly one of the two kind entries may be called, and only once.
    EXPECT_EQ(Calls(kFakeCheckEDeviceKind), c.detail ? 0u : 1u);
    EXPECT_EQ(Calls(kFakeCheckEDeviceKindDetail), c.detail ? 1u : 0u);
    EXPECT_EQ(Calls(kFakeCheckEDeviceRange), c.rangeCheck ? 1u : 0u);
    EXPECT_EQ(Calls(kFakeReadEDeviceRange), c.rangeCheck ? 1u : 0u);
    if (c.rangeCheck) {
        // The module must clear both values before it asks, so that an entry which leaves them
        // alone yields 0 and not stack content.
        EXPECT_EQ(gen().rangeSizeOnEntry, 0u);
        EXPECT_EQ(gen().rangeExtraOnEntry, 0u);
        EXPECT_TRUE(SameBytes(&gen().lastEdev, &answer, sizeof answer));
    }
    // The short form leaves bytes 10 to 15 as they were; detail hands over all.
    const EdevCode unset = UnsetRecord();
    // The first 10 bytes are device code, extension code, device number and extension number: 1 +
    // 1 + 4 + 4. Flags, auxiliary word, option byte and last byte make up the other 6.
    EXPECT_TRUE(SameBytes(&o.edev, &answer, 10));
    const std::size_t tail = sizeof(EdevCode) - 10;
    EXPECT_TRUE(SameBytes(reinterpret_cast<const uint8_t*>(&o.edev) + 10,
                          reinterpret_cast<const uint8_t*>(c.detail ? &answer : &unset) + 10,
                          tail));
}

TEST_P(EachConversion, WithoutAnOpenedCodeGeneratorTheNameIsRefused) {
    // Built but never given a parameter table, so no generator is open for it.
    QLCommunicationCPU* closed = NewCpu();
    const Outcome o = Run(GetParam(), L"D100", 5, closed);
    EXPECT_EQ(o.result, ERR_DEVICE_NAME);
    EXPECT_EQ(o.unit, kUnset);
    EXPECT_EQ(o.address, kUnset);
    EXPECT_EQ(o.points, 5);
}

// The conversions without range check hand the code generator a buffer of
// zeros with the text copied in: after a long text, a short one leaves
// nothing of it behind its terminating zero.
TEST_P(EachConversion, ZerosTheBufferBehindTheTextWithoutRangeCheck) {
    const Conversion& c = GetParam();
    gen().edevAnswer = Device(0x20, 100);
    // With range check the tail is not written at all: reading it would read
    // uninitialised stack (memcheck reports it), so it is looked at only here.
    gen().inspectsBufferTail = !c.rangeCheck;
    for (const std::wstring& text : {L"D" + std::wstring(98, L'7'), std::wstring(L"D1")}) {
        ASSERT_EQ(Run(c, text).result, QL_OK);
    }
    // The state describes the latest call, which is the one with the short text D1.
    EXPECT_EQ(gen().lastTextLength, 2u);
    if (!c.rangeCheck) {
        EXPECT_TRUE(gen().lastBufferZeroAfterText);
    }
}

// The text is copied into the code generator's buffer in pieces, and
// cleared after the call the same way: every length up to 99 arrives whole,
// after a longer text and after a shorter one, with only zeros behind it
// where zeros are promised.
TEST_P(EachConversion, HandsOverTextsOfEveryLengthWhole) {
    const Conversion& c = GetParam();
    gen().edevAnswer = Device(0x20, 100);
    gen().inspectsBufferTail = !c.rangeCheck;
    // Builds a D followed by the running digits 1 to 9 and 0, so that a lost, doubled or shifted
    // piece changes the text; a row of equal digits would hide it. Length 1 is the D alone.
    const auto textOf = [](std::size_t length) {
        std::wstring text = L"D";
        for (std::size_t i = 1; i < length; ++i) {
            text += static_cast<wchar_t>(L'0' + i % 10);
        }
        return text;
    };
    std::vector<std::size_t> lengths;
    // Counting down, each text follows a longer one, which would show leftovers behind the shorter
    // text. The loop has to stop at 1, since an unsigned length can never drop below 0.
    for (std::size_t length = 99; length >= 1; --length) {
        lengths.push_back(length);
    }
    // Counting up, each text follows a shorter one, which would show places that the clearing for
    // the text before did not reach.
    for (std::size_t length = 1; length <= 99; ++length) {
        lengths.push_back(length);
    }
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        const std::wstring text = textOf(length);
        ASSERT_EQ(Run(c, text).result, QL_OK);
        EXPECT_EQ(std::wstring(gen().lastText), text);
        if (!c.rangeCheck) {
            EXPECT_TRUE(gen().lastBufferZeroAfterText);
        }
    }
}

// A device part of 99 characters reaches the code generator whole; at 100
// the call ends before it. A split number in front does not count.
TEST_P(EachConversion, LimitsTheDevicePartTo99Characters) {
    // D and 98 digits make 99 characters.
    const std::wstring part99 = L"D" + std::wstring(98, L'1');
    const std::wstring part100 = part99 + L"1";
    for (const std::wstring& prefix : {std::wstring(), std::wstring(L"7\t")}) {
        SCOPED_TRACE(prefix.empty() ? "no split number" : "split number");
        // Sets the call counts back, so that the count of 1 further down belongs to the 99
        // character text of this round alone.
        fakes.Reset();
        gen().edevAnswer = Device(0x20, 100);
        EXPECT_EQ(Run(GetParam(), prefix + part99).result, QL_OK);
        // 99 with the prefix as well: the 7 and the tab are taken off before the generator sees
        // the text.
        EXPECT_EQ(gen().lastTextLength, 99u);
        EXPECT_EQ(std::wstring(gen().lastText), part99);

        const Outcome o = Run(GetParam(), prefix + part100);
        EXPECT_EQ(o.result, ERR_DEVICE_NAME);
        EXPECT_EQ(Calls(kFakeChangeTextToEdevcode), 1u) << "not called for 100 characters";
        EXPECT_EQ(o.unit, kUnset);
    }
}

// Block-addressed extended file register text never reaches the code
// generator in this module: its block count is 0.
TEST_P(EachConversion, RefusesBlockAddressedExtendedFileRegisters) {
    // The third row shows that the split number is removed before the block form is recognised.
    // The last has G where R belongs, so it fails by name and not by block number.
    const struct {
        const wchar_t* text;
        uint32_t result;
    } cases[] = {
        {L"ER1\\R10", ERR_BLOCK_NUMBER},
        {L"ER0\\R0", ERR_BLOCK_NUMBER},
        {L"5\tER1\\R10", ERR_BLOCK_NUMBER},
        {L"ER1\\G10", ERR_DEVICE_NAME},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(k.text)));
        const Outcome o = Run(GetParam(), k.text, 10);
        EXPECT_EQ(o.result, k.result);
        EXPECT_EQ(o.points, 10);
        EXPECT_EQ(o.unit, kUnset);
    }
    // No reset in the loop, so this covers the four texts together.
    EXPECT_EQ(Calls(kFakeChangeTextToEdevcode), 0u);
}

// A failing code generator entry turns into a code of the module, never the
// code generator's own.
TEST_P(EachConversion, TurnsCodeGeneratorFailuresIntoItsOwnCodes) {
    const Conversion& c = GetParam();
    // The conversions without range check never call the range entry, so neither its failure nor
    // its answer can reach them.
    const uint32_t rangeFailure = c.rangeCheck ? ERR_DEVICE_NUMBER : QL_OK;
    const struct {
        const char* what;
        // kFakeEntryCount marks a row where no entry fails and only outOfRange is set.
        FakeEntry entry;
        // Only the value 1 means out of range; the last row shows that 2 passes.
        uint16_t outOfRange;
        uint32_t expected;
    } cases[] = {
        {"conversion fails", kFakeChangeTextToEdevcode, 0, ERR_DEVICE_NAME},
        {"kind fails", kFakeCheckEDeviceKind, 0, c.detail ? QL_OK : ERR_DEVICE_NAME},
        {"detail kind fails", kFakeCheckEDeviceKindDetail, 0, c.detail ? ERR_DEVICE_NAME : QL_OK},
        {"range check fails", kFakeCheckEDeviceRange, 0, rangeFailure},
        {"out of range", kFakeEntryCount, 1, rangeFailure},
        {"out of range other than 1", kFakeEntryCount, 2, QL_OK},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Drops the failure scripted for the row before, and the device answer with it, which is
        // why the next line sets that again.
        fakes.Reset();
        gen().edevAnswer = Device(0x20, 100);
        if (k.entry != kFakeEntryCount) gen().result[k.entry] = kFail;
        gen().outOfRange = k.outOfRange;
        const Outcome o = Run(c, L"D100");
        EXPECT_EQ(o.result, k.expected);
        if (o.result != QL_OK) {
            // Unit is not compared here because it depends on the step: a range failure comes
            // after unit has been written, the earlier ones before.
            EXPECT_EQ(o.address, kUnset);
            EXPECT_TRUE(Untouched(o.edev));
        }
    }
}

// --------------------------------------------- attributes, kinds, units

TEST_P(EachConversion, RefusesAttributesAndDevicesUnlessDetailed) {
    const Conversion& c = GetParam();
    // Outside the detail conversions an answer is refused when the option byte is not 0, when a
    // flag other than bit 6 is set, or when the device code is 0x50, 0x51, 0x58 or 0x59. 0xFFBF is
    // the mask of all flags but bit 6. The codes next to the refused ones are listed to pin down
    // the edges.
    const struct {
        const char* what;
        uint8_t deviceCode;
        uint16_t flags;
        uint8_t option;
        bool refused; // by the conversions that are not detail ones
    } cases[] = {
        {"option byte 0x01", 0x20, 0, 0x01, true}, {"option byte 0x80", 0x20, 0, 0x80, true},
        {"flags bit 0", 0x20, 0x0001, 0, true},    {"flags bit 7", 0x20, 0x0080, 0, true},
        {"flags bit 15", 0x20, 0x8000, 0, true},   {"every flag but bit 6", 0x20, 0xFFBF, 0, true},
        {"flags bit 6", 0x20, 0x0040, 0, false},   {"device 0x50", 0x50, 0, 0, true},
        {"device 0x51", 0x51, 0, 0, true},         {"device 0x58", 0x58, 0, 0, true},
        {"device 0x59", 0x59, 0, 0, true},         {"device 0x4F", 0x4F, 0, 0, false},
        {"device 0x52", 0x52, 0, 0, false},        {"device 0x5A", 0x5A, 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EdevCode answer = Device(k.deviceCode, 100);
        answer.Flags = k.flags;
        answer.OptionByte = k.option;
        gen().edevAnswer = answer;
        const Outcome o = Run(c, L"D100");
        // The detail conversions accept each of these answers.
        const bool refused = k.refused && !c.detail;
        EXPECT_EQ(o.result, refused ? ERR_DEVICE_NAME : QL_OK);
        EXPECT_EQ(o.unit, refused ? kUnset : 2u);
    }
}

TEST_P(EachConversion, MapsEachKindToItsDeviceUnit) {
    const Conversion& c = GetParam();
    // Kind 5 is settled by the device code: 0x52 and 0x5A give unit 4, 0x56 gives 3, others are
    // refused. Kinds 9 and 10 exist only for the detail conversions. Kinds below 1 and above 10
    // are refused, tested out to the limits of the type because the kind is signed.
    const struct {
        int16_t kind;
        uint8_t deviceCode;
        uint32_t unit;       // 0: refused
        uint32_t detailUnit; // 0: refused
    } cases[] = {
        {std::numeric_limits<int16_t>::min(), 0x20, 0, 0},
        {-1, 0x20, 0, 0},
        {0, 0x20, 0, 0},
        {1, 0x20, 1, 1},
        {2, 0x20, 2, 2},
        {3, 0x20, 2, 2},
        {4, 0x20, 2, 2},
        {5, 0x52, 4, 4},
        {5, 0x5A, 4, 4},
        {5, 0x56, 3, 3},
        {5, 0x20, 0, 0},
        {5, 0x53, 0, 0},
        {6, 0x20, 3, 3},
        {7, 0x20, 3, 3},
        {8, 0x20, 4, 4},
        {9, 0x20, 0, 2},
        {10, 0x20, 0, 3},
        {11, 0x20, 0, 0},
        {std::numeric_limits<int16_t>::max(), 0x20, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << k.kind << ", device 0x" << std::hex << int{k.deviceCode});
        // Device number 0 is a multiple of 16, so kind 1 is not refused for its alignment and only
        // the mapping is tested.
        gen().edevAnswer = Device(k.deviceCode, 0);
        Kind(k.kind);
        const Outcome o = Run(c, L"X0");
        const uint32_t unit = c.detail ? k.detailUnit : k.unit;
        EXPECT_EQ(o.result, unit == 0 ? ERR_DEVICE_NAME : QL_OK);
        EXPECT_EQ(o.unit, unit == 0 ? kUnset : unit);
        EXPECT_EQ(o.address, unit == 0 ? kUnset : 0u);
    }
}

// TextToEdevcode and TextToEdevcodeNoRangeCheck want a bit device's number
// on a multiple of 16; the test comes before DeviceUnit is written.
TEST_P(EachConversion, TestsBitDeviceNumbersForMultiplesOf16) {
    const Conversion& c = GetParam();
    // The EX and detail conversions take a bit device at any number.
    const bool wantsMultiple = c.id == kPlain || c.id == kNoRange;
    Kind(1);
    // 0xFFFFFFF0 is a multiple of 16 although its top bit is set, so the test has to hold over the
    // full 32 bits.
    for (const uint32_t number : {0u, 16u, 0xFFFFFFF0u, 8u, 1u, 15u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(number);
        gen().edevAnswer = Device(0x90, number);
        const Outcome o = Run(c, L"M0");
        const bool refused = wantsMultiple && (number % 16) != 0;
        EXPECT_EQ(o.result, refused ? ERR_DEVICE_NUMBER : QL_OK);
        // Still unset after a refusal, which fixes the order: alignment first, then unit.
        EXPECT_EQ(o.unit, refused ? kUnset : 1u);
        EXPECT_EQ(o.address, refused ? kUnset : number);
    }
}

// ------------------------------------------------------- device address

TEST_P(EachConversion, FormsTheDeviceAddressFromTheCallersText) {
    const Conversion& c = GetParam();
    // The first matching rule decides. Text starting with ER keeps the low 15 bits: 0x18005
    // becomes 5. Equal device and extension codes add ExtensionNumber shifted up by 16: 5 +
    // 0x20000 = 0x20005. The J row adds 0x10000. The U rows drop the low 12 bits of
    // ExtensionNumber and shift the rest up by 4: 0x3000 becomes 0x30000, plus 10 gives 0x3000A.
    // Otherwise the device number stands alone, as for lower case or a split number in front,
    // where the text no longer starts with the prefix.
    const struct {
        const wchar_t* text;
        uint8_t deviceCode, extensionCode;
        uint32_t deviceNumber, extensionNumber;
        uint32_t address;
    } cases[] = {
        {L"ER10", 0x2F, 0, 0x18005, 7, 0x5},
        {L"ER10", 0x2F, 0x2F, 0x18005, 7, 0x5}, // ER before equal codes
        {L"er10", 0x2F, 0, 0x18005, 7, 0x18005},
        {L"5\tER10", 0x2F, 0, 0x18005, 7, 0x18005},
        {L"D5", 0x20, 0x20, 5, 2, 0x20005},
        {L"D5", 0x20, 0x20, 0x20000, 0xFFFFFFFF, 0x10000}, // wraps in 32 bits
        {L"J1\\W10", 0xB4, 0xD1, 0x10, 0x1234, 0x10010},
        {L"J1\\W10", 0xB4, 0xB4, 0x10, 0x1234, 0x12340010}, // equal codes before J
        {L"U3\\G10", 0x23, 0xD0, 10, 0x3000, 0x3000A},
        {L"U3\\G10", 0x23, 0xD0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEFFFF},
        {L"u3\\G10", 0x23, 0xD0, 10, 0x3000, 10},
        {L"5\tU3\\G10", 0x23, 0, 10, 0x3000, 10},
        {L"D100", 0x20, 0xD1, 100, 0x3000, 100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(k.text)));
        gen().edevAnswer = Device(k.deviceCode, k.deviceNumber, k.extensionCode, k.extensionNumber);
        const Outcome o = Run(c, k.text);
        EXPECT_EQ(o.result, QL_OK);
        EXPECT_EQ(o.address, k.address);
    }
}

// Linear extended file register text: the object's extended file register
// size is 0, so the conversions with range check refuse every number before
// asking the code generator for a range; the others form the address.
TEST_P(EachConversion, LinearExtendedFileRegisterText) {
    const Conversion& c = GetParam();
    // The address is DeviceNumber plus ExtensionNumber shifted up by 16: 0x10 + 0x30000 = 0x30010.
    // In the third row 0x20000 + 0xFFFF0000 wraps in 32 bits to 0x10000.
    const struct {
        const wchar_t* text;
        uint32_t deviceNumber, extensionNumber;
        uint32_t address;
    } cases[] = {
        {L"ZR100", 0x10, 3, 0x30010},
        {L"ZR0", 0, 0, 0},
        {L"ZR1", 0x20000, 0xFFFFFFFF, 0x10000},
        {L"5\tZR100", 0x10, 3, 0x10}, // the prefix decides on the caller's text
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(k.text)));
        fakes.Reset();
        // The extension code is 0 and differs from the device code, so the high half of the
        // address can only come from the ZR rule.
        gen().edevAnswer = Device(0x9C, k.deviceNumber, 0, k.extensionNumber);
        const Outcome o = Run(c, k.text, 1);
        // Zero for both groups: one refuses before asking, the other never asks.
        EXPECT_EQ(Calls(kFakeCheckEDeviceRange), 0u);
        EXPECT_EQ(Calls(kFakeReadEDeviceRange), 0u);
        // Written even when the number is then refused, since the unit comes before the range
        // step.
        EXPECT_EQ(o.unit, 2u);
        if (c.rangeCheck) {
            // Holds for the text with a split number as well: the prefix changes how the address
            // is formed, but not this refusal.
            EXPECT_EQ(o.result, ERR_DEVICE_NUMBER);
            EXPECT_EQ(o.address, kUnset);
        } else {
            EXPECT_EQ(o.result, QL_OK);
            EXPECT_EQ(o.address, k.address);
        }
        EXPECT_EQ(o.points, 1);
    }
}

// ------------------------------------------------------------- points

struct Expect {
    // QL_OK, written as 0 in the table, or one of the short names P and N defined below.
    uint32_t result;
    int32_t points; // the point count afterwards
};

// One device, one range and one point count, with the outcome for each of the three conversions
// that check a range. The others never count points and have a test of their own.
struct PointsCase {
    const char* what;
    int16_t kind;
    // 0x22 with a word kind has its own counting rule in the plain and EX conversions.
    uint8_t deviceCode;
    uint32_t deviceNumber;
    // The end of the points may reach size + extra but not pass it. The sum is formed in 64 bits
    // and may wrap, which one row uses on purpose.
    uint64_t size, extra;
    int32_t points;
    // In the order of the first three ConversionId values, because the test picks them by id.
    Expect plain, ex, detail;
};

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr uint32_t P = ERR_DEVICE_POINTS;
constexpr uint32_t N = ERR_DEVICE_NUMBER;

// A bit device ends at number + 16 * points, or number + points in EX: 16 + 4 * 16 = 80 passes 64,
// and (64 - 16) / 16 = 3 fit. Word devices count one number a point. For 0x22 the plain and EX
// conversions compare four times the numbers and ignore extra: 10 * 4 + 9 = 49 passes 48, and 8
// fit. An end below zero is refused too: 16 - 2 * 16 = -16. With bit 31 set the address counts as
// negative, so 2^27 bit points from 0x80000000 end at exactly 0.
const PointsCase kPointsCases[] = {
    // Bit devices: 16 device numbers per point, except in TextToEdevcodeEX.
    {"bit 16+3*16 reaches the end", 1, 0x90, 16, 64, 0, 3, {0, 3}, {0, 3}, {0, 3}},
    {"bit 16+4*16 passes it", 1, 0x90, 16, 64, 0, 4, {P, 3}, {0, 4}, {P, 3}},
    {"bit RangeExtra widens the limit", 1, 0x90, 16, 64, 16, 4, {0, 4}, {0, 4}, {0, 4}},
    {"bit at 8, 56 points", 1, 0x90, 8, 64, 0, 56, {N, 56}, {0, 56}, {P, 3}},
    {"bit at 8, 57 points", 1, 0x90, 8, 64, 0, 57, {N, 57}, {P, 56}, {P, 3}},
    {"bit past the end truncates toward zero", 1, 0x90, 160, 60, 0, 1, {P, -6}, {P, -100}, {P, -6}},
    {"bit count widened before * 16", 1, 0x90, 0, 64, 0, 0x10000000, {P, 4}, {P, 64}, {P, 4}},
    {"bit -2 points from 32", 1, 0x90, 32, 64, 0, -2, {0, -2}, {0, -2}, {0, -2}},
    {"bit -2 points from 16", 1, 0x90, 16, 64, 0, -2, {P, 3}, {0, -2}, {P, 3}},
    // Word devices.
    {"word 100+20 reaches the end", 2, 0x20, 100, 120, 0, 20, {0, 20}, {0, 20}, {0, 20}},
    {"word 100+25 passes it", 2, 0x20, 100, 120, 0, 25, {P, 20}, {P, 20}, {P, 20}},
    {"word RangeExtra 5", 2, 0x20, 100, 120, 5, 25, {0, 25}, {0, 25}, {0, 25}},
    {"word RangeExtra 5, fit from RangeSize", 2, 0x20, 100, 120, 5, 26, {P, 20}, {P, 20}, {P, 20}},
    {"word 0 points", 2, 0x20, 120, 120, 0, 0, {0, 0}, {0, 0}, {0, 0}},
    {"word past the end", 2, 0x20, 130, 120, 0, 1, {P, -10}, {P, -10}, {P, -10}},
    {"word -2 points from 100", 2, 0x20, 100, 120, 0, -2, {0, -2}, {0, -2}, {0, -2}},
    {"word -2 points from 0", 2, 0x20, 0, 120, 0, -2, {P, 120}, {P, 120}, {P, 120}},
    {"word most negative count", 2, 0x20, 100, 120, 0, kMin32, {P, 20}, {P, 20}, {P, 20}},
    {"word address with bit 31 is negative",
     2,
     0x20,
     0x80000000u,
     0x100,
     0,
     10,
     {P, kMin32 + 0x100},
     {P, kMin32 + 0x100},
     {P, kMin32 + 0x100}},
    {"bit address with bit 31 is negative: 2^27 points end at 0",
     1,
     0x90,
     0x80000000u,
     64,
     0,
     0x08000000,
     {0, 0x08000000},
     {P, kMin32 + 64},
     {0, 0x08000000}},
    {"word address with bit 31 against a wide range",
     2,
     0x20,
     0x80000000u,
     0x100000000u,
     0,
     10,
     {P, kMin32},
     {P, kMin32},
     {P, kMin32}},
    {"word limit wraps, fit from the lower half",
     2,
     0x20,
     100,
     0x100000078u,
     0xFFFFFFFF00000000u,
     25,
     {P, 20},
     {P, 20},
     {P, 20}},
    // Device code 0x22: four points per device number, not in the detail one.
    {"0x22 10*4+9 against 48", 2, 0x22, 10, 12, 0, 9, {P, 8}, {P, 8}, {P, 2}},
    {"0x22 10*4+8 against 48", 2, 0x22, 10, 12, 0, 8, {0, 8}, {0, 8}, {P, 2}},
    {"0x22 10+2 reaches 12", 2, 0x22, 10, 12, 0, 2, {0, 2}, {0, 2}, {0, 2}},
    {"0x22 10+3 passes 12", 2, 0x22, 10, 12, 0, 3, {0, 3}, {0, 3}, {P, 2}},
    {"0x22 without RangeExtra", 2, 0x22, 10, 12, 100, 9, {P, 8}, {P, 8}, {0, 9}},
    {"0x22 in 64 bits", 2, 0x22, 0x40000000u, 0x40000001u, 0, 5, {P, 4}, {P, 4}, {P, 1}},
    {"0x22 bit device counts as bit", 1, 0x22, 16, 64, 0, 4, {P, 3}, {0, 4}, {P, 3}},
};

void PrintTo(const PointsCase& k, std::ostream* os) { *os << k.what; }

class PointsTest : public TextConversionTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(PointsTest, CountsPointsAgainstTheRange) {
    const PointsCase& k = GetParam();
    // Indexed by c.id, which works because kPlain, kEX and kDetail are the values 0, 1 and 2.
    const Expect* expected[] = {&k.plain, &k.ex, &k.detail};
    for (const Conversion& c : {kAll[kPlain], kAll[kEX], kAll[kDetail]}) {
        SCOPED_TRACE(c.name);
        const Expect& e = *expected[c.id];
        gen().edevAnswer = Device(k.deviceCode, k.deviceNumber);
        Kind(k.kind);
        Range(k.size, k.extra);
        const Outcome o = Run(c, L"X0", k.points);
        EXPECT_EQ(o.result, e.result);
        EXPECT_EQ(o.points, e.points);
        if (e.result == ERR_DEVICE_POINTS) {
            EXPECT_EQ(o.address, k.deviceNumber) << "written before the points check";
            // The record is handed over only after the points check, so a caller that gets this
            // error has an address but no record.
            EXPECT_TRUE(Untouched(o.edev));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsTest, ::testing::ValuesIn(kPointsCases));

TEST_F(TextConversionTest, NoRangeLetsAnyPointCountPass) {
    // With this result the values are not used: a size of 10 would otherwise refuse D100 for any
    // of these counts.
    gen().result[kFakeReadEDeviceRange] = GEN_NO_RANGE;
    Range(10);
    for (const Conversion& c : {kAll[kPlain], kAll[kEX], kAll[kDetail]}) {
        for (const int32_t points : {1000000, -2, kMin32}) {
            const Outcome o = Run(c, L"D100", points);
            EXPECT_EQ(o.result, QL_OK) << c.name << " " << points;
            EXPECT_EQ(o.points, points);
        }
    }
}

// Any other answer of "ReadEDeviceRange" is not a failure: the values count.
TEST_F(TextConversionTest, OtherRangeResultsGoOnWithTheValues) {
    // The result is a failure code, yet the size of 120 still counts: 100 + 20 just fits, and 25
    // is refused with 20 written back.
    gen().result[kFakeReadEDeviceRange] = kFail;
    Range(120);
    EXPECT_EQ(Run(kAll[kPlain], L"D100", 20).result, QL_OK);
    const Outcome o = Run(kAll[kPlain], L"D100", 25);
    EXPECT_EQ(o.result, ERR_DEVICE_POINTS);
    EXPECT_EQ(o.points, 20);
}

TEST_F(TextConversionTest, PointCountMinusOneAsksForNoRange) {
    // A size of 0 would refuse D100 with any count that is checked, so success shows the check was
    // left out.
    Range(0);
    for (const Conversion& c : kAll) {
        const Outcome o = Run(c, L"D100", kNoPoints);
        EXPECT_EQ(o.result, QL_OK) << c.name;
        EXPECT_EQ(o.points, kNoPoints);
    }
    EXPECT_EQ(Calls(kFakeReadEDeviceRange), 0u);
}

TEST_F(TextConversionTest, ConversionsWithoutRangeCheckNeverCountPoints) {
    // Would turn into a number error at once if one of these conversions asked for the range
    // check.
    gen().outOfRange = 1;
    for (const PointsCase& k : kPointsCases) {
        for (const Conversion& c : {kAll[kNoRange], kAll[kNoRangeEX], kAll[kDetailNoRange]}) {
            SCOPED_TRACE(::testing::Message() << c.name << ": " << k.what);
            // The only refusal left is the alignment rule of kNoRange, which the rows with a bit
            // device at 8 run into.
            const bool bitMisaligned = c.id == kNoRange && k.kind == 1 && k.deviceNumber % 16;
            gen().edevAnswer = Device(k.deviceCode, k.deviceNumber);
            Kind(k.kind);
            Range(k.size, k.extra);
            const Outcome o = Run(c, L"X0", k.points);
            EXPECT_EQ(o.result, bitMisaligned ? ERR_DEVICE_NUMBER : QL_OK);
            EXPECT_EQ(o.points, k.points);
        }
    }
    EXPECT_EQ(Calls(kFakeCheckEDeviceRange), 0u);
    EXPECT_EQ(Calls(kFakeReadEDeviceRange), 0u);
}

// ------------------------------------------------ split number rules

struct SplitExpect {
    // The extension part of the record after the split number has been applied, or the reason for
    // the refusal.
    uint32_t result;
    uint8_t extensionCode;
    uint32_t extensionNumber;
};

// One text with the attributes and the extension code that the generator returns for it, and the
// outcome in each conversion.
struct SplitCase {
    const char* what;
    const wchar_t* text;
    uint16_t flags;
    uint8_t option;
    uint8_t extensionCode;                          // as the code generator gives it
    std::array<SplitExpect, kConversions> expected; // by ConversionId
};

// The code generator's ExtensionNumber; odd, so that a split number of 0
// shows that nothing of the low half it replaces stays.
constexpr uint32_t G = 0x12345679u;
constexpr uint32_t NAME = ERR_DEVICE_NAME;
// The two zeros are not compared: after a refusal the test asks for an untouched record instead.
constexpr SplitExpect kRefused{NAME, 0, 0};

// The short forms store the whole number under code 216 when flags bit 6 is set, the EX ones even
// without it. An extension code the generator already gave leads to a refusal, except that 211
// becomes 218 without range check. The detail forms do not refuse here and work in 16-bit halves:
// bit 6 puts the number in the low half, bit 15 or option bit 7 in the high half, and a half not
// asked for loses G's upper part but keeps 0x5679. So 65541, which is 0x10005, is stored whole or
// as 5. A number of -1 counts as none.
const SplitCase kSplitCases[] = {
    {"bit 6, no extension",
     L"5\tD100",
     0x0040,
     0,
     0,
     {{{0, 216, 5}, {0, 216, 5}, {0, 216, 5}, {0, 216, 5}, {0, 216, 5}, {0, 216, 5}}}},
    {"no bit 6, no extension",
     L"5\tD100",
     0,
     0,
     0,
     {{{0, 0, G}, {0, 216, 5}, {0, 0, 0x5679}, {0, 0, G}, {0, 216, 5}, {0, 0, 0x5679}}}},
    {"bit 6, extension 211",
     L"5\tD100",
     0x0040,
     0,
     211,
     {{kRefused, kRefused, {0, 216, 5}, {0, 218, 5}, {0, 218, 5}, {0, 218, 5}}}},
    {"no bit 6, extension 211",
     L"5\tD100",
     0,
     0,
     211,
     {{{0, 211, G}, kRefused, {0, 211, 0x5679}, {0, 211, G}, {0, 218, 5}, {0, 211, 0x5679}}}},
    {"bit 6, extension 0x21",
     L"5\tD100",
     0x0040,
     0,
     0x21,
     {{kRefused, kRefused, {0, 216, 5}, kRefused, kRefused, {0, 216, 5}}}},
    {"no bit 6, extension 0x21",
     L"5\tD100",
     0,
     0,
     0x21,
     {{{0, 0x21, G}, kRefused, {0, 0x21, 0x5679}, {0, 0x21, G}, kRefused, {0, 0x21, 0x5679}}}},
    {"bits 6 and 15",
     L"5\tD100",
     0x8040,
     0,
     0,
     {{kRefused, kRefused, {0, 216, 0x50005}, kRefused, kRefused, {0, 216, 0x50005}}}},
    {"bit 15 alone",
     L"5\tD100",
     0x8000,
     0,
     0,
     {{kRefused, kRefused, {0, 0, 0x55679}, kRefused, kRefused, {0, 0, 0x55679}}}},
    {"bit 6 and option bit 7, extension 211",
     L"5\tD100",
     0x0040,
     0x80,
     211,
     {{kRefused, kRefused, {0, 216, 0x50005}, kRefused, kRefused, {0, 218, 0x50005}}}},
    {"option bit 7 alone",
     L"5\tD100",
     0,
     0x80,
     0,
     {{kRefused, kRefused, {0, 0, 0x55679}, kRefused, kRefused, {0, 0, 0x55679}}}},
    {"option bits but 7",
     L"5\tD100",
     0,
     0x7F,
     0,
     {{kRefused, kRefused, {0, 0, 0x5679}, kRefused, kRefused, {0, 0, 0x5679}}}},
    {"beyond 16 bits, bit 6",
     L"65541\tD100",
     0x0040,
     0,
     0,
     {{{0, 216, 65541},
       {0, 216, 65541},
       {0, 216, 5},
       {0, 216, 65541},
       {0, 216, 65541},
       {0, 216, 5}}}},
    {"beyond 16 bits, bits 6 and 15",
     L"65541\tD100",
     0x8040,
     0,
     0,
     {{kRefused, kRefused, {0, 216, 0x50005}, kRefused, kRefused, {0, 216, 0x50005}}}},
    {"negative",
     L"-5\tD100",
     0x0040,
     0,
     0,
     {{{0, 216, 0xFFFFFFFB},
       {0, 216, 0xFFFFFFFB},
       {0, 216, 0xFFFB},
       {0, 216, 0xFFFFFFFB},
       {0, 216, 0xFFFFFFFB},
       {0, 216, 0xFFFB}}}},
    {"zero",
     L"0\tD100",
     0x0040,
     0,
     0,
     {{{0, 216, 0}, {0, 216, 0}, {0, 216, 0}, {0, 216, 0}, {0, 216, 0}, {0, 216, 0}}}},
    {"no tab",
     L"D100",
     0x0040,
     0,
     211,
     {{{0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}}}},
    {"minus one is no split number",
     L"-1\tD100",
     0x0040,
     0,
     211,
     {{{0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}, {0, 211, G}}}},
};

void PrintTo(const SplitCase& k, std::ostream* os) { *os << k.what; }

class SplitNumberTest : public TextConversionTest,
                        public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitNumberTest, AppliesTheSplitNumberByEachConversionsRule) {
    const SplitCase& k = GetParam();
    for (const Conversion& c : kAll) {
        SCOPED_TRACE(c.name);
        const SplitExpect& e = k.expected[c.id];
        EdevCode answer = Device(0x20, 100, k.extensionCode, G);
        answer.Flags = k.flags;
        answer.OptionByte = k.option;
        answer.AuxWord = 0xBEEF;
        gen().edevAnswer = answer;
        // 100 + 3 points lie far inside 1000, so a refusal can only come from the attributes or
        // the split number rule.
        Range(1000);
        const Outcome o = Run(c, k.text, 3);
        ASSERT_EQ(o.result, e.result);
        if (e.result != QL_OK) {
            // Step 12 comes last: unit and address are written, the record is not.
            const bool attributesRefused = (k.flags & 0xFFBF) != 0 || k.option != 0;
            // Refused attributes end the call before the unit is known. A refusal by the split
            // number rule comes after both outputs were written.
            EXPECT_EQ(o.unit, attributesRefused ? kUnset : 2u);
            EXPECT_EQ(o.address, attributesRefused ? kUnset : 100u);
            EXPECT_TRUE(Untouched(o.edev));
            continue;
        }
        const Fields f = FieldsOf(o.edev);
        EXPECT_EQ(o.address, 100u);
        EXPECT_EQ(f.deviceCode, 0x20u);
        EXPECT_EQ(f.deviceNumber, 100u);
        EXPECT_EQ(f.extensionCode, e.extensionCode);
        EXPECT_EQ(f.extensionNumber, e.extensionNumber);
        // The short forms do not hand over these fields, so they still show the preset pattern.
        EXPECT_EQ(f.flags, c.detail ? k.flags : 0xEEEEu);
        EXPECT_EQ(f.auxWord, c.detail ? 0xBEEFu : 0xEEEEu);
        EXPECT_EQ(f.optionByte, c.detail ? k.option : 0xEEu);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitNumberTest, ::testing::ValuesIn(kSplitCases));

// The address and the points check use the code generator's extension; the
// split number replaces it only afterwards.
TEST_P(EachConversion, SplitNumberComesAfterAddressAndPoints) {
    const Conversion& c = GetParam();
    EdevCode answer = Device(0, 7, 0, 2); // DeviceCode equals ExtensionCode
    // Bit 6 makes all six conversions store the split number, so one expectation serves them.
    answer.Flags = 0x0040;
    gen().edevAnswer = answer;
    // The address is 7 + 0x20000 = 0x20007, which leaves 0x20010 - 0x20007 = 9 points. Had the
    // split number gone in first, the extension code would be 216, no longer equal to the device
    // code, and the address only 7.
    Range(0x20010);
    const Outcome o = Run(c, L"5\tX7", 9);
    ASSERT_EQ(o.result, QL_OK);
    EXPECT_EQ(o.address, 0x20007u);
    EXPECT_EQ(FieldsOf(o.edev).extensionCode, 216u);
    EXPECT_EQ(FieldsOf(o.edev).extensionNumber & 0xFFFFu, 5u);
    if (c.rangeCheck) {
        // One point more than fits. The 9 that comes back shows that the generator's extension
        // also went into this sum.
        const Outcome tooMany = Run(c, L"5\tX7", 10);
        EXPECT_EQ(tooMany.result, ERR_DEVICE_POINTS);
        EXPECT_EQ(tooMany.points, 9);
    }
}

// --------------------------------------------------- caller's record

// A caller of a short-form conversion may pass a buffer of exactly 10 bytes.
class ShortFormConversion : public EachConversion {};

// A derived fixture needs its own instantiation. The detail conversions are left out because they
// write all 16 bytes.
INSTANTIATE_TEST_SUITE_P(ShortForm, ShortFormConversion,
                         ::testing::Values(kAll[kPlain], kAll[kEX], kAll[kNoRange],
                                           kAll[kNoRangeEX]),
                         ConversionName);

TEST_P(ShortFormConversion, WritesNoMoreThanTheShortForm) {
    const Conversion& c = GetParam();
    EdevCode answer = Device(0x20, 100, 0, 0x11223344);
    // With bit 6 the plain conversions store the split number too, so the second text changes the
    // extension in all four.
    answer.Flags = 0x0040;
    answer.AuxWord = 0x7777;
    answer.LastByte = 0x99;
    gen().edevAnswer = answer;
    for (const wchar_t* text : {L"D100", L"5\tD100"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
        // A heap block of exactly 10 bytes, so that a memory checker can report a write behind it,
        // which the comparison below could not see.
        const std::unique_ptr<uint8_t[]> shortForm(new uint8_t[10]);
        std::memset(shortForm.get(), kUnsetByte, 10);
        qltext::Text t(text);
        int32_t points = kNoPoints;
        uint32_t unit = kUnset, address = kUnset;
        ASSERT_EQ(Call(cpu, c, t.get(), reinterpret_cast<EdevCode*>(shortForm.get()), &points,
                       &unit, &address),
                  QL_OK);
        EdevCode expected = answer;
        // Only the text with the split number 5 replaces the generator's extension.
        if (text[0] == L'5') {
            expected.ExtensionCode = 216;
            expected.ExtensionNumber = 5;
        }
        EXPECT_TRUE(SameBytes(shortForm.get(), &expected, 10));
    }
}

// A null record: the same result and the same other outputs, nothing written.
TEST_P(EachConversion, NullRecordGivesTheSameResults) {
    const Conversion& c = GetParam();
    EdevCode answer = Device(0x20, 100);
    answer.Flags = 0x0040;
    gen().edevAnswer = answer;
    // From 100 up to 110 there is room for 10 points: the counts cover no check, an exact fit and
    // one too many.
    Range(110);
    for (const int32_t points : {kNoPoints, 10, 11}) {
        for (const wchar_t* text : {L"D100", L"5\tD100"}) {
            SCOPED_TRACE(::testing::Message() << points << " points");
            const Outcome withRecord = Run(c, text, points);
            qltext::Text t(text);
            Outcome without{0, points, kUnset, kUnset, {}};
            without.result =
                Call(cpu, c, t.get(), nullptr, &without.points, &without.unit, &without.address);
            // Compared with the run that had a record and not with constants, so the test holds
            // for each conversion whatever its own result is.
            EXPECT_EQ(without.result, withRecord.result);
            EXPECT_EQ(without.points, withRecord.points);
            EXPECT_EQ(without.unit, withRecord.unit);
            EXPECT_EQ(without.address, withRecord.address);
        }
    }
}

// ------------------------------------- outputs after a failing step

TEST_F(TextConversionTest, OutputsWrittenBeforeTheFailingStep) {
    using Script = void (*)(FakeState&);
    // Each row makes one step of the plain conversion fail while the steps before it succeed. Unit
    // is there from step 9 on and address from step 11 on, so moving a step would change these
    // columns. The points change only in step 11: 100 + 10 passes 105, and 5 fit.
    const struct {
        const char* what;
        // Null stands for a text of 100 characters, one too many for the length step.
        const wchar_t* text;
        // Changes just the state that its row needs, on top of the defaults set in the loop.
        Script script;
        uint32_t result;
        bool unit, address;
        int32_t points;
    } cases[] = {
        {"2. block number", L"ER1\\R0", [](FakeState&) {}, ERR_BLOCK_NUMBER, false, false, 10},
        {"3. length", nullptr, [](FakeState&) {}, ERR_DEVICE_NAME, false, false, 10},
        {"4. conversion", L"D100", [](FakeState& s) { s.result[kFakeChangeTextToEdevcode] = 1; },
         ERR_DEVICE_NAME, false, false, 10},
        {"5. attributes", L"D100", [](FakeState& s) { s.edevAnswer.OptionByte = 1; },
         ERR_DEVICE_NAME, false, false, 10},
        {"6. device", L"D100", [](FakeState& s) { s.edevAnswer.DeviceCode = 0x58; },
         ERR_DEVICE_NAME, false, false, 10},
        {"7. kind", L"D100", [](FakeState& s) { s.result[kFakeCheckEDeviceKind] = 1; },
         ERR_DEVICE_NAME, false, false, 10},
        {"8. kind 0", L"D100", [](FakeState& s) { s.edevKind = 0; }, ERR_DEVICE_NAME, false, false,
         10},
        {"8. multiple of 16", L"D100", [](FakeState& s) { s.edevKind = 1; }, ERR_DEVICE_NUMBER,
         false, false, 10},
        {"9. range", L"D100", [](FakeState& s) { s.outOfRange = 1; }, ERR_DEVICE_NUMBER, true,
         false, 10},
        {"11. points", L"D100", [](FakeState& s) { s.rangeSize = 105; }, ERR_DEVICE_POINTS, true,
         true, 5},
        {"12. split number", L"5\tD100",
         [](FakeState& s) {
             // Bit 6 asks for the split number to be stored, while extension code 0x21 already
             // fills the place; the two together make the last step refuse.
             s.edevAnswer.Flags = 0x40;
             s.edevAnswer.ExtensionCode = 0x21;
         },
         ERR_DEVICE_NAME, true, true, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        fakes.Reset();
        gen().edevAnswer = Device(0x20, 100);
        gen().rangeSize = 1000;
        // Runs after the defaults, which would otherwise overwrite what the script sets.
        k.script(gen());
        const std::wstring text = k.text != nullptr ? k.text : std::wstring(100, L'D');
        const Outcome o = Run(kAll[kPlain], text, 10);
        EXPECT_EQ(o.result, k.result);
        EXPECT_EQ(o.unit, k.unit ? 2u : kUnset);
        EXPECT_EQ(o.address, k.address ? 100u : kUnset);
        EXPECT_EQ(o.points, k.points);
        // Holds even for the last step: the record is written only when nothing can fail any more.
        EXPECT_TRUE(Untouched(o.edev));
    }
}

} // namespace
