// The module end to end with the project's reference code generator
// (refgen/, QLRefCodeGen) registered under all three keys: the check
// conversions for every device, points, text back from records, the size
// check, the monitor sequence and the NOP code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using qltest::TestRegistry;

// Runs the module's exports against a real generator instead of a scripted fake, so the expected
// values are what the two produce together. SetUp registers the generator, then opens one object
// with CPU code 0x215, and the tests share it through cpu. Conversions go through Convert and
// TextOf, which build a request around local storage and return what the export wrote. The check
// tests cross a table of exports with a table of designations, so a new row in either is tried
// against the whole of the other. Objects come from Opened, which records them for TearDown to
// delete.
constexpr uint32_t kKtrCpuCode = 0x215;
// Codes the bridge routes to the W and WPQ keys; the reference generator
// serves only the KTR codes 0x210 to 0x21F and refuses these in its "Open".
constexpr uint32_t kUnservedCpuCodes[] = {0x300, 0x1011};
// The reference generator's "not open" result (refgen/public/RefGenResults.h).
constexpr uint32_t kReferenceNotOpen = 0x04080103u;

// Narrows character by character, which is right only for ASCII; the designations here are ASCII,
// tab and backslash included. It lets wide texts appear readably in traces and failed comparisons.
std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

// Holds the registration, the default object and the list of objects to delete. A test that needs
// another CPU code calls Opened again and must not delete the result itself.
class ReferenceCodeGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Opened: the factory looks up the code generators in the registry when
        // it builds an object.
        registry.RegisterCodeGenerators(L"QLRefCodeGen", L"QLRefCodeGen", L"QLRefCodeGen");
        cpu = Opened(kKtrCpuCode);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use cpu
        // without testing it for null.
        ASSERT_NE(cpu, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion, so an object opened halfway through a test
        // is still deleted.
        for (QLCommunicationCPU* object : objects_) DeleteCPU(object);
    }

    // Creates an object, records it and loads a parameter list for the given CPU code. The result
    // of DeviceCheckTableMake2 is not looked at, so a non-null object comes back even for a CPU
    // code the generator refuses; the last test depends on that.
    QLCommunicationCPU* Opened(uint32_t cpuCode) {
        QLCommunicationCPU* object = CommunicationCPUKTR();
        if (object == nullptr) return nullptr;
        // Recorded before the table is made, so that TearDown owns the object whatever happens
        // next.
        objects_.push_back(object);
        const std::vector<uint8_t> list = qltest::ParameterList(qltest::ParameterWords({}));
        DeviceCheckTableMake2(object, list.data(), cpuCode);
        return object;
    }

    // What one text conversion left behind. The points field is both input and output: it carries
    // the count asked for into the call and the module's answer out of it.
    struct Converted {
        uint32_t result;
        EdevCode record;
        int32_t points;
        uint32_t unit;
        uint32_t address;
    };
    // Converts one text on the shared object; ex picks DeviceConvertEX over DeviceConvert for the
    // same request type. The default of -1 points leaves the point count unchecked.
    Converted Convert(const std::wstring& text, uint32_t type, bool ex = false,
                      int32_t points = -1) const {
        qltext::Text device(text);
        // The record starts as zeros, so a DeviceCode of 0 after a refused conversion shows that
        // no device was handed out.
        Converted out{0, {}, points, 0, 0};
        // The request points into the local result, so the export writes straight into what is
        // returned.
        qltext::ConvertCall request(type, device.get(), &out.record, &out.points, &out.unit,
                                    &out.address);
        out.result = ex ? DeviceConvertEX(cpu, request.get()) : DeviceConvert(cpu, request.get());
        return out;
    }

    // Converts a record back to text, in the buffer the caller supplies. After a refusal the
    // caller can therefore see whether its old content survived.
    uint32_t TextOf(const EdevCode& record, qltext::Text* text) const {
        // The request takes a pointer to a record that can be written, so the caller's const
        // record is copied first.
        EdevCode copy = record;
        qltext::ConvertCall request(kConvertEdevcodeToText, text->get(), &copy);
        return DeviceConvert(cpu, request.get());
    }

    TestRegistry registry;
    QLCommunicationCPU* cpu = nullptr;

private:
    std::vector<QLCommunicationCPU*> objects_;
};

// ------------------------------------------------------------------ check

using CheckFunction = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

// One export together with one setting of the detail field, so the same function can appear twice
// in the table.
struct CheckVariant {
    const char* name;
    CheckFunction check;
    uint32_t detail;
    // Tells the extended file register test which result to expect: true means ZR70000 is refused.
    bool rangeCheck;
};

const CheckVariant kCheckVariants[] = {
    {"DeviceCheckConvert", DeviceCheckConvert, 0, true},
    {"DeviceCheckConvert detail", DeviceCheckConvert, 1, true},
    {"DeviceCheckConvertEX", DeviceCheckConvertEX, 0, true},
    {"DeviceCheckConvertNoRangeCheck", DeviceCheckConvertNoRangeCheck, 0, false},
    {"DeviceCheckConvertNoRangeCheck detail", DeviceCheckConvertNoRangeCheck, 1, false},
    {"DeviceCheckConvertNoRangeCheckEX", DeviceCheckConvertNoRangeCheckEX, 0, false},
};

// One designation and the parts the check must split it into. The name is everything before the
// last number, so U3\G10 gives U3\G and the address 10.
struct CheckCase {
    const wchar_t* text;
    const wchar_t* name;
    uint32_t radix;
    // 1 for a bit device, 2 for a word device and 3 for a double word device such as LZ or LCN.
    uint32_t unit;
    // The last number read in the device's radix: X20 is octal and gives 16, W1F is hexadecimal
    // and gives 31, Y17760 is octal and gives 8176.
    uint32_t address;
};

// One designation of every device of the device name table (bit devices at
// multiples of 16, which every variant accepts), and those with a second
// number.
const CheckCase kCheckCases[] = {
    {L"M16", L"M", 10, 1, 16},
    {L"SM32", L"SM", 10, 1, 32},
    {L"L0", L"L", 10, 1, 0},
    {L"F16", L"F", 10, 1, 16},
    {L"S48", L"S", 10, 1, 48},
    {L"X20", L"X", 8, 1, 16},
    {L"Y17760", L"Y", 8, 1, 8176},
    {L"B10", L"B", 16, 1, 16},
    {L"SB7F0", L"SB", 16, 1, 0x7F0},
    {L"DX40", L"DX", 8, 1, 32},
    {L"DY0", L"DY", 8, 1, 0},
    {L"D100", L"D", 10, 2, 100},
    {L"SD10", L"SD", 10, 2, 10},
    {L"G10", L"G", 10, 2, 10},
    {L"R32767", L"R", 10, 2, 32767},
    {L"W1F", L"W", 16, 2, 31},
    {L"SW1F", L"SW", 16, 2, 31},
    {L"Q3FF", L"Q", 16, 2, 0x3FF},
    {L"TC16", L"TC", 10, 1, 16},
    {L"TS16", L"TS", 10, 1, 16},
    {L"TN5", L"TN", 10, 2, 5},
    {L"CC16", L"CC", 10, 1, 16},
    {L"CS16", L"CS", 10, 1, 16},
    {L"CN5", L"CN", 10, 2, 5},
    {L"STC16", L"STC", 10, 1, 16},
    {L"STS16", L"STS", 10, 1, 16},
    {L"STN5", L"STN", 10, 2, 5},
    {L"LCC16", L"LCC", 10, 1, 16},
    {L"LCS16", L"LCS", 10, 1, 16},
    {L"LCN5", L"LCN", 10, 3, 5},
    {L"Z5", L"Z", 10, 2, 5},
    {L"LZ1", L"LZ", 10, 3, 1},
    {L"U3F", L"U", 16, 2, 0x3F},
    {L"GV:10", L"GV:", 10, 2, 10},
    {L"UV:10", L"UV:", 10, 2, 10},
    {L"LV:10", L"LV:", 10, 2, 10},
    {L"LLV:10", L"LLV:", 10, 2, 10},
    {L"U3\\G10", L"U3\\G", 10, 2, 10},
    {L"U3E0\\G10000", L"U3E0\\G", 10, 2, 10000},
    {L"J1\\X20", L"J1\\X", 8, 1, 16},
    {L"J239\\W1F", L"J239\\W", 16, 2, 31},
};

TEST_F(ReferenceCodeGenerator, ChecksEveryDeviceInEveryVariant) {
    for (const CheckVariant& variant : kCheckVariants) {
        for (const CheckCase& c : kCheckCases) {
            SCOPED_TRACE(std::string(variant.name) + " " + Narrow(c.text));
            qltext::CheckRequest request(c.text, -1, variant.detail);
            // The fields below mean something only after a success, so the first refusal ends the
            // test.
            ASSERT_EQ(variant.check(cpu, request.get()), QL_OK);
            EXPECT_EQ(Narrow(request.normalizedName()), Narrow(c.name));
            EXPECT_EQ(request->Radix, c.radix);
            EXPECT_EQ(request->DeviceUnit, c.unit);
            EXPECT_EQ(request->DeviceAddress, c.address);
            // The -1 passed in asks for no points check and must come back as it was.
            EXPECT_EQ(request->Points, -1);
        }
    }
}

// ZR converts only without range check here: the module's extended file
// register holds no points. It has no row in the device name table.
TEST_F(ReferenceCodeGenerator, ChecksTheExtendedFileRegisterWithoutRangeCheckOnly) {
    for (const CheckVariant& variant : kCheckVariants) {
        SCOPED_TRACE(variant.name);
        qltext::CheckRequest request(L"ZR70000", -1, variant.detail);
        const uint32_t result = variant.check(cpu, request.get());
        if (variant.rangeCheck) {
            EXPECT_EQ(result, ERR_DEVICE_NUMBER);
            continue;
        }
        ASSERT_EQ(result, QL_OK);
        EXPECT_EQ(Narrow(request.normalizedName()), "");
        // Only the name is missing for ZR: radix, unit and address are still filled in, with 70000
        // read as decimal.
        EXPECT_EQ(request->Radix, 10u);
        EXPECT_EQ(request->DeviceUnit, 2u);
        EXPECT_EQ(request->DeviceAddress, 70000u);
    }
}

// X17 is octal for 15, which is no multiple of 16. It lies well inside the device's range, so the
// two refusals come from the alignment rule, and leaving out the range check does not lift it;
// only the EX exports do.
TEST_F(ReferenceCodeGenerator, BitDeviceOffA16BoundaryPassesOnlyTheVariantsThatAllowIt) {
    struct Expected {
        CheckFunction check;
        uint32_t result;
    };
    for (const Expected& e : {Expected{DeviceCheckConvert, ERR_DEVICE_NUMBER},
                              Expected{DeviceCheckConvertNoRangeCheck, ERR_DEVICE_NUMBER},
                              Expected{DeviceCheckConvertEX, QL_OK},
                              Expected{DeviceCheckConvertNoRangeCheckEX, QL_OK}}) {
        qltext::CheckRequest request(L"X17", -1);
        EXPECT_EQ(e.check(cpu, request.get()), e.result);
        if (e.result == QL_OK) {
            EXPECT_EQ(Narrow(request.normalizedName()), "X");
            EXPECT_EQ(request->Radix, 8u);
            EXPECT_EQ(request->DeviceAddress, 15u);
        }
    }
}

// ----------------------------------------------------------------- points

TEST_F(ReferenceCodeGenerator, CountsPointsAgainstTheDeviceRange) {
    struct Case {
        const wchar_t* text;
        CheckFunction check;
        int32_t fits; // the most points that fit
    };
    // The fit is the room left behind the start number, divided by 16 for bit devices outside the
    // EX check. D12200 leaves 12288 - 12200 = 88 words. X17700 is octal for 8128 and leaves 64
    // bits, so 4 points. W1FF0 is 8176 and leaves 16 words.
    for (const Case& c : {Case{L"D12200", DeviceCheckConvert, 88},     // 12288 words
                          Case{L"M32752", DeviceCheckConvert, 1},      // 32768 bits, 16 a point
                          Case{L"X17700", DeviceCheckConvert, 4},      // 8192 bits
                          Case{L"X17777", DeviceCheckConvertEX, 1},    // one bit a point
                          Case{L"U3\\G65500", DeviceCheckConvert, 36}, // 65536 words
                          Case{L"J1\\W1FF0", DeviceCheckConvert, 16},  // 8192 words
                          Case{L"LZ0", DeviceCheckConvert, 2}}) {      // 2 double words
        SCOPED_TRACE(Narrow(c.text));
        qltext::CheckRequest request(c.text, c.fits);
        EXPECT_EQ(c.check(cpu, request.get()), QL_OK);
        EXPECT_EQ(request->Points, c.fits);

        // The same request goes in again with one point too many, 89 for D12200.
        request->Points = c.fits + 1;
        EXPECT_EQ(c.check(cpu, request.get()), ERR_DEVICE_POINTS);
        // A refusal for too many points writes back the largest count that fits, so the caller can
        // retry with it.
        EXPECT_EQ(request->Points, c.fits);
    }
}

// --------------------------------------------------------- bad designations

// Numbers past the device's range are refused by the code generator's
// conversion with range check, and pass without it.
TEST_F(ReferenceCodeGenerator, NumberPastTheRangeConvertsOnlyWithoutRangeCheck) {
    // Each is the first number past its range: 12288 words of D, octal 20000 = 8192 bits of X,
    // 65536 words of G, hexadecimal 8000 = 32768 bits of B.
    for (const wchar_t* text : {L"D12288", L"X20000", L"U3\\G65536", L"J1\\B8000"}) {
        SCOPED_TRACE(Narrow(text));
        // The name error, not the number error: the text already fails in the generator's own
        // conversion, before the module gets to ask for a range check.
        EXPECT_EQ(Convert(text, kConvertTextToEdevcode).result, ERR_DEVICE_NAME);
        EXPECT_EQ(Convert(text, kConvertTextToEdevcodeDetail).result, ERR_DEVICE_NAME);
        EXPECT_EQ(Convert(text, kConvertTextToEdevcodeNoRangeCheck).result, QL_OK);
        EXPECT_EQ(Convert(text, kConvertTextToEdevcodeNoRangeCheck, true).result, QL_OK);
    }
    const Converted past = Convert(L"D99999", kConvertTextToEdevcodeNoRangeCheck);
    EXPECT_EQ(past.address, 99999u);
}

TEST_F(ReferenceCodeGenerator, RefusesHostileText) {
    // D and 99 zeros make 100 characters, one more than the 99 that a device part may have,
    // although the number itself would be 0.
    const std::wstring tooLong = L"D" + std::wstring(99, L'0');
    // Among these, X18 holds a digit that is not octal, D4294967296 is 2 to the power 32 and so
    // one past 32 bits, and U400 is one past U3FF, which the text test below accepts.
    for (const std::wstring& text : std::vector<std::wstring>{
             L"", L"d100", L"X18", L"D1A", L"D4294967296", L"D10 ", L"U400\\G0", L"U3\\X10",
             L"J0\\X0", L"J1\\D10", L"J1", L"\\", L"U3\\G10\\G1", L"ER0\\R0x", tooLong}) {
        SCOPED_TRACE(Narrow(text));
        for (uint32_t type : {kConvertTextToEdevcode, kConvertTextToEdevcodeNoRangeCheck}) {
            const Converted converted = Convert(text, type);
            // Any refusal counts, because the texts fail at different steps and so with different
            // codes.
            EXPECT_NE(converted.result, QL_OK);
            EXPECT_EQ(converted.record.DeviceCode, 0);
        }
    }
}

// -------------------------------------------------------- text from record

TEST_F(ReferenceCodeGenerator, TextFromEveryRecordIsTheDesignation) {
    std::vector<std::wstring> texts;
    for (const CheckCase& c : kCheckCases) texts.push_back(c.text);
    // Adds what the check table leaves out: a bit device off a 16 boundary, a number past the
    // range, ZR, and the largest 32-bit number.
    for (const wchar_t* text : {L"X17", L"D12288", L"ZR70000", L"ZR4294967295", L"U3FF\\G65535"}) {
        texts.push_back(text);
    }
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(Narrow(text));
        // The detail conversion without range check takes every one of them;
        // the plain conversion those in range (and bit devices on a 16 boundary).
        for (uint32_t type : {kConvertTextToEdevcodeDetailNoRangeCheck, kConvertTextToEdevcode}) {
            const Converted converted = Convert(text, type);
            // Skipped, not failed: X17, D12288 and the ZR texts are refused by the plain
            // conversion, so there is no record to turn back.
            if (type == kConvertTextToEdevcode && converted.result != QL_OK) continue;
            ASSERT_EQ(converted.result, QL_OK);
            // Starts with other content, so that a success which wrote nothing would show up in
            // the comparison.
            qltext::Text back(L"unchanged");
            ASSERT_EQ(TextOf(converted.record, &back), QL_OK);
            EXPECT_EQ(Narrow(back.view()), Narrow(text));
        }
    }
}

// The split number that the EX conversion stores (extension code 216)
// comes back in front of the designation.
TEST_F(ReferenceCodeGenerator, TextFromARecordWithASplitNumber) {
    const Converted converted = Convert(L"5\tD100", kConvertTextToEdevcode, true);
    ASSERT_EQ(converted.result, QL_OK);
    // 0xD8 is 216. TextOf sees only the record, so the 5 and the tab in its text can come from
    // nowhere but the extension fields.
    EXPECT_EQ(converted.record.ExtensionCode, 0xD8);
    qltext::Text back;
    ASSERT_EQ(TextOf(converted.record, &back), QL_OK);
    EXPECT_EQ(Narrow(back.view()), "5\tD100");
    // The plain conversion drops the number: no designation asks for one.
    const Converted plain = Convert(L"5\tD100", kConvertTextToEdevcode);
    ASSERT_EQ(plain.result, QL_OK);
    EXPECT_EQ(plain.record.ExtensionCode, 0);
}

TEST_F(ReferenceCodeGenerator, TextFromAForeignRecordIsTheGeneratorsRefusal) {
    EdevCode record{};
    // A device code the generator does not know.
    record.DeviceCode = 0x99;
    qltext::Text text(L"unchanged");
    EXPECT_NE(TextOf(record, &text), QL_OK);
    // A refused call must leave the caller's buffer alone.
    EXPECT_EQ(Narrow(text.view()), "unchanged");
}

// ------------------------------------------------------------- size check

TEST_F(ReferenceCodeGenerator, SizeCheckGivesTheDeviceCodeRecord) {
    struct Case {
        const wchar_t* text;
        uint32_t result;
        DevCode out;
    };
    // DeviceNumber stays 0 except for U3E0\G10000. The rows beside it show that both parts count:
    // G9999 is one below the number that is kept, and U3DF one below the unit.
    const Case cases[] = {
        {L"D100", QL_OK, {0x20, 0, 0, 0}},
        {L"U3\\G10", QL_OK, {0x23, 0xD0, 0, 3}},
        {L"U3E0\\G10000", QL_OK, {0x23, 0xD0, 10000, 0x3E0}}, // CPU buffer memory
        {L"U3E0\\G9999", QL_OK, {0x23, 0xD0, 0, 0x3E0}},
        {L"U3DF\\G10000", QL_OK, {0x23, 0xD0, 0, 0x3DF}},
        {L"ZR70000", QL_OK, {0x28, 0, 0, 0}}, // extension equal to the device code
        {L"J1\\X20", QL_OK, {0x10, 0xD1, 0, 1}},
        {L"X18", ERR_DEVICE_NUMBER, {}},
        {L"D12288", ERR_DEVICE_NUMBER, {}},
        {L"5\tD100", ERR_DEVICE_NUMBER, {}}, // the tab reaches the generator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        const qltext::Text text(c.text);
        // Filled with a pattern that no expected row contains, so the refusal branch can tell an
        // untouched record from a written one.
        DevCode out{0xEE, 0xEE, 0xEEEEEEEE, 0xEEEEEEEE};
        ASSERT_EQ(DeviceSizeCheckConvert(cpu, text.get(), &out), c.result);
        if (c.result != QL_OK) {
            EXPECT_EQ(out.DeviceCode, 0xEE);
            continue;
        }
        EXPECT_EQ(out.DeviceCode, c.out.DeviceCode);
        EXPECT_EQ(out.ExtensionCode, c.out.ExtensionCode);
        EXPECT_EQ(uint32_t{out.DeviceNumber}, uint32_t{c.out.DeviceNumber});
        EXPECT_EQ(uint32_t{out.ExtensionNumber}, uint32_t{c.out.ExtensionNumber});
    }
}

// --------------------------------------------- sequence, NOP, CPU codes

TEST_F(ReferenceCodeGenerator, MonitorSequenceIsTheGeneratorsReversibleRewrite) {
    uint32_t v[4] = {1, 2, 3, 4};
    // The call reverses the order of the four values and flips bit 8 in each: 4 becomes 0x104 in
    // v[0], 1 becomes 0x101 in v[3]. Doing the same again undoes both, so the second call restores
    // 1 to 4.
    ASSERT_EQ(DeviceSequenceConvert(cpu, 0x100, &v[0], &v[1], &v[2], &v[3], 7, 8), QL_OK);
    EXPECT_EQ(v[0], 0x104u);
    EXPECT_EQ(v[1], 0x103u);
    EXPECT_EQ(v[2], 0x102u);
    EXPECT_EQ(v[3], 0x101u);
    ASSERT_EQ(DeviceSequenceConvert(cpu, 0x100, &v[0], &v[1], &v[2], &v[3], 7, 8), QL_OK);
    EXPECT_EQ(v[0], 1u);
    EXPECT_EQ(v[3], 4u);
}

TEST_F(ReferenceCodeGenerator, NopCodeIsTheGeneratorsNopMachineCode) {
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
    // Asked twice, since the first question must not change the second answer.
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
}

TEST_F(ReferenceCodeGenerator, CpuCodesOutsideTheSeriesAreRefusedByTheGenerator) {
    for (uint32_t code : kUnservedCpuCodes) {
        SCOPED_TRACE(code);
        QLCommunicationCPU* other = Opened(code);
        ASSERT_NE(other, nullptr);
        qltext::Text text(L"D100");
        EdevCode record{};
        int32_t points = -1;
        uint32_t unit = 0;
        uint32_t address = 0;
        qltext::ConvertCall request(kConvertTextToEdevcode, text.get(), &record, &points, &unit,
                                    &address);
        // The text direction replaces the generator's failure by the module's own name error.
        EXPECT_EQ(DeviceConvert(other, request.get()), ERR_DEVICE_NAME);

        // 0x20 is the device code of D, so the record itself is a good one and only the closed
        // generator can refuse it.
        record.DeviceCode = 0x20;
        // The request still points to the same text and record; changing the type alone turns the
        // direction round.
        request->Type = kConvertEdevcodeToText;
        // In the record to text direction the generator's own result reaches the caller unchanged.
        EXPECT_EQ(DeviceConvert(other, request.get()), kReferenceNotOpen);
        EXPECT_EQ(GetNopCodeData(other), 0xE040u); // the module's own answer
    }
}

} // namespace
